#pragma once

#include "game/levels/room/Room.hpp"

namespace game {

// The street again, under the bell: an offer in the dark, turned down, and the chapter ends.
class Level4Room5 : public Room {
  public:
    using Room::Room;
    void init() override;
};

}  // namespace game
