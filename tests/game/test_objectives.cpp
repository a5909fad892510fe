/*
 * Drives the objective list, the level and room progress and the save-data file through the real
 * singletons, and reads the results back from the file and the log. The first group fills the
 * model from an empty save, reports objectives, rooms and levels, and compares memory with disk
 * after each step. The second group writes a save file by hand, runs the start sequence, and
 * checks which values the model and the root shared state take from it. Both groups share one save
 * file and state that lives across calls, so a file must be in place before the start call, and a
 * relaunch comes first where nothing may be carried over from memory.
 */
#include <optional>

#include "test_core_fixture.hpp"

using namespace game;
using testcore::CoreTest;
using testcore::RecordingAudio;
namespace fs = std::filesystem;

namespace {

// Builds level1 to level11 inclusive, the full set that makes the game count as finished.
std::vector<std::string> allLevels() {
    std::vector<std::string> levels;
    for (int i = 1; i <= 11; ++i) levels.push_back("level" + std::to_string(i));
    return levels;
}

}  // namespace

class ObjectivesTest : public CoreTest {
  protected:
    // The base set-up must run first, then the save file must exist, and only then is the model
    // filled. Reports are written at once, and a write without a file fails, as the last test of
    // this class shows.
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(Save::saveString("{}", "saveData.json"));  // the root made the file at start
        model().initValues();
    }
    ObjectiveManager& model() { return ObjectiveManager::getInstance(); }
};

TEST_F(ObjectivesTest, TheListHoldsEveryShippedObjectiveInFileOrder) {
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& [level, names] : testcore::objectiveTable())
        for (const std::string& n : names) expected.emplace_back(level, n);
    // Pins the size separately from the comparison, so an entry lost from both the table and the
    // model would still fail.
    ASSERT_EQ(expected.size(), 110u);
    std::vector<std::pair<std::string, std::string>> actual;
    for (const Objective& o : model().allObjectives()) {
        actual.emplace_back(o.levelName, o.name);
        EXPECT_EQ(o.status, Objective::STATUS_UNDONE);
    }
    // Comparing vectors of pairs checks the order as well as the content, which the saved list
    // relies on when it is read by index.
    EXPECT_EQ(actual, expected);
}

TEST_F(ObjectivesTest, TheInstalledObjectiveFileMatchesTheTable) {
    const fs::path file = fs::path(KEST_INSTALL_DIR) / "assets/data/objectives.json";
    // Must come before the read: the result of readFile is dereferenced without a check.
    if (!fs::exists(file)) GTEST_SKIP() << "no content built yet";
    const nlohmann::json installed = nlohmann::json::parse(eng::core::decodeText(*eng::core::readFile(file)));
    // Compared as parsed JSON, so spacing and key order play no part, while the order of names
    // inside a level does.
    EXPECT_EQ(installed, testcore::objectiveListJson());
}

// The identity of an objective is the pair of level and name. The second a of level1 is dropped,
// but the a of level2 counts, which leaves (level1, a), (level1, b) and (level2, a).
TEST_F(ObjectivesTest, DuplicatePairsCountOnce) {
    ObjectiveManager m(nlohmann::json{{"level1", {"a", "b", "a"}}, {"level2", {"a"}}});
    EXPECT_EQ(m.allObjectives().size(), 3u);
}

// The first level missing from the completed ones decides both results, whatever is done after it.
// With levels 1 to 6 and 8 done, the next level is level7 and the section is 4. With everything
// done there is no next level, and the section is 7, one past the six that exist.
TEST_F(ObjectivesTest, SectionsFollowTheCompletedLevels) {
    struct Case {
        std::vector<std::string> completed;
        int section;
        std::optional<std::string> next;
        bool all;
    };
    const Case cases[] = {
        {{}, 1, "level1", false},
        {{"level2", "level3"}, 1, "level1", false},
        {{"level1", "level2", "level3", "level4", "level5"}, 3, "level6", false},
        {{"level1", "level2", "level3", "level4", "level5", "level6", "level8"}, 4, "level7", false},
        {{"level1", "level2", "level3", "level99"}, 2, "level4", false},  // unknown names play no part
        {allLevels(), 7, std::nullopt, true},
    };
    for (const Case& c : cases) {
        model().setCompletedLevels(c.completed);
        EXPECT_EQ(model().ongoingSection(), c.section);
        EXPECT_EQ(model().getOngoingLevelName(), c.next);
        EXPECT_EQ(model().allLevelsCompleted(), c.all);
        // The total stays 6 even in the last case, where the ongoing section is already 7.
        EXPECT_EQ(model().totalSections(), 6);
    }
}

// The ratio is done objectives over the objectives of that level alone. Two reports give 0.5 for
// level7, which therefore has four, and one report gives 1/23 for level3.
TEST_F(ObjectivesTest, RatiosCountDoneObjectivesOfOneLevel) {
    EXPECT_EQ(model().getLevelRatio("level1"), 0);
    model().updateObjective("stop_the_car", "level7", 1);
    model().updateObjective("get_to_home", "level7", 1);
    EXPECT_DOUBLE_EQ(model().getLevelRatio("level7"), 0.5);
    model().updateObjective("view_frame1", "level3", 1);
    EXPECT_DOUBLE_EQ(model().getLevelRatio("level3"), 1.0 / 23);
    EXPECT_EQ(model().getObjective("view_frame1", "level1")->status, 0);  // same name, other chapter
    // An unknown level has no objectives to divide by, and the answer must still be 0 rather than
    // the NaN of 0/0.
    EXPECT_EQ(model().getLevelRatio("level42"), 0);
    // The name exists in other levels, but the lookup needs name and level to match and gives a
    // null pointer otherwise.
    EXPECT_EQ(model().getObjective("view_frame1", "level7"), nullptr);
}

TEST_F(ObjectivesTest, ReportsAreWrittenAtOnceUnknownOnesOnlyLogged) {
    model().updateObjective("get_trophy", "level1", 1);
    nlohmann::json saved = readSave();
    ASSERT_EQ(saved["allObjectives"].size(), 110u);
    // The saved array is flat and follows the list order, so this objective of level1 is the
    // fourteenth record.
    EXPECT_EQ(saved["allObjectives"][13],
              (nlohmann::json{{"name", "get_trophy"}, {"levelName", "level1"}, {"status", 1}}));
    EXPECT_TRUE(logged("OBJECTIVE MANAGER ::: objective get_trophy level1 1"));

    // The same report again rewrites the key with the same content.
    ASSERT_TRUE(Save::saveValue("allObjectives", "marker", "saveData.json"));
    model().updateObjective("get_trophy", "level1", 1);
    EXPECT_EQ(readSave()["allObjectives"], saved["allObjectives"]);

    // A chapter-10 room reports a level-4 name: harmless.
    const std::string before = rawSave();
    model().updateObjective("talk_branch1", "level10", 1);
    EXPECT_TRUE(logged("OBJECTIVE MANAGER ::: objective not found: talk_branch1"));
    // Raw text is compared, so even a rewrite that changed just the formatting would show.
    EXPECT_EQ(rawSave(), before);
}

TEST_F(ObjectivesTest, RoomsAndLevelsAreRecordedOnce) {
    model().onRoomComplete("level1_room1");
    model().onRoomComplete("level1_room2");
    // Braces holding strings build a JSON array, also with a single string as for the levels
    // below, so the comparison is with a list.
    EXPECT_EQ(readSave()["completedRooms"], (nlohmann::json{"level1_room1", "level1_room2"}));
    const std::string before = rawSave();
    model().onRoomComplete("level1_room1");
    // A room that is already recorded is neither added again nor moved within the list.
    EXPECT_EQ(rawSave(), before);

    model().onLevelComplete("level1");
    EXPECT_EQ(readSave()["completedLevels"], (nlohmann::json{"level1"}));
    EXPECT_TRUE(model().isLevelCompleted("level1"));
    const std::string afterLevel = rawSave();
    model().onLevelComplete("level1");  // a replay changes nothing
    EXPECT_EQ(rawSave(), afterLevel);
    EXPECT_EQ(model().completedLevels().size(), 1u);

    // Includes level1, which is already recorded, so this also runs a replay in the middle of a
    // longer sequence. All eleven levels done gives section 7.
    for (const std::string& l : allLevels()) model().onLevelComplete(l);
    EXPECT_EQ(model().ongoingSection(), 7);
}

// A failed write is logged and swallowed, and it must not create the file either. The status in
// memory is changed regardless of the failed save.
TEST_F(ObjectivesTest, WritesBeforeTheFileExistsFailWithoutThrowing) {
    fs::remove(Save::pathOf("saveData.json"));
    EXPECT_NO_THROW(model().updateObjective("get_trophy", "level1", 1));
    EXPECT_NO_THROW(model().onRoomComplete("level1_room1"));
    EXPECT_TRUE(logged("SAVE ::: File not found:saveData.json"));
    EXPECT_FALSE(Save::isFileSaved("saveData.json"));
    EXPECT_EQ(model().getObjective("get_trophy", "level1")->status, 1);  // memory stays the truth
}

// ---- the save-data file at start -------------------------------------------------------------

TEST_F(CoreTest, FirstRunInGoogleWithPortugueseSystem) {
    // The descriptor must be set before the start call, which takes the market and the system
    // language from it.
    useDescriptor("google", "pt");
    fs::remove(Save::pathOf("saveData.json"));
    startSaveData();
    EXPECT_TRUE(logged("first time played."));
    EXPECT_TRUE(logged("default language:pt"));
    EXPECT_TRUE(logged("change default language to:en"));
    const std::string text = rawSave();
    // A newline or a colon followed by a space would come from indented output, so the absence of
    // both shows that a first run writes the short form.
    EXPECT_EQ(text.find('\n'), std::string::npos) << "compact";
    EXPECT_EQ(text.find(": "), std::string::npos) << "compact";
    const nlohmann::json saved = nlohmann::json::parse(text);
    // The six keys checked below are the whole file, so an extra key written at first start fails
    // here.
    ASSERT_EQ(saved.size(), 6u);
    EXPECT_EQ(saved["completedLevels"], nlohmann::json::array());
    EXPECT_EQ(saved["completedRooms"], nlohmann::json::array());
    EXPECT_EQ(saved["hasVoted"], false);
    EXPECT_EQ(saved["defaultLanguage"], "en");
    EXPECT_EQ(saved["firstVersion"], "1.4.0");
    ASSERT_EQ(saved["allObjectives"].size(), 110u);
    // Runs on across the levels, because the table is nested by level while the saved list is
    // flat.
    size_t i = 0;
    for (const auto& [level, names] : testcore::objectiveTable())
        for (const std::string& n : names) {
            EXPECT_EQ(saved["allObjectives"][i],
                      (nlohmann::json{{"name", n}, {"levelName", level}, {"status", 0}}));
            ++i;
        }
    EXPECT_EQ(RootShared::supportedLanguages().size(), 6u);
    EXPECT_EQ(ObjectiveManager::getInstance().ongoingSection(), 1);
}

// This market has one language more than google, placed last at index 6 and read right to left. A
// first run here starts in that language although the system asks for de, which google accepts in
// the next test.
TEST_F(CoreTest, FirstRunInCafebazaarIsFarsi) {
    useDescriptor("cafebazaar", "de");
    startSaveData();
    ASSERT_EQ(RootShared::supportedLanguages().size(), 7u);
    EXPECT_EQ(RootShared::supportedLanguages()[6].name, "fa");
    EXPECT_EQ(RootShared::supportedLanguages()[6].direction, "rtl");
    EXPECT_EQ(readSave()["defaultLanguage"], "fa");
}

// The saved language is used if the market supports it, then the system language, then en. With
// google, a saved fa falls back to the system's de, while a saved xx with system pt ends at en
// because neither is supported.
TEST_F(CoreTest, SavedLanguageWinsWhenSupported) {
    struct Case {
        std::string market, saved, system, expected;
    };
    const Case cases[] = {{"google", "fr", "de", "fr"},
                          {"google", "fa", "de", "de"},
                          {"cafebazaar", "fa", "en", "fa"},
                          {"google", "xx", "pt", "en"}};
    for (const Case& c : cases) {
        useDescriptor(c.market, c.system);
        ASSERT_TRUE(Save::saveString(nlohmann::json{{"allObjectives", nlohmann::json::array()},
                                                    {"completedLevels", nlohmann::json::array()},
                                                    {"defaultLanguage", c.saved},
                                                    {"firstVersion", "1.4.0"}}
                                         .dump(),
                                     "saveData.json"));
        startSaveData();
        EXPECT_EQ(RootShared::defaultLanguage(), c.expected) << c.market << " " << c.saved;
        // The fallback holds for the running session and is not written back, so the saved choice
        // survives a start in a market that lacks it.
        EXPECT_EQ(readSave()["defaultLanguage"], c.saved) << "the file keeps it";
    }
}

namespace {

// A save with the old level numbers and without firstVersion, which is what triggers the
// migration. The vote is stored as a string and the mute as a boolean, so both forms have to be
// read.
nlohmann::json oldSave() {
    return nlohmann::json{
        {"completedLevels", {"level8", "level9", "level10"}},
        {"completedRooms", {"level9_room2", "level10_room1"}},
        {"allObjectives",
         {{{"name", "take_pictures"}, {"levelName", "level9"}, {"status", 1}},
          {{"name", "play_cold_halbrook"}, {"levelName", "level10"}, {"status", 1}}}},
        {"hasVoted", "true"},
        {"muteMusic", true},
    };
}

}  // namespace

TEST_F(CoreTest, AFileWithoutVersionIsMigratedOnce) {
    // Objectives of the old numbering: chapter 9 became 10, chapter 10 became 11.
    objectives = {
        {"level10", {"take_pictures"}}, {"level11", {"play_cold_halbrook"}}, {"level9", {"new_one"}}};
    // The names must be renumbered before the records are matched with the current list. A
    // take_pictures record still under level9 would find no partner there, and its status would be
    // lost.
    ASSERT_TRUE(Save::saveString(oldSave().dump(), "saveData.json"));
    startSaveData();
    nlohmann::json saved = readSave();
    // Each name is renumbered once: level9 becomes level10 and the old level10 becomes level11.
    // Applying the two renames one after the other to the same entry would carry level9 on to
    // level11.
    EXPECT_EQ(saved["completedLevels"], (nlohmann::json{"level8", "level10", "level11"}));
    EXPECT_EQ(saved["completedRooms"], (nlohmann::json{"level10_room2", "level11_room1"}));
    // The stamp marks the file as migrated, which stops the levels from being shifted again at the
    // next start.
    EXPECT_EQ(saved["firstVersion"], "1.3.24");
    // The migrated file is indented by four spaces, unlike the compact text of a first run.
    EXPECT_NE(rawSave().find("\n    \""), std::string::npos) << "pretty-printed";
    ObjectiveManager& m = ObjectiveManager::getInstance();
    EXPECT_EQ(m.getObjective("take_pictures", "level10")->status, 1);
    EXPECT_EQ(m.getObjective("play_cold_halbrook", "level11")->status, 1);
    EXPECT_EQ(RootShared::firstVersion(), "1.3.24");
    EXPECT_TRUE(RootShared::hasVoted());

    // A restart of the root in the same run, and the next launch, leave it as it is.
    const nlohmann::json after = readSave();
    startSaveData();
    EXPECT_EQ(readSave(), after);
    relaunch();
    startSaveData();
    EXPECT_EQ(readSave(), after);
    // The file still holds the key, but after a relaunch a start from a stamped file leaves the
    // value in memory empty.
    EXPECT_FALSE(RootShared::firstVersion());
}

// The presence of the key decides, not its value: 0.9 is lower than the stamp of a migrated file
// and still leaves level9 and level10 under their names.
TEST_F(CoreTest, AFileWithAVersionIsNeverMigrated) {
    for (const char* version : {"1.3.24", "0.9"}) {
        nlohmann::json old = oldSave();
        old["firstVersion"] = version;
        ASSERT_TRUE(Save::saveString(old.dump(), "saveData.json"));
        relaunch();
        startSaveData();
        EXPECT_EQ(ObjectiveManager::getInstance().completedLevels(),
                  (std::vector<std::string>{"level8", "level9", "level10"}));
    }
}

// The current list decides which records exist, and the file supplies their status. Here a of
// level1 keeps its 1 and b is added with 0, while gone and the a of level2 are dropped although
// both were done.
TEST_F(CoreTest, MergeAddsAndDropsRecordsAndWritesOnlyOnChange) {
    const auto stamped = [](nlohmann::json objectivesList) {
        return nlohmann::json{{"allObjectives", std::move(objectivesList)},
                              {"completedLevels", {"level1"}},
                              {"firstVersion", "1.4.0"}};
    };
    objectives = {{"level1", {"a", "b"}}};
    ASSERT_TRUE(Save::saveString(stamped({{{"name", "a"}, {"levelName", "level1"}, {"status", 1}},
                                          {{"name", "gone"}, {"levelName", "level1"}, {"status", 1}},
                                          {{"name", "a"}, {"levelName", "level2"}, {"status", 1}}})
                                     .dump(),
                                 "saveData.json"));
    startSaveData();
    EXPECT_EQ(readSave()["allObjectives"],
              (nlohmann::json{{{"name", "a"}, {"levelName", "level1"}, {"status", 1}},
                              {{"name", "b"}, {"levelName", "level1"}, {"status", 0}}}));
    EXPECT_EQ(ObjectiveManager::getInstance().getObjective("a", "level1")->status, 1);
    EXPECT_TRUE(ObjectiveManager::getInstance().completedRooms().empty());  // absent key: []

    // Nothing differs: the file is not written (its compact form would become pretty otherwise).
    const std::string compact = stamped({{{"name", "b"}, {"levelName", "level1"}, {"status", 1}},
                                         {{"name", "a"}, {"levelName", "level1"}, {"status", 0}}})
                                    .dump();
    ASSERT_TRUE(Save::saveString(compact, "saveData.json"));
    relaunch();
    startSaveData();
    EXPECT_EQ(rawSave(), compact);
    EXPECT_EQ(ObjectiveManager::getInstance().getObjective("b", "level1")->status, 1);
}

// A mute is on for the boolean true or the exact string "true". "TRUE" and "false" leave it off,
// and so does an absent key.
TEST_F(CoreTest, ApplyStepSetsMutesAndVote) {
    struct Case {
        nlohmann::json music, sounds;
        bool musicMuted, soundsMuted;
    };
    const Case cases[] = {
        {true, nullptr, true, false}, {"true", "false", true, false}, {"TRUE", true, false, true}};
    ASSERT_TRUE(Save::saveString("{}", "saveData.json"));
    auto audio = std::make_shared<RecordingAudio>();
    AudioControl::install(audio);
    for (const Case& c : cases) {
        // Clears what the previous case left, so the values compared below must come from this
        // call.
        audio->music.reset();
        audio->sounds.reset();
        nlohmann::json saved = {{"allObjectives", nlohmann::json::array()},
                                {"completedLevels", nlohmann::json::array()},
                                {"firstVersion", "1.4.0"}};
        // A null in the table stands for a missing key, so nothing is put in the file data for it.
        if (!c.music.is_null()) saved["muteMusic"] = c.music;
        if (!c.sounds.is_null()) saved["muteSounds"] = c.sounds;
        RootShared::initValuesBasedOnSaveData(saved);
        EXPECT_EQ(audio->music, c.musicMuted);
        EXPECT_EQ(audio->sounds, c.soundsMuted);
        EXPECT_FALSE(RootShared::hasVoted());
    }
}

TEST_F(CoreTest, UnreadableSaveDataStillStarts) {
    // Broken in four ways: cut off in the middle, without the objective list, with a number where
    // a list belongs, and with an array as the root.
    const char* broken[] = {"{\"allObjectives\": [", "{\"completedLevels\": []}",
                            "{\"allObjectives\": [], \"completedLevels\": 3}", "[1,2,3]"};
    for (const char* text : broken) {
        relaunch();
        // The folder must be empty each time. A good copy would be used instead of a first run,
        // and an earlier set-aside file could change the number in the name checked below.
        for (const auto& e : fs::directory_iterator(Save::folder())) fs::remove(e.path());
        ASSERT_TRUE(Save::saveString(text, "saveData.json"));
        startSaveData();
        // The rejected text is kept unchanged under another name before the new file takes its
        // place.
        EXPECT_EQ(rawSave("saveData.json.unreadable-1"), text);
        EXPECT_EQ(readSave()["allObjectives"].size(), 110u) << "a first run";
        EXPECT_TRUE(logged("first time played."));
    }

    // With a good copy from an earlier start, that copy is used.
    ObjectiveManager::getInstance().onLevelComplete("level1");
    startSaveData();  // a good read: the good copy now holds level1
    ASSERT_TRUE(Save::saveString("{\"completedLevels\": \"oops\"}", "saveData.json"));
    // Drops the progress held in memory, so level1 can come back only from the copy on disk.
    relaunch();
    startSaveData();
    EXPECT_EQ(ObjectiveManager::getInstance().completedLevels(), (std::vector<std::string>{"level1"}));
    // The recovered progress is also written back to the main file, not just loaded into the
    // model.
    EXPECT_EQ(readSave()["completedLevels"], (nlohmann::json{"level1"}));
    EXPECT_TRUE(logged("using the last good copy"));
}

// A new game resets the file and the model together. The muteMusic and playerName keys are added
// first to show that the file is replaced rather than updated: eight keys would remain otherwise.
TEST_F(CoreTest, NewGameWritesSixKeysAndClearsProgress) {
    startSaveData();
    ObjectiveManager& m = ObjectiveManager::getInstance();
    m.updateObjective("get_trophy", "level1", 1);
    m.onRoomComplete("level1_room1");
    m.onLevelComplete("level1");
    ASSERT_TRUE(Save::saveValue("muteMusic", true, "saveData.json"));
    ASSERT_TRUE(Save::saveValue("playerName", "Ana", "saveData.json"));
    // Returns the data it wrote, which must equal what is then read from disk.
    const nlohmann::json fresh = RootShared::initSaveData(true);
    const nlohmann::json saved = readSave();
    EXPECT_EQ(saved, fresh);
    EXPECT_EQ(saved.size(), 6u);
    EXPECT_EQ(saved["firstVersion"], "1.4.0");
    EXPECT_EQ(saved["defaultLanguage"], "en");
    EXPECT_EQ(m.ongoingSection(), 1);
    EXPECT_TRUE(m.completedRooms().empty());
    EXPECT_EQ(m.getObjective("get_trophy", "level1")->status, 0);
}
