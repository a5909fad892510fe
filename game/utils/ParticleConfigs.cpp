/*
 * Applies one of three numbered presets to a particle system the caller already built, changing it
 * in place.
 */
#include "game/utils/ParticleConfigs.hpp"

#include <stdexcept>

namespace game {

void ParticleConfigs::setConfigTo(eng::particles::ParticleSystem& system, int preset) {
    switch (preset) {
        case STAR_01:
            system.setCapacity(40);
            system.setStartColor(eng::particles::Color::fromRgb(0xFEC37A, 1));
            system.setEndColor(eng::particles::Color::fromRgb(0xFEC37A, 1));
            return;
        case DUST_01:
            system.setCapacity(1000);
            return;
        case DUST_02:
            system.setCapacity(500);
            return;
        // Thrown before any setter runs, so an unknown number leaves the system as it was.
        default:
            throw std::runtime_error("particle type not found");
    }
}

}  // namespace game
