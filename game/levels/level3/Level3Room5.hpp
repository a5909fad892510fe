#pragma once

#include <memory>
#include <vector>

#include "game/levels/room/Room.hpp"

namespace game {

class GameCoveredFrame;
class GameDBAnimation;
class HintSpot;

// The photo wall: the player drags the wall across the screen, and every covered photo that comes wholly
// into view is uncovered; a tap on a photo shows its caption.
class Level3Room5 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void onTouch(eng::display::TouchEvent& e);
    void drag(eng::core::Point touch);
    void turnHeroine();
    void revealInView();

    std::shared_ptr<eng::display::DisplayObjectContainer> _wall;
    std::shared_ptr<DisplayObject> _bg;
    std::shared_ptr<GameDBAnimation> _vozoded;
    std::shared_ptr<HintSpot> _swipeHint;
    std::vector<std::shared_ptr<GameCoveredFrame>> _covered;  // display order
    int _revealed = 0;
    bool _touchDown = false;
    eng::core::Point _startTouch, _startWall, _startHeroine;
    int _ox = 0, _oy = 0;  // the fill area beyond the design box on each side
    eng::core::ListenerId _check = 0;
};

}  // namespace game
