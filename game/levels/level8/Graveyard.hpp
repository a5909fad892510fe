// What the rooms of the graveyard chapter share: the sky over rooms 2 to 4.
#pragma once

#include "game/levels/room/Room.hpp"

namespace game::graveyard {

// The slow clouds of rooms 2 to 4 (room 1 has faster ones of its own).
void driftClouds(Room& room);

}  // namespace game::graveyard
