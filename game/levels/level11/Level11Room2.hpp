#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;

// ravud on the bathroom floor: a tap and he bleeds, draining away over 30 s while his shadow starts to
// breathe; from 25 s the shadow answers a tap. The knife can be nudged about all the while.
class Level11Room2 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void nudgeKnife();
    void bleed();
    void breathe();
    void wakeShadow();

    std::shared_ptr<GameDBAnimation> _blood, _shadow;
    std::shared_ptr<GameImage> _knife, _ravud;
};

}  // namespace game
