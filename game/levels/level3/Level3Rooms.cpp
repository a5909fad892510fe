/*
 * Gathers the level's eight room types into one list, in the order of their numbers.
 */
#include "game/levels/level3/Level3Room1.hpp"
#include "game/levels/level3/Level3Room2.hpp"
#include "game/levels/level3/Level3Room3.hpp"
#include "game/levels/level3/Level3Room4.hpp"
#include "game/levels/level3/Level3Room5.hpp"
#include "game/levels/level3/Level3Room6.hpp"
#include "game/levels/level3/Level3Room7.hpp"
#include "game/levels/level3/Level3Room8.hpp"
#include "game/scenes/LevelRooms.hpp"

namespace game {

// A room added to the level needs its header above and an entry here, at its place in the order.
std::vector<Level::RoomClass> level3Rooms() {
    return {Level::roomClass<Level3Room1>(), Level::roomClass<Level3Room2>(), Level::roomClass<Level3Room3>(),
            Level::roomClass<Level3Room4>(), Level::roomClass<Level3Room5>(), Level::roomClass<Level3Room6>(),
            Level::roomClass<Level3Room7>(), Level::roomClass<Level3Room8>()};
}

}  // namespace game
