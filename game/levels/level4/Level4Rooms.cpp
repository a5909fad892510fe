/*
 * Lists the five room classes of level 4 for the level code; the rooms are handed over as classes,
 * not objects, in number order.
 */
#include "game/levels/level4/Level4Room1.hpp"
#include "game/levels/level4/Level4Room2.hpp"
#include "game/levels/level4/Level4Room3.hpp"
#include "game/levels/level4/Level4Room4.hpp"
#include "game/levels/level4/Level4Room5.hpp"
#include "game/scenes/LevelRooms.hpp"

namespace game {

std::vector<Level::RoomClass> level4Rooms() {
    return {Level::roomClass<Level4Room1>(), Level::roomClass<Level4Room2>(), Level::roomClass<Level4Room3>(),
            Level::roomClass<Level4Room4>(), Level::roomClass<Level4Room5>()};
}

}  // namespace game
