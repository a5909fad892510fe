/*
 * Computes the view that zooms about the middle of the design box and turns a target view into one
 * tween on the room.
 */
#include "game/levels/idioms/ViewIdioms.hpp"

#include "game/utils/Shared.hpp"

namespace game::idioms {

View View::zoomedAboutCentre(double s) {
    // At s = 2 x is 240 × (1 − 2) = −240, and the centre at 240 lands on 240 × 2 − 240 = 240
    // again.
    return {
        .x = Shared::ORIGINAL_WIDTH / 2 * (1 - s), .y = Shared::ORIGINAL_HEIGHT / 2 * (1 - s), .scale = s};
}

std::shared_ptr<eng::tween::Tween> moveView(Room& room, double seconds, View to,
                                            eng::tween::TweenParams params) {
    eng::tween::Properties properties;
    if (to.scale) {
        properties.emplace_back("scaleX", *to.scale);
        properties.emplace_back("scaleY", *to.scale);
    }
    if (to.x) properties.emplace_back("x", *to.x);
    if (to.y) properties.emplace_back("y", *to.y);
    auto& juggler = eng::tween::juggler();
    // Clears whatever tweens target the room, not only camera moves.
    juggler.removeTweens(&room);
    return juggler.tween(std::static_pointer_cast<Room>(room.sharedFromThis()), seconds, properties,
                         std::move(params));
}

}  // namespace game::idioms
