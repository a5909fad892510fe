/*
 * Opens on a room drained of colour by a ColorFilter over the whole of it; a tap on _vozoded calls
 * openWindow(), which plays the window animation and tweens the same filter back to normal. When
 * the animation ends, waitForTap() adds a tap quad that leads to the next room.
 */
#include "game/levels/level2/Level2Room1.hpp"

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/level2/DreamSky.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/ColorFilter.hpp"

namespace game {

using eng::core::Event;
using idioms::CloudDrift;

void Level2Room1::init() {
    Room::init();
    _vozoded = lookup<GameDBAnimation>("vozoded");
    // The last cloud's 580.0 / 90 is about 6.4 s; the decimal point keeps the fraction that
    // whole-number division would drop.
    idioms::driftClouds(*this,
                        {{"cloud_move1", CloudDrift::byK(12), {.seconds = 7, .random = true}},
                         {"cloud_move2", CloudDrift::byK(8), {.ofDuration = 1, .random = true}},
                         {"cloud_move3", CloudDrift::byK(20), {.ofDuration = 1, .random = true}},
                         {"cloud_move4", CloudDrift::byK(30), {.seconds = 580.0 / 90, .random = true}}},
                        _width + 123);
    _vozoded->play("breath0", 0);
    once(*_vozoded, "triggered", [this](Event&) { openWindow(); });
    level2::addDreamSky(*this, "bg");
    _soundModerator->playBackgroundMusic("Sefrin2", 1);
    _grey = std::make_shared<ColorFilter>();
    _grey->setSaturation(-1);  // the dream starts without colours
    setFilter(_grey);
}

void Level2Room1::openWindow() {
    _soundModerator->playAudio("Drawer");
    _vozoded->play("opening window", 1, [this] { waitForTap(); });
    objectiveDone("goto_balcony");
    // The colours take their own 2 s; waitForTap() follows the animation's end, not this tween's.
    eng::tween::juggler().tween(_grey, 2, {{"saturation", 0}});
}

void Level2Room1::waitForTap() {
    _vozoded->play("breath1", 0);
    auto quad = idioms::addTapQuad(*this);
    quad->setColor(0xFFFFFF);
    once(*quad, "triggered", [this](Event&) { requestNextRoom(); });
}

}  // namespace game
