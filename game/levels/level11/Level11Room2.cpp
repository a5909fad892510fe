/*
 * Lets one tap on _ravud start a timed scene: bleed() plays the blood, drains him through a
 * threshold mask and puts breathe() and wakeShadow() on the juggler, and the latter opens the way
 * to the next room. The knife stands apart from this chain, with a lasting listener that starts a
 * short random tween at every tap.
 */
#include "game/levels/level11/Level11Room2.hpp"

#include <numbers>

#include "game/levels/idioms/MaskIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {
// Nudges go towards the wall side only: angles strictly between these (radians, clockwise from +x) are
// drawn again.
constexpr double NUDGE_AWAY_FROM = 1.7;
// About 97 to 291 degrees is ruled out, so a nudge goes up, down or right and hardly ever left: 40
// units at 1.7 radians move x by only about -5.
constexpr double NUDGE_AWAY_TO = 5.08;
constexpr double DRAIN_SECONDS = 30;
}  // namespace

void Level11Room2::init() {
    Room::init();
    _blood = lookup<GameDBAnimation>("blood_spread");
    _shadow = lookup<GameDBAnimation>("shadow");
    _knife = lookup<GameImage>("knife_on_floor");
    _ravud = lookup<GameImage>("ravud_bleeding");

    _blood->play("init", 1);
    _blood->setAlpha(0);
    _shadow->hintPosRatioX = 0.7;
    _shadow->hintPosRatioY = 0.35;
    _knife->addEventListener("triggered", [this](Event&) { nudgeKnife(); });
    // Moving the knife does not lead on to the next room, so it is kept out of the hints.
    _knife->dontHint = true;
    once(*_ravud, "triggered", [this](Event&) { bleed(); });
    _ravud->hintPosRatioX = 0.7;
    _ravud->hintPosRatioY = 0.35;
    _soundModerator->playBackgroundMusic("Sefrin6");
}

// -- the knife: every tap pushes it a little, turning it

void Level11Room2::nudgeKnife() {
    auto& random = eng::core::runtime().random();
    const int distance = random.nextInt(10, 40);
    double angle = 0;
    do {
        // A bit under half of the circle is allowed, so this takes about two draws on average.
        angle = random.next() * 2 * std::numbers::pi;
    } while (angle > NUDGE_AWAY_FROM && angle < NUDGE_AWAY_TO);
    // Up to half a radian either way, about 29 degrees, on top of the turn the knife already has.
    const double turn = random.next() - 0.5;
    tw::juggler().tween(_knife, 0.3,
                        {{"x", _knife->x() + distance * std::cos(angle)},
                         {"y", _knife->y() + distance * std::sin(angle)},
                         {"rotation", _knife->rotation() + turn}},
                        {.transition = "easeOut"});
    _soundModerator->playRandomAudio({"DragMetal3", "DragMetal2", "DragMetal1"});
}

// -- he bleeds and drains away along the mask's alpha

void Level11Room2::bleed() {
    _soundModerator->playAudio("ChopHand");
    _ravud->removeEventListeners("triggered");
    _blood->play("spread", 1);
    _blood->setAlpha(1);
    objectiveDone("bleed");
    auto mask = std::make_shared<GameImage>(nlohmann::json{{"textureName", "blood_mask0000"}});
    // The mask has to be on him, with its threshold at 0, before the tween below starts to raise
    // it.
    _ravud->setMask(mask, {.alphaThreshold = 0});
    idioms::tweenMaskThreshold(_ravud, 1, DRAIN_SECONDS);
    // Both delays count from this call, so the shadow wakes 5 s after it starts to breathe and 5 s
    // before the drain ends.
    tw::juggler().delayedCall(20, [this] { breathe(); });
    tw::juggler().delayedCall(25, [this] { wakeShadow(); });
}

void Level11Room2::breathe() {
    objectiveDone("breathe");
    _shadow->play("breathe", 0);
    playLoop("CalmBreathing");
}

void Level11Room2::wakeShadow() {
    // He no longer catches taps meant for the shadow where the two overlap.
    _ravud->setTouchable(false);
    once(*_shadow, "triggered", [this](Event&) {
        _shadow->removeEventListeners("triggered");
        requestNextRoom();
    });
}

}  // namespace game
