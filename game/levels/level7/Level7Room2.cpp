#include "game/levels/level7/Level7Room2.hpp"

#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/obj/GameJoystick.hpp"
#include "game/obj/GameMap.hpp"
#include "game/scenes/Level.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

void Level7Room2::init() {
    Room::init();
    idioms::steerMap(*this, *lookup<GameMap>("map"), *lookup<GameJoystick>("joystick"),
                     [this] { requestNextRoom(); });
}

void Level7Room2::destroy() {
    Room::destroy();
    // "WetRoad" of room 1 runs on into room 3, whose destroy ends it, or back into room 1, which takes it
    // over; left any other way (home, restart, the scene ending) it would play on outside the chapter.
    const auto* level = dynamic_cast<const Level*>(parent());
    const bool onward = level && level->isChangingRoom() && !level->isLeaving() &&
                        (level->currentRoomNum() == 1 || level->currentRoomNum() == 3);
    if (!onward && _soundModerator->soundIsPlaying("WetRoad")) _soundModerator->stopAudio("WetRoad");
}

}  // namespace game
