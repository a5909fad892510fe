/*
 * Lists the six room types of this level in order, from room 1 to room 6, as class entries and not
 * as rooms already built.
 */
#include "game/levels/level6/Level6Room1.hpp"
#include "game/levels/level6/Level6Room2.hpp"
#include "game/levels/level6/Level6Room3.hpp"
#include "game/levels/level6/Level6Room4.hpp"
#include "game/levels/level6/Level6Room5.hpp"
#include "game/levels/level6/Level6Room6.hpp"
#include "game/scenes/LevelRooms.hpp"

namespace game {

std::vector<Level::RoomClass> level6Rooms() {
    return {Level::roomClass<Level6Room1>(), Level::roomClass<Level6Room2>(),
            Level::roomClass<Level6Room3>(), Level::roomClass<Level6Room4>(),
            Level::roomClass<Level6Room5>(), Level::roomClass<Level6Room6>()};
}

}  // namespace game
