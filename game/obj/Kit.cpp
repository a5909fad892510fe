/*
 * Helpers that turn loosely typed params and asset names into values the game objects can use
 * directly. The params readers return the caller's fallback for a missing key or an unusable type
 * instead of failing. The texture lookups put a one-pixel texture in place of a missing one, so a
 * constructor can read its size or take the first frame without a check. Only a missing scene set
 * is an error, and assetsOr() gets there only when the caller passes no set.
 */
#include "game/obj/Kit.hpp"

#include <stdexcept>

#include "game/utils/Shared.hpp"

namespace game::kit {

eng::assets::AssetManager& sceneAssets() {
    if (!Shared::assetsScene) throw std::runtime_error("the scene assets are not loaded");
    return *Shared::assetsScene;
}

eng::assets::AssetManager& assetsOr(eng::assets::AssetManager* assets) {
    return assets ? *assets : sceneAssets();
}

std::string text(const nlohmann::json& params, const char* key, const std::string& fallback) {
    // find() gives end() on JSON that is not an object, so null params lead to the fallback too.
    auto it = params.find(key);
    if (it == params.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

double number(const nlohmann::json& params, const char* key, double fallback) {
    auto it = params.find(key);
    if (it == params.end()) return fallback;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        try {
            // stod reads the leading number and ignores the rest, so "12px" gives 12. Text with no
            // number, or one out of range, throws and ends at the fallback.
            return std::stod(it->get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return fallback;
}

std::uint32_t color(const nlohmann::json& params, const char* key, std::uint32_t fallback) {
    auto it = params.find(key);
    if (it == params.end()) return fallback;
    // The mask keeps the low 24 bits: 0xFF123456 becomes 0x123456.
    if (it->is_number()) return static_cast<std::uint32_t>(it->get<double>()) & 0xFFFFFF;
    if (it->is_string()) {
        std::string s = it->get<std::string>();
        if (s.starts_with("#"))
            s = s.substr(1);
        else if (s.starts_with("0x") || s.starts_with("0X"))
            s = s.substr(2);
        try {
            // Base 16 applies with or without a prefix: "#FF8800" gives 0xFF8800, and a bare "10"
            // gives 16.
            return static_cast<std::uint32_t>(std::stoul(s, nullptr, 16)) & 0xFFFFFF;
        } catch (const std::exception&) {
        }
    }
    return fallback;
}

bool has(const nlohmann::json& params, const char* key) {
    // A key whose value is null still counts as present.
    return params.is_object() && params.contains(key);
}

std::shared_ptr<eng::render::Texture> texture(const eng::assets::AssetManager& assets,
                                              const std::string& name) {
    if (auto t = assets.getTexture(name)) return t;
    return eng::render::Texture::fromBitmap(eng::image::Bitmap(1, 1, 0));
}

std::vector<std::shared_ptr<eng::render::Texture>> frames(const eng::assets::AssetManager& assets,
                                                          const std::string& prefix) {
    auto out = assets.getTextures(prefix);
    if (out.empty()) out.push_back(eng::render::Texture::fromBitmap(eng::image::Bitmap(1, 1, 0)));
    return out;
}

eng::core::ListenerId attachTap(eng::display::DisplayObject& owner, bool ignoreCancelled,
                                std::function<void(const eng::display::Touch&)> onTap) {
    return owner.addTouchListener(
        [&owner, ignoreCancelled, onTap = std::move(onTap)](eng::display::TouchEvent& e) {
            const eng::display::Touch* t = e.getTouch(&owner, eng::display::TouchPhase::Ended);
            if (!t || (ignoreCancelled && t->cancelled)) return;
            onTap(*t);
        });
}

}  // namespace game::kit
