#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;
class GameLight;
class GameSimpleInteractive;

// The corridor: ravud walks into the depth of the picture to the bathroom door, it opens on red light, and
// a last tap ends the chapter.
class Level5Room4 : public Room {
  public:
    using Room::Room;

    void init() override;

  private:
    void walk();
    void atDoor();
    void openDoor();
    void glow();
    void shadow();

    std::shared_ptr<GameDBAnimation> _ravud;
    std::shared_ptr<GameLight> _door, _red;
    std::shared_ptr<GameImage> _litDoor, _shadow;
    std::shared_ptr<GameSimpleInteractive> _hanger;
};

}  // namespace game
