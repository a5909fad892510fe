/*
 * Collects the level's room classes in one list.
 */
#include "game/levels/level8/Level8Room1.hpp"
#include "game/levels/level8/Level8Room2.hpp"
#include "game/levels/level8/Level8Room3.hpp"
#include "game/levels/level8/Level8Room4.hpp"
#include "game/scenes/LevelRooms.hpp"

namespace game {

// The classes stand in the order of their room numbers; a new room must be added here too.
std::vector<Level::RoomClass> level8Rooms() {
    return {Level::roomClass<Level8Room1>(), Level::roomClass<Level8Room2>(), Level::roomClass<Level8Room3>(),
            Level::roomClass<Level8Room4>()};
}

}  // namespace game
