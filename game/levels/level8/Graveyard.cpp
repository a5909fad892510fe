/*
 * Gives several graveyard rooms one common set of four drifting clouds.
 */
#include "game/levels/level8/Graveyard.hpp"

#include "game/levels/idioms/AmbientIdioms.hpp"

namespace game::graveyard {

// Call it after Room::init, as rooms 2 and 3 do: the clouds are named objects of the room's
// layout.
void driftClouds(Room& room) {
    using idioms::CloudDrift;
    idioms::driftClouds(room,
                        {{"cloud_move1", CloudDrift::byK(60), {.seconds = 7, .random = true}},
                         {"cloud_move2", CloudDrift::byK(30), {.ofDuration = 1, .random = true}},
                         {"cloud_move3", CloudDrift::byK(70), {.ofDuration = 1, .random = true}},
                         {"cloud_move4", CloudDrift::byK(90), {.ofDuration = 1, .random = true}}},
                        580);
}

}  // namespace game::graveyard
