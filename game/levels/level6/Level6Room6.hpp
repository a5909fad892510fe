#pragma once

#include <string>

#include "game/levels/room/Room.hpp"

namespace game {

// The call at the rainy window; its end ends the chapter.
class Level6Room6 : public Room {
  public:
    // The dialling starts while the screen is still black, before the layout is built.
    Level6Room6(double width, double height, std::string roomName);
    void init() override;
};

}  // namespace game
