#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class TalkSystem;

// The waiting room: the heroine walks in and talks with the secretary, who leaves her desk midway.
class Level3Room3 : public Room {
  public:
    using Room::Room;
    void init() override;
    void destroy() override;

  private:
    void arrive();
    void startTalk();
    void standUp();
    void walkOff();

    std::shared_ptr<GameDBAnimation> _vozoded, _secretary;
    std::shared_ptr<TalkSystem> _talk;
};

}  // namespace game
