/*
 * Hands out level 11's four room classes as one vector, from Level11Room1 to Level11Room4, the
 * last being the one derived from CreditsRoom.
 */
#include "game/levels/level11/Level11Room1.hpp"
#include "game/levels/level11/Level11Room2.hpp"
#include "game/levels/level11/Level11Room3.hpp"
#include "game/levels/level11/Level11Room4.hpp"
#include "game/scenes/LevelRooms.hpp"

namespace game {

std::vector<Level::RoomClass> level11Rooms() {
    return {Level::roomClass<Level11Room1>(), Level::roomClass<Level11Room2>(),
            Level::roomClass<Level11Room3>(), Level::roomClass<Level11Room4>()};
}

}  // namespace game
