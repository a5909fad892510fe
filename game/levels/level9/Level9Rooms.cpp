/*
 * Collects the level's five room classes in one list.
 */
#include "game/levels/level9/Level9Room1.hpp"
#include "game/levels/level9/Level9Room2.hpp"
#include "game/levels/level9/Level9Room3.hpp"
#include "game/levels/level9/Level9Room4.hpp"
#include "game/levels/level9/Level9Room5.hpp"
#include "game/scenes/LevelRooms.hpp"

namespace game {

// As with the list for level 8, the classes follow their room numbers, and a new room must be
// added here.
std::vector<Level::RoomClass> level9Rooms() {
    return {Level::roomClass<Level9Room1>(), Level::roomClass<Level9Room2>(), Level::roomClass<Level9Room3>(),
            Level::roomClass<Level9Room4>(), Level::roomClass<Level9Room5>()};
}

}  // namespace game
