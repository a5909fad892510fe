#pragma once

#include "game/levels/room/Room.hpp"

namespace game {

// Between the fights: rerav and ravud talk in the corner; the talk's end leads on.
class Level1Room3 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void talk();
};

}  // namespace game
