#pragma once

#include "game/levels/room/Room.hpp"

namespace game {

// The walk to the graveyard: she walks on the spot under the clouds and talks; the talk's end goes on.
class Level8Room1 : public Room {
  public:
    using Room::Room;
    void init() override;
};

}  // namespace game
