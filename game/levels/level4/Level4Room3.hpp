#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;
class GameQuad;

// The street light at night: a hug and its release, the friend walks off waving, and the taxi takes
// the player away.
class Level4Room3 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void hug();
    void release();
    void walkOff();
    void wave();
    void leave();

    std::shared_ptr<GameDBAnimation> _rerav;
    std::shared_ptr<GameQuad> _purple;
    std::shared_ptr<GameImage> _taxi;
};

}  // namespace game
