// bench_memory: does anything grow with room switches? The chapter-1 walkthrough is played headless at asset
// scale 2 (a 960 x 1536 screen), then the chapter is entered again and rooms 1 and 2 are switched back and
// forth 50 times. The base is the resident size after the walkthrough and one switch to room 2 and back
// (both rooms built once, as the walkthrough left them); growth is the size after the 50 switches against it.
// Last line: memory: peak_mb=<peak resident MB of the run> growth_pct=<growth>; exit 1 over 150 MB or 5 %.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/testing/testing.hpp"
#include "game/utils/ScreenSetup.hpp"
#include "playtest.hpp"

namespace {

constexpr int SWITCHES = 50;
constexpr double PEAK_LIMIT_MB = 150;
constexpr double GROWTH_LIMIT_PCT = 5;

// A field of /proc/self/status in MB: "VmRSS" now, "VmHWM" the peak so far.
double statusMb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field + ":", 0) != 0) continue;
        return std::stod(line.substr(field.size() + 1)) / 1024.0;  // kB
    }
    return 0;
}

bool play(eng::testing::Driver& driver, const std::string& text, const std::string& name, std::ostream& out) {
    std::istringstream in(text);
    const auto result = eng::testing::runScript(driver, in, out, name);
    if (!result.ok)
        std::fprintf(stderr, "bench_memory: %s failed: %s\n", name.c_str(), result.message.c_str());
    return result.ok;
}

}  // namespace

int main() {
    const std::string walkthrough = std::string(KEST_SCRIPTS_DIR) + "/level1.txt";
    std::ifstream file(walkthrough);
    if (!file) {
        std::fprintf(stderr, "bench_memory: cannot read %s\n", walkthrough.c_str());
        return 2;
    }
    std::stringstream script;
    script << file.rdbuf();

    eng::testing::DriverParams params;
    params.screenWidth = 960;
    params.screenHeight = 1536;
    eng::testing::Driver driver(params);
    // The booted game ends before the driver does, on every way out.
    struct EndGame {
        ~EndGame() { playtest::runEndHooks(); }
    } endGame;
    std::ostringstream quiet;
    if (!play(driver, script.str(), walkthrough, quiet)) {
        std::cerr << quiet.str();
        return 1;
    }
    if (game::ScreenSetup::assetScale != 2) {
        std::fprintf(stderr, "bench_memory: the game chose asset scale %d, not 2\n",
                     game::ScreenSetup::assetScale);
        return 1;
    }
    const std::string there = "room 2\nuntil room 2\nwait 1\n", back = "room 1\nuntil room 1\nwait 1\n";
    if (!play(driver, "scene Level level1\nuntil room 1\nwait 1\n" + there + back, "enter", quiet)) return 1;
    const double baseMb = statusMb("VmRSS");
    std::printf("after the walkthrough: rss_mb=%.1f\n", baseMb);
    for (int i = 0; i < SWITCHES; ++i) {
        quiet.str({});
        if (!play(driver, there + back, "switch " + std::to_string(i + 1), quiet)) return 1;
    }
    const double afterMb = statusMb("VmRSS"), peakMb = statusMb("VmHWM");
    const double growthPct = (afterMb - baseMb) / baseMb * 100;
    std::printf("after %d switches: rss_mb=%.1f\n", SWITCHES, afterMb);
    std::printf("memory: peak_mb=%.1f growth_pct=%.1f\n", peakMb, growthPct);
    return peakMb <= PEAK_LIMIT_MB && growthPct <= GROWTH_LIMIT_PCT ? 0 : 1;
}
