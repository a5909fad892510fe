#pragma once

#include <memory>
#include <vector>

#include "game/levels/room/Room.hpp"

namespace game {

class GameCoveredFrame;

// Picture frames on cords: pull one down, develop its photo, let it go up; the knife photo leads home.
class Level1Room7 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    struct Frame {
        std::shared_ptr<eng::display::DisplayObjectContainer> box;
        std::shared_ptr<GameCoveredFrame> picture;
        double homeY;
    };
    // By index into _frames: a picture's listener that held its own frame would keep it alive.
    void pullDown(std::size_t i);
    void develop(std::size_t i);
    void checkCover(std::size_t i);
    void pullUp(std::size_t i);

    std::vector<Frame> _frames;
    int _revealed = 0;
};

}  // namespace game
