#pragma once

#include <memory>
#include <vector>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;

// The victory: cameras flash in the crowd, rerav's line, and the first photo opens the way home.
class Level1Room5 : public Room {
  public:
    using Room::Room;
    void init() override;
    void destroy() override;
    void proceedCapture() override;
    void tookCapture() override;

  private:
    void flashCameras();
    void speak();
    void raise();
    void introduceCamera();

    std::shared_ptr<GameDBAnimation> _ravud;
    std::shared_ptr<eng::display::DisplayObjectContainer> _lightBox;
    std::vector<std::shared_ptr<GameImage>> _lights;
    std::shared_ptr<GameImage> _arrow;
    eng::core::ListenerId _flashes = 0;
    int _frame = 0;
    bool _exitArmed = false;
};

}  // namespace game
