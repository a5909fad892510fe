#pragma once

#include <memory>
#include <string>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class TalkSystem;

// The restaurant: one long talk whose lines move the two at the table; the waiter wanders off, and a
// gift changes hands before the evening ends.
class Level4Room2 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void gesture(int teller, const std::string& id);
    void onBreakPoint(const std::string& id);
    void giveGift();
    void receiveGift();

    std::shared_ptr<GameDBAnimation> _rerav, _vozoded, _garcon;
    std::shared_ptr<TalkSystem> _talk;
};

}  // namespace game
