#pragma once

#include <memory>
#include <string>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;
class TalkSystem;

// The mother comes to vozoded's bed at night: a hug, then a talk seen from the mother's side whose lines
// move both of them; at its end the phone lights up and its tap leads to the messages.
class Level10Room2 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void startTalk();
    void react(const std::string& lineId);
    void leaveTogether();
    void walkOut();
    void showPhone();
    std::string talkAnimation();

    std::shared_ptr<GameDBAnimation> _mom, _skirt, _vozoded;
    std::shared_ptr<GameImage> _mobile;
    std::shared_ptr<TalkSystem> _talk;  // owned by the room
};

}  // namespace game
