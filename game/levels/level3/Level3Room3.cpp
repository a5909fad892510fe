/*
 * Stages a talk during which the second speaker gets up and walks out. init() sets the figures,
 * registers the talk's listeners and starts the heroine's walk; arrive() seats her partner at the
 * typing and begins the talk a second later. From then on the talk drives the scene: certain lines
 * call standUp(), break points pause it for walkOff(), which resumes it, and its end asks for the
 * next room. The listeners and break points must therefore be in place before arrive() runs.
 */
#include "game/levels/level3/Level3Room3.hpp"

#include <cmath>

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {
constexpr double SECRETARY_EXIT_X = 620;         // off the right edge
// About 146 units a second, which keeps her feet from sliding over the floor.
constexpr double SECRETARY_SPEED = 190.0 / 1.3;  // one walk cycle's stride in its time
}  // namespace

void Level3Room3::init() {
    Room::init();
    _vozoded = lookup<GameDBAnimation>("vozoded");
    _secretary = lookup<GameDBAnimation>("secretary");
    auto rerav = lookup<GameDBAnimation>("rerav");
    idioms::startFootsteps(*_vozoded, "walk", "WoodenStep1", {.firstStepAtOnce = false});
    _secretary->play("sitting", 0);
    rerav->play("walk", 0);
    _talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "vozoded",
                                                    .treeName = "tree6",
                                                    .chatPoint1 = {380, 480},
                                                    .chatPoint2 = {_secretary->x(), _secretary->y() - 200}});
    _talk->addBreakPoint("dshmfst7");
    _talk->addBreakPoint("dshmfst12");
    // A lasting listener, as two different lines make her stand up. An event without an id yields
    // an empty string, which matches neither.
    _talk->addEventListener("talk", [this](Event& e) {
        const std::string id = e.data().value("id", "");
        if (id == "dshmfst6" || id == "dshmfst11") standUp();
    });
    _talk->addEventListener("talkBreakPoint", [this](Event&) {
        // The walk starts after 3 seconds, when the pause is due to end; walkOff() resumes the
        // talk itself once the walk is over.
        _talk->pauseCurrentChat(3);
        tw::juggler().delayedCall(3, [this] { walkOff(); });
    });
    once(*_talk, "chatEnd", [this](Event&) { requestNextRoom(); });
    tweenToTarget(_vozoded, lookup("vozoded_target"), 2, {.delay = 1, .onComplete = [this] { arrive(); }});
    // This walk runs on its own clock, 8 seconds after init(), whatever the talk is doing.
    tweenToTarget(rerav, lookup("rerav_target"), 3.5, {.delay = 8});
}

// The talk engine is the base's to destroy; the typing is a sound of its own.
void Level3Room3::destroy() {
    Room::destroy();
    _soundModerator->stopAudio("Typing");
}

void Level3Room3::arrive() {
    // The step sound is tied to the walk, so it is stopped along with it.
    idioms::stopFootsteps(*_vozoded);
    _vozoded->play("stand", 0);
    _secretary->play("type", 0);
    _soundModerator->playAudio("Typing", 1, 100);
    tw::juggler().delayedCall(1, [this] { _talk->chat("startConversation"); });
}

void Level3Room3::standUp() {
    // The typing must stop here, as its sound does not depend on the animation being replaced.
    _soundModerator->stopAudio("Typing");
    _soundModerator->playAudio("ClothRustle");
    // Each pose starts from the callback of the one before: stand_up once, turn once, then stand2.
    _secretary->play("stand_up", 1,
                     [this] { _secretary->play("turn", 1, [this] { _secretary->play("stand2", 0); }); });
}

// Already at the door, she walks nowhere and the talk goes on at once.
void Level3Room3::walkOff() {
    idioms::startFootsteps(*_secretary, "walk", "WoodenStep1");
    // From x 430 there are 190 units to go, one stride, in 1.3 seconds. At the second break point
    // she is already at the exit, so the distance is 0.
    const double seconds = getTweenTime(SECRETARY_SPEED, SECRETARY_EXIT_X - _secretary->x());
    tw::juggler().tween(_secretary, seconds, {{"x", SECRETARY_EXIT_X}}, {.onComplete = [this] {
                            idioms::stopFootsteps(*_secretary);
                            _talk->resumeCurrentChat();
                        }});
}

}  // namespace game
