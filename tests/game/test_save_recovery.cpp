// Bad save files made by hand, a full or read-only storage folder and files broken during play: the
// player's completed progress survives wherever a readable copy of it exists.
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <functional>
#include <sstream>

#include "game/core/SystemData.hpp"
#include "game/utils/SafeRead.hpp"
#include "test_core_fixture.hpp"

using namespace game;
using testcore::CoreTest;
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Plays progress through ObjectiveManager, restarts on the same storage folder and checks what
// came back. A test usually calls playSomeAndRestart, damages the files, calls launch and ends
// with expectProgress.
class SaveRecoveryTest : public CoreTest {
  protected:
    ObjectiveManager& model() { return ObjectiveManager::getInstance(); }
    // A launch: the process starts afresh and reads the storage folder.
    void launch() {
        // The order counts: startSaveData has to load the files into a state that was reset
        // before, or progress still in memory could hide a file that was not read.
        relaunch();
        startSaveData();
    }
    // Two chapters' worth of progress, read at one start so that the last good copy holds it.
    json playSomeAndRestart() {
        // The first launch makes a fresh save, the calls put progress into it and the second
        // launch reads it. It is that start, not the writes during play, that renews the last good
        // copy.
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
        // An objective is looked up by name and level together. One that the model does not know
        // gives a null pointer and counts as not done.
        const Objective* o = model().getObjective(name, level);
        return o && o->status == Objective::STATUS_DONE;
    }
    // What the progress model and the file hold of the played progress.
    void expectProgress(bool fromFileToo = true) {
        EXPECT_TRUE(done("get_trophy", "level1"));
        EXPECT_TRUE(done("kiss_mom", "level2"));
        EXPECT_EQ(model().completedLevels(), std::vector<std::string>{"level1"});
        const std::vector<std::string>& rooms = model().completedRooms();
        // Rooms are searched for and not compared as a whole list, because some tests that call
        // this have more of them, such as level1_room2 or level2_room3.
        EXPECT_NE(std::find(rooms.begin(), rooms.end(), "level1_room1"), rooms.end());
        if (!fromFileToo) return;
        const json file = readSave();
        ASSERT_TRUE(file.is_object());
        EXPECT_TRUE(file["completedLevels"].is_array() && file["completedLevels"][0] == "level1");
    }
};

// Bytes as they lie on disk, not through the text encoder.
void writeRaw(const std::string& bytes, const std::string& name = "saveData.json") {
    // A failed ASSERT in a helper returns from the helper alone; the test that called it goes on,
    // already marked as failed.
    std::string error;
    ASSERT_TRUE(eng::core::writeFileAtomic(Save::pathOf(name), bytes, &error)) << error;
}

// Returns a reference into the caller's JSON, so an assignment to it changes that JSON. It must
// not be kept while records are added to the list. The search goes by name alone and takes the
// first match.
json& recordOf(json& saved, const std::string& name) {
    for (json& r : saved["allObjectives"])
        if (r["name"] == name) return r;
    // A misspelt name stops the test here; otherwise it would go on with a file that was never
    // damaged.
    throw std::logic_error("no record " + name);
}

// A storage folder that takes no writes, for as long as it lives. chmod does not stop root, so a
// file size limit of 0 stands in for it there.
class NoWrites {
  public:
    // The size limit and the signal action hold for the whole process, so a file written anywhere
    // else while the object lives is hit as well. Its scope should stay short.
    explicit NoWrites(const fs::path& folder) : _folder(folder) {
        fs::permissions(_folder, fs::perms::owner_read | fs::perms::owner_exec);
        ::getrlimit(RLIMIT_FSIZE, &_limit);
        rlimit none = _limit;
        // Only the soft limit drops. The hard one stays, so that the destructor may raise the soft
        // limit again without privileges.
        none.rlim_cur = 0;
        // A write over the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write fails with an error instead, which the save code can report.
        // This has to come before the limit is set.
        _oldSignal = ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoWrites() {
        ::setrlimit(RLIMIT_FSIZE, &_limit);
        ::signal(SIGXFSZ, _oldSignal);
        // Gives the owner full rights instead of the mode found at the start, so the class suits
        // only a folder that had them.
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
    // The parameter is gone by the time a row runs, so the inner function holds its own copy of
    // the bytes.
    auto file = [](std::string bytes) { return [bytes](SaveRecoveryTest&, json) { writeRaw(bytes); }; };
    // Changes one place in a good file. The JSON arrives by value, so the edit does not reach
    // other rows, and saveString writes it in the usual encoding, so that the edit is the one
    // thing wrong with it.
    auto edited = [](std::function<void(json&)> edit) {
        return [edit](SaveRecoveryTest&, json good) {
            edit(good);
            ASSERT_TRUE(Save::saveString(good.dump(), "saveData.json"));
        };
    };
    auto gone = [](SaveRecoveryTest&, json) { fs::remove(Save::pathOf("saveData.json")); };
    // The message is a part of the expected log line. Rows that damage a single value remove the
    // good copy first, so the progress they keep can only come from the file: a clear value is
    // converted, as "1" to 1, and a bad one costs no more than itself.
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
             // The file has to go before a folder can take its name. The inner folder makes it
             // non-empty, which a plain remove would refuse; that is why the loop below clears up
             // with remove_all.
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
             // The numbers 0 to 299999 take 1688890 digits and 299999 commas, nearly 2 million
             // bytes, which is well above the 1048576 of 1 MiB.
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
        // Drops the lines of the preparation, which has launches of its own, so that the message
        // must come from the start on the damaged file.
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
    // A number where a list belongs spoils this key alone. The remaining keys are still good and
    // must not be given up for the older copy.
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
    // Braces around one string make a JSON list with one element, not a plain string.
    EXPECT_EQ(copy["completedRooms"], json{"level1_room1"});
}

TEST_F(SaveRecoveryTest, AnUnreadableGoodCopyIsKeptAsideNotOverwritten) {
    playSomeAndRestart();
    writeRaw("");
    // With the save empty and the copy cut short, neither file can be read. Both have to be kept,
    // since a person might still get something out of them.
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
    // The copy holds two done objectives, a room and a level, the new game none of these. The copy
    // therefore stays as it was, byte for byte in its text, but is not mixed into the new game,
    // which reads well by itself.
    EXPECT_EQ(rawSave(lastGoodName("saveData.json")), before);
    EXPECT_FALSE(done("get_trophy", "level1"));  // the new game is what is played
}

TEST_F(SaveRecoveryTest, AnEmptySystemDataKeepsItsQuality) {
    ASSERT_TRUE(Save::saveString(R"({"graphicQuality":[1]})", SYSTEM_DATA_FILE));
    EXPECT_EQ(readGraphicQuality(), std::vector<int>{1});  // a good read leaves the copy
    // These two bytes are only the mark, so the file has a size above zero and still holds no
    // text. It must count as unreadable, not as a file whose key is missing.
    writeRaw("\xFF\xFE", SYSTEM_DATA_FILE);
    EXPECT_EQ(readGraphicQuality(), std::vector<int>{1});
    EXPECT_TRUE(logged("systemData.json is unreadable (empty)"));
    EXPECT_EQ(rawSave(SYSTEM_DATA_FILE), R"({"graphicQuality":[1]})");
}

TEST_F(SaveRecoveryTest, AStorageFolderThatTakesNoWritesDuringPlay) {
    launch();
    {
        // The folder takes writes again at the closing brace. The calls inside must change the
        // model although their saves fail.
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
    // saveValue returned false for this key, yet the value was not forgotten: the write caused by
    // kiss_mom brings it to disk together with the level and the room.
    EXPECT_EQ(file["muteMusic"], true);
    launch();
    expectProgress();
}

TEST_F(SaveRecoveryTest, AFileBrokenDuringPlayIsRebuiltFromMemoryAndTheGoodCopy) {
    playSomeAndRestart();
    model().onRoomComplete("level1_room2");
    ASSERT_TRUE(Save::saveValue("muteSounds", true, "saveData.json"));
    writeRaw("garbage");
    // This save finds the garbage and has to rebuild the file from two sources. The room
    // level1_room2 was completed after the last start, so the copy lacks it and memory must supply
    // it; firstVersion comes from the copy.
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
    // Both bounds, 0 and 1, are allowed values. A string must be a whole number from its first
    // character to its last, so " 1" and "1e10" give nothing, and true is not taken for 1. The
    // range has to be checked before any conversion to int, since 1e10 does not fit and 4294967297
    // would wrap to 1.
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

namespace {

// A list nested `levels` deep: [[[...]]].
std::string nested(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// The JSON text of `value` with the string "DEEP" in it replaced by raw text.
std::string withRaw(const json& value, const std::string& raw) {
    // The nested list is put in as text because json::dump calls itself for each level, and 100000
    // levels could use up the stack. The marker with its quotes is 6 characters long.
    std::string text = value.dump();
    const std::size_t at = text.find("\"DEEP\"");
    return text.replace(at, 6, raw);
}

}  // namespace

TEST_F(SaveRecoveryTest, DeepValuesNeverCrashNorLoseTheGoodCopy) {
    playSomeAndRestart();
    ASSERT_TRUE(Save::saveString(R"({"graphicQuality":[1]})", SYSTEM_DATA_FILE));
    readGraphicQuality();  // a good copy of the quality too
    const std::string goodSave = rawSave(), goodCopy = rawSave(lastGoodName("saveData.json"));
    struct Where {
        const char* file;
        std::function<void(json&)> place;  // puts "DEEP" where the nested list goes
    };
    // The places cover keys that are read, elements inside lists and keys that are merely carried
    // along. Depth matters for the last kind too, since it is written out again with the rest.
    const Where places[] = {
        {"saveData.json", [](json& s) { s["muteSounds"] = "DEEP"; }},
        {"saveData.json", [](json& s) { s["hasVoted"] = "DEEP"; }},
        {"saveData.json", [](json& s) { s["allObjectives"][0] = "DEEP"; }},
        {"saveData.json", [](json& s) { s["completedRooms"][0] = "DEEP"; }},
        {"saveData.json", [](json& s) { s["fromAnotherVersion"] = "DEEP"; }},
        {SYSTEM_DATA_FILE, [](json& s) { s["graphicQuality"] = "DEEP"; }},
        {SYSTEM_DATA_FILE, [](json& s) { s["fromAnotherVersion"] = "DEEP"; }},
    };
    for (const std::size_t levels : {std::size_t{8}, std::size_t{40}, std::size_t{100000}}) {
        // The 2 stands for the outer object and the list around an element such as
        // allObjectives[0]. A value directly under a key has one level less around it, so sizes
        // right at the limit would not suit all places.
        const bool tooDeep = levels + 2 > Save::MAX_JSON_DEPTH;
        for (const Where& w : places) {
            const bool save = std::string(w.file) == "saveData.json";
            json value = save ? json::parse(goodSave) : json{{"graphicQuality", {1}}};
            w.place(value);
            const std::string text = withRaw(value, nested(levels));
            SCOPED_TRACE(std::string(w.file) + " " + text.substr(0, 60) + " " + std::to_string(levels));

            // The readers alone: a value, or none when too deep; never a crash.
            const json raw = json::parse(text);
            std::vector<std::string> notes;
            const std::optional<json> read =
                save ? RootShared::readSaveData(raw, notes) : readSystemData(raw, notes);
            EXPECT_EQ(read.has_value(), !tooDeep);

            // A start with the file on disk: kept aside when too deep, and the progress stays.
            writeRaw(goodSave);
            writeRaw(goodCopy, lastGoodName("saveData.json"));
            writeRaw(R"({"graphicQuality":[1]})", SYSTEM_DATA_FILE);
            // Has to come last: it overwrites one of the three good files written just before, and
            // every round thus starts with exactly one damaged file.
            writeRaw(text, w.file);
            logs.clear();
            launch();
            EXPECT_EQ(readGraphicQuality(), std::vector<int>{1});
            expectProgress();
            EXPECT_EQ(logged(std::string(w.file) + " is unreadable (nested too deep)"), tooDeep);
            // The files kept aside are removed after each round, so they do not pile up over the
            // 21 rounds.
            for (const auto& e : fs::directory_iterator(Save::folder()))
                if (e.path().filename().string().find(".unreadable-") != std::string::npos)
                    fs::remove(e.path());
        }
    }
}

// Runs `body` in a child process inside a new user namespace, where root's override of file modes
// does not reach the storage folder; returns the child's log lines. False when the system has no
// user namespaces.
bool inUserNamespace(const std::function<void()>& body, std::vector<std::string>& lines) {
    int out[2];
    if (::pipe(out) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        // The exit code 77 tells the parent that the system refused the namespace. _exit leaves at
        // once, without running the exit handlers or flushing the output buffers that the child
        // inherited from the test program.
        if (::unshare(CLONE_NEWUSER) != 0) ::_exit(77);
        std::string text;
        // The child has its own memory after the fork, so this changes the log sink there and not
        // in the parent.
        eng::core::setLogSink([&text](std::string_view line) { text.append(line).append("\n"); });
        body();
        (void)!::write(out[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    // The pipe is emptied before the wait. The other way round, a child with more log text than
    // the pipe holds would block in its write while the parent waits for it to end.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 77) return false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return WEXITSTATUS(status) == 0;
}

TEST_F(SaveRecoveryTest, AFileThatCannotBeOpenedIsUnreadableNotMissing) {
    playSomeAndRestart();
    ASSERT_TRUE(Save::saveString(R"({"graphicQuality":[1]})", SYSTEM_DATA_FILE));
    readGraphicQuality();
    const std::string saveBytes = *eng::core::readFile(Save::pathOf("saveData.json"));
    const std::string qualityBytes = *eng::core::readFile(Save::pathOf(SYSTEM_DATA_FILE));
    struct Case {
        const char* what;
        bool goodCopies;    // the last good copies are there and readable
        bool folderWrites;  // the storage folder takes new names
        std::vector<std::string> expected;
    };
    // The row with good copies must stay first: the loop deletes the copies for the later rows and
    // does not put the originals back.
    const Case cases[] = {
        {"with good copies",
         true,
         true,
         {"saveData.json is unreadable (cannot be opened), kept as saveData.json.unreadable-1; using the "
          "last "
          "good copy",
          "systemData.json is unreadable (cannot be opened), kept as systemData.json.unreadable-1", "done"}},
        {"without good copies",
         false,
         true,
         {"saveData.json is unreadable (cannot be opened), kept as saveData.json.unreadable-1; no good copy",
          "first time played."}},
        {"in a folder that takes no new names",
         false,
         false,
         {"saveData.json is unreadable (cannot be opened), could not be moved aside",
          "saveData.json is left as it is, nothing written over it",
          "systemData.json is left as it is, nothing written over it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(Save::folder()))
            if (e.path().filename().string().find(".unreadable-") != std::string::npos) fs::remove(e.path());
        writeRaw(saveBytes);
        writeRaw(qualityBytes, SYSTEM_DATA_FILE);
        // Without any mode bits the files exist but cannot be opened by a process that those bits
        // bind, as the child is in its namespace.
        for (const char* name : {"saveData.json", SYSTEM_DATA_FILE})
            fs::permissions(Save::pathOf(name), fs::perms::none);
        if (!c.goodCopies) {
            fs::remove(Save::pathOf(lastGoodName("saveData.json")));
            fs::remove(Save::pathOf(lastGoodName(SYSTEM_DATA_FILE)));
        }
        // Comes after the other preparations, because files can no longer be written, replaced or
        // removed in the folder from here on.
        if (!c.folderWrites) fs::permissions(Save::folder(), fs::perms::owner_read | fs::perms::owner_exec);
        std::vector<std::string> lines;
        const bool ran = inUserNamespace(
            [this] {
                launch();
                readGraphicQuality();
                model().updateObjective("wake_up", "level2", 1);  // a write during play
                // A failed EXPECT in the child would not reach the parent's result, so the child
                // reports by a log line. The first row expects it.
                if (done("get_trophy", "level1")) eng::core::log("done");
            },
            lines);
        // The rights come back before the test can skip or fail, so that the folder can be cleared
        // afterwards.
        fs::permissions(Save::folder(), fs::perms::owner_all);
        if (!ran && lines.empty()) GTEST_SKIP() << "no user namespaces here";
        logs = lines;
        for (const std::string& line : c.expected) EXPECT_TRUE(logged(line)) << line;
        // The player's own files are never written over: kept aside or left as they were.
        const std::string aside = c.folderWrites ? ".unreadable-1" : "";
        EXPECT_EQ(eng::core::readFile(Save::pathOf("saveData.json" + aside)), saveBytes);
        EXPECT_EQ(eng::core::readFile(Save::pathOf(SYSTEM_DATA_FILE + aside)), qualityBytes);
        fs::permissions(Save::pathOf("saveData.json" + aside),
                        fs::perms::owner_read | fs::perms::owner_write);
        fs::permissions(Save::pathOf(SYSTEM_DATA_FILE + aside),
                        fs::perms::owner_read | fs::perms::owner_write);
        if (!c.folderWrites) continue;
        // What the start put in place reads: the good copy, or a new game.
        launch();
        // The trophy returns only where a good copy was there to replace the closed file. The
        // objective wake_up is done in both rows, because the child's write during play reached
        // the file that the start had put in place.
        EXPECT_EQ(done("get_trophy", "level1"), c.goodCopies);
        EXPECT_TRUE(done("wake_up", "level2"));
    }
}

TEST_F(SaveRecoveryTest, WhatCannotBeReadIsTakenFromTheGoodCopy) {
    const json good = playSomeAndRestart();
    const std::string goodCopy = rawSave(lastGoodName("saveData.json"));
    struct Case {
        const char* what;
        std::function<std::string(json)> make;  // the damaged file's text, from the good one
        const char* message;
    };
    auto status = [](json value) {
        return [value](json s) {
            recordOf(s, "get_trophy")["status"] = value;
            return s.dump();
        };
    };
    // Works on the text, since a json object cannot hold the same key twice. A pattern that is not
    // found throws, so a row cannot pass on an undamaged file.
    auto replaced = [](std::string from, std::string to) {
        return [from, to](json s) {
            std::string text = s.dump();
            const std::size_t at = text.find(from);
            if (at == std::string::npos) throw std::logic_error("no " + from);
            return text.replace(at, from.size(), to);
        };
    };
    // Matches the compact output of dump, where keys are sorted: levelName, name, status. Indented
    // text would not contain it.
    const std::string trophy = R"("name":"get_trophy","status":1)";
    const char* taken = "allObjectives: get_trophy of level1, taken from the last good copy";
    // Several rows would lose progress without any error in a plain reading: 4294967297 cut to 32
    // bits is 1 by chance, but a second status of 0 or a second, empty completedLevels would win
    // over the first, because the parser keeps the last value.
    const Case cases[] = {
        {"status 2", status(2), taken},
        {"status -1", status(-1), taken},
        {"status 2^32 + 1", status(4294967297u), taken},
        {"status 1e10", status(1e10), taken},
        {"status \"yes\"", status("yes"), taken},
        {"a record's key name damaged", replaced(trophy, R"("name":"get_trophy","stbtus":1)"), taken},
        {"a record's name key damaged", replaced(trophy, R"("nbme":"get_trophy","status":1)"), taken},
        {"a record giving its status twice", replaced(trophy, trophy + R"(,"status":0)"), taken},
        {"completedLevels given twice",
         replaced(R"("completedLevels":["level1"])", R"("completedLevels":["level1"],"completedLevels":[])"),
         "completedLevels is given twice, taken from the last good copy"},
        {"a key name damaged", replaced(R"("completedLevels")", R"("completedLevelz")"),
         "completedLevels is missing beside an unknown key, taken from the last good copy"},
        {"a level that is not a name", replaced(R"(["level1"])", "[7]"),
         "completedLevels: level1, taken from the last good copy"},
        {"a room that is not a name", replaced(R"(["level1_room1"])", "[{}]"),
         "completedRooms: level1_room1, taken from the last good copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json file = good;
        recordOf(file, "wake_up")["status"] = 1;  // newer than the good copy: the file's own stays
        writeRaw(c.make(file));
        writeRaw(goodCopy, lastGoodName("saveData.json"));
        logs.clear();
        launch();
        EXPECT_TRUE(logged(c.message));
        expectProgress(false);
        EXPECT_TRUE(done("wake_up", "level2"));
        // A file that needed the copy's help must not replace it, even though it holds the newer
        // wake_up. Otherwise the next damage would find a poorer copy.
        EXPECT_EQ(rawSave(lastGoodName("saveData.json")), goodCopy);
        EXPECT_EQ(readSave()["firstVersion"], Util::appVersion());  // no migration of a mended file
    }

    // Without a good copy the refused record is dropped, and a key given twice keeps JSON's last value.
    fs::remove(Save::pathOf(lastGoodName("saveData.json")));
    // Here the empty list comes first, so keeping the last value gives level1. With the order used
    // in the table the level would be lost, as there is no copy to take it from.
    writeRaw(replaced(R"("completedLevels":["level1"])",
                      R"("completedLevels":[],"completedLevels":["level1"])")(good));
    launch();
    EXPECT_TRUE(logged("completedLevels is given twice, the last one read"));
    EXPECT_EQ(model().completedLevels(), std::vector<std::string>{"level1"});
}

TEST_F(SaveRecoveryTest, ADamagedQualityKeyKeepsTheGoodCopy) {
    ASSERT_TRUE(Save::saveString(R"({"graphicQuality":[1]})", SYSTEM_DATA_FILE));
    EXPECT_EQ(readGraphicQuality(), std::vector<int>{1});
    for (const char* damaged :
         {R"({"graphicQuelity":[1]})", R"({"graphicQuality":[1],"graphicQuality":[1,2]})",
          R"({"graphicQuality":[1,"x"]})", R"({"graphicQuality":{}})"}) {
        SCOPED_TRACE(damaged);
        writeRaw(damaged, SYSTEM_DATA_FILE);
        logs.clear();
        EXPECT_EQ(readGraphicQuality(), std::vector<int>{1});
        // The value alone proves little: a missing key also reads as [1] when there is no copy.
        // The log line shows where the value came from.
        EXPECT_TRUE(logged("taken from the last good copy"));
        EXPECT_EQ(rawSave(lastGoodName(SYSTEM_DATA_FILE)), R"({"graphicQuality":[1]})");
    }
}

TEST_F(SaveRecoveryTest, ASaveOfAnEarlierBuildReadsAsBefore) {
    // Bytes as an earlier build wrote them: UTF-16 LE with a mark, pretty-printed by a one-key write.
    const std::string old = R"({
    "allObjectives": [
        {"levelName": "level1", "name": "get_trophy", "status": 1},
        {"levelName": "level2", "name": "kiss_mom", "status": "1"},
        {"levelName": "level2", "name": "wake_up", "status": 0}
    ],
    "completedLevels": ["level1"],
    "completedRooms": ["level1_room1", "level2_room3"],
    "defaultLanguage": "ru",
    "firstVersion": "1.4.0",
    "hasVoted": "true",
    "muteMusic": true,
    "muteSounds": false,
    "playerName": "Ana"
})";
    writeRaw(eng::core::encodeUtf16Text(old));
    std::vector<std::string> notes;
    const std::optional<json> read = RootShared::readSaveData(json::parse(old), notes);
    ASSERT_TRUE(read);
    json expected = json::parse(old);
    // These two are the only differences from the old text: the string "1" becomes the number 1
    // and the string "true" a boolean. Keys such as playerName come through unchanged.
    recordOf(expected, "kiss_mom")["status"] = 1;
    expected["hasVoted"] = true;
    EXPECT_EQ(*read, expected);
    // Only the converted status leaves a note; the hasVoted string is converted without one.
    EXPECT_EQ(notes, std::vector<std::string>{"allObjectives[1] status \"1\" read as 1"});
    launch();
    expectProgress();
    EXPECT_FALSE(done("wake_up", "level2"));
    EXPECT_EQ(model().completedRooms(), (std::vector<std::string>{"level1_room1", "level2_room3"}));
    EXPECT_EQ(RootShared::defaultLanguage(), "ru");
    EXPECT_TRUE(RootShared::hasVoted());
    EXPECT_FALSE(logged("taken from the last good copy"));
}
