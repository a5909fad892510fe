// What a room switch costs on the frame that makes it: each of the chapters' rooms built in its Level
// (layout, init, the first frame drawn to the null renderer), in the booted game on the install tree,
// headless. Each room is built five times in a row; its figure is the median (the first build of a room
// that loads note samples also pays for the load, which the later ones find done).
// Last line: rooms: worst_build_ms=<slowest room's median> room=<its name> median_ms=<median over the rooms>
// Usage: bench_rooms [room name ...] (only those rooms, as for a profiler)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/testing/testing.hpp"
#include "game/core/Main.hpp"
#include "game/scenes/Level.hpp"
#include "tests/support/fresh_game.hpp"

namespace {

constexpr int BUILDS = 5;
constexpr int CHAPTERS = 11;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> only(argv + 1, argv + argc);
    namespace fs = std::filesystem;
    const fs::path storage = fs::temp_directory_path() / ("kest_bench_rooms_" + std::to_string(::getpid()));
    fs::remove_all(storage);
    fs::create_directories(storage);
    eng::core::setLogSink([](std::string_view) {});
    kest_test::freshGame(KEST_INSTALL_DIR, storage);
    eng::testing::Driver driver;
    game::Main main(game::hostOf(driver.app()));
    const auto sceneIs = [&](const std::string& name) {
        game::Root* r = main.root();
        return main.rootStarted() && r && r->activeScene() && r->activeScene()->sceneName() == name &&
               !r->isChangingScene() && !r->fadeQuad()->parent();
    };
    if (!driver.stepUntil([&] { return sceneIs("Menu"); }, 20)) return std::printf("rooms: no Menu\n"), 1;

    std::vector<double> medians;
    double worst = -1;
    std::string worstRoom;
    for (int chapter = 1; chapter <= CHAPTERS; ++chapter) {
        const std::string levelName = "level" + std::to_string(chapter);
        main.root()->activeScene()->dispatchEventWith("requestScene", true,
                                                      {{"scene", "Level"}, {"levelName", levelName}});
        if (!driver.stepUntil([&] { return sceneIs("Level"); }, 10))
            return std::printf("rooms: no Level for %s\n", levelName.c_str()), 1;
        auto* level = dynamic_cast<game::Level*>(main.root()->activeScene());
        if (!level) return std::printf("rooms: %s is not a Level\n", levelName.c_str()), 1;
        for (int room = 1; room <= level->roomCount(); ++room) {
            const std::string name = levelName + "_room" + std::to_string(room);
            if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
            std::vector<double> ms;
            for (int i = 0; i < BUILDS; ++i) {
                const auto start = std::chrono::steady_clock::now();
                level->addRoom(room);
                driver.step();
                ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count());
                if (level->currentRoomNum() != room || !level->currentRoom())
                    return std::printf("rooms: %s_room%d was not built\n", levelName.c_str(), room), 1;
            }
            const double m = median(ms);
            std::printf("rooms: %-14s median %7.3f ms, first %7.3f ms\n", name.c_str(), m, ms.front());
            medians.push_back(m);
            if (m > worst) worst = m, worstRoom = name;
        }
        main.root()->activeScene()->dispatchEventWith("requestScene", true, {{"scene", "Menu"}});
        if (!driver.stepUntil([&] { return sceneIs("Menu"); }, 10)) return std::printf("rooms: no Menu\n"), 1;
    }
    fs::remove_all(storage);
    if (medians.empty()) return std::printf("rooms: no such room\n"), 1;
    std::printf("rooms: %zu rooms built %d times each\n", medians.size(), BUILDS);
    std::printf("rooms: worst_build_ms=%.3f room=%s median_ms=%.3f\n", worst, worstRoom.c_str(),
                median(medians));
    return 0;
}
