#pragma once

#include "game/levels/room/Room.hpp"

namespace game {

// Home in the rain: the street light switches on and off; a tap on the house sends him running to it.
class Level6Room3 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void runHome();
};

}  // namespace game
