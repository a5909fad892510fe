// bench_frames: how much of the screen the game draws when little or nothing moves. The real game boots
// headless (no window: the damage is worked out before any renderer sees a draw), goes to a screen, lets it
// settle, and then counts over 10 s of game time the frames drawn and the share of the screen's pixels
// drawn again: (a) the still Options screen, (b) the idle Menu, (c) the test level's first room with its
// controls still (the playtest tool's "leveltest", linked in).
// Last line: frames: still_drawn=<frames drawn on (a) and (c)> menu_pixels_pct=<(b), per frame>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/services/services.hpp"
#include "engine/testing/testing.hpp"
#include "game/core/Main.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/utils/Util.hpp"
#include "playtest.hpp"
#include "tests/support/fresh_game.hpp"

namespace {

namespace fs = std::filesystem;

constexpr double MEASURE_SECONDS = 10;
constexpr double SETTLE_SECONDS = 1;

struct Figures {
    int steps = 0, drawn = 0, whole = 0;
    double pixels = 0;  // drawn again, summed over the steps
};

bool ready(game::Main& main, const std::string& scene) {
    game::Root* r = main.root();
    return main.rootStarted() && r && r->activeScene() && r->activeScene()->sceneName() == scene &&
           !r->isChangingScene() && !r->fadeQuad()->parent() && !r->loadingText()->parent();
}

// Boots, goes to the scene, settles, then measures.
Figures measure(const fs::path& storage, const std::string& scene, const std::string& level) {
    fs::remove_all(storage);
    fs::create_directories(storage);
    kest_test::FreshGame fresh(KEST_INSTALL_DIR, storage);
    for (const auto& hook : playtest::bootHooks()) hook();  // the test level
    eng::testing::Driver driver;
    game::Main main(game::hostOf(driver.app()));
    if (!driver.stepUntil([&] { return ready(main, "Menu"); }, 20))
        throw std::runtime_error("the Menu never got ready");
    if (scene != "Menu") {
        nlohmann::json data = {{"scene", scene}};
        if (!level.empty()) data["levelName"] = level;
        main.root()->activeScene()->dispatchEventWith("requestScene", true, data);
        if (!driver.stepUntil([&] { return ready(main, scene); }, 10))
            throw std::runtime_error(scene + " never got ready");
        std::fflush(stdout);
    }
    driver.advance(SETTLE_SECONDS);
    Figures f;
    const int steps = static_cast<int>(MEASURE_SECONDS / eng::app::Application::STEP_SECONDS + 0.5);
    for (int i = 0; i < steps; ++i) {
        driver.step();
        const eng::render::PartialFrame& frame = driver.app().lastFrame();
        ++f.steps;
        f.drawn += frame.drawn;
        f.whole += frame.whole;
        f.pixels += frame.pixels;
    }
    return f;
}

}  // namespace

int main() {
    const fs::path storage = fs::temp_directory_path() / ("kest_bench_frames_" + std::to_string(::getpid()));
    eng::core::setLogSink([](std::string_view) {});
    struct Case {
        const char* name;
        const char* scene;
        const char* level;
        Figures figures;
    } cases[] = {
        {"options", "Options", "", {}}, {"menu", "Menu", "", {}}, {"level", "Level", "leveltest", {}}};
    const double screen = 480.0 * 768.0;
    std::printf("%-8s %6s %6s %6s %14s %16s\n", "screen", "steps", "drawn", "whole", "pixels_pct",
                "pct_per_drawn");
    for (Case& c : cases) {
        c.figures = measure(storage, c.scene, c.level);
        const Figures& f = c.figures;
        const double perStep = 100 * f.pixels / (screen * f.steps);
        const double perDrawn = f.drawn ? 100 * f.pixels / (screen * f.drawn) : 0;
        std::printf("%-8s %6d %6d %6d %14.2f %16.2f\n", c.name, f.steps, f.drawn, f.whole, perStep, perDrawn);
    }
    fs::remove_all(storage);
    const Figures& menu = cases[1].figures;
    std::printf("frames: still_drawn=%d menu_pixels_pct=%.2f\n",
                cases[0].figures.drawn + cases[2].figures.drawn, 100 * menu.pixels / (screen * menu.steps));
    return 0;
}
