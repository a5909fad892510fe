#pragma once

#include <memory>

#include "engine/core/core.hpp"
#include "engine/render/render.hpp"
#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameLight;
class HintSpot;

// The lake: taps on the water row the boat towards them, and at each of three photo points the camera
// flashes.
class Level9Room1 : public Room {
  public:
    using Room::Room;
    void init() override;
    void destroy() override;

  private:
    void onOceanTouch(eng::core::Event& e);
    void row(eng::core::Point to);
    void everyFrame();
    void toPoint(int number);
    void flash();

    std::shared_ptr<eng::display::DisplayObjectContainer> _ocean, _boat, _boatGroup;
    std::shared_ptr<GameDBAnimation> _rower;
    std::shared_ptr<GameLight> _flash;
    std::shared_ptr<HintSpot> _marker;
    std::shared_ptr<eng::render::Texture> _water;
    int _point = 0;  // the photo point rowed to; 4 when all three photos are taken
    int _frame = 0;
};

}  // namespace game
