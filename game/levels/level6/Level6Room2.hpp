#pragma once

#include <array>
#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;
class GameQuad;

// Running across the city: three taps anywhere, each shows a street and sends a runner across it.
class Level6Room2 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void run(int k);

    std::shared_ptr<GameQuad> _quad;
    std::array<std::shared_ptr<GameImage>, 3> _views;  // one street a run
    std::array<std::shared_ptr<GameDBAnimation>, 3> _runners;
};

}  // namespace game
