#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;

// A room with a lamp: three taps on him, and he walks to the camera, looks at it and takes it.
class Level9Room4 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void switchLamp();
    void walk();
    void look();
    void grab();

    std::shared_ptr<GameDBAnimation> _rerav;
    std::shared_ptr<eng::display::DisplayObject> _lamp;
};

}  // namespace game
