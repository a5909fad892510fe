/*
 * Gathers the seven room classes of level 1 into the list that describes the level's rooms.
 */
#include "game/levels/level1/Level1Room1.hpp"
#include "game/levels/level1/Level1Room2.hpp"
#include "game/levels/level1/Level1Room3.hpp"
#include "game/levels/level1/Level1Room4.hpp"
#include "game/levels/level1/Level1Room5.hpp"
#include "game/levels/level1/Level1Room6.hpp"
#include "game/levels/level1/Level1Room7.hpp"
#include "game/scenes/LevelRooms.hpp"

namespace game {

// A new room needs its include above and its entry here; the entries follow the numbers in the
// class names.
std::vector<Level::RoomClass> level1Rooms() {
    return {Level::roomClass<Level1Room1>(), Level::roomClass<Level1Room2>(), Level::roomClass<Level1Room3>(),
            Level::roomClass<Level1Room4>(), Level::roomClass<Level1Room5>(), Level::roomClass<Level1Room6>(),
            Level::roomClass<Level1Room7>()};
}

}  // namespace game
