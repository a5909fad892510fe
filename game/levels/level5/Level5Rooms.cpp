/*
 * Lists the four room classes of level 5 for the level code, in number order, as level4Rooms does
 * for its five.
 */
#include "game/levels/level5/Level5Room1.hpp"
#include "game/levels/level5/Level5Room2.hpp"
#include "game/levels/level5/Level5Room3.hpp"
#include "game/levels/level5/Level5Room4.hpp"
#include "game/scenes/LevelRooms.hpp"

namespace game {

std::vector<Level::RoomClass> level5Rooms() {
    return {Level::roomClass<Level5Room1>(), Level::roomClass<Level5Room2>(), Level::roomClass<Level5Room3>(),
            Level::roomClass<Level5Room4>()};
}

}  // namespace game
