#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;

// Her room in the morning: her mother wakes her, the view zooms out, and a tap on her ends the chapter.
class Level2Room6 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void wake();

    std::shared_ptr<GameDBAnimation> _vozoded;
};

}  // namespace game
