#include "game/levels/level7/Level7Room2.hpp"

#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/obj/GameJoystick.hpp"
#include "game/obj/GameMap.hpp"

namespace game {

void Level7Room2::init() {
    Room::init();
    // Room 1's rain sound plays on into the house (room 3) or back into the car.
    adoptLoop("WetRoad", LoopEnd::Shared, {1, 3});
    idioms::steerMap(*this, *lookup<GameMap>("map"), *lookup<GameJoystick>("joystick"),
                     [this] { requestNextRoom(); });
}

}  // namespace game
