#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;

// The balcony at night: a shadow appears, frightens her and talks with her, then fades away.
class Level2Room3 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void appear();
    void scare();
    void talk();
    void leave();
    void waitForTap();

    std::shared_ptr<GameDBAnimation> _vozoded;
    std::shared_ptr<GameImage> _ravud;
    eng::core::ListenerId _herTap = 0, _itsTap = 0;
};

}  // namespace game
