// Rain over a chapter room: streaks, and splashes where the rain lands, advanced by one frame handler of
// the room. Everything is owned by the room, so its base destroy() ends it.
#pragma once

#include <memory>
#include <optional>

#include "engine/display/display.hpp"
#include "game/levels/etc/RainParticleSystem.hpp"
#include "game/levels/room/Room.hpp"

namespace game::idioms {

struct Bounds {
    int top = 0, bottom = 768, left = 0, right = 480;
};
struct RainParams {
    std::shared_ptr<eng::display::DisplayObjectContainer> into;  // none: the room
    Bounds bounds;
    int count = 40;  // streaks at once
    double speed = 20;
    int spawnGap = 8;
    int intensity = 2;
};
struct SplashParams {
    std::shared_ptr<eng::display::DisplayObjectContainer> into;  // none: the room
    Bounds bounds;
    int appearGap = 8;
    int intensity = 2;
};
struct Rain {
    std::shared_ptr<RainParticleSystem> streaks;
    std::shared_ptr<DropParticleSystem> splashes;  // none without SplashParams
    eng::core::ListenerId frame = 0;
};
// The rain (then the splashes) advance once a frame from now on.
Rain startRain(Room& room, const RainParams& rain, const std::optional<SplashParams>& splashes = {});

}  // namespace game::idioms
