// The audio service on the fake back-end, with primary assets that load when the test says so.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/tween/tween.hpp"
#include "game/sound/SoundAdder.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/Run.hpp"

namespace soundtest {

using eng::audio::FakeBackend;
using eng::audio::FOREVER;
using game::ChannelPtr;
using game::SoundModerator;
using game::SoundPtr;

inline SoundPtr silence(double ms) {
    const auto frames = static_cast<std::size_t>(ms * 44.1);
    return std::make_shared<eng::audio::Sound>(44100, 1, std::vector<std::int16_t>(frames));
}

// Loads wait in a list until finish(); a file in `missing` fails. Sounds are silent, 1 s unless set in
// lengthMs.
class FakeAssets : public game::SoundAssets {
  public:
    struct Load {
        std::vector<std::string> files;
        std::function<void()> onComplete;
        std::function<void(const std::string&)> onError;
    };

    void load(const std::vector<std::string>& files, std::function<void()> onComplete,
              std::function<void(const std::string&)> onError) override {
        for (const auto& f : files) queued.push_back(f);
        pending.push_back({files, std::move(onComplete), std::move(onError)});
    }
    SoundPtr getSound(const std::string& name) const override {
        auto it = loaded.find(name);
        return it == loaded.end() ? nullptr : it->second;
    }
    // Completes every pending load in the order they were started.
    void finish() {
        auto loads = std::move(pending);
        pending.clear();
        for (auto& l : loads) {
            bool failed = false;
            for (const auto& f : l.files) {
                if (missing.contains(f)) {
                    failed = true;
                    l.onError(f);
                    continue;
                }
                const std::string name = f.substr(f.rfind('/') + 1, f.size() - f.rfind('/') - 5);
                loaded[name] = silence(lengthMs.contains(name) ? lengthMs.at(name) : 1000);
            }
            if (!failed) l.onComplete();
        }
    }

    std::vector<std::string> queued;
    std::vector<Load> pending;
    std::set<std::string> missing;
    std::map<std::string, double> lengthMs;
    std::map<std::string, SoundPtr> loaded;
};

class SoundTest : public ::testing::Test {
  protected:
    std::optional<game::Run> run;  // this test's run of the game: its single instances end with it
    void SetUp() override {
        run.emplace();
        eng::core::runtime().reset();
        eng::tween::juggler().purge();
        auto fake = std::make_unique<FakeBackend>(32);
        backend = fake.get();
        eng::audio::mixer().setBackend(std::move(fake));
        moderator = SoundModerator::getInstance();
        assets = std::make_shared<FakeAssets>();
        moderator->setAssets(assets);
        eng::core::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
        eng::core::setErrorHook([this](std::exception_ptr e, std::string_view) {
            errors.push_back(eng::core::describeError(e));
        });
    }
    void TearDown() override {
        eng::tween::juggler().purge();
        run.reset();
        eng::audio::mixer().setBackend(nullptr);
        eng::core::setLogSink({});
        eng::core::setErrorHook({});
        eng::core::runtime().reset();
    }

    // App frames of 1/60 s: the clock, then the scheduler while active, then the mixer's poll.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
            if (eng::core::runtime().active())
                eng::tween::juggler().advanceTime(eng::core::Clock::FRAME_SECONDS);
            eng::audio::mixer().update();
        }
    }
    static void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    // Plays once so the id is loaded and registered, then stops it.
    void preload(const std::vector<std::string>& ids) {
        for (const auto& id : ids) moderator->stopAudio(id);
        assets->finish();
    }
    int liveVoices() const { return backend->liveVoices(); }
    bool logged(const std::string& line) const {
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }

    FakeBackend* backend = nullptr;
    SoundModerator* moderator = nullptr;
    std::shared_ptr<FakeAssets> assets;
    std::vector<std::string> logs;
    std::vector<std::string> errors;
};

}  // namespace soundtest
