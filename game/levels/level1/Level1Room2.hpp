#pragma once

#include <memory>

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;

// The first fight: two taps on the spot, then a tap anywhere leaves the ring.
class Level1Room2 : public Room {
  public:
    using Room::Room;
    void init() override;
    void destroy() override;

  private:
    void punches();
    void uppercut();
    void knockout();

    std::shared_ptr<GameDBAnimation> _ravud, _enemy;
    idioms::TapSpot _spot = idioms::TapSpot::hint();
};

}  // namespace game
