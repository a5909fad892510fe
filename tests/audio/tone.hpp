// Test sounds made in memory.
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/audio.hpp"

namespace audiotest {

// A mono sine of the given length; amplitude 0..1; silent before silentMs.
inline std::shared_ptr<eng::audio::Sound> tone(double ms, double hz = 440, double amplitude = 0.5,
                                               double silentMs = 0, int rate = 44100) {
    const auto frames = static_cast<std::size_t>(ms * rate / 1000.0);
    std::vector<std::int16_t> s(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        if (t * 1000.0 < silentMs) continue;
        s[i] = static_cast<std::int16_t>(32767.0 * amplitude * std::sin(2 * std::numbers::pi * hz * t));
    }
    return std::make_shared<eng::audio::Sound>(rate, 1, std::move(s));
}

}  // namespace audiotest
