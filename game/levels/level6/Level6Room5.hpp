#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;

// Searching the house: two runs through it, out of breath, then out.
class Level6Room5 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void firstRun();
    void secondRun();

    std::shared_ptr<GameDBAnimation> _rerav;
    std::shared_ptr<GameImage> _house;
};

}  // namespace game
