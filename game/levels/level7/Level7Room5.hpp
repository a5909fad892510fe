#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;

// She talks him round, a gesture for every line; the kiss ends the chapter.
class Level7Room5 : public Room {
  public:
    using Room::Room;
    void init() override;

  private:
    void gesture(int teller, const std::string& id);

    std::shared_ptr<GameDBAnimation> _rerav, _diviz;
};

}  // namespace game
