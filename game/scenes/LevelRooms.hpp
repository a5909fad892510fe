#pragma once

#include "game/scenes/Level.hpp"

namespace game {

// The chapters' room classes, one row per chapter whose rooms exist, in story order. Each chapter adds
// its row in LevelRooms.cpp when its rooms are built: {"level1", level1Rooms()}.
const Level::Registry& chapterRooms();

// A chapter's rooms in story order, defined beside the rooms (game/levels/level<N>/Level<N>Rooms.cpp), so
// the scenes name no room header and the rooms may use the Level.
std::vector<Level::RoomClass> level1Rooms();
std::vector<Level::RoomClass> level2Rooms();
std::vector<Level::RoomClass> level3Rooms();
std::vector<Level::RoomClass> level4Rooms();
std::vector<Level::RoomClass> level5Rooms();
std::vector<Level::RoomClass> level8Rooms();
std::vector<Level::RoomClass> level9Rooms();
std::vector<Level::RoomClass> level6Rooms();
std::vector<Level::RoomClass> level10Rooms();
std::vector<Level::RoomClass> level11Rooms();
std::vector<Level::RoomClass> level7Rooms();

}  // namespace game
