#pragma once

#include <memory>
#include <vector>

#include "game/levels/room/Room.hpp"

namespace game {

class GameCoveredFrame;
class GameDBAnimation;
class GameImage;
class GameLight;
class GameQuad;

// The nightmare at the desk: bricks fill the six windows, ravud stands, the knife flees along the
// stretching desk, he follows it while the room scrolls, three photographs are dragged onto their places,
// and at the end of the desk he takes the knife and walks out.
class Level5Room3 : public Room {
  public:
    using Room::Room;

    void init() override;

  private:
    void windowFilled();
    void standUp();
    void tryKnife();
    void firstWalk();
    void atPhotographs();
    void dragPhotograph(GameCoveredFrame& photo, eng::display::TouchEvent& e);
    void snap(std::size_t i);
    void caption(GameCoveredFrame& photo);
    void switchLamp();
    void burstBulb();
    void secondWalk();
    void atKnife();
    void grab();
    void pick();
    void lastWalk();
    void walkTo(const char* target, double seconds, std::function<void()> onArrival,
                const char* walk = "walk");

    std::shared_ptr<GameDBAnimation> _ravud, _cricket;
    std::shared_ptr<GameLight> _desk, _bigKnife, _lampLight;
    std::shared_ptr<GameImage> _knife, _lamp;
    std::shared_ptr<GameQuad> _touchSpot;

    int _filled = 0;
    int _lampTaps = 0;
    // Parallel: the photographs not yet placed and their places.
    std::vector<std::shared_ptr<GameCoveredFrame>> _unplaced;
    std::vector<std::shared_ptr<eng::display::DisplayObject>> _places;
};

}  // namespace game
