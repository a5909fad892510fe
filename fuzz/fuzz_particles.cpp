// Particle presets: parse the emitter XML, then run a system of it for a second.
#include <cstdint>
#include <string_view>

#include "engine/core/core.hpp"
#include "engine/image/image.hpp"
#include "engine/particles/particles.hpp"
#include "engine/render/render.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The runtime is shared by the whole process, so it is reset first to keep one input's state
    // out of the next.
    eng::core::runtime().reset();
    eng::particles::ParticleConfig config;
    try {
        config = eng::particles::parseConfig(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const eng::particles::ParticleError&) {
        return 0;
    }
    // The result is dropped; the call is here so that a parsed config also goes through it.
    config.blendMode();
    // Made on the first config that parses and then shared by the later inputs.
    static const auto texture = eng::render::Texture::fromBitmap(eng::image::Bitmap(8, 8, 0xFFFFFFFF));
    auto system = std::make_shared<eng::particles::ParticleSystem>(config, texture);
    system->start(0.5);
    for (int i = 0; i < 60; ++i) system->advanceTime(1.0 / 60);
    system->getBounds(system.get());
    system->stop(true);
    return 0;
}
