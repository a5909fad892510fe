#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameMovieClip;

// The house at night from outside: each tap on the window smashes it a little more; the last stage moves
// on.
class Level5Room1 : public Room {
  public:
    using Room::Room;

    void init() override;

  private:
    void smash(eng::core::Event& tap);

    std::shared_ptr<GameMovieClip> _window;
};

}  // namespace game
