/*
 * Runs a looping night drive and, on top of it, a one-way story. init() starts the clouds, lights
 * and car motion, which then run on juggler timers, and arms a touch on the car. From there each
 * stage starts the next: the touch opens the memory, its uncovering arms the taps, the third tap
 * closes it and starts the talk, and the end of the talk sends the pieces flying. The listeners
 * and timers call back into the room through `this` and share _thoughts, _mask, _memory and _car.
 */
#include "game/levels/level8/Level8Room4.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/idioms/TalkIdioms.hpp"
#include "game/levels/level8/Graveyard.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

using eng::core::Event;
namespace tw = eng::tween;

namespace {

constexpr int LONG_RUN = 999;  // the drive outlasts any visit

}  // namespace

// A quartic whose slope flattens over the first hundred values, so delays grow by less and less:
// getDelay(0) is 1 s, getDelay(10) about 2.25 s, getDelay(100) about 8.1 s.
double Level8Room4::getDelay(int j) {
    const double x = j;
    return -2e-9 * std::pow(x, 4) + 2e-6 * std::pow(x, 3) - 0.0008 * x * x + 0.1331 * x + 1;
}

void Level8Room4::init() {
    Room::init();
    graveyard::driftClouds(*this);
    moveLights();
    moveCar();
    playLoop("WindCreepy", {.guard = true});

    _car = lookup<eng::display::DisplayObjectContainer>("car");
    _car->addTouchListener([this](eng::display::TouchEvent& e) {
        if (!e.getTouch(_car.get(), eng::display::TouchPhase::Began)) return;
        // One touch is enough; without the removal a second one would open the memory again while
        // it is already showing.
        _car->removeEventListeners("touch");
        openMemory();
    });
    lookup<GameDBAnimation>("car/diviz")->play("breathe", 0);
    lookup<GameDBAnimation>("car/rerav")->play("breathe", 0);
    lookup("car/rerav_parts")->setVisible(false);

    // The memory plays from the start behind a mask of no width.
    _thoughts = lookup<GameDBAnimation>("thoughts");
    _thoughts->play("vozoded_come", 0);
    _mask = std::make_shared<GameImage>(nlohmann::json{{"textureName", "thoughts_mask0000"}});
    // The pivot goes to the middle so that the mask later widens to both sides. It is taken from
    // the full size, before scaleX drops to 0.
    _mask->setPivotX(_mask->width() / 2);
    _mask->setPivotY(_mask->height() / 2);
    // The bounds are measured in the animation's own coordinates, and the mask is centred on them.
    const auto bounds = _thoughts->getBounds(_thoughts.get());
    _mask->setPosition(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
    _mask->setScaleX(0);
    eng::render::MaskParams shape;
    shape.alphaThreshold = 0.5;
    _thoughts->setMask(_mask, shape);
    _memory = idioms::MemoryBalloon::lookUp(*this);
    _memory.hide();

    _talk = idioms::addTalk(*this, TalkSystemParams{.speakerName = "diviz",
                                                    .treeName = "tree27",
                                                    .chatPoint1 = {336, 506},
                                                    .chatPoint2 = {336, 166}});
    // The talk is prepared here but stays silent until closeMemory() starts it; its end is already
    // hooked up by then.
    once(*_talk, "chatEnd", [this](Event&) { fadeAwayRerav(); });
}

// The two lights take turns, 3 s apart: each sweeps for 6 s, fading out over the second half.
void Level8Room4::moveLights() {
    sweep("street_light_right", "street_light_right_target2", 0);
    sweep("street_light_left", "street_light_left_target2", 3);
}

// Two separate timers make one sweep: a 6 s move to the target and a fade restarted every 6 s.
// Both must begin after the same delay and keep the same period, or the light would jump back to
// its start while still visible.
void Level8Room4::sweep(const std::string& name, const std::string& target, double delay) {
    auto light = lookup<GameLight>(name);
    tweenToTarget(light, lookup(target), 6,
                  {.delay = delay, .transition = "easeOut", .repetition = LONG_RUN});
    auto fade = [light] {
        // The fade waits 3 s and lasts 3 s, so alpha reaches 0 at second 6, just as the move ends;
        // alpha is then restored for the next run.
        tw::juggler().tween(light, 3, {{"alpha", 0}},
                            {.delay = 3, .onComplete = [light] { light->setAlpha(1); }});
    };
    auto cycle = [fade] {
        // The first fade is started directly, and the repeats follow at 6 s intervals.
        fade();
        tw::juggler().repeatCall(fade, 6, LONG_RUN);
    };
    if (delay > 0) {
        tw::juggler().delayedCall(delay, cycle);
    } else {
        cycle();
    }
}

void Level8Room4::moveCar() {
    auto trees = lookup<GameLight>("trees");
    tw::juggler().tween(trees, 60, {{"scaleX", 0.5}, {"scaleY", 0.5}});
    auto wheel = lookup<GameLight>("car/steering_weel");
    wheel->setRotation(-0.2);
    tw::juggler().tween(wheel, 4, {{"rotation", 0.2}},
                        {.transition = "easeInOut", .repeatCount = LONG_RUN, .repeatReverse = true});
    // Looked up by name because init() assigns _car after this call. The resting y must be read
    // before the first bump moves the car.
    _carY = lookup("car")->y();
    tw::juggler().repeatCall([this] { bump(); }, 0.45, LONG_RUN);
    tw::juggler().repeatCall([this] { tilt(); }, 5, LONG_RUN);
}

// Four short moves from where the car is; the last one lands on its layout y, so it never drifts.
void Level8Room4::bump() {
    // With the car resting at y 100, the moves go to 100.5, 99, 101 and back to 100. They take 0.1
    // + 0.1 + 0.15 + 0.1 = 0.45 s, exactly the interval at which moveCar() repeats the bump, so a
    // longer chain would overlap the next one.
    const double y0 = _car->y();
    // The chain is built from its end, since a tween needs its successor to exist before it can be
    // linked.
    auto last = std::make_shared<tw::Tween>(_car, 0.1, tw::TweenParams{.transition = "easeOut"});
    last->animate("y", _carY);
    auto third = std::make_shared<tw::Tween>(_car, 0.15, tw::TweenParams{.transition = "easeIn"});
    third->animate("y", y0 + 1);
    auto second = std::make_shared<tw::Tween>(_car, 0.1, tw::TweenParams{.transition = "easeOut"});
    second->animate("y", y0 - 1);
    third->setNextTween(last);
    second->setNextTween(third);
    tw::juggler().tween(_car, 0.1, {{"y", y0 + 0.5}}, {.transition = "easeIn", .nextTween = second});
}

// Tips the car by about 1.5 degrees and lets it spring back, 0.6 s out of every 5. It changes
// rotation alone, so it can overlap a bump, which changes y alone.
void Level8Room4::tilt() {
    auto back = std::make_shared<tw::Tween>(_car, 0.5, tw::TweenParams{.transition = "easeOutElastic"});
    back->animate("rotation", 0);
    tw::juggler().tween(_car, 0.1, {{"rotation", 0.0261667}}, {.transition = "easeOut", .nextTween = back});
}

void Level8Room4::openMemory() {
    _memory.open(*this, [this] { uncoverMemory(); });
}

void Level8Room4::uncoverMemory() {
    // Taps count from here on, so the memory cannot be stepped before it starts to uncover.
    _thoughts->addEventListener("triggered", [this](Event&) { stepMemory(); });
    tw::juggler().tween(_mask, 0.5, {{"scaleX", 1}}, {.transition = "easeInOut"});
}

// A tap goes on at once, whether or not the memory on show has ended.
void Level8Room4::stepMemory() {
    // The name of the last animation is the step counter: vozoded_come leads to necklace1, that to
    // necklace2, and the third tap falls into the last branch. Renaming an animation breaks the
    // sequence.
    const std::string& last = _thoughts->lastAnimationName();
    _soundModerator->playAudio("ChatDespair");
    if (last == "vozoded_come") {
        _thoughts->play("necklace1", 1);
    } else if (last == "necklace1") {
        _thoughts->play("necklace2", 1);
    } else {
        _thoughts->play("necklace3", 1);
        // No further tap may arrive, or closeMemory() would be scheduled twice and the talk
        // started twice.
        _thoughts->removeEventListeners("triggered");
        tw::juggler().delayedCall(1, [this] { closeMemory(); });
    }
}

void Level8Room4::closeMemory() {
    for (const std::shared_ptr<eng::display::DisplayObject>& faded :
         std::initializer_list<std::shared_ptr<eng::display::DisplayObject>>{_thoughts, _memory.balloon,
                                                                             _memory.clouds})
        tw::juggler().tween(faded, 1, {{"alpha", 0}});
    // Starts as the one-second fades above end.
    tw::juggler().delayedCall(1, [this] { _talk->chat("startConversation"); });
}

// The pieces leave one after another in a random order, the first soon, the later ones closer together.
void Level8Room4::fadeAwayRerav() {
    _soundModerator->playAudio("AutumnWind");
    auto parts = lookup<eng::display::DisplayObjectContainer>("car/rerav_parts");
    parts->setVisible(true);
    // The picks are erased from this copy, so the container keeps its children.
    std::vector<std::shared_ptr<eng::display::DisplayObject>> pieces;
    for (int i = 0; i < parts->numChildren(); ++i) pieces.push_back(parts->getChildAt(i));
    auto& random = eng::core::runtime().random();
    const int n = static_cast<int>(pieces.size());
    for (int k = 0; k < n; ++k) {
        const int pick = random.nextInt(0, static_cast<int>(pieces.size()) - 1);
        auto piece = pieces[pick];
        pieces.erase(pieces.begin() + pick);
        auto light = std::dynamic_pointer_cast<GameLight>(piece);
        if (!light) continue;
        // Picks are handed delays from the longest down: of 10 pieces, the first picked waits
        // getDelay(9), about 2.13 s, and the last picked getDelay(0), 1 s. A child that is not a
        // GameLight still uses up its slot.
        const double delay = getDelay(n - 1 - k);
        tw::juggler().tween(
            light, 5,
            {{"x", light->x() + 500 + random.next() * 200}, {"y", light->y() - 300 - random.next() * 200}},
            {.transition = "easeInOut", .delay = delay});
        tw::juggler().tween(
            light, 1 + random.next(), {{"rotation", std::numbers::pi * random.next()}},
            {.transition = "easeInOut", .delay = delay, .repeatCount = 20, .repeatReverse = true});
    }
    tw::juggler().tween(lookup("car/rerav"), 6, {{"alpha", 0}}, {.transition = "easeIn"});
    // The end runs on a fixed clock and does not wait for the pieces. With 10 pieces the last
    // flight ends at about 7.1 s; many more pieces or slower flights need a longer wait here.
    tw::juggler().delayedCall(13, [this] { onCompleteLevel(); });
}

}  // namespace game
