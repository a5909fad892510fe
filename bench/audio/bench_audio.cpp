// Decode times of the generated sounds: one effect and one music decoded from their files, and the piano
// folder loaded into an asset manager as the first piano room does (read and decode every note, one load
// step per frame of the runtime clock). Wall time, median of 15 runs. Usage: bench_audio [install dir]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/audio/audio.hpp"

namespace {

double medianMs(int runs, const std::function<void()>& fn) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path install = argc > 1 ? argv[1] : KEST_INSTALL_DIR;
    int failed = 0;
    for (const char* id : {"Click", "RainModerate", "Sefrin1"}) {
        double lengthMs = 0;
        const double ms = medianMs(15, [&] {
            auto s = eng::audio::loadSound(install / "assets/audio" / (std::string(id) + ".mp3"));
            lengthMs = s ? s->lengthMs() : 0;
            failed += s ? 0 : 1;
        });
        std::printf("%s (%.0f ms of sound): decode_ms=%.2f\n", id, lengthMs, ms);
    }

    eng::assets::setSoundDecoder(
        [](const eng::assets::SoundData& d, std::string* error) -> std::shared_ptr<void> {
            return eng::audio::decodeMp3(
                {reinterpret_cast<const std::uint8_t*>(d.bytes.data()), d.bytes.size()}, error);
        });
    std::size_t notes = 0;
    int frames = 0;
    const double ms = medianMs(15, [&] {
        eng::core::runtime().reset();
        eng::assets::AssetManager m({.installDir = install});
        m.enqueue("assets/audio/piano");
        bool done = false;
        m.loadQueue({.onComplete = [&](int f) {
            done = true;
            failed += f;
        }});
        for (frames = 0; !done && frames < 100000; ++frames)
            eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
        notes = m.names(eng::assets::Kind::Sound).size();
    });
    std::printf("piano folder: %zu notes, %d frames, %d failed\n", notes, frames, failed);
    std::printf("piano folder: decode_ms=%.2f\n", ms);
    return failed ? 1 : 0;
}
