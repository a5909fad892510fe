/*
 * Moves a boat across a lake in strokes and takes a photo whenever it gets near the current
 * marker. A touch on the ocean goes through onOceanTouch() to row(), which locks the ocean until
 * the stroke is done. Independently, everyFrame() measures the distance from boat to marker and
 * calls toPoint() and flash() on arrival. _point ties the two together: it picks the marker's
 * place and, past 3, ends the search.
 */
#include "game/levels/level9/Level9Room1.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/levels/etc/HintSpot.hpp"
#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::display::DisplayObjectContainer;

namespace {

constexpr double REACH = 150;  // a photo is taken when the boat comes this close to the marker
constexpr double STROKE = 70;
constexpr double STROKE_SECONDS = 3;
// About 22.5 degrees.
constexpr double MAX_TURN = 0.3925;

eng::core::Point photoPoint(int number) {
    static constexpr eng::core::Point POINTS[] = {{333, 576}, {140, 354}, {380, 128}};
    if (number >= 1 && number <= 3) return POINTS[number - 1];
    return {-100, -100};  // past the last one
}

}  // namespace

void Level9Room1::init() {
    Room::init();
    _ocean = lookup<DisplayObjectContainer>("ocean");
    _boat = lookup<DisplayObjectContainer>("boat");
    _boatGroup = lookup<DisplayObjectContainer>("boat/boat_group");
    _rower = lookup<GameDBAnimation>("boat/boat_group/boat_db");
    _flash = lookup<GameLight>("boat/boat_group/flash_light");

    _ocean->addEventListener("touch", [this](eng::core::Event& e) { onOceanTouch(e); });
    tw::juggler().tween(lookup<GameImage>("ocean/fish"), 90, {{"rotation", -2 * std::numbers::pi}},
                        {.repeatCount = 20});
    _water = addDistortionTo(*_ocean);

    _boat->setTouchable(false);
    _rower->play("stop", 0);
    _flash->setAlpha(0);
    addFrameHandler([this](double) { everyFrame(); });

    idioms::addStarSky(*this, {.x = _width / 2,
                               .y = _height / 2,
                               .xVariance = _width / 2,
                               .yVariance = _height / 2,
                               .color = 0x82F4FA,
                               .capacity = 150,
                               .where = {.below = "ocean/fish"}});
    _soundModerator->playBackgroundMusic("Sefrin2", 1);
    // Must run before the first everyFrame(), which uses the marker created here.
    toPoint(1);
}

void Level9Room1::destroy() {
    Room::destroy();
    if (_ocean) removeDistortionFrom(*_ocean, _water);  // init may have stopped at a missing object
}

// A touch that ends on the water, while the boat rests, is one stroke towards it.
void Level9Room1::onOceanTouch(eng::core::Event& e) {
    const auto* touch =
        static_cast<eng::display::TouchEvent&>(e).getTouch(_ocean.get(), eng::display::TouchPhase::Ended);
    if (!touch || touch->cancelled) return;
    row(touch->getLocation(this));
}

// A stroke has a fixed length, however far the touch is: an offset of (30, 40) has length 50 and
// gives a move of (42, 56), which goes past the touched point.
void Level9Room1::row(eng::core::Point to) {
    const double dx = to.x - _boat->x(), dy = to.y - _boat->y();
    const double length = std::hypot(dx, dy);
    // A touch exactly on the boat gives no direction, and the division below would produce NaN
    // positions.
    if (length == 0) return;
    const double vx = dx / length * STROKE, vy = dy / length * STROKE;
    // The heading turns the short way round, at most MAX_TURN a stroke; the boat always moves straight to
    // the touch.
    const double r = _boat->rotation();
    // atan2 answers within -pi to pi, while the rotation may have run beyond that. From heading 3
    // to angle -3, the loop adds 2 pi and gets 3.283, a turn of 0.283 instead of -6.
    double a = std::atan2(vy, vx);
    while (std::abs(a - r) > std::numbers::pi) a += a < r ? 2 * std::numbers::pi : -2 * std::numbers::pi;
    a = r + std::clamp(a - r, -MAX_TURN, MAX_TURN);

    // This is the lock that keeps strokes from overlapping; it opens again when the tween
    // completes.
    _ocean->setTouchable(false);
    tw::juggler().tween(_boat, STROKE_SECONDS,
                        {{"x", _boat->x() + vx}, {"y", _boat->y() + vy}, {"rotation", a}},
                        {.transition = "easeInOut", .onComplete = [this] { _ocean->setTouchable(true); }});
    _soundModerator->playAudio("RowBoat");
    _rower->play("row", 1);
}

void Level9Room1::everyFrame() {
    ++_frame;
    // The small steps add up to a slow sway: about 5 units to one side and back in x, and 0.4
    // either way in y. They go to the inner group, so the position of _boat used for rowing and
    // distance stays untouched.
    _boatGroup->setX(_boatGroup->x() + std::sin(0.02 * _frame) * 0.05);
    _boatGroup->setY(_boatGroup->y() + std::cos(0.05 * _frame) * 0.02);
    if (_point > 3) return;  // all photos taken: the marker is gone
    const double distance = std::hypot(_boat->x() - _marker->x(), _boat->y() - _marker->y());
    if (distance >= REACH) return;
    // The marker moves on at once, so the next frame measures against the new place and one
    // arrival gives one photo.
    toPoint(_point + 1);
    flash();
}

// Number 1 creates the marker, 2 and 3 move it, and 4 removes it and finishes the room.
void Level9Room1::toPoint(int number) {
    _point = number;
    if (number == 1) {
        _marker = std::make_shared<HintSpot>();
        _marker->setName("photoPoint");
        _marker->setTouchable(false);
        addChild(_marker);
    }
    const auto at = photoPoint(number);
    _marker->setPosition(at.x, at.y);
    if (number <= 3) {
        _marker->heartbeat();
        // Reached after the first photo.
        if (number == 2) {
            idioms::fadeTitles(*this, {"title", "date"}, 1);
            lookup("cheat")->setTouchable(false);
        }
        return;
    }
    _marker->removeFromParent();
    tw::juggler().delayedCall(1, [this] { requestNextRoom(); });
    objectiveDone("take_pictures");
}

// A double flash: out in 0.1 s, then on again and out in 0.5 s.
void Level9Room1::flash() {
    _flash->setAlpha(1);
    tw::juggler().tween(_flash, 0.1, {{"alpha", 0}}, {.onComplete = [this] {
                            _flash->setAlpha(1);
                            tw::juggler().tween(_flash, 0.5, {{"alpha", 0}});
                        }});
    _soundModerator->playAudio("CameraCapture");
}

}  // namespace game
