// What a room switch costs on the frame that makes it: each of the chapters' rooms built in its Level
// (layout, init, the first frame drawn to the null renderer), in the booted game on the install tree,
// headless. Each room is built five times in a row; its figure is the median (the first build of a room
// that loads note samples also pays for the load, which the later ones find done).
// Last line: rooms: worst_build_ms=<slowest room's median> room=<its name> median_ms=<median over the rooms>
// Usage: bench_rooms [room name ...] (only those rooms, as for a profiler)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/scenes/Level.hpp"
#include "tests/support/booted_game.hpp"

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
    eng::core::setLogSink([](std::string_view) {});
    kest_test::BootedGame game("kest_bench_rooms");
    if (!game.until("Menu", 20)) return std::printf("rooms: no Menu\n"), 1;

    std::vector<double> medians;
    double worst = -1;
    std::string worstRoom;
    for (int chapter = 1; chapter <= CHAPTERS; ++chapter) {
        const std::string levelName = "level" + std::to_string(chapter);
        if (!game.request("Level", levelName))
            return std::printf("rooms: no Level for %s\n", levelName.c_str()), 1;
        auto* level = dynamic_cast<game::Level*>(game.main.root()->activeScene());
        if (!level) return std::printf("rooms: %s is not a Level\n", levelName.c_str()), 1;
        for (int room = 1; room <= level->roomCount(); ++room) {
            const std::string name = levelName + "_room" + std::to_string(room);
            if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
            std::vector<double> ms;
            for (int i = 0; i < BUILDS; ++i) {
                const auto start = std::chrono::steady_clock::now();
                level->addRoom(room);
                game.driver.step();
                ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count());
                if (level->currentRoomNum() != room || !level->currentRoom())
                    return std::printf("rooms: %s was not built\n", name.c_str()), 1;
            }
            const double m = median(ms);
            std::printf("rooms: %-14s median %7.3f ms, first %7.3f ms\n", name.c_str(), m, ms.front());
            medians.push_back(m);
            if (m > worst) worst = m, worstRoom = name;
        }
        if (!game.request("Menu")) return std::printf("rooms: no Menu\n"), 1;
    }
    if (medians.empty()) return std::printf("rooms: no such room\n"), 1;
    std::printf("rooms: %zu rooms built %d times each\n", medians.size(), BUILDS);
    std::printf("rooms: worst_build_ms=%.3f room=%s median_ms=%.3f\n", worst, worstRoom.c_str(),
                median(medians));
    return 0;
}
