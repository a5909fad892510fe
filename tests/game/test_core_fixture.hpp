// Shared set-up of the core game tests: a fresh storage folder, a descriptor, the objective list.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "game/core/RootShared.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/Run.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/Util.hpp"

namespace testcore {

namespace fs = std::filesystem;

// The shipped objective list, chapter by chapter, in file order (110 in all).
inline const std::vector<std::pair<std::string, std::vector<std::string>>>& objectiveTable() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> table = [] {
        std::vector<std::string> level3 = {"elevator_go_up", "go_to_waiting_room", "go_inside_office"};
        for (int i = 1; i <= 18; ++i) level3.push_back("view_frame" + std::to_string(i));
        level3.insert(level3.end(), {"visit_rerav", "talk_to_rerav"});
        return std::vector<std::pair<std::string, std::vector<std::string>>>{
            {"level1",
             {"break_window1", "break_window2", "break_window3", "break_window4", "break_window5",
              "break_window6", "view_frame1", "view_frame2", "view_frame3", "view_frame4", "view_frame5",
              "view_frame6", "tap_knife_picture", "get_trophy", "chat_branch1", "chat_branch2",
              "chat_branch3", "chat_branch4", "chat_complete"}},
            {"level2",
             {"goto_balcony", "play_valse_pour_maman", "see_shadow", "kiss_mom", "go_out", "talk_to_shadow",
              "wake_up"}},
            {"level3", level3},
            {"level4",
             {"play_unna_mattina", "go_to_restaurant", "talk_branch1", "talk_branch2", "talk_branch3",
              "talk_branch4", "talk_branch5", "talk_branch6", "kiss_rerav", "read_message1", "read_message2",
              "read_message3", "say_no"}},
            {"level5",
             {"break_the_window", "stand_up", "try_to_pick_knife", "watch_frame1", "watch_frame2",
              "watch_frame3", "grab_knife", "read_all_testament", "read_testament1", "read_testament2",
              "read_testament3", "read_testament4", "read_testament5", "read_testament6", "read_testament7",
              "goto_bathroom"}},
            {"level6",
             {"run_01", "run_02", "run_03", "goto_home", "break_the_door", "turn_on_light", "search_home",
              "call_diviz"}},
            {"level7", {"stop_the_car", "talk_to_rerav", "get_to_home", "convince_rerav"}},
            {"level8", {"visit_grave", "see_diviz", "comfort_rerav", "leave_graveyard"}},
            {"level9", {"take_pictures", "old_conversation", "he_is_gone", "let_go", "victory"}},
            {"level10",
             {"play_cold_halbrook", "talk_branch5", "talk_branch6", "talk_branch7", "read_chat_history",
              "read_chat"}},
            {"level11", {"call_rerav", "bleed", "breathe", "mourn", "talk_to_shadow"}},
        };
    }();
    return table;
}

inline nlohmann::json objectiveListJson() {
    nlohmann::json list = nlohmann::json::object();
    for (const auto& [level, names] : objectiveTable()) list[level] = names;
    return list;
}

inline std::string descriptorXml(const std::string& market, const std::string& flavour = "",
                                 const std::string& version = "1.4.0") {
    return "<application "
           "xmlns=\"urn:kestlow:application:1\"><id>com.kestlow.velloran</id><name>Velloran</name>"
           "<versionLabel>" +
           version + "</versionLabel><versionNumber>" + version +
           "</versionNumber>"
           "<buildFlavour>" +
           flavour + "</buildFlavour><description>{\"market\": \"" + market +
           "\", \"platform\": \"linux\", \"server\": \"\", \"analyticskey\": \"\", \"analyticssec\": \"\", "
           "\"attributionKey\": \"\"}</description></application>";
}

// Stands in for the audio service's control: records what the core asks of it.
struct RecordingAudio final : game::AudioControl {
    std::optional<bool> music, sounds;          // the last mutes given
    bool soundSays = false, musicSays = false;  // what the mute queries answer
    int paused = 0, resumed = 0;
    void muteAllSounds(bool val) override { sounds = val; }
    void muteAllMusics(bool val) override { music = val; }
    bool isSoundMuted() const override { return soundSays; }
    bool isMusicMuted() const override { return musicSays; }
    void pauseAllAudios() override { ++paused; }
    void resumeAllAudios() override { ++resumed; }
};

// A run of the game on a fresh storage folder and install folder per test; logs are collected.
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::core::runtime().reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("kest_gamecore_" + std::to_string(::getpid()) + "_" +
                                            info->test_suite_name() + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "install");
        fs::create_directories(root / "storage");
        useDescriptor("");
        eng::core::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
    }
    void TearDown() override {
        eng::core::setLogSink({});
        if (HasFailure())
            for (const std::string& l : logs) std::fprintf(stderr, "  log: %s\n", l.c_str());
        run.reset();
        fs::remove_all(root);
    }

    // The next launch on this device: a new run of the game with a descriptor of this market (the
    // language is the system language), on the same folders.
    void useDescriptor(const std::string& market, const std::string& language = "en",
                       const std::string& flavour = "") {
        descriptor = {market, language, flavour};
        relaunch();
    }
    // The next launch with the same descriptor and system language.
    void relaunch() {
        run.reset();
        run.emplace();
        game::RuntimeInfo& r = game::Util::runtime();
        r.installFolder = root / "install";
        r.storageFolder = root / "storage";
        r.language = descriptor.language;
        std::string error;
        ASSERT_TRUE(eng::core::writeFileAtomic(r.installFolder / game::Util::DESCRIPTOR_FILE,
                                               descriptorXml(descriptor.market, descriptor.flavour), &error))
            << error;
        game::ObjectiveManager::setObjectiveSource([this] { return objectives; });
        launched();
    }
    // What a fixture sets up in each run of the game, at every launch.
    virtual void launched() {}

    nlohmann::json readSave(const std::string& name = "saveData.json") {
        const auto text = game::Save::readString(name);
        if (!text) return nullptr;
        return nlohmann::json::parse(*text);
    }
    std::string rawSave(const std::string& name = "saveData.json") {
        return game::Save::readString(name).value_or("");
    }
    bool logged(std::string_view text) const {
        for (const std::string& l : logs)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // A start of the root's save-data step, as at each launch.
    void startSaveData() {
        game::RootShared::defineSupportedLanguages();
        game::RootShared::readSaveDataAtStart();
    }

    std::optional<game::Run> run;  // this test's run of the game: its single instances end with it
    struct {
        std::string market, language = "en", flavour;
    } descriptor;
    fs::path root;
    nlohmann::json objectives = objectiveListJson();
    std::vector<std::string> logs;
};

}  // namespace testcore
