/*
 * Lists the five room types of this level in order. The WetRoad loop names its rooms by number,
 * counted from 1, so moving a room here means changing those numbers too.
 */
#include "game/levels/level7/Level7Room1.hpp"
#include "game/levels/level7/Level7Room2.hpp"
#include "game/levels/level7/Level7Room3.hpp"
#include "game/levels/level7/Level7Room4.hpp"
#include "game/levels/level7/Level7Room5.hpp"
#include "game/scenes/LevelRooms.hpp"

namespace game {

std::vector<Level::RoomClass> level7Rooms() {
    return {Level::roomClass<Level7Room1>(), Level::roomClass<Level7Room2>(), Level::roomClass<Level7Room3>(),
            Level::roomClass<Level7Room4>(), Level::roomClass<Level7Room5>()};
}

}  // namespace game
