#pragma once

#include <memory>

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;

// The second fight: four taps on the spot, each an exchange of blows, until the bell.
class Level1Room4 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void exchange();
    void dodge();
    void hit();
    void counter();
    void finish();
    void bell();

    std::shared_ptr<GameDBAnimation> _ravud, _enemy;
    idioms::TapSpot _spot = idioms::TapSpot::pulsing("attack_spot0000");
};

}  // namespace game
