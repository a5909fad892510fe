#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;
class GameLight;

// The door and the light: three kicks break the door; in the dark he runs to the switch and the hall lights
// up.
class Level6Room4 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void kick();
    void lookInside();
    void runToSwitch();
    void switchOn();

    std::shared_ptr<GameImage> _dark, _lit, _door;
    std::shared_ptr<GameLight> _bathroomDark, _bathroomLit;
    std::shared_ptr<GameDBAnimation> _rerav;
    int _kicks = 0;
};

}  // namespace game
