// What the chapter 1 rooms ask of their progress, and the back button of the rooms a player visits again.
#pragma once

#include <string_view>

#include "game/levels/room/Room.hpp"

namespace game {

// A button of the primary texture "back_vbtn0000" at the room's bottom right corner, shown once the
// objective of "level1" is done; its tap goes back to the hub without completing the room.
void addBackToHub(Room& room, std::string_view objective);

// The objective of "level1" is done.
bool level1Done(std::string_view objective);

}  // namespace game
