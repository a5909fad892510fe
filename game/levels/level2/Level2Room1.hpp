#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class ColorFilter;
class GameDBAnimation;

// The grey dream room: she opens the window and the colours come back.
class Level2Room1 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void openWindow();
    void waitForTap();

    std::shared_ptr<GameDBAnimation> _vozoded;
    std::shared_ptr<ColorFilter> _grey;
};

}  // namespace game
