/*
 * Plays a scripted chain in which each step arms the tap, drag or timer that starts the next. The
 * sixth filled window calls standUp, and tryKnife, firstWalk and atPhotographs follow; the last
 * snap arms secondWalk, which leads through atKnife, grab and pick to lastWalk and the next room.
 * walkTo moves ravud in all three walks and runs the onArrival step at the end. _unplaced and
 * _places shrink together as photographs land, and once they are empty the lamp can burst.
 */
#include "game/levels/level5/Level5Room3.hpp"

#include <cmath>

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/levels/idioms/ViewIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameScrollingBG.hpp"
#include "game/obj/GameWindow.hpp"
#include "game/obj/Kit.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;
using eng::display::TouchPhase;

namespace {

// Must match the number of windows in the layout's "windows" object: with fewer he would never
// stand up, with more he would rise too early.
constexpr int WINDOWS = 6;
constexpr double SNAP_REACH = 20;  // a drop nearer than this on both axes snaps
constexpr double KNIFE_FLIGHT = 7;
constexpr double RAVUD_WAKES = 2;  // into the knife's flight
constexpr const char* STEP = "WoodenStep4";
// By the number of photographs still to place, this one included.
constexpr const char* WATCHED[] = {"watch_frame1", "watch_frame2", "watch_frame3"};

}  // namespace

void Level5Room3::init() {
    Room::init();
    _ravud = lookup<GameDBAnimation>("ravud");
    _cricket = lookup<GameDBAnimation>("cricket");
    _desk = lookup<GameLight>("desk");
    _bigKnife = lookup<GameLight>("big_knife");
    _lampLight = lookup<GameLight>("light_of_lamp");
    _knife = lookup<GameImage>("knife_small");
    _lamp = lookup<GameImage>("lamp");
    _touchSpot = lookup<GameQuad>("touch_spot");
    _unplaced = {lookup<GameCoveredFrame>("photograph1"), lookup<GameCoveredFrame>("photograph2"),
                 lookup<GameCoveredFrame>("photograph3")};
    _places = {lookup<GameLight>("frame_place1"), lookup<GameLight>("frame_place2"),
               lookup<GameLight>("frame_place3")};

    _ravud->play("sit", 0);
    // The part from 40 to 140 stretches when tryKnife widens the desk, while the ends keep their
    // shape.
    _desk->setScale9Grid(eng::core::Rect{40, 0, 100, _desk->texture()->height()});
    _knife->setColor(0x555555);
    _lamp->dontHint = true;
    _lampLight->setVisible(false);
    auto& windows = layoutObjectAs<eng::display::DisplayObjectContainer>("windows");
    for (const auto& child : windows.children()) {
        auto window = std::dynamic_pointer_cast<GameBrickWindow>(child);
        if (!window)
            throw std::runtime_error(roomName() + " ::: layout object windows/" + child->name() +
                                     " is not a GameBrickWindow");
        once(*window, "complete", [this](Event&) { windowFilled(); });
    }
    _cricket->play("sound", 0);
    _cricket->setOnLoop([this] { _soundModerator->playRandomAudio({"Cricket1", "Cricket2", "Cricket3"}); });
    // Level5Room4 brings this volume back up to 1.
    _soundModerator->tweenVolume("Sefrin1", 0.2, 2);
}

// -- seated: the windows fill with bricks, in any order

void Level5Room3::windowFilled() {
    if (++_filled == WINDOWS) standUp();
}

void Level5Room3::standUp() {
    _soundModerator->playAudio("StandUp");
    tw::juggler().tween(_knife, 0.5, {{"color", 0xFFFFFF}});
    _touchSpot->removeEventListeners("triggered");
    once(*_touchSpot, "triggered", [this](Event&) { tryKnife(); });
    _ravud->play("rise", 1);
    objectiveDone("stand_up");
}

// The knife flees along the desk as it stretches.
void Level5Room3::tryKnife() {
    _soundModerator->playAudio("Nightmare2");
    _touchSpot->setTouchable(false);
    objectiveDone("try_to_pick_knife");
    _ravud->play("try", 1);
    tw::juggler().tween(_desk, KNIFE_FLIGHT, {{"width", layoutObject("deskTarget").width()}},
                        {.transition = "easeInOut"});
    tweenToTarget(_knife, lookup("target_small"), KNIFE_FLIGHT, {.transition = "easeInOut"});
    tweenToTarget(_bigKnife, lookup("target_big"), KNIFE_FLIGHT, {.transition = "easeInOut"});
    // He can be tapped while the knife still flies, but his walk takes 6 seconds, so he arrives 8
    // seconds in at the earliest, after the knife's 7.
    tw::juggler().delayedCall(RAVUD_WAKES,
                              [this] { once(*_ravud, "triggered", [this](Event&) { firstWalk(); }); });
}

// -- the walks: he follows, the room scrolls with him

void Level5Room3::walkTo(const char* target, double seconds, std::function<void()> onArrival,
                         const char* walk) {
    idioms::startFootsteps(*_ravud, walk, STEP);
    tweenToTarget(_ravud, lookup(target), seconds, {.onComplete = [this, onArrival = std::move(onArrival)] {
                      idioms::stopFootsteps(*_ravud);
                      onArrival();
                  }});
}

void Level5Room3::firstWalk() {
    // The view moves by his walking distance and 50 more, in the same 6 seconds. With the room at
    // 0, ravud at 200 and the target at 900, scrollTo is 0 - 700 - 50 = -750.
    const double scrollTo = x() + (_ravud->x() - layoutObject("ravud_target1").x()) - 50;
    walkTo("ravud_target1", 6, [this] { atPhotographs(); });
    idioms::moveView(*this, 6, {.x = scrollTo});
}

void Level5Room3::atPhotographs() {
    _lamp->addEventListener("triggered", [this](Event&) { switchLamp(); });
    _ravud->play("stand", 0);
    for (const auto& photo : _unplaced)
        photo->addTouchListener(
            [this, p = photo.get()](eng::display::TouchEvent& e) { dragPhotograph(*p, e); });
}

// -- the photographs

void Level5Room3::dragPhotograph(GameCoveredFrame& photo, eng::display::TouchEvent& e) {
    if (e.getTouch(&photo, TouchPhase::Began)) {
        setChildIndex(&photo, numChildren() - 1);
    } else if (const auto* t = e.getTouch(&photo, TouchPhase::Moved)) {
        const auto move = t->getMovement(this);
        photo.setPosition(photo.x() + move.x, photo.y() + move.y);
    } else if (e.getTouch(&photo, TouchPhase::Ended)) {
        // The index is looked up at each drop, since earlier snaps shift it. With the place at
        // (300, 200), a drop at (310, 215) is 10 and 15 off and snaps; at (310, 225) the 25 is too
        // far, and the photograph stays where it was let go.
        for (std::size_t i = 0; i < _unplaced.size(); ++i) {
            if (_unplaced[i].get() != &photo) continue;
            const auto& place = _places[i];
            if (std::abs(photo.x() - place->x()) < SNAP_REACH &&
                std::abs(photo.y() - place->y()) < SNAP_REACH)
                snap(i);
            // snap erases from the vector this loop walks, so the loop must not go on after it.
            return;
        }
    }
}

void Level5Room3::snap(std::size_t i) {
    // Copies, not references: both are used after the erasures below.
    const auto photo = _unplaced[i];
    const auto place = _places[i];
    // The drag has put the photograph above the marker, so when it takes the marker's index 5, the
    // marker moves up to 6.
    setChildIndex(photo.get(), getChildIndex(place.get()));  // directly below its marker
    tw::juggler().tween(photo, 0.25, {{"x", place->x()}, {"y", place->y()}}, {.transition = "easeOut"});
    tw::juggler().tween(place, 0.25, {{"alpha", 0}}, {.transition = "easeIn"});
    // Must come before the erasures: the count has to include this photograph, or the last one
    // would find 0 left and index outside WATCHED.
    objectiveDone(WATCHED[_unplaced.size() - 1]);  // 3, 2, 1 in the order placed, whichever they are
    _soundModerator->playAudio("RevealPicture");
    _unplaced.erase(_unplaced.begin() + static_cast<std::ptrdiff_t>(i));
    _places.erase(_places.begin() + static_cast<std::ptrdiff_t>(i));
    photo->hideCover();
    photo->removeEventListeners("touch");
    photo->addEventListener("triggered", [this, p = photo.get()](Event&) { caption(*p); });
    if (_unplaced.empty()) once(*_ravud, "triggered", [this](Event&) { secondWalk(); });
}

void Level5Room3::caption(GameCoveredFrame& photo) {
    photo.dontHint = true;
    idioms::addFrameHintBalloon(photo, *this, 2, "ravud_frame_hint_");
}

// -- the lamp: any number of switches until, with the photographs placed, a switch-on bursts the bulb

void Level5Room3::switchLamp() {
    // Odd taps switch on, even ones off. If the last photograph lands while the lamp is lit from
    // tap 1, tap 2 still puts it out and tap 3 bursts the bulb.
    const bool on = ++_lampTaps % 2 == 1;
    if (on && _unplaced.empty()) {
        burstBulb();
        return;
    }
    _lampLight->setVisible(on);
    _soundModerator->playAudio(on ? "LightSwitchOn" : "LightSwitchOff");
}

void Level5Room3::burstBulb() {
    _lamp->removeEventListeners("triggered");
    // The burst skips the usual setVisible in switchLamp, so the light is shown here. Three fades,
    // to 0, back and to 0 again, leave it dark.
    _lampLight->setVisible(true);
    tw::juggler().tween(_lampLight, 0.05, {{"alpha", 0}}, {.repeatCount = 3, .repeatReverse = true});
    _lamp->setTexture(kit::texture(kit::sceneAssets(), "lamp_broken0000"));
    _lamp->readjustSize();
    _soundModerator->playAudio("BulbBurnOut");
}

// -- the knife

void Level5Room3::secondWalk() {
    // Half his distance in half his time: while he walks 800 in 8 seconds, the view moves 400 in
    // the first 4, and then he goes on across a still picture.
    const double scrollTo = x() + (_ravud->x() - layoutObject("ravud_target2").x()) / 2;
    walkTo("ravud_target2", 8, [this] { atKnife(); });
    idioms::moveView(*this, 4, {.x = scrollTo});
}

void Level5Room3::atKnife() {
    _ravud->play("stand", 0);
    once(*_ravud, "triggered", [this](Event&) { grab(); });
    once(*_knife, "triggered", [this](Event&) { grab(); });
}

void Level5Room3::grab() {
    // A tap on either one starts the grab; the other's listener would stay behind and could start
    // it again.
    _ravud->removeEventListeners("triggered");
    _knife->removeEventListeners("triggered");
    _ravud->play("grab", 1, [this] {
        _soundModerator->playAudio("GrabKnife");
        _knife->setVisible(false);
        once(*_ravud, "triggered", [this](Event&) { pick(); });
    });
    objectiveDone("grab_knife");
}

void Level5Room3::pick() {
    _soundModerator->playAudio("PickKnife");
    // The walk waits for the end of the animation, while the big knife starts to slide half a
    // second in.
    _ravud->play("pick", 1, [this] { lastWalk(); });
    tweenToTarget(_bigKnife, lookup("target2_big"), 0.5, {.delay = 0.5, .transition = "easeOut"});
}

void Level5Room3::lastWalk() {
    walkTo(
        "ravud_target3", 3, [this] { requestNextRoom(); }, "walk_knife");
}

}  // namespace game
