#pragma once

#include <memory>

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/room/Room.hpp"

namespace game {

class GameCar;
class GameScrollingBG;
class StreetObjectManager;

// The highway: two taps on the spot steer the car, then touches steer it between three lanes through
// waves of oncoming cars until the first crash slides both cars off the bottom.
class Level6Room1 : public Room {
  public:
    using Room::Room;
    void init() override;
    void destroy() override;

    // Steers towards the lane of x (by thirds of the room) in t seconds, tilting on the way.
    void steer(double x, double t);

  private:
    void firstTap();
    void secondTap();
    void onTouch(eng::display::TouchEvent& e);
    void onWave(int wave);
    void crash(const std::shared_ptr<GameCar>& car);
    void frame();

    std::shared_ptr<GameCar> _hero;
    std::shared_ptr<StreetObjectManager> _traffic;
    std::shared_ptr<GameScrollingBG> _road;
    idioms::TapSpot _spot = idioms::TapSpot::scaling("attack_spot0000");
    int _currentWave = 0;
    int _frameCount = 0;
    bool _steeringSoundLock = false;
    bool _finished = false;
    eng::core::ListenerId _touch = 0, _crash = 0;
};

}  // namespace game
