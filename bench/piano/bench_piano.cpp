// CPU cost of a piano room's frame: each of the four pieces played whole on a 480 x 768 stage, every tile
// sounding by itself at y 600 (note plays with their fades, sparks), each frame the runtime's update, the
// tween scheduler, the mixer and a draw to the null renderer. The figure is the median frame of the
// densest passage: the 5-s stretch, over all four pieces, with the most tiles and sparks on screen.
// Usage: bench_piano [install dir]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/audio/audio.hpp"
#include "engine/tween/tween.hpp"
#include "game/core/Root.hpp"
#include "game/levels/music/PianoManager.hpp"
#include "game/levels/music/Scores.hpp"
#include "game/sound/SoundAdder.hpp"
#include "game/sound/SoundModerator.hpp"

using namespace eng;

namespace {

// Load and cost of one frame, kept together so that a passage chosen by its object count can be
// looked up by its times.
struct Frame {
    int objects;  // tiles and visible sparks
    double ms;
};

// Plays the score M from start to finish on a fresh stage and returns one record per frame. The
// finish is polled before each frame, so the frame that reports it is still recorded.
template <class M>
std::vector<Frame> play(const char* instrument) {
    auto stage = std::make_shared<display::Stage>();
    auto container = std::make_shared<display::Sprite>();
    stage->addChild(container);
    auto manager = std::make_shared<game::PianoManager>(container, std::make_shared<M>());
    manager->setInstrument(instrument);
    manager->setAutoPlay(true);
    manager->setLastHitY(600);
    render::NullRenderer renderer;
    std::vector<Frame> frames;
    while (!manager->hasReportedFinish()) {
        const auto start = std::chrono::steady_clock::now();
        // All four updates run before the draw, so the picture shows this frame's state, and all
        // of them fall inside the timed span.
        core::runtime().advance(core::Clock::FRAME_SECONDS);
        manager->update();
        tween::juggler().advanceTime(core::Clock::FRAME_SECONDS);
        audio::mixer().update();
        stage->draw(renderer, {.widthPx = 480, .heightPx = 768});
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Counted after the clock is read, so the walk over the children adds nothing to ms.
        int objects = 0;
        for (const auto& child : container->children())
            if (child->alpha() > 0) ++objects;
        frames.push_back({objects, ms});
    }
    // The tween scheduler is shared by all pieces: without the purge, tweens left from this one
    // would be advanced, and timed, in the next.
    manager->destroy();
    tween::juggler().purge();
    return frames;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path install = argc > 1 ? argv[1] : KEST_INSTALL_DIR;
    core::runtime().reset();
    auto primary =
        std::make_shared<assets::AssetManager>(assets::AssetManagerParams{.scale = 2, .installDir = install});
    for (const char* folder :
         {"assets/scenePrimary/{0}x", game::SoundAdder::PIANO_FOLDER, game::SoundAdder::VIOLIN_FOLDER})
        primary->enqueue(folder);
    bool done = false;
    int failed = 0;
    primary->loadQueue({.onComplete = [&](int f) { done = true, failed = f; }});
    while (!done) core::runtime().advance(core::Clock::FRAME_SECONDS);
    if (failed || !primary->getSound(game::SoundAdder::PIANO_MARKER)) {
        std::printf("piano: the install tree lacks the note sets (%d files failed)\n", failed);
        return 1;
    }
    game::Root::assetsPrimary = primary;
    game::SoundAdder::addPianoSounds();
    game::SoundAdder::addViolinSounds();

    struct Piece {
        const char* name;
        std::vector<Frame> frames;
    };
    // A braced list is evaluated left to right, so each piece plays to its end before the next
    // begins.
    std::vector<Piece> pieces = {{"Music1", play<game::Music1>("Piano_")},
                                 {"Music2", play<game::Music2>("Piano_")},
                                 {"Music3", play<game::Music3>("Piano_")},
                                 {"Music4", play<game::Music4>("Violin_")}};
    // 300 frames at 60 a second make the 5-s passage.
    constexpr std::size_t WINDOW = 300;
    const Piece* best = nullptr;
    std::size_t bestAt = 0;
    // Starts below any possible sum, so even a passage with no objects can be chosen.
    long bestSum = -1;
    for (const auto& p : pieces) {
        int most = 0;
        for (const auto& f : p.frames) most = std::max(most, f.objects);
        std::printf("piano: %s %zu frames, at most %d tiles and sparks\n", p.name, p.frames.size(), most);
        // Running sum over the last 300 frames, restarted for each piece so that no passage spans
        // two. The first full one ends at i = 299 and starts at 0; at i = 300 frame 0 drops out
        // and the start is 1. The strict comparison keeps the earliest passage on a tie.
        long sum = 0;
        for (std::size_t i = 0; i < p.frames.size(); ++i) {
            sum += p.frames[i].objects;
            if (i >= WINDOW) sum -= p.frames[i - WINDOW].objects;
            if (i + 1 >= WINDOW && sum > bestSum) {
                bestSum = sum;
                best = &p;
                bestAt = i + 1 - WINDOW;
            }
        }
    }
    std::vector<double> ms;
    // The times are copied out, so sorting them leaves the piece's frames in playing order.
    for (std::size_t i = bestAt; i < bestAt + WINDOW; ++i) ms.push_back(best->frames[i].ms);
    std::sort(ms.begin(), ms.end());
    // Dividing the start frame by 60.0 gives seconds: frame 90 prints as 1.5. The cast keeps the
    // fraction of the average, as 1000 objects over 300 frames is 3.3, not 3.
    std::printf(
        "piano: densest 5 s in %s from %.1f s, %.1f tiles and sparks a frame, slowest frame %.3f ms\n",
        best->name, bestAt / 60.0, static_cast<double>(bestSum) / WINDOW, ms.back());
    std::printf("piano: cpu_ms_per_frame=%.3f\n", ms[ms.size() / 2]);
    return 0;
}
