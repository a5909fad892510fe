#pragma once

#include "game/levels/room/Room.hpp"

namespace game {

// The map: the joystick walks her car to the house.
class Level7Room2 : public Room {
  public:
    using Room::Room;
    void init() override;
};

}  // namespace game
