// MP3 decoding: any bytes give a sound whose samples fill whole frames, or an error.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/audio/audio.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto sound = eng::audio::decodeMp3(std::span<const std::uint8_t>(data, size), &error);
    if (sound && sound->samples().size() % static_cast<std::size_t>(sound->channels()) != 0) std::abort();
    return 0;
}
