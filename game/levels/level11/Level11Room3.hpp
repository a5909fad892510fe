#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;

// rerav bursts into the bathroom and finds ravud; ravud's last talk with his shadow; the chapter ends.
class Level11Room3 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void findHim();
    void lastTalk();

    std::shared_ptr<GameDBAnimation> _rerav;
    std::shared_ptr<GameImage> _bathroom;
};

}  // namespace game
