#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class TalkSystem;

// Outside: she talks with the shadow, which comes closer while the colours drain away; her scream ends
// the room.
class Level2Room5 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void arrive();
    void comeCloser();
    void scream();

    std::shared_ptr<GameDBAnimation> _vozoded, _herShadow, _shadow, _floorShadow;
    std::shared_ptr<TalkSystem> _talk;
};

}  // namespace game
