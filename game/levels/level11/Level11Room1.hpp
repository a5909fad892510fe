#pragma once

#include <memory>
#include <string>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class TalkSystem;

// ravud calls rerav: the friend's half of the screen opens beside him, they talk, and rerav runs off.
class Level11Room1 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void call();
    void openPanel();
    void gesture(int teller, const std::string& lineId);
    void runOff();

    std::shared_ptr<eng::display::DisplayObjectContainer> _panel, _friendSide;
    std::shared_ptr<eng::display::Quad> _panelMask;  // opens the panel from its left edge
    std::shared_ptr<GameDBAnimation> _ravud, _rerav;
    std::shared_ptr<TalkSystem> _talk;  // owned by the room
};

}  // namespace game
