// CPU cost of a busy room's objects per frame: one "particle_dust" system at capacity 1000 and ten
// armatures of "db_menu" on a 480 x 768 stage, each frame advanced 1/60 s and drawn to the null renderer
// (update, mesh building and draw submission; no GPU). Median over 600 frames after a 5 s warm-up.
// Usage: bench_objects [install dir]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/particles/particles.hpp"
#include "engine/skeleton/skeleton.hpp"

using namespace eng;

// Loads the assets, builds the scene, then runs one frame routine for both the warm-up and the
// timed part; a failed load or a missing asset ends the run with exit code 1 before anything is
// built.
int main(int argc, char** argv) {
    const std::filesystem::path install = argc > 1 ? argv[1] : KEST_INSTALL_DIR;
    core::runtime().reset();
    assets::AssetManager m({.scale = 2, .installDir = install});
    for (const char* folder : {"assets/data", "assets/scenePrimary/{0}x", "assets/sceneMenu/skeletonData"})
        m.enqueue(folder);
    bool done = false;
    int failed = 0;
    // The callback writes both flags by reference, and the loop below keeps stepping the runtime
    // until it has run, so failed is not read before it is set.
    m.loadQueue({.onComplete = [&](int f) { done = true, failed = f; }});
    while (!done) core::runtime().advance(core::Clock::FRAME_SECONDS);
    auto preset = m.getXml("particle_dust");
    auto skeletonJson = m.getObject("db_menu_ske");
    auto atlasJson = m.getObject("db_menu_tex");
    auto page = m.getTexture("db_menu_tex");
    if (failed || !preset || !skeletonJson || !atlasJson || !page) {
        std::printf("objects: the install tree lacks the dust preset or db_menu (%d files failed)\n", failed);
        return 1;
    }

    auto stage = std::make_shared<display::Stage>();
    auto dust = std::make_shared<particles::ParticleSystem>(particles::parseConfig(*preset),
                                                            m.getTexture("dust_particle0000"));
    // Centre and variance are both half the stage size, 240 of 480 and 384 of 768, so the emitter
    // sits mid-stage and its spread matches the stage's proportions.
    dust->setCapacity(1000);
    dust->setEmitterX(240);
    dust->setEmitterY(384);
    dust->setEmitterXVariance(240);
    dust->setEmitterYVariance(384);
    stage->addChild(dust);
    auto skeleton = skeleton::parseSkeleton(*skeletonJson);
    auto atlas = skeleton::parseAtlas(*atlasJson, page, 2);
    std::vector<std::shared_ptr<skeleton::ArmatureDisplay>> figures;
    for (int i = 0; i < 10; ++i) {
        // The modulo reuses armatures when the skeleton has fewer than ten: with three, figures 0,
        // 3, 6 and 9 share the first.
        const auto& data = skeleton->armatures[i % skeleton->armatures.size()];
        auto fig =
            std::make_shared<skeleton::ArmatureDisplay>(skeleton::buildArmature(skeleton, atlas, data.name));
        // Two rows of five: i = 7 gives x = 48 + 2 * 96 = 240 and y = 300 + 300 = 600.
        fig->setPosition(48 + (i % 5) * 96, 300 + (i / 5) * 300);
        fig->armature().play(data.animations.back().name, 0);
        stage->addChild(fig);
        figures.push_back(fig);
    }
    render::NullRenderer renderer;
    dust->start();
    // The fixed step keeps the simulated time per frame the same however long the frame takes to
    // compute.
    auto frame = [&] {
        dust->advanceTime(core::Clock::FRAME_SECONDS);
        for (auto& f : figures) f->advanceTime(core::Clock::FRAME_SECONDS);
        stage->draw(renderer, {.widthPx = 480, .heightPx = 768});
    };
    for (int i = 0; i < 300; ++i) frame();
    std::vector<double> ms;
    for (int i = 0; i < 600; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        // The elapsed time is worked out before push_back runs, so growth of the vector stays out
        // of that sample.
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Sorting puts the median at index 300 of 600, the upper of the two middle values.
    std::sort(ms.begin(), ms.end());
    std::printf("objects: %d particles, %zu armatures, %d draw calls a frame\n", dust->numParticles(),
                figures.size(), renderer.stats().quads);
    std::printf("objects: cpu_ms_per_frame=%.3f\n", ms[ms.size() / 2]);
    return 0;
}
