/*
 * Sets up a rainy street with a lamp that can be switched again and again and a house whose tap
 * starts the way out. The lamp has no flag of its own: its state is the alpha of its light.
 * runHome starts the run and the timed room change side by side.
 */
#include "game/levels/level6/Level6Room3.hpp"

#include "game/levels/idioms/RainIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

void Level6Room3::init() {
    Room::init();
    auto light = lookup<GameLight>("light_of_street_light");
    auto spot = lookup<GameQuad>("light_spot");
    spot->dontHint = true;
    // A lasting listener, since the lamp may be tapped many times: alpha 0 becomes 0.7, and
    // anything above 0 becomes 0.
    spot->addEventListener("triggered",
                           [light](eng::core::Event&) { light->setAlpha(light->alpha() > 0 ? 0 : 0.7); });
    once(*lookup<GameImage>("home_old"), "triggered", [this](eng::core::Event&) { runHome(); });
    idioms::startRain(*this,
                      {.bounds = {-123, 700, 0, static_cast<int>(_width) + 100},
                       .speed = 30,
                       .spawnGap = 1,
                       .intensity = 3},
                      idioms::SplashParams{
                          .bounds = {760, 891, 0, static_cast<int>(_width)}, .appearGap = 8, .intensity = 1});
    playLoop("RainModerate", {.volume = 0.8});
}

void Level6Room3::runHome() {
    _soundModerator->playAudio("RunUnderRain");
    objectiveDone("goto_home");
    auto rerav = lookup<GameDBAnimation>("rerav");
    rerav->play("run", 0);
    rerav->setTimeScale(0.6);
    // The tween needs 3.2 seconds but the room change is asked for after 2.5, so 0.7 seconds of
    // the run are left.
    eng::tween::juggler().tween(rerav, 3.2, {{"x", 250}});
    // While he still runs.
    eng::tween::juggler().delayedCall(2.5, [this] { requestNextRoom(); });
}

}  // namespace game
