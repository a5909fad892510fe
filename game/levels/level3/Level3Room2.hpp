#pragma once

#include <functional>
#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;
class GameMovieClip;

// The management floor: the counter runs up, the doors open, the heroine steps out and taps the sign.
class Level3Room2 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void openDoors();
    void stepOut();
    void arrive();
    // The doors go to places measured from where the layout put them, so a door never ends up crossed;
    // onOpen runs when they stand there.
    void moveDoors(double apart, std::function<void()> onOpen = nullptr);

    std::shared_ptr<GameDBAnimation> _inside, _outside;
    std::shared_ptr<GameImage> _sign, _right, _left;
    double _rightX = 0, _leftX = 0;
    bool _wantsOut = false, _doorsOpen = false;
};

}  // namespace game
