#pragma once

#include <memory>
#include <string>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class TalkSystem;

// The last talk: rerav and the heroine speak, a second pair of balloons follows each line, and the end of
// the talk ends the chapter.
class Level3Room8 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void gesture(const std::string& line);
    void end();
    std::string randomMove() const;

    std::shared_ptr<GameDBAnimation> _vozoded, _rerav;
    std::shared_ptr<TalkSystem> _talk, _guided;
};

}  // namespace game
