// CPU cost of the heaviest weather with a full street: rain at a spawn gap of 1, intensity 3 and speed 30
// over an area wider and taller than the design box (top -123, right 580), after init(40); splashes
// every update, three at a time, between y 760 and 891; and the traffic past wave 14 (hardness 4, four
// bunches, speed 17). Each frame: the effects' and the traffic's update, the shared clock (the splashes
// play on it) and the stage drawn to the null renderer (mesh building and draw submission, no GPU).
// Median over 600 frames, after the traffic has reached wave 14.
// Then the chapter rooms that run these effects, in the booted game (headless, null renderer): each room's
// whole frame (the app's step: its frame handler, the shared clock, the HUD, the draw submission), median
// and worst of 600 frames after 1 s: the lane drive once its traffic runs, the run home under the heaviest
// rain with splashes, and the car in the rain with splashes on its windscreen.
// Usage: bench_effects [install dir]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/testing/testing.hpp"
#include "engine/tween/tween.hpp"
#include "game/core/Main.hpp"
#include "game/levels/etc/RainParticleSystem.hpp"
#include "game/levels/etc/StreetObjectManager.hpp"
#include "game/levels/room/Room.hpp"
#include "game/obj/GameCar.hpp"
#include "game/scenes/Level.hpp"
#include "tests/support/booted_game.hpp"

using namespace eng;

namespace {

struct RoomCase {
    const char* name;
    const char* level;
    int room;
    std::vector<const char*> taps;  // what a player taps first, by name
};

double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The game booted on the install tree; each room opened in its chapter and measured.
int measureRooms() {
    kest_test::BootedGame game("kest_bench_effects");
    testing::Driver& driver = game.driver;
    if (!game.until("Menu", 20)) return std::printf("effects: no Menu\n"), 1;
    const RoomCase rooms[] = {
        {"level6_room1 traffic", "level6", 1, {"tapSpot", "tapSpot"}},
        {"level6_room3 rain, splashes", "level6", 3, {}},
        {"level7_room1 rain, splashes", "level7", 1, {}},
    };
    double worstMedian = 0;
    for (const RoomCase& c : rooms) {
        if (!game.request("Level", c.level)) return std::printf("effects: no Level\n"), 1;
        auto* level = dynamic_cast<game::Level*>(game.main.root()->activeScene());
        if (c.room != 1) level->addRoom(c.room);
        driver.advance(1);
        for (const char* name : c.taps) {
            if (!driver.tap(name)) return std::printf("effects: no %s to tap\n", name), 1;
            driver.advance(0.5);
        }
        // The lane drive: into the middle lane, where the first wave's last car comes 16 s later.
        if (!c.taps.empty()) driver.tap(240, 600);
        std::vector<double> ms;
        int drawn = 0;
        std::size_t objects = 0;
        for (int i = 0; i < 600 && level->currentRoomNum() == c.room; ++i) {
            const auto start = std::chrono::steady_clock::now();
            driver.step();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            drawn += driver.app().lastFrame().drawn;
            objects += static_cast<std::size_t>(level->currentRoom()->numChildren());
        }
        const double worst = *std::max_element(ms.begin(), ms.end());
        worstMedian = std::max(worstMedian, median(ms));
        std::printf(
            "effects: %-28s %3d frames drawn, %3zu objects on average, median %.3f ms, worst %.3f ms\n",
            c.name, drawn, objects / ms.size(), median(ms), worst);
        if (!game.request("Menu")) return std::printf("effects: no Menu\n"), 1;
    }
    std::printf("effects: room_cpu_ms_per_frame=%.3f\n", worstMedian);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path install = argc > 1 ? argv[1] : KEST_INSTALL_DIR;
    core::runtime().reset();
    core::setLogSink([](std::string_view) {});  // the traffic's debug lines
    assets::AssetManager m({.scale = 2, .installDir = install});
    m.enqueue("assets/sceneLevel/leveltest/{0}x");
    bool done = false;
    int failed = 0;
    m.loadQueue({.onComplete = [&](int f) { done = true, failed = f; }});
    while (!done) core::runtime().advance(core::Clock::FRAME_SECONDS);
    if (failed || m.getTextures("rain_part").empty() || m.getTextures("drop_part").empty() ||
        !m.getTexture("car_body")) {
        std::printf("effects: the install tree lacks the test level's rain, splash or car textures\n");
        return 1;
    }

    auto stage = std::make_shared<display::Stage>();
    auto road = std::make_shared<display::Sprite>();
    for (int i = 0; i < 5; ++i) road->addChild(std::make_shared<display::Quad>(96, 768, 0x303030));
    auto weather = std::make_shared<display::Sprite>();
    stage->addChild(road);
    stage->addChild(weather);

    const auto move = [](double tx, double ty) {
        return nlohmann::json{{"a", 1}, {"b", 0}, {"c", 0}, {"d", 1}, {"tx", tx}, {"ty", ty}};
    };
    const auto model =
        std::make_shared<game::GameCarTemplate>(nlohmann::json{{"bodyTexture", "car_body"},
                                                               {"shadowTexture", "car_shadow"},
                                                               {"transformMatrix0", move(-25, -45)},
                                                               {"transformMatrix1", move(-30, 30)},
                                                               {"transformMatrix2", move(-10, 30)},
                                                               {"transformMatrix3", move(-28, -45)}});
    auto hero = std::make_shared<game::GameCar>(*model, 0, &m);
    hero->setPosition(-1000, 640);  // off the lanes: no accident stops the bench's traffic
    road->addChild(hero);
    auto traffic = std::make_shared<game::StreetObjectManager>(road, 480, 768, hero, &m);
    traffic->setTemplates(std::vector<std::shared_ptr<game::GameCarTemplate>>(5, model));

    game::RainParticleSystem rain(weather, 100, &m);
    rain.setBounds(-123, 768, 0, 580);
    rain.init(40);
    rain.setSpawnGap(1);
    rain.intensity = 3;
    rain.speed = 30;
    game::DropParticleSystem drops(weather, 100, &m);
    drops.setBounds(760, 891, 0, 480);
    drops.setAppearGap(1);
    drops.intensity = 3;

    render::NullRenderer renderer;
    traffic->kickOff();
    auto frame = [&] {
        core::runtime().advance(core::Clock::FRAME_SECONDS);
        rain.update();
        drops.update();
        traffic->update();
        hero->update();
        tween::juggler().advanceTime(core::Clock::FRAME_SECONDS);
        stage->draw(renderer, {.widthPx = 480, .heightPx = 768});
    };
    while (traffic->currentWave() < 14) frame();
    std::vector<double> ms;
    std::size_t cars = 0, streaks = 0, splashes = 0;
    for (int i = 0; i < 600; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cars = std::max(cars, traffic->enemies().size());
        streaks += rain.active().size();
        splashes += drops.active().size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("effects: wave %d, up to %zu cars, %zu streaks and %zu splashes on average, %d quads\n",
                traffic->currentWave(), cars, streaks / ms.size(), splashes / ms.size(),
                renderer.stats().quads);
    std::printf("effects: cpu_ms_per_frame=%.3f\n", ms[ms.size() / 2]);
    return measureRooms();
}
