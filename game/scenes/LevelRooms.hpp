#pragma once

#include "game/scenes/Level.hpp"

namespace game {

// The chapters' room classes, one row per chapter, each in story order (LevelRooms.cpp, which includes
// the room headers: the scene names its rooms, the rooms know no scene).
const Level::Registry& chapterRooms();

}  // namespace game
