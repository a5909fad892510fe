#include "game/levels/level3/Level3Room6.hpp"

#include <cmath>
#include <string>

#include "game/lang/TextManager.hpp"
#include "game/obj/GameImage.hpp"
#include "game/texts/TextBox.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;
using eng::display::TouchPhase;

namespace {
constexpr double DRAG_START = 8;     // design units the finger goes before the strip follows
constexpr double SWIPE_CHANGE = 90;  // how far the photo must be pulled to change
constexpr double SETTLE_SECONDS = 0.25;
}  // namespace

void Level3Room6::init() {
    Room::init();
    auto gallery = lookup<eng::display::DisplayObjectContainer>("gallery_container");
    // The mask is no part of the display tree; it keeps its place in the window's coordinates.
    auto mask = lookup("gallery_container/gallery_mask");
    mask->removeFromParent();
    gallery->setMask(mask);
    auto strip = lookup<eng::display::DisplayObjectContainer>("gallery_container/photo_container");
    _strip = strip;
    for (const auto& photo : strip->children()) _photos.push_back(photo);  // gallery_photo_01, _02, ...
    _photoWidth = std::trunc(_photos.front()->width() - 5);
    // Destroyed with the room, so a scramble under way stops with it.
    _date = own(lookup<TextBox>("date"));
    lookup<GameImage>("swipe_right")->addEventListener("triggered", [this](Event&) {
        showPhoto(_current + 1);
    });
    lookup<GameImage>("swipe_left")->addEventListener("triggered", [this](Event&) {
        showPhoto(_current - 1);
    });
    strip->addTouchListener([this](eng::display::TouchEvent& e) { onTouch(e); });
}

// The strip follows the finger once it has gone far enough; the release settles on a photo.
void Level3Room6::onTouch(eng::display::TouchEvent& e) {
    if (const auto* t = e.getTouch(_strip.get(), TouchPhase::Began)) _start = t->getLocation(this);
    if (const auto* t = e.getTouch(_strip.get(), TouchPhase::Moved)) {
        const double dx = t->getLocation(this).x - _start.x;
        if (std::abs(dx) > DRAG_START)
            for (int i = 1; i <= static_cast<int>(_photos.size()); ++i) _photos[i - 1]->setX(slot(i) + dx);
    }
    if (e.getTouch(_strip.get(), TouchPhase::Ended)) {
        const double x = _photos[_current - 1]->x();
        showPhoto(x < -SWIPE_CHANGE ? _current + 1 : x > SWIPE_CHANGE ? _current - 1 : _current);
    }
}

void Level3Room6::showPhoto(int n) {
    if (n != _current) {
        _current = std::clamp(n, 1, static_cast<int>(_photos.size()));
        const std::string date = "vozoded_gallery_date" + std::to_string(_current);
        _date->tweenString(TextManager::getString(date));
        if (_current == static_cast<int>(_photos.size()) && !_requested) {
            _requested = true;
            tw::juggler().delayedCall(3, [this] { requestNextRoom(); });
        }
    }
    tw::TweenParams p{.transition = "easeInOut"};
    for (int i = 1; i <= static_cast<int>(_photos.size()); ++i) {
        tw::juggler().removeTweens(_photos[i - 1].get());
        tw::juggler().tween(_photos[i - 1], SETTLE_SECONDS, {{"x", slot(i)}}, p);
    }
}

}  // namespace game
