// bench_startup: real time from the start of a boot to its first frame, to the Menu being ready (the
// splash holds the logos at least 1 s of game time: the boot runs headless, frames as fast as they
// go, so the figure is the work of those frames), and an atomic save of a full saveData.json.
// Last line: startup: first_frame_ms=<median> menu_ready_ms=<median> save_ms=<median>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/services/services.hpp"
#include "engine/testing/testing.hpp"
#include "game/core/Main.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/Util.hpp"
#include "tests/support/fresh_game.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Boot {
    double firstFrameMs = 0, menuReadyMs = 0, menuGameMs = 0, assetsGameMs = 0;
};

bool menuReady(game::Main& main) {
    game::Root* r = main.root();
    return main.rootStarted() && r && r->activeScene() && r->activeScene()->sceneName() == "Menu" &&
           !r->isChangingScene() && !r->fadeQuad()->parent() && !r->loadingText()->parent();
}

// The start's run stays with the caller, so the model of the last boot is still there after it.
Boot bootOnce(const fs::path& storage, std::optional<kest_test::FreshGame>& fresh) {
    fs::remove_all(storage);
    fs::create_directories(storage);
    fresh.reset();
    fresh.emplace(KEST_INSTALL_DIR, storage);
    Boot b;
    const Clock::time_point start = Clock::now();
    eng::testing::Driver driver;
    game::Main main(game::hostOf(driver.app()));
    driver.step();
    b.firstFrameMs = msSince(start);
    while (!menuReady(main) && eng::core::runtime().nowMs() < 20000) {
        driver.step();
    }
    b.menuReadyMs = msSince(start);
    b.menuGameMs = eng::core::runtime().nowMs();
    b.assetsGameMs = main.primaryLoadedMs();
    return b;
}

double saveOnce(int i) {
    game::ObjectiveManager& model = game::ObjectiveManager::getInstance();
    model.allObjectives()[static_cast<size_t>(i) % model.allObjectives().size()].status = i % 2;
    const Clock::time_point start = Clock::now();
    game::Save::saveValue("allObjectives", model.objectivesAsJson(), "saveData.json");
    return msSince(start);
}

}  // namespace

int main() {
    const fs::path storage = fs::temp_directory_path() / ("kest_bench_startup_" + std::to_string(::getpid()));
    eng::core::setLogSink([](std::string_view) {});
    std::vector<double> first, ready, save;
    double menuGame = 0, assetsGame = 0;
    std::optional<kest_test::FreshGame> fresh;
    for (int run = 0; run < 7; ++run) {
        const Boot b = bootOnce(storage, fresh);
        first.push_back(b.firstFrameMs);
        ready.push_back(b.menuReadyMs);
        menuGame = b.menuGameMs;
        assetsGame = b.assetsGameMs;
        std::printf("boot %d: first_frame_ms=%.2f menu_ready_ms=%.2f (game clock at the Menu: %.0f ms)\n",
                    run, b.firstFrameMs, b.menuReadyMs, b.menuGameMs);
    }
    // The model of the last boot is still there, with its file.
    for (int i = 0; i < 21; ++i) save.push_back(saveOnce(i));
    fs::remove_all(storage);
    std::printf("game clock when the primary assets were loaded: %.0f ms (the splash timer ends at 1000)\n",
                assetsGame);
    std::printf("game clock when the Menu is ready: %.0f ms (splash 1000 + logos 2200 + Menu 500)\n",
                menuGame);
    std::printf("startup: first_frame_ms=%.2f menu_ready_ms=%.2f save_ms=%.3f\n", median(first),
                median(ready), median(save));
    return 0;
}
