// Game services through the local stand-in: an Android or iOS runtime, a fresh storage folder.
#pragma once

#include <string>
#include <vector>

#include "game/core/CloudSync.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/room/GameServicesManager.hpp"
#include "test_core_fixture.hpp"

namespace testservices {

// The runtime says the game runs on a device with this platform code ("AND", "IOS", "LNX").
inline void setPlatform(const std::string& code, const std::string& os = "") {
    game::Util::runtime().version = code + " 50,0,0,0";
    if (!os.empty()) game::Util::runtime().os = os;
}

// One event of the game services as a listener saw it.
struct Seen {
    std::string name, type, stat;
    std::vector<std::string> games;
};

// Each launch (CoreTest::relaunch) is a new run: a fresh game service with no extension and no
// listeners, and a cloud session that has done nothing yet.
class ServicesTest : public testcore::CoreTest {
  protected:
    void launched() override {
        const nlohmann::json dictionary = {{"recover_save", "Restore your cloud progress?"}};
        game::TextManager::setJSON(&dictionary);
    }

    // The platform code ("AND", "IOS", "LNX") and a stand-in with this script.
    game::LocalGameServices& usePlatform(const std::string& code, game::LocalGameServicesScript script = {}) {
        setPlatform(code);
        auto local = std::make_shared<game::LocalGameServices>(game::Save::pathOf("gameServices"), script);
        game::GameServicesManager::instance().setExtension(local);
        return *local;
    }
    game::GameServicesManager& services() { return game::GameServicesManager::instance(); }
    game::LocalGameServices& local() { return *services().localServices(); }

    void record() {
        for (const char* name :
             {"signInAttempt", "signInSuccess", "signInFailure", "signOutSuccess", "cloudSaveChange"}) {
            services().addEventListener(name, [this](eng::core::Event& e) {
                Seen s{e.type(),
                       e.data().is_object() ? e.data().value("type", "") : "",
                       e.data().is_object() ? e.data().value("stat", "") : "",
                       {}};
                if (auto* c = dynamic_cast<game::CloudSaveEvent*>(&e))
                    for (const auto& g : c->savedGames) s.games.push_back(g->uniqueName);
                seen.push_back(s);
            });
        }
    }
    std::vector<std::string> statsOf(const std::string& type) const {
        std::vector<std::string> out;
        for (const Seen& s : seen)
            if (s.type == type) out.push_back(s.stat);
        return out;
    }
    // Runs the game clock for ms in frame steps.
    void pump(double ms) {
        const double end = eng::core::runtime().nowMs() + ms;
        while (eng::core::runtime().nowMs() < end - 1e-9)
            eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
    }

    std::vector<Seen> seen;
};

}  // namespace testservices
