/*
 * Draws a marker that animates itself with endless tweens on the shared juggler, either pulsing or
 * sliding aside. Both animations call sharedFromThis, so the spot must already be owned by a
 * shared_ptr, and neither may be started from the constructor.
 */
#include "game/levels/etc/HintSpot.hpp"

#include "engine/image/image.hpp"
#include "engine/tween/tween.hpp"
#include "game/utils/Shared.hpp"

namespace game {

namespace {
// Without the primary atlas (tools, bare tests) the marker still has a size and can be found.
std::shared_ptr<eng::render::Texture> markerTexture() {
    if (Shared::assetsPrimary)
        if (auto t = Shared::assetsPrimary->getTexture(HintSpot::TEXTURE)) return t;
    // Built once, on first need, and shared by later spots.
    static const auto fallback = eng::render::Texture::fromBitmap(eng::image::Bitmap(40, 40, 0x80FFFFFF));
    return fallback;
}
}  // namespace

HintSpot::HintSpot() : GameImage(markerTexture()) {
    setName("hintSpot");
    setPivotX(texture()->width() / 2);
    setPivotY(texture()->height() / 2);
}

void HintSpot::heartbeat() {
    setAlpha(0);
    auto& juggler = eng::tween::juggler();
    // Dropping the running tweens first keeps repeated calls from stacking pulses.
    juggler.removeTweens(this);
    auto self = std::static_pointer_cast<HintSpot>(sharedFromThis());
    juggler.tween(self, 0.5, {{"scaleX", 0.75}, {"scaleY", 0.75}, {"alpha", 1}},
                  {.transition = "easeIn", .repeatCount = 0, .repeatReverse = true});
}

void HintSpot::swipeSide(int movement) {
    auto& juggler = eng::tween::juggler();
    auto self = std::static_pointer_cast<HintSpot>(sharedFromThis());
    // Both tweens have the same length and delay, so fade and slide stay in step: from x 300 with
    // the default movement, a pass ends transparent at 100.
    juggler.tween(self, 1.5, {{"alpha", 0}}, {.transition = "easeIn", .delay = 0.5, .repeatCount = 0});
    juggler.tween(self, 1.5, {{"x", x() + movement}},
                  {.transition = "easeInOut", .delay = 0.5, .repeatCount = 0});
}

}  // namespace game
