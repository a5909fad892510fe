/*
 * Spreads one star field over the room's full original width: centre and variance are both half of
 * it, and y 200 with variance 200 spans 0 to 400.
 */
#include "game/levels/level2/DreamSky.hpp"

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/utils/Shared.hpp"

namespace game::level2 {

void addDreamSky(Room& room, const std::string& above) {
    constexpr double HALF_WIDTH = Shared::ORIGINAL_WIDTH / 2.0;
    idioms::addStarSky(room, {.x = HALF_WIDTH,
                              .y = 200,
                              .xVariance = HALF_WIDTH,
                              .yVariance = 200,
                              .preset0 = true,
                              .where = {.above = above}});
}

}  // namespace game::level2
