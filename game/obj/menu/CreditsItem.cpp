/*
 * A menu item whose shadow is a second armature that moves with the figure. create() is the way
 * in: it constructs the item and then runs the virtual build(), which needs the finished object.
 * From then on setX() recomputes the shadow's shear for each new position, and
 * playAnimationState() starts the same state on both armatures.
 */
#include "game/obj/menu/CreditsItem.hpp"

#include <cmath>

#include "game/obj/GameDBAnimation.hpp"
#include "game/utils/ColorFilter.hpp"

namespace game {

std::shared_ptr<CreditsItem> CreditsItem::create(const std::string& animationName,
                                                 const std::string& shadowAnimationName,
                                                 std::uint32_t shadowTint) {
    // The constructor is protected, so make_shared could not reach it.
    std::shared_ptr<CreditsItem> item(new CreditsItem(animationName, shadowAnimationName, shadowTint));
    item->build();
    return item;
}

CreditsItem::CreditsItem(std::string animationName, std::string shadowAnimationName, std::uint32_t shadowTint)
    : MenuItem(std::move(animationName), ""),
      _shadowAnimationName(std::move(shadowAnimationName)),
      _shadowTint(shadowTint) {}

void CreditsItem::build() {
    MenuItem::build();
    // The still shadow stays a member (the base still fades it) but is never seen.
    _shadow->removeFromParent();
    _animatedShadow = std::make_shared<GameDBAnimation>(
        nlohmann::json{{"name", _atlasName}, {"armature", _shadowAnimationName}});
    _shadowFilter = std::make_shared<ColorFilter>();
    _shadowFilter->setTintColor(_shadowTint);
    _animatedShadow->setFilter(_shadowFilter);
    _animatedShadow->setTouchable(false);
    addChild(_animatedShadow);
    // Sets the same x again to give the new shadow its matrix, since setX() skips that step while
    // there is no shadow.
    setX(x());
}

void CreditsItem::setX(double x) {
    MenuItem::setX(x);
    if (!_animatedShadow) return;
    // Sheared like the floor, dropped by 7 and mirrored upside down.
    const double angle = leanAngle(x);
    // At angle 0 this is {1, 0, 0, -1, 0, 7}: a point 100 above the origin (y = -100) lands at y =
    // 107.
    _animatedShadow->setTransformationMatrix({1, 0, -std::sin(angle), -std::cos(angle), 0, 7});
}

void CreditsItem::playAnimationState(const std::string& name, int repeatCount,
                                     std::function<void()> onComplete) {
    _animation->play(name, repeatCount, std::move(onComplete));
    if (_animatedShadow) _animatedShadow->play(name, repeatCount);
}

void CreditsItem::destroy() {
    if (_animatedShadow) _animatedShadow->destroy();
    // Dropped before the base teardown, so a later setX() or playAnimationState() finds no shadow
    // to touch.
    _animatedShadow.reset();
    MenuItem::destroy();
}

}  // namespace game
