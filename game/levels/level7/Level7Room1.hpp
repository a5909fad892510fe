#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class TalkSystem;

// Her car in the rain: a tap drives it on, it brakes, and she talks on the phone while she drives again.
class Level7Room1 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void drive();
    void brake();
    void phone();
    void onBreakPoint();

    std::shared_ptr<eng::display::DisplayObjectContainer> _car;
    std::shared_ptr<TalkSystem> _talk;
};

}  // namespace game
