#pragma once

#include "game/levels/room/Room.hpp"

namespace game {

// The way through the graveyard: the joystick steers the walker to the grave.
class Level8Room2 : public Room {
  public:
    using Room::Room;
    void init() override;
};

}  // namespace game
