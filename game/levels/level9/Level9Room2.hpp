#pragma once

#include "game/levels/room/Room.hpp"

namespace game {

// A drift on the night lake during a talk; the room moves on at whichever ends first.
class Level9Room2 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void leave(bool talked);
    bool _left = false;
};

}  // namespace game
