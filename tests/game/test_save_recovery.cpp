// Bad save files made by hand, a full or read-only storage folder and files broken during play: the
// player's completed progress survives wherever a readable copy of it exists.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>

#include "game/core/SystemData.hpp"
#include "game/utils/SafeRead.hpp"
#include "test_core_fixture.hpp"

using namespace game;
using testcore::CoreTest;
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

class SaveRecoveryTest : public CoreTest {
  protected:
    ObjectiveManager& model() { return ObjectiveManager::getInstance(); }
    // A launch: the process starts afresh and reads the storage folder.
    void launch() {
        RootShared::resetShared();
        ObjectiveManager::resetInstance();
        startSaveData();
    }
    // Two chapters' worth of progress, read at one start so that the last good copy holds it.
    json playSomeAndRestart() {
        launch();
        model().updateObjective("get_trophy", "level1", 1);
        model().updateObjective("kiss_mom", "level2", 1);
        model().onRoomComplete("level1_room1");
        model().onLevelComplete("level1");
        launch();
        EXPECT_TRUE(Save::isFileSaved(lastGoodName("saveData.json")));
        return readSave();
    }
    bool done(const std::string& name, const std::string& level) {
        const Objective* o = model().getObjective(name, level);
        return o && o->status == Objective::STATUS_DONE;
    }
    // What the progress model and the file hold of the played progress.
    void expectProgress(bool fromFileToo = true) {
        EXPECT_TRUE(done("get_trophy", "level1"));
        EXPECT_TRUE(done("kiss_mom", "level2"));
        EXPECT_EQ(model().completedLevels(), std::vector<std::string>{"level1"});
        const std::vector<std::string>& rooms = model().completedRooms();
        EXPECT_NE(std::find(rooms.begin(), rooms.end(), "level1_room1"), rooms.end());
        if (!fromFileToo) return;
        const json file = readSave();
        ASSERT_TRUE(file.is_object());
        EXPECT_TRUE(file["completedLevels"].is_array() && file["completedLevels"][0] == "level1");
    }
};

// Bytes as they lie on disk, not through the text encoder.
void writeRaw(const std::string& bytes, const std::string& name = "saveData.json") {
    std::string error;
    ASSERT_TRUE(eng::core::writeFileAtomic(Save::pathOf(name), bytes, &error)) << error;
}

json& recordOf(json& saved, const std::string& name) {
    for (json& r : saved["allObjectives"])
        if (r["name"] == name) return r;
    throw std::logic_error("no record " + name);
}

// A storage folder that takes no writes, for as long as it lives. chmod does not stop root, so a
// file size limit of 0 stands in for it there.
class NoWrites {
  public:
    explicit NoWrites(const fs::path& folder) : _folder(folder) {
        fs::permissions(_folder, fs::perms::owner_read | fs::perms::owner_exec);
        ::getrlimit(RLIMIT_FSIZE, &_limit);
        rlimit none = _limit;
        none.rlim_cur = 0;
        _oldSignal = ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoWrites() {
        ::setrlimit(RLIMIT_FSIZE, &_limit);
        ::signal(SIGXFSZ, _oldSignal);
        fs::permissions(_folder, fs::perms::owner_all);
    }

  private:
    fs::path _folder;
    rlimit _limit{};
    void (*_oldSignal)(int) = nullptr;
};

}  // namespace

TEST_F(SaveRecoveryTest, BadFilesAtStartNeverLoseCompletedProgress) {
    struct Case {
        const char* what;
        std::function<void(SaveRecoveryTest&, json good)> make;  // turns the good file bad
        bool keepGoodCopy;                                       // false: the last good copy is removed first
        const char* message;
        bool progressKept;  // false: a true first run, nothing to keep
    };
    auto file = [](std::string bytes) { return [bytes](SaveRecoveryTest&, json) { writeRaw(bytes); }; };
    auto edited = [](std::function<void(json&)> edit) {
        return [edit](SaveRecoveryTest&, json good) {
            edit(good);
            ASSERT_TRUE(Save::saveString(good.dump(), "saveData.json"));
        };
    };
    auto gone = [](SaveRecoveryTest&, json) { fs::remove(Save::pathOf("saveData.json")); };
    const Case cases[] = {
        {"empty", file(""), true,
         "saveData.json is unreadable (empty), kept as saveData.json.unreadable-1; using the last good copy",
         true},
        {"byte-order mark only", file("\xFF\xFE"), true, "saveData.json is unreadable (empty)", true},
        {"UTF-8 mark only", file("\xEF\xBB\xBF"), true, "saveData.json is unreadable (empty)", true},
        {"missing, with a good copy", gone, true, "saveData.json is missing; using the last good copy", true},
        {"missing, no good copy", gone, false, "first time played.", false},
        {"empty, no good copy", file(""), false,
         "saveData.json is unreadable (empty), kept as saveData.json.unreadable-1; no good copy", false},
        {"a folder in its place",
         [](SaveRecoveryTest&, json) {
             fs::remove(Save::pathOf("saveData.json"));
             fs::create_directories(Save::pathOf("saveData.json") / "inner");
         },
         true, "saveData.json is unreadable (not a file), kept as saveData.json.unreadable-1", true},
        {"not JSON", file("{\"allObjectives\": [{"), true, "saveData.json is unreadable (not valid JSON)",
         true},
        {"keys missing", edited([](json& s) { s.erase("allObjectives"); }), true,
         "(not an object or its keys are missing)", true},
        {"larger than 1 MiB",
         [](SaveRecoveryTest&, json good) {
             good["padding"] = json::array();
             for (int i = 0; i < 300000; ++i) good["padding"].push_back(i);
             writeRaw(good.dump());
         },
         true, "saveData.json is unreadable (larger than 1 MiB)", true},
        {"status as a numeric string", edited([](json& s) { recordOf(s, "get_trophy")["status"] = "1"; }),
         false, "status \"1\" read as 1", true},
        {"status as a float", edited([](json& s) { recordOf(s, "kiss_mom")["status"] = 1.0; }), false,
         "status 1.0 read as 1", true},
        {"status out of the int range",
         edited([](json& s) { recordOf(s, "break_window1")["status"] = 1e10; }), false,
         "\"name\":\"break_window1\",\"status\":10000000000.0}, dropped", true},
        {"status beyond 2^32", edited([](json& s) { recordOf(s, "break_window2")["status"] = 4294967297u; }),
         false, "\"name\":\"break_window2\",\"status\":4294967297}, dropped", true},
        {"a record name as a number", edited([](json& s) { recordOf(s, "break_window3")["name"] = 7; }),
         false, "cannot be read: {\"levelName\":\"level1\",\"name\":7", true},
        {"a record that is not an object", edited([](json& s) { s["allObjectives"].push_back("x"); }), false,
         "cannot be read: \"x\", dropped", true},
        {"a mute flag as a number", edited([](json& s) { s["muteMusic"] = 1; }), false,
         "muteMusic is not a boolean: 1, read as false", true},
        {"a level name as a number", edited([](json& s) { s["completedLevels"].push_back(10); }), false,
         "completedLevels[1] is not a name: 10, dropped", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(Save::folder())) fs::remove_all(e.path());
        const json good = playSomeAndRestart();
        if (!c.keepGoodCopy) fs::remove(Save::pathOf(lastGoodName("saveData.json")));
        c.make(*this, good);
        logs.clear();
        launch();
        EXPECT_TRUE(logged(c.message));
        // Two starts: the second must not copy anything poorer over what the first kept.
        launch();
        if (c.progressKept) {
            expectProgress();
        } else {
            EXPECT_FALSE(done("break_window1", "level1"));
        }
    }
}

TEST_F(SaveRecoveryTest, ABadRoomListIsTakenFromTheGoodCopyAlone) {
    // The list that cannot be read comes from the good copy: objectives and levels still load from the file.
    playSomeAndRestart();
    json saved = readSave();
    saved["completedRooms"] = 3;
    recordOf(saved, "wake_up")["status"] = 1;  // newer than the good copy
    ASSERT_TRUE(Save::saveString(saved.dump(), "saveData.json"));
    launch();
    EXPECT_TRUE(done("wake_up", "level2"));
    expectProgress(false);
    EXPECT_TRUE(logged("saveData.json: completedRooms is not a list: 3, taken from the last good copy"));
    // The good copy still holds the rooms: a file with dropped records never replaces it.
    EXPECT_TRUE(logged("saveData.json.lastgood kept: saveData.json had unreadable records"));
    const json copy = json::parse(Save::readString(lastGoodName("saveData.json")).value());
    EXPECT_EQ(copy["completedRooms"], json{"level1_room1"});
}

TEST_F(SaveRecoveryTest, AnUnreadableGoodCopyIsKeptAsideNotOverwritten) {
    playSomeAndRestart();
    writeRaw("");
    writeRaw("{\"half", lastGoodName("saveData.json"));
    launch();  // nothing readable: a first run
    EXPECT_TRUE(
        logged("saveData.json.lastgood is unreadable (not valid JSON), kept as "
               "saveData.json.lastgood.unreadable-1"));
    launch();  // the fresh file now reads well and becomes the good copy
    EXPECT_EQ(rawSave("saveData.json.lastgood.unreadable-1"), "{\"half");
}

TEST_F(SaveRecoveryTest, AFreshFileNeverReplacesAGoodCopyWithMoreProgress) {
    playSomeAndRestart();
    const std::string before = rawSave(lastGoodName("saveData.json"));
    RootShared::initSaveData(true);  // a new game
    launch();
    EXPECT_TRUE(logged("saveData.json.lastgood kept: it holds more progress than saveData.json"));
    EXPECT_EQ(rawSave(lastGoodName("saveData.json")), before);
    EXPECT_FALSE(done("get_trophy", "level1"));  // the new game is what is played
}

TEST_F(SaveRecoveryTest, AnEmptySystemDataKeepsItsQuality) {
    ASSERT_TRUE(Save::saveString(R"({"graphicQuality":[1]})", SYSTEM_DATA_FILE));
    EXPECT_EQ(readGraphicQuality(), std::vector<int>{1});  // a good read leaves the copy
    writeRaw("\xFF\xFE", SYSTEM_DATA_FILE);
    EXPECT_EQ(readGraphicQuality(), std::vector<int>{1});
    EXPECT_TRUE(logged("systemData.json is unreadable (empty)"));
    EXPECT_EQ(rawSave(SYSTEM_DATA_FILE), R"({"graphicQuality":[1]})");
}

TEST_F(SaveRecoveryTest, AStorageFolderThatTakesNoWritesDuringPlay) {
    launch();
    {
        NoWrites readOnly(Save::folder());
        EXPECT_NO_THROW(model().updateObjective("get_trophy", "level1", 1));
        EXPECT_NO_THROW(model().onRoomComplete("level1_room1"));
        EXPECT_NO_THROW(model().onLevelComplete("level1"));
        EXPECT_TRUE(Save::saveValue("muteMusic", true, "saveData.json") == false);
    }
    EXPECT_TRUE(logged("SAVE ::: write failed: saveData.json"));
    EXPECT_TRUE(readSave()["completedLevels"].empty());  // nothing landed
    // The game went on from memory; the next write carries everything since.
    model().updateObjective("kiss_mom", "level2", 1);
    const json file = readSave();
    EXPECT_EQ(file["completedLevels"], json{"level1"});
    EXPECT_EQ(file["completedRooms"], json{"level1_room1"});
    EXPECT_EQ(file["muteMusic"], true);
    launch();
    expectProgress();
}

TEST_F(SaveRecoveryTest, AFileBrokenDuringPlayIsRebuiltFromMemoryAndTheGoodCopy) {
    playSomeAndRestart();
    model().onRoomComplete("level1_room2");
    ASSERT_TRUE(Save::saveValue("muteSounds", true, "saveData.json"));
    writeRaw("garbage");
    model().updateObjective("wake_up", "level2", 1);
    EXPECT_TRUE(logged("saveData.json is unreadable (not valid JSON), rebuilt from the last good copy"));
    EXPECT_EQ(rawSave("saveData.json.unreadable-1"), "garbage");
    launch();
    expectProgress(false);
    EXPECT_TRUE(done("wake_up", "level2"));
    EXPECT_EQ(model().completedRooms(), (std::vector<std::string>{"level1_room1", "level1_room2"}));
    EXPECT_EQ(readSave()["firstVersion"], Util::appVersion());  // the other keys came from the copy
}

TEST_F(SaveRecoveryTest, NumbersOutOfRangeReadAsNothing) {
    struct Case {
        json value;
        std::optional<int> read;
    };
    const Case cases[] = {
        {1, 1},
        {0, 0},
        {2, std::nullopt},
        {-1, std::nullopt},
        {"1", 1},
        {1.0, 1},
        {1.5, std::nullopt},
        {1e10, std::nullopt},
        {-1e300, std::nullopt},
        {4294967297u, std::nullopt},
        {"1e10", std::nullopt},
        {" 1", std::nullopt},
        {"", std::nullopt},
        {true, std::nullopt},
        {nullptr, std::nullopt},
        {json::array({1}), std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(readWholeNumber(c.value, 0, 1), c.read) << c.value.dump();
}
