/*
 * Leads a figure through a chain of one-shot taps: walk, look, grab, then the next room. Each
 * stage arms the tap for the following one, while the lamp has its own lasting listener and can be
 * switched at any stage.
 */
#include "game/levels/level9/Level9Room4.hpp"

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

using eng::core::Event;

void Level9Room4::init() {
    Room::init();
    auto lamp = lookup<GameImage>("light_of_lamp");
    lamp->dontHint = true;
    lamp->addEventListener("triggered", [this](Event&) { switchLamp(); });
    _lamp = lamp;
    _rerav = lookup<GameDBAnimation>("rerav");
    _rerav->hintPosRatioX = 0.5;
    _rerav->hintPosRatioY = 0.3;
    _rerav->play("stand", 0);
    once(*_rerav, "triggered", [this](Event&) { walk(); });
    _soundModerator->stopBackgroundMusic();
}

// At any time: on when it was not fully on, else off.
void Level9Room4::switchLamp() {
    const bool on = _lamp->alpha() != 1;
    _lamp->setAlpha(on ? 1 : 0);
    _soundModerator->playAudio(on ? "LightSwitchOn" : "LightSwitchOff");
}

void Level9Room4::walk() {
    idioms::startFootsteps(*_rerav, "walk", "WoodenStep1");
    _soundModerator->playAudio("Inspire");
    tweenToTarget(_rerav, lookup("target"), 3.5, {.onComplete = [this] { look(); }});
}

void Level9Room4::look() {
    idioms::stopFootsteps(*_rerav);
    // The next tap is armed when the animation has finished, so taps during the walk or the look
    // do nothing.
    _rerav->play("look", 1, [this] { once(*_rerav, "triggered", [this](Event&) { grab(); }); });
}

void Level9Room4::grab() {
    _rerav->play("grab", 1, [this] {
        once(*_rerav, "triggered", [this](Event&) {
            objectiveDone("victory");
            requestNextRoom();
        });
    });
    // Runs right after the grab animation starts, not at its end, so the separate camera image
    // disappears as he takes it.
    lookup<GameLight>("camera")->setVisible(false);
}

}  // namespace game
