/*
 * Plays the closing scene in two steps: a tap on _bathroom makes findHim() send _rerav running in,
 * and the end of the run animation calls lastTalk(), whose "chatEnd" closes the chapter. The move
 * to the target and the sounds run beside the animation on their own clocks and trigger nothing.
 */
#include "game/levels/level11/Level11Room3.hpp"

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/EndingIdioms.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

void Level11Room3::init() {
    Room::init();
    _rerav = lookup<GameDBAnimation>("rerav");
    _bathroom = lookup<GameImage>("bg_bathroom");
    once(*_bathroom, "triggered", [this](Event&) { findHim(); });
    _soundModerator->playBackgroundMusic("Sefrin6");  // from room 2 it only comes back to full volume
    adoptLoop("CalmBreathing");                       // the shadow may still breathe from room 2
}

void Level11Room3::findHim() {
    _bathroom->removeEventListeners("triggered");
    _rerav->play("run", 1, [this] { lastTalk(); });
    // Queued behind the run, so she has something to play while the talk goes on.
    _rerav->nextPlay("idle", 0);
    tweenToTarget(_rerav, lookup("rerav_target"), 1);
    _soundModerator->playAudio("RunOnWood2");
    tw::juggler().delayedCall(2, [this] { _soundModerator->playAudio("BodyFall"); });
}

// However long the run takes, the talk waits for its end.
void Level11Room3::lastTalk() {
    objectiveDone("mourn");
    auto talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "ravud",
                                                        .treeName = "tree22",
                                                        .chatPoint1 = {150, 190},
                                                        .chatPoint2 = {250, 190}});
    // The listener is on before chat() starts below, so the end of the talk cannot be missed.
    once(*talk, "chatEnd", [this](Event&) {
        objectiveDone("talk_to_shadow");
        idioms::endChapterOrRollCredits(*this, "level10");
    });
    talk->chat("startConversation");
}

}  // namespace game
