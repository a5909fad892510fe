// Boots the whole game headless on the playtest driver, for the start-up and scene tests.
#pragma once

#include <functional>
#include <sstream>

#include "engine/services/services.hpp"
#include "engine/testing/testing.hpp"
#include "engine/tween/tween.hpp"
#include "game/core/Main.hpp"
#include "game/scenes/Menu.hpp"
#include "game/utils/NativeStage.hpp"
#include "test_core_fixture.hpp"

namespace testcore {

class BootTest : public CoreTest {
  protected:
    void TearDown() override {
        main.reset();
        driver.reset();
        game::Root::assetsPrimary.reset();
        game::Root::assetsScene.reset();
        eng::services::Analytics::instance().reset();
        eng::services::Attribution::instance().reset();
        CoreTest::TearDown();
    }

    // The real install tree, with a descriptor of this market and flavour.
    void boot(const std::string& market = "", const std::string& flavour = "", int w = 480, int h = 768) {
        useDescriptor(market, "en", flavour);
        if (audio) game::AudioControl::install(audio);
        game::RuntimeInfo& r = game::Util::runtime();
        r.descriptorFile = r.installFolder / game::Util::DESCRIPTOR_FILE;
        r.installFolder = installFolder;
        if (beforeStart) beforeStart();
        eng::testing::DriverParams params;
        params.screenWidth = w;
        params.screenHeight = h;
        driver = std::make_unique<eng::testing::Driver>(params);
        game::MainHost host = game::hostOf(driver->app());
        host.alsoOnError = driver->errorCollector();
        host.fatal = [this](const std::string& message) { fatalMessages.push_back(message); };
        main = std::make_unique<game::Main>(host);
    }
    bool untilStarted(double seconds = 10) {
        return driver->stepUntil([&] { return main->rootStarted(); }, seconds);
    }
    // Boots and waits until the first Menu has reported itself ready.
    void bootToMenu(const std::string& market = "") {
        boot(market);
        ASSERT_TRUE(untilStarted());
        ASSERT_TRUE(untilIdle());
        ASSERT_EQ(sceneName(), "Menu");
    }
    bool untilIdle(double seconds = 10) {
        return driver->stepUntil(
            [&] {
                game::Root* r = main->root();
                return r && r->activeScene() && !r->isChangingScene() && !r->fadeQuad()->parent() &&
                       !r->loadingText()->parent();
            },
            seconds);
    }
    std::string sceneName() const {
        game::Root* r = main ? main->root() : nullptr;
        return r && r->activeScene() ? r->activeScene()->sceneName() : "";
    }
    game::Root& root() { return *main->root(); }
    void request(const nlohmann::json& data) {
        root().activeScene()->dispatchEventWith("requestScene", true, data);
    }
    std::vector<nlohmann::json> analytics(const std::string& kind) {
        std::vector<nlohmann::json> out;
        std::istringstream in(eng::core::readFile(game::Save::pathOf("analytics.jsonl")).value_or(""));
        for (std::string line; std::getline(in, line);) {
            nlohmann::json j = nlohmann::json::parse(line);
            if (j["event"] == kind) out.push_back(j);
        }
        return out;
    }

    std::unique_ptr<eng::testing::Driver> driver;
    std::shared_ptr<game::AudioControl> audio;  // what the next boot drives instead of the audio service
    std::unique_ptr<game::Main> main;
    fs::path installFolder = KEST_INSTALL_DIR;  // the tree boot() starts from
    std::vector<std::string> fatalMessages;     // what the game could not go on from
    std::function<void()> beforeStart;          // run in each boot's run before the game starts
};

}  // namespace testcore
