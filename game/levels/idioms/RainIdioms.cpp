/*
 * Sets up rain streaks and optional splashes from parameter structs, hands both systems to the
 * room, and updates them from a single frame handler. The returned Rain holds the systems and the
 * handler's id, so a caller can adjust them or remove the handler.
 */
#include "game/levels/idioms/RainIdioms.hpp"

namespace game::idioms {

namespace {
std::shared_ptr<eng::display::DisplayObjectContainer> orRoom(
    Room& room, const std::shared_ptr<eng::display::DisplayObjectContainer>& into) {
    // The cast needs a room that is already held by a shared pointer.
    return into ? into
                : std::static_pointer_cast<eng::display::DisplayObjectContainer>(room.sharedFromThis());
}
}  // namespace

Rain startRain(Room& room, const RainParams& params, const std::optional<SplashParams>& splashes) {
    Rain rain;
    rain.streaks = room.own(std::make_shared<RainParticleSystem>(orRoom(room, params.into)));
    const Bounds& b = params.bounds;
    rain.streaks->setBounds(b.top, b.bottom, b.left, b.right);
    rain.streaks->speed = params.speed;
    rain.streaks->setSpawnGap(params.spawnGap);
    rain.streaks->intensity = params.intensity;
    rain.streaks->init(params.count);
    if (splashes) {
        rain.splashes = room.own(std::make_shared<DropParticleSystem>(orRoom(room, splashes->into)));
        const Bounds& s = splashes->bounds;
        rain.splashes->setBounds(s.top, s.bottom, s.left, s.right);
        rain.splashes->setAppearGap(splashes->appearGap);
        rain.splashes->intensity = splashes->intensity;
    }
    // The handler shares ownership of both systems; drops is null when no splashes were asked for.
    rain.frame = room.addFrameHandler([streaks = rain.streaks, drops = rain.splashes](double) {
        streaks->update();
        if (drops) drops->update();
    });
    return rain;
}

}  // namespace game::idioms
