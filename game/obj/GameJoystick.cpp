/*
 * Turns touches on a movable handle into start, change and end events for the owner. Both pictures
 * have their pivot in the middle and sit at the container's origin, so a touch location in the
 * container's space is already the offset from the centre, and both the angle and the reach are
 * computed from it directly. Releasing the handle hands it to the shared juggler, which eases it
 * back to that origin.
 */
#include "game/obj/GameJoystick.hpp"

#include <cmath>

#include "engine/tween/tween.hpp"
#include "game/obj/Kit.hpp"
#include "game/utils/MyEvent.hpp"

namespace game {

namespace {
std::shared_ptr<eng::display::Image> centred(const eng::assets::AssetManager& assets, const char* name) {
    auto image = std::make_shared<eng::display::Image>(kit::texture(assets, name));
    image->setPivotX(image->texture()->width() / 2);
    image->setPivotY(image->texture()->height() / 2);
    return image;
}
}  // namespace

GameJoystick::GameJoystick(const nlohmann::json&, eng::assets::AssetManager* assetsIn) {
    auto& assets = kit::assetsOr(assetsIn);
    _bg = centred(assets, "joystick_bg0000");
    _handle = centred(assets, "joystick_handle0000");
    // A background 150 wide gives a reach of 50 from the centre.
    _radius = _bg->texture()->width() / 3;
    addChild(_bg);
    addChild(_handle);
    _touch = _handle->addTouchListener([this](eng::display::TouchEvent& e) { onTouch(e); });
}

void GameJoystick::onTouch(eng::display::TouchEvent& e) {
    using eng::display::TouchPhase;
    if (e.getTouch(_handle.get(), TouchPhase::Began)) dispatchEventWith(MyEvent::START_TOUCH);
    if (const auto* t = e.getTouch(_handle.get(), TouchPhase::Moved)) {
        eng::core::Point p = t->getLocation(this);
        // The angle is the finger's; only the handle is held on the circle.
        const double angle = std::atan2(p.y, p.x);
        // With a radius of 50, a finger at (60, 80) is 100 away, so the handle is held at (30,
        // 40). A finger inside the circle is followed exactly.
        if (std::hypot(p.x, p.y) > _radius) p = {_radius * std::cos(angle), _radius * std::sin(angle)};
        _handle->setPosition(p.x, p.y);
        dispatchEventWith("change", false, {{"angle", angle}});
    }
    if (e.getTouch(_handle.get(), TouchPhase::Ended)) {
        eng::tween::juggler().tween(_handle, 0.25, {{"x", 0}, {"y", 0}}, {.transition = "easeOut"});
        dispatchEventWith(MyEvent::END_TOUCH);
    }
}

void GameJoystick::destroy() {
    // The zero id makes a second call do nothing.
    if (_touch) _handle->removeEventListener(_touch);
    _touch = 0;
}

}  // namespace game
