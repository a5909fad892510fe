/*
 * Carries a car scene forward from one tap: drive moves the car, brake jolts it and phone opens
 * the conversation, with brake and phone each called when a tween completes. During the talk,
 * onBreakPoint holds the chat while the driver's animation changes; the end of the chat asks for
 * the next room. The car and the talk are members because later steps need them again.
 */
#include "game/levels/level7/Level7Room1.hpp"

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/RainIdioms.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;

void Level7Room1::init() {
    Room::init();
    _car = lookup<eng::display::DisplayObjectContainer>("car");
    auto drops = lookup<eng::display::DisplayObjectContainer>("drop_container");
    // Bounds take the vertical pair first and the horizontal pair second. The splashes go into
    // drop_container, so theirs start at 0 and end at its own height and width.
    idioms::startRain(
        *this, {.bounds = {-123, 700, 0, static_cast<int>(_width) + 100}, .speed = 30, .spawnGap = 3},
        idioms::SplashParams{
            .into = drops,
            .bounds = {0, static_cast<int>(drops->height()), 0, static_cast<int>(drops->width())},
            .appearGap = 15,
            .intensity = 1});
    _soundModerator->playBackgroundMusic("Sefrin2");
    // The drive's rain sound: on over the map to the house, which ends it.
    playLoop("WetRoad", {.guard = true, .end = LoopEnd::Shared, .sharedWith = {2, 3}});
    once(*lookup<GameImage>("car/car_diviz_front"), "triggered", [this](eng::core::Event&) { drive(); });
}

void Level7Room1::drive() {
    idioms::fadeTitles(*this, {"title", "date"}, 1);
    tweenToTarget(_car, lookup("car_target2"), 2,
                  {.onComplete = [this] { brake(); }, .transition = "easeIn"});
    _soundModerator->playAudio("CarMoveForward");
}

void Level7Room1::brake() {
    objectiveDone("stop_the_car");
    // The car already stands at car_target2. It jerks to car_target1 in 0.2 seconds, and the
    // second tween's equal delay lets that finish before the 0.4 seconds back. phone therefore
    // follows 0.6 seconds after the brake.
    tweenToTarget(_car, lookup("car_target1"), 0.2, {.transition = "easeOut"});
    tweenToTarget(_car, lookup("car_target2"), 0.4,
                  {.delay = 0.2, .onComplete = [this] { phone(); }, .transition = "easeOutBack"});
    _soundModerator->playAudio("CarBrake");
}

void Level7Room1::phone() {
    lookup<GameLight>("car/hand_on_steering")->setVisible(false);
    lookup<GameDBAnimation>("car/diviz")->play("mobile", 1);
    objectiveDone("talk_to_rerav");
    _talk = idioms::addTalk(*this, {.speakerName = "diviz",
                                    .treeName = "tree15",
                                    .chatPoint1 = {325, 555},
                                    .chatPoint2 = {280, 550},
                                    .balloonPos1 = eng::core::Point{130, 350},
                                    .balloonPos2 = eng::core::Point{110, 655}});
    // The break point and both listeners are set before the delayed start, so none of them can
    // come too late for the chat.
    _talk->addBreakPoint("phc9");
    once(*_talk, "chatEnd", [this](eng::core::Event&) { requestNextRoom(); });
    once(*_talk, "talkBreakPoint", [this](eng::core::Event&) { onBreakPoint(); });
    tw::juggler().delayedCall(1, [this] { _talk->chat("startConversation"); });
    _soundModerator->playAudio("MobileBeep3");
    _soundModerator->playBackgroundMusic("Sefrin5");
}

void Level7Room1::onBreakPoint() {
    // Pausing first holds back the next line; 3 seconds later the drive animation starts and the
    // talk resumes.
    _talk->pauseCurrentChat();
    tw::juggler().delayedCall(3, [this] {
        lookup<GameDBAnimation>("car/diviz")->play("drive", 1);
        _talk->resumeCurrentChat();
    });
}

}  // namespace game
