/*
 * Plays one scripted encounter as a chain of timed callbacks that takes no tap itself. init() sets
 * up the scene and walks the heroine in beside her own shadow, arrive() opens the talk, and a
 * break point in it hands control to comeCloser(), which starts the approach and schedules
 * scream(). The last step marks the objective and asks for the next room. The methods share the
 * animations looked up in init() and the talk made in arrive(), so they must run in that order.
 */
#include "game/levels/level2/Level2Room5.hpp"

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/ColorFilter.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;
using eng::core::Point;

void Level2Room5::init() {
    Room::init();
    _vozoded = lookup<GameDBAnimation>("vozoded");
    _herShadow = lookup<GameDBAnimation>("shadow_of_vozoded");
    _shadow = lookup<GameDBAnimation>("shadow");
    _floorShadow = lookup<GameDBAnimation>("shadow_container/shadow_floor");
    // The figure's shadow shows only where the floor is.
    auto floor = std::make_shared<GameImage>(nlohmann::json{{"textureName", "floor_under_vozoded_talk0000"}});
    floor->setPosition(480, 449.5);
    lookup<eng::display::DisplayObjectContainer>("shadow_container")->setMask(floor, {.alphaThreshold = 0.5});
    _shadow->play("stand", 0);
    _floorShadow->play("stand", 0);
    _vozoded->play("walk", 0);
    _soundModerator->playAudio("WoodenStep1");
    _herShadow->play("walk", 0);
    // Both walks last 1.5 seconds, so she and her shadow arrive together and one completion
    // callback serves for the pair.
    tweenToTarget(_vozoded, lookup("target1"), 1.5, {.onComplete = [this] { arrive(); }});
    tweenToTarget(_herShadow, lookup("target2"), 1.5);
}

void Level2Room5::arrive() {
    _vozoded->play("stand", 0);
    _herShadow->play("stand", 0);
    // Her chat point and balloon are measured from where she stopped, with top as her y less her
    // height: at y 450 and height 300, top is 150 and her balloon goes to y -30.
    const double x = _vozoded->x(), top = _vozoded->y() - _vozoded->height();
    _talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "vozoded",
                                                    .treeName = "tree11",
                                                    .chatPoint1 = {x - 20, top - 10},
                                                    .chatPoint2 = {80, 140},
                                                    .balloonPos1 = Point{x - 110, top - 180},
                                                    .balloonPos2 = Point{140, 200}});
    // Set before chat() starts the talk, since nothing but this break point leads to comeCloser().
    _talk->addBreakPoint("shvsh7");
    _talk->setBalloonWidth(200);
    // The only way on: the talk's end is never waited for.
    once(*_talk, "talkBreakPoint", [this](Event&) {
        // The pause and the delayed call share the same 2.5 seconds; change one and the other must
        // follow.
        _talk->pauseCurrentChat(2.5);
        tw::juggler().delayedCall(2.5, [this] { comeCloser(); });
    });
    _talk->chat("startConversation");
}

void Level2Room5::comeCloser() {
    _soundModerator->playAudio("ShadowComeIn");
    tweenToTarget(_shadow, lookup("target"), 5);
    tweenToTarget(_floorShadow, lookup("shadow_container/shadow_floor_target"), 5);
    auto drain = std::make_shared<ColorFilter>();
    setFilter(drain);
    tw::juggler().tween(drain, 5, {{"saturation", -1}});
    // The scream comes at 4 of the 5 seconds, while the shadow is still moving and the colours
    // still draining.
    tw::juggler().delayedCall(4, [this] { scream(); });
}

void Level2Room5::scream() {
    _soundModerator->playAudio("WomanScare2");
    _vozoded->play("scare", 1);
    _herShadow->play("scare", 1);
    _talk->resumeCurrentChat();
    shake(*this, 1, 4);
    // Half a second for the scream and the shake to show before the room is left, about 7 seconds
    // after the break point.
    tw::juggler().delayedCall(0.5, [this] {
        objectiveDone("talk_to_shadow");
        requestNextRoom();
    });
}

}  // namespace game
