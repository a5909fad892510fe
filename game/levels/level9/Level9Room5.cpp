/*
 * Counts taps on the rising figure, with _step as the whole state. step() plays one animation and
 * arms the next tap when it ends, so an impatient tap cannot skip a step.
 */
#include "game/levels/level9/Level9Room5.hpp"

#include "game/obj/GameDBAnimation.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace {

constexpr int STEPS = 5;
constexpr const char* ANIMATIONS[STEPS] = {"step1", "step2", "step3", "step4", "step5"};
// One shorter than the animations, because the fifth step stays in place.
constexpr const char* TARGETS[STEPS - 1] = {"target1", "target2", "target3", "target4"};
constexpr const char* APPLAUSE[STEPS] = {"Applause1", "Applause2", "Applause3", "Applause4", "Applause5"};

}  // namespace

void Level9Room5::init() {
    Room::init();
    _rising = lookup<GameDBAnimation>("rising");
    _rising->dontHint = true;
    once(*_rising, "triggered", [this](eng::core::Event&) { step(); });
    _soundModerator->stopBackgroundMusic();
    playLoop("SuperHeroLoop");
}

void Level9Room5::destroy() {
    Room::destroy();
    // "SuperHeroEnd" may play on into the menu.
    for (const char* applause : APPLAUSE)
        if (_soundModerator->soundIsPlaying(applause)) _soundModerator->stopAudio(applause);
}

void Level9Room5::step() {
    const int n = ++_step;
    // The sixth tap lands here. No new listener is armed, so the ending is scheduled once.
    if (n > STEPS) {
        objectiveDone("let_go");
        eng::tween::juggler().delayedCall(4, [this] { onCompleteLevel(); });
        return;
    }
    _rising->play(ANIMATIONS[n - 1], 1, [this, n] {
        once(*_rising, "triggered", [this](eng::core::Event&) { step(); });
        _soundModerator->playAudio(APPLAUSE[n - 1], 0.5);
    });
    // Steps 1 to 4 move to target1 to target4; step 5 has no target and changes the music instead.
    if (n < STEPS)
        tweenToTarget(_rising, lookup(TARGETS[n - 1]), 2, {.transition = "easeInOut"});
    else
        _soundModerator->crossFade("SuperHeroLoop", "SuperHeroEnd", 1);
    _soundModerator->playRandomAudio({"CameraShots1", "CameraShots2", "CameraShots3"});
}

}  // namespace game
