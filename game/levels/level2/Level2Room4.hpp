#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameLight;
class GameMovieClip;
class TalkSystem;

// The living room: she comes down the stairs, talks with her mother, kisses her, turns the television off
// and leaves the house. The lamp answers every tap.
class Level2Room4 : public Room {
  public:
    using Room::Room;
    void init() override;
    void destroy() override;

  private:
    void flicker(std::size_t step);
    void toggleLamp();
    void walkDownStairs();
    void walkIntoRoom();
    void talk();
    void onBreakPoint(const std::string& id);
    void motherToDoor();
    void atTheDoor();
    void walkToKiss();
    void kiss();
    void walkToTv();
    void atTheTv();
    void turnTvOff();
    void goOut();
    // The talk box takes the heroine's depth, so her balloons stay with her.
    void talkAtHerDepth();

    std::shared_ptr<GameDBAnimation> _vozoded, _mother;
    std::shared_ptr<GameLight> _tvLight;
    std::shared_ptr<GameMovieClip> _standLight, _lightBehind;
    std::shared_ptr<eng::display::DisplayObjectContainer> _talkBox;
    std::shared_ptr<TalkSystem> _talk;
};

}  // namespace game
