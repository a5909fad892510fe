/*
 * Builds frame clips from JSON, either as clips that are tapped directly or as a clip inside a
 * container with its own touch polygon. Frames come from the kit by prefix, and rate and looping
 * pass through the two local helpers so that unusable values fall back to defaults. The tappable
 * objects keep their listener id, with 0 for none, and destroy() detaches through it. The
 * container switches touches off on its clip and judges the end of a touch against the polygon
 * itself.
 */
#include "game/obj/GameMovieClip.hpp"

#include <cmath>

#include "game/obj/Kit.hpp"

namespace game {
namespace {
// A rate of 0 or below is treated like a missing one.
double fpsOf(const nlohmann::json& params, double fallback) {
    const double fps = kit::number(params, "fps", fallback);
    return fps > 0 ? fps : fallback;
}
// "loop" when present; looping when absent.
bool loopOf(const nlohmann::json& params) {
    // A value that is not a boolean counts as absent, so a numeric 0 still loops.
    auto it = params.find("loop");
    return it == params.end() || !it->is_boolean() || it->get<bool>();
}
}  // namespace

GameMovieClip::GameMovieClip(const nlohmann::json& params, eng::assets::AssetManager* assets)
    : MovieClip(kit::frames(kit::assetsOr(assets), kit::text(params, "prefix")), fpsOf(params, 30)) {
    setLoop(loopOf(params));
    _tap = kit::attachTap(*this, false, [this](const eng::display::Touch& t) {
        const eng::core::Point p = t.getLocation(this);
        dispatchEventWith("triggered", false, {{"localPos", {{"x", p.x}, {"y", p.y}}}});
    });
}

void GameMovieClip::destroy() {
    if (_tap) removeEventListener(_tap);
    _tap = 0;
}

// An empty texture list is replaced by a single 1 x 1 bitmap, so the base clip is built with at
// least one frame. A rate of 0 or below becomes 12.
ReversibleMovieClip::ReversibleMovieClip(std::vector<std::shared_ptr<eng::render::Texture>> textures,
                                         double fps)
    : MovieClip(textures.empty() ? std::vector{eng::render::Texture::fromBitmap(eng::image::Bitmap(1, 1, 0))}
                                 : std::move(textures),
                fps > 0 ? fps : 12) {}

// "fps" has no default in the layouts; a clip without one runs at the reversible clip's 12.
GameReversibleMovieClip::GameReversibleMovieClip(const nlohmann::json& params,
                                                 eng::assets::AssetManager* assets)
    : ReversibleMovieClip(kit::frames(kit::assetsOr(assets), kit::text(params, "prefix")),
                          fpsOf(params, 12)) {
    setLoop(loopOf(params));
    _tap =
        kit::attachTap(*this, false, [this](const eng::display::Touch&) { dispatchEventWith("triggered"); });
}

void GameReversibleMovieClip::destroy() {
    if (_tap) removeEventListener(_tap);
    _tap = 0;
}

GameMovieClipContainer::GameMovieClipContainer(const nlohmann::json& params,
                                               eng::assets::AssetManager* assets) {
    _clip = std::make_shared<ReversibleMovieClip>(
        kit::frames(kit::assetsOr(assets), kit::text(params, "prefix")), fpsOf(params, 12));
    auto loop = params.find("loop");
    if (loop != params.end() && loop->is_boolean() && loop->get<bool>()) _clip->setLoop(true);
    _clip->setTouchable(false);
    addChild(_clip);
    _complete =
        _clip->addEventListener("complete", [this](eng::core::Event&) { dispatchEventWith("complete"); });
    auto area = params.find("touchArea");
    if (area != params.end() && area->is_array()) {
        const auto& a = *area;
        // Points may be objects, pairs or a flat run of numbers. A flat number also consumes its
        // successor, which works because a braced list is evaluated left to right: 0, 0, 40, 0,
        // 40, 30 gives (0, 0), (40, 0), (40, 30). An odd number at the very end is dropped.
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].is_object())
                _polygon.push_back({kit::number(a[i], "x", 0), kit::number(a[i], "y", 0)});
            else if (a[i].is_array() && a[i].size() >= 2)
                _polygon.push_back({a[i][0].get<double>(), a[i][1].get<double>()});
            else if (a[i].is_number() && i + 1 < a.size())
                _polygon.push_back({a[i].get<double>(), a[++i].get<double>()});
        }
    }
    // Fewer than three points enclose no area.
    if (_polygon.size() >= 3) {
        _plate = std::make_shared<eng::display::Canvas>();
        // The fill has alpha 0: it gives the plate a shape to touch without showing it.
        _plate->beginFill(0xFFFFFF, 0);
        _plate->drawPolygon(_polygon);
        _plate->endFill();
        addChild(_plate);
    } else {
        _polygon.clear();  // no plate: the untouchable clip leaves nothing to touch
    }
    _tap = kit::attachTap(*this, false, [this](const eng::display::Touch& t) {
        // A touch that began on the plate may end elsewhere, so its end point is tested again.
        // Truncation goes toward zero: (12.9, -3.7) becomes (12, -3).
        eng::core::Point p = t.getLocation(this);
        p = {std::trunc(p.x), std::trunc(p.y)};
        if (_polygon.empty() || eng::display::polygonContains(_polygon, p)) dispatchEventWith("triggered");
    });
}

void GameMovieClipContainer::destroy() {
    if (_tap) removeEventListener(_tap);
    _tap = 0;
}

}  // namespace game
