// The real game booted headless on the install tree with a storage folder of its own, for the benchmarks
// that measure what the game does in its scenes and rooms.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/testing/testing.hpp"
#include "game/core/Main.hpp"
#include "tests/support/fresh_game.hpp"

namespace kest_test {

struct BootedGame {
    std::filesystem::path storage;
    FreshGame fresh;  // the boot's run of the game
    eng::testing::Driver driver;
    game::Main main;

    // A fresh storage folder named after the tool, and a boot on it (not yet run).
    explicit BootedGame(const std::string& tool)
        : storage(prepare(tool)), fresh(KEST_INSTALL_DIR, storage), main(game::hostOf(driver.app())) {}
    ~BootedGame() {
        std::error_code ec;
        std::filesystem::remove_all(storage, ec);
    }

    // The scene on show, its switch and fade over.
    bool sceneIs(const std::string& name) {
        game::Root* r = main.root();
        return main.rootStarted() && r && r->activeScene() && r->activeScene()->sceneName() == name &&
               !r->isChangingScene() && !r->fadeQuad()->parent();
    }
    // Runs the game until that scene is on show; false after seconds of game time.
    bool until(const std::string& scene, double seconds = 10) {
        return driver.stepUntil([&] { return sceneIs(scene); }, seconds);
    }
    // Asks the scene on show for another one and runs until it is on show.
    bool request(const std::string& scene, const std::string& levelName = {}) {
        nlohmann::json data = {{"scene", scene}};
        if (!levelName.empty()) data["levelName"] = levelName;
        main.root()->activeScene()->dispatchEventWith("requestScene", true, data);
        return until(scene);
    }

  private:
    static std::filesystem::path prepare(const std::string& tool) {
        const auto dir = std::filesystem::temp_directory_path() / (tool + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }
};

}  // namespace kest_test
