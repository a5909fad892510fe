/*
 * Lets the same house picture take three taps in turn: the first starts firstRun, the second
 * secondRun, the third leaves the room. Each run arms the following tap when its two second tween
 * ends, so a tap during a run has no effect and the order holds.
 */
#include "game/levels/level6/Level6Room5.hpp"

#include "game/levels/idioms/RainIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

void Level6Room5::init() {
    Room::init();
    _rerav = lookup<GameDBAnimation>("rerav");
    _rerav->play("breathless", 0);
    _house = lookup<GameImage>("home_outside_close");
    once(*_house, "triggered", [this](eng::core::Event&) { firstRun(); });
    idioms::startRain(
        *this,
        {.bounds = {-123, 700, 0, static_cast<int>(_width) + 100},
         .speed = 30,
         .spawnGap = 3,
         .intensity = 2},
        idioms::SplashParams{
            .bounds = {760, 891, 0, static_cast<int>(_width)}, .appearGap = 15, .intensity = 1});
    playLoop("RainModerate", {.volume = 0.5});
}

void Level6Room5::firstRun() {
    _rerav->play("run", 0);
    _soundModerator->playAudio("RunInterior");
    _soundModerator->playAudio("Panting", 0.5, 2);
    adoptLoop("Panting");  // a restart or a way out between the runs stops it with the room
    tweenToTarget(_rerav, lookup("rerav_target"), 2, {.onComplete = [this] {
                      _rerav->stop();
                      once(*_house, "triggered", [this](eng::core::Event&) { secondRun(); });
                  }});
}

void Level6Room5::secondRun() {
    // Mirrors him for the way to the second target: a scale of 0.8 becomes -0.8. It flips whatever
    // is there, so running it twice would turn him back.
    _rerav->setScaleX(-_rerav->scaleX());
    _rerav->play("run", 0);
    _soundModerator->playAudio("RunInterior");
    playLoop("Panting", {.volume = 0.5});
    tweenToTarget(_rerav, lookup("rerav_target2"), 2, {.onComplete = [this] {
                      // The objective counts only now, after both runs, and the tap that leaves is
                      // armed in the same step.
                      objectiveDone("search_home");
                      _rerav->play("breathless", 0);
                      once(*_house, "triggered", [this](eng::core::Event&) { requestNextRoom(); });
                  }});
}

}  // namespace game
