#pragma once

#include <memory>
#include <optional>

#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/levels/room/Room.hpp"

namespace game {

class GameQuad;

// The phone at night: the old messages with ravud, read only. Scrolling past the top of the history
// counts as reading it; a tap beside the phone puts it away and ends the chapter.
class Level10Room3 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void putAway();

    std::optional<idioms::MessengerRoom> _messenger;
    std::shared_ptr<GameQuad> _bg;
};

}  // namespace game
