/*
 * Plays a graveside scene in one fixed chain. A tap on either figure starts walkUp, then come
 * talkToDiviz, walkBack and turn, each called when the step before it ends. awaitTap waits for a
 * second tap, slideDown moves the view to the grave, and talkAtTheGrave runs until its break point
 * calls reravLeaves, which leaves the room. The lamp works apart from this chain.
 */
#include "game/levels/level8/Level8Room3.hpp"

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/levels/idioms/ViewIdioms.hpp"
#include "game/levels/level8/Graveyard.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/menu/FrameWall.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/MyEvent.hpp"

namespace game {

using eng::core::Event;

void Level8Room3::init() {
    Room::init();
    graveyard::driftClouds(*this);
    _rerav = own(lookup<GameDBAnimation>("rerav"));
    _rerav->play("stand", 0);
    _rerav->hintPosRatioX = 0.5;
    _rerav->hintPosRatioY = 0.3;
    _reravLeave = own(lookup<GameDBAnimation>("rerav_leave"));
    _reravLeave->setVisible(false);
    _diviz = own(lookup<GameDBAnimation>("diviz"));
    _diviz->play("stand", 0);
    _diviz->dontHint = true;
    _vozoded = own(lookup<GameDBAnimation>("vozoded"));
    _tapQuad = own(idioms::addTapQuad(*this, idioms::TapArea::Fill));
    // Off until awaitTap, so it cannot take the earlier taps on the two figures and the lamp.
    _tapQuad->setTouchable(false);

    // Either of the two starts the walk; the first tap takes both taps away.
    _diviz->addEventListener("triggered", [this](Event&) { walkUp(); });
    _rerav->addEventListener("triggered", [this](Event&) { walkUp(); });

    _soundModerator->stopBackgroundMusic();
    playLoop("WindCreepy", {.guard = true});

    // Starting at 40 and taking 80 off the width leaves 40 free on each side: in a room 640 wide
    // the wall runs from x 40 to 600.
    _wall = own(std::make_shared<FrameWall>(eng::core::Rect{40, 1000, _width - 80, 580}));
    _wall->setName("frameWall");
    auto& desk = layoutObject("desk");
    // Taking over the desk's index puts the wall directly beneath the desk.
    addChildAt(_wall, getChildIndex(&desk));
    // The room is reported as initialized only when the wall is complete. The listener is set
    // before addFrames, so it is there even if COMPLETE comes at once.
    _wall->addEventListener(FrameWall::COMPLETE,
                            [this](Event&) { dispatchEventWith(MyEvent::ROOM_INITIALIZED); });
    _wall->addFrames();

    auto lamp = lookup<GameQuad>("lamp_spot");
    lamp->dontHint = true;
    lamp->addEventListener("triggered", [this](Event&) { toggleLamp(); });
    _lampLight = lookup<GameLight>("light_of_lamp");
    _lampLight->setVisible(false);
}

// The light's visibility is the only record of the lamp's state, so the choice of sound follows
// what is on screen.
void Level8Room3::toggleLamp() {
    const bool on = !_lampLight->visible();
    _lampLight->setVisible(on);
    _soundModerator->playAudio(on ? "LightSwitchOn" : "LightSwitchOff", 0.5);
}

// Both listeners go at once, because another tap during the two second walk would start it again.
void Level8Room3::walkUp() {
    _diviz->removeEventListeners("triggered");
    _rerav->removeEventListeners("triggered");
    idioms::startFootsteps(*_vozoded, "walk", "WalkOnLeaf");
    tweenToTarget(_vozoded, lookup("vozoded_target1"), 2, {.onComplete = [this] { talkToDiviz(); }});
}

void Level8Room3::talkToDiviz() {
    _vozoded->play("wonder", 0);
    idioms::stopFootsteps(*_vozoded);
    auto talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "vozoded",
                                                        .treeName = "tree23",
                                                        .chatPoint1 = {320, 580},
                                                        .chatPoint2 = {160, 580}});
    talk->setBalloonWidth(80);
    once(*talk, "chatEnd", [this](Event&) { walkBack(); });
    talk->chat("startConversation");
    objectiveDone("see_diviz");
}

void Level8Room3::walkBack() {
    idioms::startFootsteps(*_vozoded, "go_back", "WalkOnLeaf");
    tweenToTarget(_vozoded, lookup("vozoded_target2"), 2, {.onComplete = [this] { turn(); }});
}

void Level8Room3::turn() {
    // The second tap is armed by the end of the turn animation, not by the end of the move below.
    _vozoded->play("turn", 1, [this] { awaitTap(); });
    _diviz->play("turn", 1);
    SoundModerator::getInstance()->playAudio("WalkOnLeaf");  // the footsteps run on, a step at once
    // The footsteps begun in walkBack are stopped only when this move ends. The target is relative
    // to where she stands: x 300 becomes 460.
    eng::tween::juggler().tween(_vozoded, 2, {{"x", _vozoded->x() + 160}},
                                {.onComplete = [this] { idioms::stopFootsteps(*_vozoded); }});
}

void Level8Room3::awaitTap() {
    _vozoded->play("walk_back", 0);
    _tapQuad->setTouchable(true);
    once(*_tapQuad, "triggered", [this](Event&) { slideDown(); });
}

// The quad stays where it is in the room, so it slides away with it; it takes no more touches, so the
// lamp at the grave's edge under it still switches during and after the slide.
void Level8Room3::slideDown() {
    _tapQuad->setTouchable(false);
    objectiveDone("visit_grave");
    // The slide takes 12 seconds and goes up by the grave's own offset: with grave_inside at y 960
    // the view is given y -960. The talk starts only when the slide is complete.
    idioms::moveView(*this, 12, {.y = -layoutObject("grave_inside").y()},
                     {.transition = "easeInOut", .onComplete = [this] { talkAtTheGrave(); }});
    // The wind gives way to the new sound over the first 2 of those 12 seconds.
    _soundModerator->crossFade("WindCreepy", "CreepyTransition", 2);
    adoptLoop("CreepyTransition");  // stopped with the room when it still plays
}

void Level8Room3::talkAtTheGrave() {
    _soundModerator->playBackgroundMusic("Sefrin1");
    auto talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "diviz",
                                                        .treeName = "tree17",
                                                        .chatPoint1 = {240, 700},
                                                        .chatPoint2 = {130, 800},
                                                        .balloonPos1 = eng::core::Point{200, 860},
                                                        .balloonPos2 = eng::core::Point{20, 860}});
    talk->setBottom(true);
    // The break point is set before the chat starts, as it is the only thing here that calls
    // reravLeaves and so leads out of the room.
    talk->addBreakPoint("phg7");
    once(*talk, "talkBreakPoint", [this](Event&) { reravLeaves(); });
    // A weak pointer again lets the talk go within the waiting second; then nothing is started.
    eng::tween::juggler().delayedCall(1, [weak = std::weak_ptr(talk)] {
        if (auto t = weak.lock()) t->chat("startConversation");
    });
    objectiveDone("comfort_rerav");
}

// The talk goes on without waiting: the room change ends it.
void Level8Room3::reravLeaves() {
    // A second figure takes over from the standing one. It is shown before the other is hidden, so
    // one of them is visible throughout, and the end of its two second walk asks for the next
    // room.
    _reravLeave->setVisible(true);
    _rerav->setVisible(false);
    objectiveDone("leave_graveyard");
    _reravLeave->play("walk", 0);
    tweenToTarget(_reravLeave, lookup("rerav_target"), 2, {.onComplete = [this] { requestNextRoom(); }});
}

}  // namespace game
