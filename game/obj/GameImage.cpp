/*
 * Builds simple scene objects from JSON: the textured ones resolve their picture through the kit
 * helpers before the engine base is constructed, and the quad reads its size and colours the same
 * way. Where a tap is wired by hand, the id returned by attachTap is kept, and 0 means that
 * nothing is attached, so detaching twice does no harm. The tap callbacks capture a plain this
 * pointer and re-send the touch as "triggered".
 */
#include "game/obj/GameImage.hpp"

#include "game/obj/Kit.hpp"

namespace game {

GameImage::GameImage(const nlohmann::json& params, eng::assets::AssetManager* assets)
    : Image(kit::texture(kit::assetsOr(assets), kit::text(params, "textureName"))) {
    setEnabled(true);
}

GameImage::GameImage(std::shared_ptr<eng::render::Texture> texture) : Image(std::move(texture)) {
    setEnabled(true);
}

void GameImage::setEnabled(bool on) {
    // The id doubles as the enabled flag, so repeating the current state changes nothing.
    if (on && !_tap) {
        _tap = kit::attachTap(*this, false,
                              [this](const eng::display::Touch&) { dispatchEventWith("triggered"); });
    } else if (!on && _tap) {
        removeEventListener(_tap);
        _tap = 0;
    }
}

GameLight::GameLight(const nlohmann::json& params, eng::assets::AssetManager* assets)
    : Image(kit::texture(kit::assetsOr(assets), kit::text(params, "textureName"))) {
    setTouchable(false);
}

GameQuad::GameQuad(const nlohmann::json& params)
    : Quad(kit::number(params, "width", 0), kit::number(params, "height", 0),
           kit::color(params, "color", 0)) {
    // Anything but an array of exactly four entries keeps the flat colour; the size test also
    // keeps the index below within the four corners.
    if (kit::has(params, "gradient") && params.at("gradient").is_array() &&
        params.at("gradient").size() == 4) {
        std::array<std::uint32_t, 4> corners{};
        int i = 0;
        // kit::color looks a colour up by key, so each bare entry is wrapped in a one-key object
        // first.
        for (const auto& c : params.at("gradient"))
            corners[i++] = kit::color(nlohmann::json{{"c", c}}, "c", 0);
        setCornerColors(corners);
    }
    _tap =
        kit::attachTap(*this, false, [this](const eng::display::Touch&) { dispatchEventWith("triggered"); });
}

void GameQuad::destroy() {
    if (_tap) removeEventListener(_tap);
    _tap = 0;
}

GameButton::GameButton(const nlohmann::json& params, eng::assets::AssetManager* assets)
    : Button({.upState = kit::texture(kit::assetsOr(assets), kit::text(params, "textureName"))}) {}

}  // namespace game
