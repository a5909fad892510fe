#pragma once

#include "game/scenes/Level.hpp"

namespace game {

// The chapters' room classes, one row per chapter whose rooms exist, in story order. Each chapter adds
// its row in LevelRooms.cpp when its rooms are built: {"level1", {Level::roomClass<Level1Room1>(), ...}}.
const Level::Registry& chapterRooms();

}  // namespace game
