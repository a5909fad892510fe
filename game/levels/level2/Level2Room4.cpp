/*
 * Alternates walks and talk: init() starts the television's flicker and the way down the stairs,
 * each walk's end starts the next step, and talk() sets up _talk with three break points. At the
 * first two the chat pauses, the figures move, the chat points and balloons are set to their new
 * places and the chat resumes; the third turns the television off. "chatEnd" leads to goOut() and
 * the next room. The flicker and the lamp run beside this chain and do not hold it up.
 */
#include "game/levels/level2/Level2Room4.hpp"

#include <array>
#include <cmath>

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;
using eng::core::Point;

namespace {

constexpr double STAIRS_SPEED = 55;  // design units a second
constexpr double FLOOR_SPEED = 100;

// One step of the television's flicker: alpha reached after seconds (and a delay first).
struct Flicker {
    double seconds, alpha, delay = 0;
};
// Values are seconds, alpha and delay; the last step waits 1 s and then takes 2 s to reach 0.8.
// One full round lasts 6.41 s.
constexpr std::array<Flicker, 8> TV_FLICKER = {
    {{0.5, 0}, {0.8, 1}, {0.05, 0.5}, {0.01, 1}, {0.9, 0.2}, {1, 0.7}, {0.15, 0.1}, {2, 0.8, 1}}};

// Straight-line way from a to b, from (0, 0) to (30, 40) for instance 50; with a speed it gives
// the walks their duration.
double distance(const eng::display::DisplayObject& a, Point b) {
    return std::hypot(b.x - a.x(), b.y - a.y());
}

}  // namespace

void Level2Room4::init() {
    Room::init();
    _vozoded = lookup<GameDBAnimation>("vozoded_talk_to_mom");
    _mother = lookup<GameDBAnimation>("mother_talk_to_vozoded");
    _tvLight = lookup<GameLight>("tv_light");
    _standLight = lookup<GameMovieClip>("room_stand_light");
    _lightBehind = lookup<GameMovieClip>("room_light_behind");
    // Made here but added to the room only in talk(), so that it then lies over everything already
    // there.
    _talkBox = std::make_shared<eng::display::DisplayObjectContainer>();
    _talkBox->setName("talkBox");
    flicker(0);
    walkDownStairs();
    _standLight->setTouchable(false);
    _lightBehind->setTouchable(false);
    auto lampSpot = lookup<GameQuad>("lamp_spot");
    // Alpha 0 hides the spot but leaves it in place for taps, which setVisible(false) would not.
    lampSpot->setAlpha(0);
    lampSpot->dontHint = true;
    lampSpot->addEventListener("triggered", [this](Event&) { toggleLamp(); });
    _soundModerator->playBackgroundMusic("Sefrin3", 1);
}

void Level2Room4::destroy() {
    Room::destroy();
    // The room may be left with the television still on; after turnTvOff() the sound is already
    // gone, hence the check.
    if (_soundModerator->soundIsPlaying("TVSounds")) _soundModerator->stopAudio("TVSounds");
}

// Eight alpha steps, then from the first again, until the television goes off.
void Level2Room4::flicker(std::size_t step) {
    const Flicker& f = TV_FLICKER[step];
    // Each step starts the next from onComplete, so there is one tween at a time and the calls do
    // not pile up. After step 7 the remainder of 8 by 8 brings back step 0.
    tw::juggler().tween(
        _tvLight, f.seconds, {{"alpha", f.alpha}},
        {.delay = f.delay, .onComplete = [this, step] { flicker((step + 1) % TV_FLICKER.size()); }});
}

void Level2Room4::toggleLamp() {
    _soundModerator->playAudio("LampTing");
    // Both clips take their frame from _standLight alone, so lamp and glow cannot get out of step.
    const int frame = _standLight->currentFrame() == 0 ? 1 : 0;
    _standLight->setCurrentFrame(frame);
    _lightBehind->setCurrentFrame(frame);
}

// -- down the stairs and into the room

void Level2Room4::walkDownStairs() {
    auto dest1 = lookup("dest1");
    idioms::startFootsteps(*_vozoded, "stair", "WoodenStep1");
    tweenToTarget(_vozoded, dest1, getTweenTime(STAIRS_SPEED, distance(*_vozoded, {dest1->x(), dest1->y()})),
                  {.onComplete = [this] { walkIntoRoom(); }});
}

void Level2Room4::walkIntoRoom() {
    auto dest2 = lookup("dest2");
    _vozoded->play("walk", 0);  // the stairs' step loop goes on
    _soundModerator->playAudio("WoodenStep2");
    _soundModerator->playAudio("TVSounds", 1, 99);
    tweenToTarget(_vozoded, dest2, getTweenTime(FLOOR_SPEED, distance(*_vozoded, {dest2->x(), dest2->y()})),
                  {.onComplete = [this] { talk(); }});
}

// -- the talk

void Level2Room4::talk() {
    idioms::stopFootsteps(*_vozoded);
    _vozoded->play("stand", 0);
    addChild(_talkBox);
    // The room owns the talk through own(); _talk is kept for the later steps, which pause, resume
    // and re-aim it.
    _talk = own(std::make_shared<TalkSystem>(
        TalkSystemParams{.container = _talkBox, .speakerName = "vozoded", .treeName = "tree10"}));
    _talk->updateChatPoints({_vozoded->x() + 25, _vozoded->y() - _vozoded->height()},
                            {_mother->x() - 30, _mother->y() - _mother->height() + 30});
    _talk->addBreakPoint("shmh2");
    _talk->addBreakPoint("shmh6");
    _talk->addBreakPoint("shmh7-f");
    _talk->setBalloonWidth(200);
    _talk->addEventListener("talkBreakPoint", [this](Event& e) { onBreakPoint(e.data().value("id", "")); });
    once(*_talk, "chatEnd", [this](Event&) { goOut(); });
    _talk->chat("startConversation");
}

void Level2Room4::onBreakPoint(const std::string& id) {
    if (id == "shmh2") motherToDoor();
    if (id == "shmh6") {
        _talk->pauseCurrentChat(2);
        // The chat paused here is resumed only in kiss(), at the end of the walk this call starts.
        tw::juggler().delayedCall(2.5, [this] { walkToKiss(); });
    }
    if (id == "shmh7-f") turnTvOff();
}

void Level2Room4::talkAtHerDepth() {
    // Brings the balloons down from the top, where motherToDoor() put them, to the index she holds
    // at this moment; later changes of order are not followed.
    setChildIndex(_talkBox.get(), getChildIndex(_vozoded.get()));
}

void Level2Room4::motherToDoor() {
    _talk->pauseCurrentChat(2.5);
    idioms::startFootsteps(*_mother, "walk", "WoodenStep3");
    tweenToTarget(_mother, lookup("mother_target"), 2, {.onComplete = [this] { atTheDoor(); }});
    setChildIndex(_talkBox.get(), numChildren() - 1);  // over her mother on the way
}

void Level2Room4::atTheDoor() {
    _vozoded->setScaleX(-1);  // she turns to her mother
    _mother->play("stand", 0);
    idioms::stopFootsteps(*_mother);
    // y less the height is the top of the figure: y 600 and height 250 give 350, and the balloon
    // 90 above that sits at 260.
    const double hx = _vozoded->x(), hy = _vozoded->y() - _vozoded->height();
    const double mx = _mother->x(), my = _mother->y() - _mother->height();
    _talk->updateChatPoints({hx + 25, hy + 20}, {mx + 30, my + 20});
    _talk->updateBalloonPoses(Point{hx, hy - 90}, Point{mx + 30, my - 90});
    // Comes last, so the chat goes on with the points and balloon places just set.
    _talk->resumeCurrentChat();
}

// -- the kiss: her mother's line shows untappable and fades; then they go to the television

void Level2Room4::walkToKiss() {
    objectiveDone("kiss_mom");
    auto dest3 = lookup("dest3");
    idioms::startFootsteps(*_vozoded, "walk", "WoodenStep1");
    tweenToTarget(_vozoded, dest3, getTweenTime(FLOOR_SPEED, distance(*_vozoded, {dest3->x(), dest3->y()})),
                  {.onComplete = [this] { kiss(); }});
}

void Level2Room4::kiss() {
    idioms::stopFootsteps(*_vozoded);
    _vozoded->play("stand", 0);
    talkAtHerDepth();
    // Both indices are read after talkAtHerDepth(), which may have shifted them.
    const int mother = getChildIndex(_mother.get());
    const int her = getChildIndex(_vozoded.get());
    // Moving a child takes it out first, so those above it slide down by one. With her at 5 and
    // her mother at 3 she goes to 4; with her at 2 and her mother at 5, her mother slides to 4 and
    // she takes 5.
    setChildIndex(_vozoded.get(), her > mother ? mother + 1 : mother);  // just in front of her mother
    const double hx = _vozoded->x(), hy = _vozoded->y() - _vozoded->height();
    const double mx = _mother->x(), my = _mother->y() - _mother->height();
    _talk->updateChatPoints({hx + 25, hy + 20}, {mx - 30, my + 20});
    _talk->updateBalloonPoses(Point{20, 180}, Point{mx + 50, my - 90});
    _talk->resumeCurrentChat();
    _talk->pauseCurrentChat(2.5);
    // The walk starts after 1 s and takes 2 s, so atTheTv() resumes the chat 3 s from here.
    tw::juggler().delayedCall(1, [this] { walkToTv(); });
}

void Level2Room4::walkToTv() {
    idioms::startFootsteps(*_vozoded, "walk", "WoodenStep1");
    // Both walks take 2 s, but only hers carries the callback, so atTheTv() runs once.
    tw::juggler().tween(_vozoded, 2, {{"x", _vozoded->x() + 130}}, {.onComplete = [this] { atTheTv(); }});
    _mother->setScaleX(-1);
    idioms::startFootsteps(*_mother, "walk", "WoodenStep3");
    tw::juggler().tween(_mother, 2, {{"x", _mother->x() + 100}});
}

void Level2Room4::atTheTv() {
    for (const auto& figure : {_vozoded, _mother}) {
        figure->play("stand", 0);
        idioms::stopFootsteps(*figure);
    }
    talkAtHerDepth();
    const double hx = _vozoded->x(), hy = _vozoded->y() - _vozoded->height();
    _talk->updateChatPoints({hx + 50, hy + 20}, {_mother->x() + 50, 360});
    _talk->updateBalloonPoses(Point{20, 200}, Point{30, 400});
    _talk->resumeCurrentChat();
}

void Level2Room4::turnTvOff() {
    // Removing the tween also drops its onComplete, which would otherwise start the next flicker
    // step and keep the chain going unseen.
    tw::juggler().removeTweens(_tvLight.get());
    _tvLight->setVisible(false);
    _soundModerator->stopAudio("TVSounds");
}

// -- out of the house, without a sound

void Level2Room4::goOut() {
    objectiveDone("go_out");
    _vozoded->play("walk", 0);
    _vozoded->setScaleX(1);
    // Only the way along x counts: from x 350 to -50 it is 400 units, and the 10 units she sinks
    // on the way are left out.
    const double seconds = getTweenTime(FLOOR_SPEED, distance(*_vozoded, {-50, _vozoded->y()}));
    tw::juggler().tween(_vozoded, seconds, {{"x", -50}, {"y", _vozoded->y() + 10}},
                        {.onComplete = [this] { requestNextRoom(); }});
}

}  // namespace game
