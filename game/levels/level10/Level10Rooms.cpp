/*
 * Hands out level 10's four room classes as one vector, from Level10Room1 to Level10Room4; a
 * further room needs its include and its entry here.
 */
#include "game/levels/level10/Level10Room1.hpp"
#include "game/levels/level10/Level10Room2.hpp"
#include "game/levels/level10/Level10Room3.hpp"
#include "game/levels/level10/Level10Room4.hpp"
#include "game/scenes/LevelRooms.hpp"

namespace game {

std::vector<Level::RoomClass> level10Rooms() {
    return {Level::roomClass<Level10Room1>(), Level::roomClass<Level10Room2>(),
            Level::roomClass<Level10Room3>(), Level::roomClass<Level10Room4>()};
}

}  // namespace game
