// Time to load the primary set at scale 2 as the start-up does: "assets/data", "assets/locale" and
// "assets/scenePrimary/2x", one load step per frame of the runtime clock. Wall time of the whole load,
// median of 21 runs. Usage: bench_assets [install dir]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/assets/assets.hpp"

int main(int argc, char** argv) {
    const std::filesystem::path install = argc > 1 ? argv[1] : KEST_INSTALL_DIR;
    std::vector<double> ms;
    int frames = 0, failed = 0;
    size_t textures = 0;
    for (int run = 0; run < 21; ++run) {
        eng::core::runtime().reset();
        const auto start = std::chrono::steady_clock::now();
        eng::assets::AssetManagerParams params;
        params.scale = 2;
        params.installDir = install;
        eng::assets::AssetManager m(params);
        for (const char* folder : {"assets/data", "assets/locale", "assets/scenePrimary/{0}x"})
            m.enqueue(folder);
        bool done = false;
        m.loadQueue({.onComplete = [&](int f) {
            done = true;
            failed = f;
        }});
        frames = 0;
        while (!done && frames < 100000) {
            eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
            ++frames;
        }
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        textures = m.names(eng::assets::Kind::Texture).size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("primary assets scale 2: %zu textures, %d frames, %d failed\n", textures, frames, failed);
    std::printf("primary assets scale 2: load_ms=%.2f\n", ms[ms.size() / 2]);
    return failed ? 1 : 0;
}
