/*
 * Sets clouds and wind going, then hands the map and the joystick to steerMap with a callback that
 * asks for the next room.
 */
#include "game/levels/level8/Level8Room2.hpp"

#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/levels/level8/Graveyard.hpp"
#include "game/obj/GameJoystick.hpp"
#include "game/obj/GameMap.hpp"

namespace game {

void Level8Room2::init() {
    Room::init();
    graveyard::driftClouds(*this);
    playLoop("WindCreepy", {.guard = true});
    auto map = own(lookup<GameMap>("map"));  // its dots go with the room
    idioms::steerMap(*this, *map, *lookup<GameJoystick>("joystick"), [this] { requestNextRoom(); });
}

}  // namespace game
