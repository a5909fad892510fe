#pragma once

#include "engine/particles/particles.hpp"

namespace game {

// The numbered presets rooms apply to a particle system they built from a preset file of the primary
// assets. Only the capacity (and for the star, both colours) change.
class ParticleConfigs {
  public:
    static constexpr int STAR_01 = 0;  // capacity 40, start and end colour 0xFEC37A, opaque
    static constexpr int DUST_01 = 1;  // capacity 1000
    static constexpr int DUST_02 = 2;  // capacity 500

    // Throws std::runtime_error "particle type not found" for any other number.
    static void setConfigTo(eng::particles::ParticleSystem& system, int preset);
};

}  // namespace game
