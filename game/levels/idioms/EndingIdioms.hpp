// The end of the story: the last section's two chapters may be finished in either order, and the one
// finished second, the first time both are, rolls the credits from its fourth room.
#pragma once

#include <memory>
#include <string>

#include "game/levels/room/Room.hpp"

namespace game {

class GameQuad;

namespace idioms {

// The ending test, the last step of the chapter's room 3: with the other chapter complete and this one
// not, on to the credits room; otherwise the chapter ends to the Menu.
void endChapterOrRollCredits(Room& room, const std::string& otherLevel);

// The credits room: one tap on "bg" completes the chapter and opens the Credits scene instead of the
// Menu. Each chapter's room 4 is one of these.
class CreditsRoom : public Room {
  public:
    using Room::Room;
    void init() override;
    // Completes the chapter like the base, but the Credits scene follows.
    void onCompleteLevel() override;

  private:
    std::shared_ptr<GameQuad> _bg;
};

}  // namespace idioms
}  // namespace game
