/*
 * Shows a rainy house front with two running light effects. A tap on the background brings in the
 * car, and a tap on the arrived car completes the objective and asks for the next room.
 */
#include "game/levels/level7/Level7Room3.hpp"

#include "game/levels/idioms/RainIdioms.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

void Level7Room3::init() {
    Room::init();
    for (const auto& clip :
         {lookup<GameMovieClip>("light_turning_police"), lookup<GameMovieClip>("ambulance_reflection")}) {
        // The effects must not take taps meant for the background or the car.
        clip->setTouchable(false);
        clip->play();
        // play sets the clip going, and the juggler gives it the passing time it needs to change
        // frames.
        eng::tween::juggler().add(clip);
    }
    idioms::startRain(*this, {.bounds = {-123, 700, 0, static_cast<int>(_width) + 100},
                              .count = 15,
                              .speed = 20,
                              .spawnGap = 15,
                              .intensity = 1});
    _soundModerator->playBackgroundMusic("Sefrin5");
    adoptLoop("WetRoad");  // the end of the drive's rain sound, started in room 1
    once(*lookup<GameImage>("bg_home_police_and_ambulance"), "triggered",
         [this](eng::core::Event&) { carArrives(); });
}

void Level7Room3::carArrives() {
    auto car = lookup<GameImage>("car_diviz_side");
    tweenToTarget(car, lookup("car_target"), 2,
                  {.onComplete =
                       [this, car] {
                           // Armed on arrival, so a tap on the moving car does nothing. The outer
                           // callback holds the car by shared pointer until then.
                           once(*car, "triggered", [this](eng::core::Event&) {
                               objectiveDone("get_to_home");
                               requestNextRoom();
                           });
                       },
                   .transition = "easeOut"});
    _soundModerator->playAudio("CarEmergencyBrake");
}

}  // namespace game
