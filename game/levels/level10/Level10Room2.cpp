/*
 * Stages a talk in which the dialogue drives the animation. init() builds the talk and its
 * listeners first and starts the hug, and the end of the hug starts the conversation. From then on
 * each "talk" event brings a line id to react(), which picks the animations, sounds, objectives
 * and moves for it. The mother is drawn as two objects, _mom and _skirt, which have to be moved
 * together. "chatEnd" brings in the phone, whose tap asks for the next room.
 */
#include "game/levels/level10/Level10Room2.hpp"

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {

const std::vector<std::string> CRY = {"CrySoftly1", "CrySoftly2"};

// Compares by content, since id is a std::string; no match or an empty list gives false.
bool oneOf(const std::string& id, std::initializer_list<const char*> ids) {
    for (const char* each : ids)
        if (id == each) return true;
    return false;
}

}  // namespace

void Level10Room2::init() {
    Room::init();
    _mom = lookup<GameDBAnimation>("mom");
    _skirt = lookup<GameDBAnimation>("skirt");
    _vozoded = lookup<GameDBAnimation>("vozoded");
    _mobile = lookup<GameImage>("mobile_enable");

    // Added after Room::init() has run, so the balloons are drawn over the children the room has
    // by then.
    auto balloons = std::make_shared<eng::display::DisplayObjectContainer>();
    addChild(balloons);
    _talk = idioms::addTalk(*this, TalkSystemParams{.container = balloons,
                                                    .speakerName = "mother",
                                                    .treeName = "tree18",
                                                    .chatPoint1 = {340, 320},
                                                    .chatPoint2 = {212, 310},
                                                    .balloonPos2 = eng::core::Point{50, 140}});
    _talk->setBalloonWidth(250);
    once(*_talk, "chatEnd", [this](Event&) { showPhone(); });
    // An event without an id comes through as an empty string, which matches no line in react().
    _talk->addEventListener("talk", [this](Event& e) { react(e.data().value("id", "")); });

    _mobile->setVisible(false);
    _mom->play("hugging", 1, [this] { startTalk(); });
    _vozoded->play("laydown", 1);
    _soundModerator->playRandomAudio(CRY);
    _soundModerator->playAudio("HugCloth1");
    playLoop("NighAmbient");
}

void Level10Room2::startTalk() {
    _talk->chat("startConversation");
}

// -- every shown line moves one of them; lines not named here change nothing

void Level10Room2::react(const std::string& id) {
    // The tests below are separate ifs, but each id stands in one of them only, so at most one
    // block runs per line. An id added to a second test would run both, and the later play() on
    // the same figure would follow straight on the earlier one.
    if (id == "shmr4") _mom->play("sympathy", 1);
    if (oneOf(id, {"shmr5", "shmr5a", "shmr7"})) {
        _vozoded->play("crying", 2);
        _vozoded->nextPlay("rest", 0);
        _soundModerator->playRandomAudio(CRY);
    }
    if (id == "shmr8") {
        objectiveDone("talk_branch5");
        _mom->play("rest", 0);
        _soundModerator->playAudio("HugCloth1");
    }
    if (id == "shmr9") {
        _vozoded->play("turn", 1);
        _vozoded->nextPlay("breathe_turn", 0);
        _soundModerator->playAudio("LaughSoftly");
    }
    if (id == "shmr13") {
        _vozoded->play("deppressed", 1);
        _vozoded->nextPlay("deppressed_breathe", 0);
        _soundModerator->playRandomAudio(CRY);
    }
    if (id == "shmr14") objectiveDone("talk_branch6");
    if (id == "shmr16") objectiveDone("talk_branch7");
    if (id == "shmr18") {
        _mom->play("amazed", 1);
        _soundModerator->playAudio("SurpriseFemale");
    }
    if (oneOf(id, {"shmr22", "shmr23", "shmr25", "shmr31", "shmr31a"})) {
        _mom->play(talkAnimation(), 1);
        _mom->nextPlay("rest", 0);
    }
    if (id == "shmr28") {
        _vozoded->play("turn", 1);
        _vozoded->nextPlay("breathe_turn", 0);
        _mom->play("amazed", 1);
        _soundModerator->playAudio("SurpriseFemale2");
        _soundModerator->playRandomAudio({"HugCloth1", "HugCloth2"});
    }
    if (oneOf(id, {"shmr30", "shmr32", "shmr33"})) _vozoded->play("argument", 1);
    if (id == "shmr34") leaveTogether();
    if (id == "shmr35") _vozoded->play("begging", 1);
    if (id == "shmr36") walkOut();
}

// A draw of 1 gives "talk1" and anything else "talk2", so the mother's gesture can differ from
// line to line.
std::string Level10Room2::talkAnimation() {
    return eng::core::runtime().random().nextInt(1, 2) == 1 ? "talk1" : "talk2";
}

// The mother stands up with her skirt and steps away; the balloons follow her.
void Level10Room2::leaveTogether() {
    _vozoded->play("argument", 1);
    _mom->play("go", 1);
    _skirt->play("go", 1);
    _soundModerator->playAudio("HugCloth1");
    // The skirt's tween has the same 1 s delay and 2 s length as this one; with other times it
    // would come apart from her. Both end 3 s after the call.
    tweenToTarget(_mom, lookup("mom_target"), 2, {.delay = 1});
    tweenToTarget(_skirt, lookup("skirt_target1"), 2, {.delay = 1});
    // Takes effect at once, while the figures are still waiting out their delay.
    _talk->updateChatPoints({446, 195}, {204, 306});
}

void Level10Room2::walkOut() {
    // The steps begin right away, a second before the move, and go on until the mother's tween
    // ends at 3 s. That callback is what stops them, so the skirt's tween needs none.
    idioms::startFootsteps(*_mom, "walk", "WoodenStep1");
    _skirt->play("walk", 1);
    tweenToTarget(_mom, lookup("mom_target2"), 2,
                  {.delay = 1, .onComplete = [this] { idioms::stopFootsteps(*_mom); }});
    tweenToTarget(_skirt, lookup("skirt_target2"), 2, {.delay = 1});
}

// -- the talk is over: the phone lights up and leads on

void Level10Room2::showPhone() {
    _vozoded->play("deppressed", 1);
    _mobile->setVisible(true);
    // Set to 0 before the tween so that the phone fades in from nothing. The tap listener is
    // attached right after and does not wait for the fade.
    _mobile->setAlpha(0);
    tw::juggler().tween(_mobile, 0.5, {{"alpha", 1}});
    once(*_mobile, "triggered", [this](Event&) { requestNextRoom(); });
}

}  // namespace game
