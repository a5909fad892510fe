/*
 * Holds a background that scrolls without end and a picture whose cover can be faded away, both
 * animated on the shared juggler. The background runs in cycles: startCycle() puts three images in
 * a row, tweens them forward, and is called again when the first image's tween completes. The
 * covered frame passes its button's press on and fades the cover from whatever alpha it has at the
 * time of the call.
 */
#include "game/obj/GameScrollingBG.hpp"

#include <algorithm>

#include "engine/tween/tween.hpp"
#include "game/obj/Kit.hpp"

namespace game {

// Any direction other than "horizontal", a missing one included, scrolls vertically.
GameScrollingBG::GameScrollingBG(const nlohmann::json& params, eng::assets::AssetManager* assetsIn)
    : _speed(kit::number(params, "speed", 1)), _vertical(kit::text(params, "direction") != "horizontal") {
    auto& assets = kit::assetsOr(assetsIn);
    const std::string names[3] = {kit::text(params, "textureName1"), kit::text(params, "textureName2"),
                                  kit::text(params, "textureName1")};
    for (int i = 0; i < 3; ++i) {
        _images[i] = std::make_shared<eng::display::Image>(kit::texture(assets, names[i]));
        // The spacing uses the unscaled length, so neighbours overlap slightly and no seam shows:
        // a texture 500 long is drawn 510 long but placed every 500.
        _images[i]->setScale(1.02);
        addChild(_images[i]);
    }
    const auto& first = _images[0]->texture();
    _step = _vertical ? first->height() : first->width();
    startCycle();
}

GameScrollingBG::~GameScrollingBG() {
    *_alive = false;
}

// With a step of 500 the images start at -1000, -500 and 0 and end at 0, 500 and 1000. The first
// then stands where the third began, and both show the same texture, so the jump back is not seen
// there. At speed 2 a cycle lasts 5 seconds.
void GameScrollingBG::startCycle() {
    // A speed of 0 or less would never end a cycle: such a background stands still.
    const double t = _speed > 0 ? 5 / _speed : 0;
    const char* axis = _vertical ? "y" : "x";
    auto& juggler = eng::tween::juggler();
    for (int i = 0; i < 3; ++i) {
        _images[i]->setProperty(axis, (i - 2) * _step);
        // Tweens left from the previous cycle would pull the images away from the positions just
        // set.
        juggler.removeTweens(_images[i].get());
    }
    if (t <= 0) return;
    for (int i = 0; i < 3; ++i) {
        std::function<void()> next;  // the first image's pass starts the next cycle
        if (i == 0)
            next = [this, alive = std::weak_ptr<bool>(_alive)] {
                if (auto a = alive.lock(); a && *a) startCycle();
            };
        juggler.tween(_images[i], 2 * t, {{axis, i * _step}}, {.onComplete = std::move(next)});
    }
}

GameCoveredFrame::GameCoveredFrame(const nlohmann::json& params, eng::assets::AssetManager* assetsIn) {
    auto& assets = kit::assetsOr(assetsIn);
    _picture =
        std::make_shared<eng::display::Image>(kit::texture(assets, kit::text(params, "pictureTextureName")));
    _cover = std::make_shared<eng::display::Button>(eng::display::ButtonParams{
        .upState = kit::texture(assets, kit::text(params, "coverTextureName")), .scaleWhenDown = 1});
    addChild(_picture);
    addChild(_cover);
    _press =
        _cover->addEventListener("triggered", [this](eng::core::Event&) { dispatchEventWith("triggered"); });
}

void GameCoveredFrame::hideCover() {
    wipeCover(_cover->alpha());
}

void GameCoveredFrame::wipeCover(double value) {
    // Alpha 0.75 with a value of 0.25 fades to 0.5; a value above the current alpha fades to 0.
    // hideCover() passes the whole alpha and so lands on 0.
    eng::tween::juggler().tween(_cover, 1, {{"alpha", std::clamp(_cover->alpha() - value, 0.0, 1.0)}},
                                {.transition = "easeIn"});
}

void GameCoveredFrame::destroy() {
    if (_press) _cover->removeEventListener(_press);
    _press = 0;
}

}  // namespace game
