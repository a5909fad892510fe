/*
 * Gathers the six room classes of the level into one list, from Level2Room1 to Level2Room6.
 */
#include "game/levels/level2/Level2Room1.hpp"
#include "game/levels/level2/Level2Room2.hpp"
#include "game/levels/level2/Level2Room3.hpp"
#include "game/levels/level2/Level2Room4.hpp"
#include "game/levels/level2/Level2Room5.hpp"
#include "game/levels/level2/Level2Room6.hpp"
#include "game/scenes/LevelRooms.hpp"

namespace game {

// A new room class needs its header included above and its own entry at its place here.
std::vector<Level::RoomClass> level2Rooms() {
    return {Level::roomClass<Level2Room1>(), Level::roomClass<Level2Room2>(),
            Level::roomClass<Level2Room3>(), Level::roomClass<Level2Room4>(),
            Level::roomClass<Level2Room5>(), Level::roomClass<Level2Room6>()};
}

}  // namespace game
