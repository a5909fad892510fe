#pragma once

#include "game/levels/room/Room.hpp"

namespace game {

// The house with the police and the ambulance: her car drives up; a tap on it gets her home.
class Level7Room3 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void carArrives();
};

}  // namespace game
