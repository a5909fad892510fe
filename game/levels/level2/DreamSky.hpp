#pragma once

#include <string>

#include "game/levels/room/Room.hpp"

namespace game::level2 {

// The dream's night sky (the grey room, the balcony): the star preset 0 over the top of the room, just
// above the background.
void addDreamSky(Room& room, const std::string& above);

}  // namespace game::level2
