/*
 * Runs a phone call as a chain of callbacks: a tap on _ravud starts call(), the queued "talk1"
 * animation leads to openPanel(), the end of the panel's tween starts the talk, and "chatEnd"
 * sends _rerav running towards the next room. While they talk, every "talk" event goes to
 * gesture(), which animates one of the two figures. The chain leans on init(), which looks up the
 * figures and builds the mask that openPanel() widens.
 */
#include "game/levels/level11/Level11Room1.hpp"

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {

// The number becomes a std::string first, so + joins it to the C string instead of moving the
// pointer; "talk" with a drawn 2 gives "talk2".
std::string numbered(const char* name, int lo, int hi) {
    return name + std::to_string(eng::core::runtime().random().nextInt(lo, hi));
}

}  // namespace

void Level11Room1::init() {
    Room::init();
    _panel = lookup<eng::display::DisplayObjectContainer>("rerav_part", "container");
    _friendSide = lookup<eng::display::DisplayObjectContainer>("rerav_part/rerav_and_bg", "container");
    _rerav = lookup<GameDBAnimation>("rerav_part/rerav_and_bg/rerav");
    _ravud = lookup<GameDBAnimation>("ravud");

    // Built at the panel's full size and only then squeezed to zero width, so that a later scaleX
    // of 1 uncovers exactly the whole panel.
    _panelMask = std::make_shared<eng::display::Quad>(_panel->width(), _panel->height());
    _panelMask->setScaleX(0);
    _panel->setMask(_panelMask);
    _rerav->play("stand", 1);
    // The friend and his room show only within the shape of the mask image.
    auto shape = lookup<GameLight>("rerav_part/mask_rerav_part");
    shape->removeFromParent();
    // The mask now counts from _friendSide's own origin, so that container's position is taken off
    // to keep the shape in place: x 300 with the container at 120 becomes 180.
    shape->setPosition(shape->x() - _friendSide->x(), shape->y() - _friendSide->y());
    _friendSide->setMask(shape, {});
    once(*_ravud, "triggered", [this](Event&) { call(); });

    _talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "ravud",
                                                    .treeName = "tree21",
                                                    .chatPoint1 = {190, 480},
                                                    .chatPoint2 = {250, 112},
                                                    .balloonPos1 = eng::core::Point{180, 385},
                                                    .balloonPos2 = eng::core::Point{200, 285}});
    // An event without a teller or id falls back to 0 or an empty string and still ends in one of
    // the gestures.
    _talk->addEventListener(
        "talk", [this](Event& e) { gesture(e.data().value("teller", 0), e.data().value("id", "")); });
    once(*_talk, "chatEnd", [this](Event&) { runOff(); });
    _soundModerator->playBackgroundMusic("Sefrin1");
}

// -- the call: two rings, a first word, and the panel opens

void Level11Room1::call() {
    _ravud->removeEventListeners("triggered");
    _ravud->play("call", 2);
    // The callback hangs on the queued "talk1", not on the rings, so the panel stays shut through
    // both.
    _ravud->nextPlay("talk1", 1, [this] { openPanel(); });
    objectiveDone("call_rerav");
    _soundModerator->playAudio("Dialing");
}

void Level11Room1::openPanel() {
    _soundModerator->playAudio("Woosh1");
    // The chat starts from onComplete, so no line is spoken over a half-open panel.
    tw::juggler().tween(_panelMask, 1, {{"scaleX", 1}}, {.transition = "easeInOut", .onComplete = [this] {
                                                             _talk->chat("startConversation");
                                                         }});
}

// -- every line has its gesture; lines not named here get one by who says them

void Level11Room1::gesture(int teller, const std::string& id) {
    if (id == "vpb1")
        _rerav->play("greet", 1);
    else if (id == "vpb3" || id == "vpb12")
        _rerav->play("stand", 1);
    else if (id == "vpb22")
        _ravud->play("hangup", 1);
    else if (id == "vpb23")
        _rerav->play("anger4", 1);
    else if (teller == SpeechBalloon::TELLER_ME)
        _ravud->play(numbered("talk", 1, 3), 1);
    else
        _rerav->play(numbered("anger", 1, 3), 1);
}

// -- rerav runs to ravud

void Level11Room1::runOff() {
    _rerav->play("run", 0);
    // The tween's end, not the run animation's, asks for the next room.
    tweenToTarget(_rerav, lookup("rerav_part/rerav_and_bg/rerav_target"), 1,
                  {.onComplete = [this] { requestNextRoom(); }});
    _soundModerator->playAudio("RunOnWood");
}

}  // namespace game
