/*
 * Lets the player drag a wall larger than the screen and uncovers the framed photos that come into
 * view. onTouch() records where a drag began, and drag() places the wall and the heroine from that
 * record and has turnHeroine() pick her pose. Separately, revealInView() runs on every frame,
 * takes revealed photos out of the covered list, and asks for the next room when the list is
 * empty.
 */
#include "game/levels/level3/Level3Room5.hpp"

#include <cmath>

#include "game/levels/etc/HintSpot.hpp"
#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameScrollingBG.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/Shared.hpp"
#include "game/utils/Util.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;
using eng::display::TouchPhase;

namespace {
constexpr double WALL_FOLLOW = 0.7;      // of the finger's movement
constexpr double HEROINE_FOLLOW = 0.15;  // she leans with the drag, a little
constexpr int FRAME_HINT_MARGIN = 10;
}  // namespace

void Level3Room5::init() {
    Room::init();
    _wall = lookup<eng::display::DisplayObjectContainer>("wall");
    _bg = lookup("wall/bg");
    _vozoded = lookup<GameDBAnimation>("vozoded");
    _vozoded->play("turn6", 0);
    // The extra screen on each side of the original layout: a fill area 120 units wider gives 60.
    // Visible x thus runs from -_ox to ORIGINAL_WIDTH + _ox.
    _ox = static_cast<int>((Shared::fillWidth() - Shared::ORIGINAL_WIDTH) / 2);
    _oy = static_cast<int>((Shared::fillHeight() - Shared::ORIGINAL_HEIGHT) / 2);
    for (const auto& child : _wall->children()) {
        auto frame = std::dynamic_pointer_cast<GameCoveredFrame>(child);
        if (!frame) continue;
        frame->dontHint = true;
        // The frame owns this listener, so a shared pointer captured here would keep the frame
        // alive for good; the weak one breaks that circle.
        frame->addEventListener("triggered", [this, weak = std::weak_ptr(frame)](Event&) {
            if (auto f = weak.lock())
                idioms::addFrameHintBalloon(*f, *_wall, FRAME_HINT_MARGIN, "rerav_frame_hint_");
        });
        _covered.push_back(frame);
    }
    addTouchListener([this](eng::display::TouchEvent& e) { onTouch(e); });
    // Checked on each frame rather than on each drag, so photos in view from the start are
    // revealed too.
    _check = addFrameHandler([this](double) { revealInView(); });
    _swipeHint = std::make_shared<HintSpot>();
    _swipeHint->setTouchable(false);
    _swipeHint->setPosition(300, 550);
    addChild(_swipeHint);
    _swipeHint->swipeSide();
}

void Level3Room5::onTouch(eng::display::TouchEvent& e) {
    if (const auto* t = e.getTouch(this, TouchPhase::Began)) {
        // Wall, heroine and finger are recorded together, as drag() works from the total movement
        // since this moment.
        _touchDown = true;
        _startTouch = t->getLocation(this);
        _startWall = {_wall->x(), _wall->y()};
        _startHeroine = {_vozoded->x(), _vozoded->y()};
    }
    if (e.getTouch(this, TouchPhase::Ended)) _touchDown = false;
    // A move counts only while a touch that began here is still down; without it the start values
    // would be stale.
    if (const auto* t = e.getTouch(this, TouchPhase::Moved); t && _touchDown) drag(t->getLocation(this));
}

// The wall's background always covers the whole visible screen; she keeps her place on a clamped axis.
void Level3Room5::drag(eng::core::Point touch) {
    // A drag of 100 units moves the wall 70 and the heroine 15. Counting from the start of the
    // drag keeps the truncation from adding up.
    double x = std::trunc(_startWall.x + (touch.x - _startTouch.x) * WALL_FOLLOW);
    double y = std::trunc(_startWall.y + (touch.y - _startTouch.y) * WALL_FOLLOW);
    bool clampedX = false, clampedY = false;
    const auto clamp = [](double& v, double limit, bool above, bool& clamped) {
        if (above ? v > limit : v < limit) {
            v = limit;
            clamped = true;
        }
    };
    // The upper limits keep the wall's left and top edges at or beyond the screen's: with _ox 60,
    // x may not exceed -60.
    clamp(x, -_ox, true, clampedX);
    clamp(y, -_oy, true, clampedY);
    // The lower limits do the same for the right and bottom edges, where x plus the background's
    // width must reach ORIGINAL_WIDTH + _ox. They come last, so they win if the background is too
    // small for both.
    clamp(x, Shared::ORIGINAL_WIDTH - _bg->width() + _ox, false, clampedX);
    clamp(y, Shared::ORIGINAL_HEIGHT - _bg->height() + _oy, false, clampedY);
    _wall->setPosition(x, y);
    if (!clampedX) _vozoded->setX(_startHeroine.x + (touch.x - _startTouch.x) * HEROINE_FOLLOW);
    if (!clampedY) _vozoded->setY(_startHeroine.y + (touch.y - _startTouch.y) * HEROINE_FOLLOW);
    turnHeroine();
}

// She turns to look at the part of the wall on show; on the bounds themselves she keeps her pose.
void Level3Room5::turnHeroine() {
    // At x -650 the pose is turn2. At exactly -600, or from -100 up, no branch applies and the
    // pose stays empty.
    const double x = _wall->x();
    std::string pose;
    if (x < -700)
        pose = "turn1";
    else if (x > -700 && x < -600)
        pose = "turn2";
    else if (x > -600 && x < -500)
        pose = "turn3";
    else if (x > -500 && x < -400)
        pose = "turn4";
    else if (x > -400 && x < -200)
        pose = "turn5";
    else if (x > -200 && x < -100)
        pose = "turn6";
    // The swipe hint goes once a drag brings the wall between -400 and -200; the reset makes later
    // passes skip this.
    if (pose == "turn5" && _swipeHint) {
        _swipeHint->removeFromParent(true);
        _swipeHint.reset();
    }
    // Moves arrive many times in one band, and playing the same pose again would restart it each
    // time.
    if (!pose.empty() && _vozoded->lastAnimationName() != pose) _vozoded->play(pose, 0);
}

// Last listed first, so frames in view together are counted from the top of the wall down.
void Level3Room5::revealInView() {
    const eng::core::Rect view{static_cast<double>(-_ox), static_cast<double>(-_oy),
                               Shared::ORIGINAL_WIDTH + 2.0 * _ox, Shared::ORIGINAL_HEIGHT + 2.0 * _oy};
    // Going backwards also makes the erase below harmless to the loop, since it shifts just the
    // entries already visited.
    for (auto i = _covered.size(); i-- > 0;) {
        auto frame = _covered[i];
        if (!Util::rectangleContain(view, frame->getBounds(this))) continue;
        frame->hideCover();
        _soundModerator->playAudio("RevealPicture");
        _covered.erase(_covered.begin() + static_cast<std::ptrdiff_t>(i));
        // The n-th photo revealed, whichever it is.
        const std::string objective = "view_frame" + std::to_string(++_revealed);
        // The first photo uncovered reports view_frame1 and the second view_frame2, so the order
        // of viewing does not matter.
        objectiveDone(objective);
    }
    // Removing the handler and clearing its id makes the room request happen once. The 2 seconds
    // leave time to see the last photo.
    if (!_covered.empty() || !_check) return;
    removeFrameHandler(_check);
    _check = 0;
    tw::juggler().delayedCall(2, [this] { requestNextRoom(); });
}

}  // namespace game
