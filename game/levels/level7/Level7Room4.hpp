#pragma once

#include "game/levels/room/Room.hpp"

namespace game {

// A police officer talks to her in the rain; the rain and the balloons fall behind him.
class Level7Room4 : public Room {
  public:
    using Room::Room;
    void init() override;
};

}  // namespace game
