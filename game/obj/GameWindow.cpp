/*
 * Two windows that react to touches on themselves. Each keeps its touch listener's handle in
 * _touch and uses zero for "no listener", so the handlers and destroy() can both remove it without
 * doing so twice. The brick window uses up its listener on the first touch, after which reveal()
 * queues one delayed alpha tween per brick and the last of them reports the end. The breakable
 * pane counts its cracks in _cracks, adds a picture per touch up to the limit, and the touch after
 * that removes the listener and fades the whole window. Tween callbacks hold the window weakly and
 * lock it before use.
 */
#include "game/obj/GameWindow.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/tween/tween.hpp"
#include "game/obj/Kit.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/Util.hpp"

namespace game {

namespace {
using eng::display::TouchPhase;

// The touch of this event that begins on owner now, not one the system cancelled.
const eng::display::Touch* beganOn(eng::display::TouchEvent& e, const eng::display::DisplayObject* owner) {
    const eng::display::Touch* t = e.getTouch(owner, TouchPhase::Began);
    return t && !t->cancelled ? t : nullptr;
}
}  // namespace

const std::vector<std::string>& GameBrickWindow::organNotes() {
    static const std::vector<std::string> notes = {"Organ_ff_a3", "Organ_ff_a5", "Organ_ff_b2", "Organ_ff_b4",
                                                   "Organ_ff_c3", "Organ_ff_c4", "Organ_ff_c5", "Organ_ff_c6",
                                                   "Organ_ff_d3", "Organ_ff_d5", "Organ_ff_e4", "Organ_ff_f3",
                                                   "Organ_ff_f5", "Organ_ff_g2"};
    return notes;
}

GameBrickWindow::GameBrickWindow(const nlohmann::json& params, eng::assets::AssetManager* assetsIn) {
    auto& assets = kit::assetsOr(assetsIn);
    const auto opening = kit::texture(assets, kit::text(params, "bgName"));
    _bg = std::make_shared<eng::display::Image>(opening);
    _bg->setAlpha(0);  // not seen, but it takes the touch
    addChild(_bg);

    _bricks = std::make_shared<eng::display::DisplayObjectContainer>();
    const auto brick = kit::texture(assets, "brick0000");
    // Neighbours overlap by 3 units; odd rows are shifted left by half a brick.
    const double w = std::trunc(brick->width() - 3), h = std::trunc(brick->height() - 3);
    // 70 bricks in 4 columns make 17 full rows and an 18th with two bricks.
    for (int i = 0; i < BRICK_COUNT; ++i) {
        const int column = i % COLUMNS, row = i / COLUMNS;
        auto b = std::make_shared<eng::display::Image>(brick);
        // Brick 5 is column 1, row 1: x = w - w / 2 = w / 2, y = h. The product with w is a
        // double, so the half brick is not truncated.
        b->setPosition(column * w - (row % 2) * w / 2, row * h);
        b->setAlpha(0);
        _bricks->addChild(b);
    }
    _bricks->setMask(std::make_shared<eng::display::Image>(opening));
    addChild(_bricks);

    _touch = addTouchListener([this](eng::display::TouchEvent& e) {
        // A touch that did not begin here, or was cancelled, leaves the listener in place and the
        // window still waiting.
        if (!beganOn(e, this)) return;
        // Removed before reveal(), so a second touch cannot draw a new order and start a second
        // set of tweens.
        removeEventListener(_touch);
        _touch = 0;
        reveal();
        // 13 is the last index of the fourteen entries in organNotes(); change both together.
        SoundModerator::getInstance()->playAudio(organNotes()[Util::randomInt(0, 13)], 1, 1);
    });
}

void GameBrickWindow::reveal() {
    // Brick 0 is fixed at the front. The others are drawn at random and a repeat is simply drawn
    // again, so _order ends up holding each index once.
    _order = {0};
    std::vector<bool> taken(BRICK_COUNT, false);
    taken[0] = true;
    while (static_cast<int>(_order.size()) < BRICK_COUNT) {
        const int i = Util::randomInt(0, BRICK_COUNT - 1);
        if (taken[i]) continue;
        taken[i] = true;
        _order.push_back(i);
    }
    // Needs the window to be owned by a shared_ptr already, which is why this runs from the touch
    // and not from the constructor.
    std::weak_ptr<eng::display::DisplayObject> self = sharedFromThis();
    for (int k = 0; k < BRICK_COUNT; ++k) {
        std::function<void()> last;  // the last brick in tells the room
        if (k == BRICK_COUNT - 1)
            last = [self] {
                // The lock can succeed on a window that is disposed but still referenced
                // somewhere, hence the second test.
                if (auto s = self.lock(); s && !s->disposed()) s->dispatchEventWith("complete");
            };
        // The delay grows with the place in the order, not with the brick index: k = 69 starts at
        // 3.45 s, later than the others, so it alone carries the callback.
        eng::tween::juggler().tween(_bricks->getChildAt(_order[k]), 0.5, {{"alpha", 1}},
                                    {.delay = 0.05 * k, .onComplete = std::move(last)});
    }
}

void GameBrickWindow::destroy() {
    // After the first touch the handle is already zero and there is nothing to remove.
    if (_touch) removeEventListener(_touch);
    _touch = 0;
}

GameBreakableWindow::GameBreakableWindow(const nlohmann::json& params, eng::assets::AssetManager* assetsIn) {
    auto& assets = kit::assetsOr(assetsIn);
    _crackFrames = kit::frames(assets, "crack_on_window");
    _inner = std::make_shared<eng::display::DisplayObjectContainer>();
    _inner->addChild(std::make_shared<eng::display::Image>(kit::texture(assets, "window0000")));
    _inner->setMask(
        std::make_shared<eng::display::Image>(kit::texture(assets, kit::text(params, "maskName"))));
    addChild(_inner);

    _touch = addTouchListener([this](eng::display::TouchEvent& e) {
        const eng::display::Touch* t = beganOn(e, this);
        if (!t) return;
        const eng::core::Point p = t->getLocation(this);
        // Sent before the count is looked at, so the touch that ruins the window sends this event
        // as well.
        dispatchEventWith(MyEvent::CRACK);
        if (disposed() || !_touch) return;  // a listener of "crack" may have taken the window down
        // _cracks goes 0, 1, 2 over the first two touches; the third finds 2 and falls through to
        // the ruin.
        if (_cracks < _MAX_BREAKS) {
            addCrack({std::trunc(p.x), std::trunc(p.y)});
            return;
        }
        // Cleared before the ruin event goes out, so a listener that calls destroy() in response
        // finds no handle left.
        removeEventListener(_touch);
        _touch = 0;
        dispatchEventWith(MyEvent::RUIN);
        std::weak_ptr<eng::display::DisplayObject> self = sharedFromThis();
        eng::tween::TweenParams fade{.onComplete = [self] {
            if (auto s = self.lock()) s->setVisible(false);
        }};
        if (auto s = self.lock()) eng::tween::juggler().tween(s, 0.5, {{"alpha", 0}}, std::move(fade));
    });
}

void GameBreakableWindow::addCrack(eng::core::Point at) {
    SoundModerator::getInstance()->playRandomAudio({"GlassCrack3", "GlassCrack2", "GlassCrack1"});
    // A still picture: the sequence is a set of crack variants, never played.
    auto crack = std::make_shared<eng::display::MovieClip>(_crackFrames);
    // Reads the count before it is raised: 0 picks from the first five variants, 1 from the next
    // five.
    crack->setCurrentFrame(_cracks == 0 ? Util::randomInt(0, 4) : Util::randomInt(5, 9));
    ++_cracks;
    crack->setRotation(std::numbers::pi * eng::core::runtime().random().next());
    // The point is in the window's space, but this class never moves _inner, so the same numbers
    // hold inside it.
    crack->setPosition(at.x, at.y);
    _inner->addChild(crack);
}

void GameBreakableWindow::destroy() {
    if (_touch) removeEventListener(_touch);
    _touch = 0;
}

}  // namespace game
