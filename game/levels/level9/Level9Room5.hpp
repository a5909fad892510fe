#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;

// The rising figure climbs in five tapped steps to applause; the sixth tap ends the chapter.
class Level9Room5 : public Room {
  public:
    using Room::Room;
    void init() override;
    void destroy() override;

  private:
    void step();

    std::shared_ptr<GameDBAnimation> _rising;
    int _step = 0;
};

}  // namespace game
