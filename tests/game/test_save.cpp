/*
 * Exercises the save layer on real files in the storage folder: Save writes encoded text or raw
 * bytes and rewrites single keys, readJsonKeepingGood reads a file back through a reader function
 * that may refuse it, and readGraphicQuality gives the scales held in systemData.json. A good read
 * leaves a last good copy; a refused file is moved aside and that copy, if there is one, takes its
 * place. Results are checked through file contents and the log lines that CoreTest collects. The
 * last test forks a child that writes without pause and kills it, to show that a reader still
 * finds a whole file.
 */
#include <signal.h>
#include <sys/wait.h>

#include <random>

#include "game/core/SystemData.hpp"
#include "game/utils/SafeRead.hpp"
#include "test_core_fixture.hpp"

using namespace game;
using testcore::CoreTest;
namespace fs = std::filesystem;

TEST_F(CoreTest, SaveTextIsUtf16LittleEndianWithAMark) {
    ASSERT_TRUE(Save::saveString("{\"a\":\"Привет\"}", "saveData.json"));
    const std::string bytes = eng::core::readFile(Save::pathOf("saveData.json")).value();
    // The mark FF FE is followed by the brace as 7B 00, low byte first. The length 4 has to be
    // given, since a string built from the bare literal would stop at the zero byte and hold three
    // bytes.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE{\x00", 4));
    EXPECT_EQ(Save::readString("saveData.json"), "{\"a\":\"Привет\"}");
    EXPECT_TRUE(Save::isFileSaved("saveData.json"));

    // A missing file gives no value at all, which is different from an empty text, and leaves a
    // line in the log.
    EXPECT_FALSE(Save::readString("nothing.json"));
    EXPECT_TRUE(logged("SAVE ::: save data not found: nothing.json"));
    EXPECT_FALSE(Save::isFileSaved("nothing.json"));
}

TEST_F(CoreTest, SaveValueRewritesOneKeyPrettyAndKeepsTheRest) {
    ASSERT_TRUE(
        Save::saveString(R"({"graphicQuality":[1,2],"fromAFutureVersion":{"x":1}})", "systemData.json"));
    // The braces make a JSON list of one number, [1]. The other key has to come through the
    // rewrite, so saveValue must start from the file's content and not from a fixed set of keys.
    ASSERT_TRUE(Save::saveValue("graphicQuality", {1}, "systemData.json"));
    const std::string text = rawSave("systemData.json");
    EXPECT_EQ(nlohmann::json::parse(text),
              (nlohmann::json{{"graphicQuality", {1}}, {"fromAFutureVersion", {{"x", 1}}}}));
    EXPECT_NE(text.find("\n    \"graphicQuality\": ["), std::string::npos) << text;  // indent of 4
}

TEST_F(CoreTest, SaveValueFailsOnMissingEmptyOrBrokenFiles) {
    struct Case {
        const char* content;  // none: no file
        const char* error;
    };
    // An empty file gives the same message as a missing one, while text that is not JSON and JSON
    // that is not an object each name their own reason.
    const Case cases[] = {
        {nullptr, "SAVE ::: File not found:systemData.json"},
        {"", "SAVE ::: File not found:systemData.json"},
        {"{not json", "SAVE ::: systemData.json is unreadable (not valid JSON), not written"},
        {"[1, 2]", "SAVE ::: systemData.json is unreadable (not a JSON object), not written"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(no file)");
        // Each round starts without the file and the log lines of the round before; otherwise the
        // second row could pass on the message of the first, which is the same.
        fs::remove(Save::pathOf("systemData.json"));
        logs.clear();
        if (c.content) {
            ASSERT_TRUE(Save::saveString(c.content, "systemData.json"));
        }
        EXPECT_FALSE(Save::saveValue("graphicQuality", {1}, "systemData.json"));  // never a throw
        EXPECT_TRUE(logged(c.error));
        // Nothing written: the file is as it was.
        EXPECT_EQ(Save::isFileSaved("systemData.json"), c.content != nullptr);
        if (c.content) {
            EXPECT_EQ(rawSave("systemData.json"), c.content);
        }
    }
}

TEST_F(CoreTest, WritesIntoCapturesMakeTheFolder) {
    ASSERT_FALSE(fs::exists(Save::folder() / "captures"));
    // The length 5 keeps the zero byte at the end. saveFile must store the bytes unchanged,
    // without the text encoding that saveString applies.
    ASSERT_TRUE(Save::saveFile(std::string("\x89PNG\0", 5), "captures/level1_capture.png"));
    ASSERT_TRUE(Save::saveString("x", "captures/more/note.txt"));
    EXPECT_EQ(eng::core::readFile(Save::pathOf("captures/level1_capture.png")), std::string("\x89PNG\0", 5));
    EXPECT_TRUE(Save::isFileSaved("captures/more/note.txt"));
}

TEST_F(CoreTest, WriteFailureIsReportedAndLeavesTheOldFile) {
    ASSERT_TRUE(Save::saveString("{\"old\":1}", "saveData.json"));
    fs::create_directories(Save::pathOf("saveData.json.d"));
    // A folder where the file should be cannot be replaced.
    EXPECT_FALSE(Save::saveString("{}", "saveData.json.d"));
    EXPECT_TRUE(logged("SAVE ::: write failed: saveData.json.d"));
    EXPECT_EQ(rawSave("saveData.json"), "{\"old\":1}");
}

TEST_F(CoreTest, UnreadableFilesAreKeptAsideAndTheLastGoodCopyUsed) {
    JsonReader valid = [](const nlohmann::json& v, std::vector<std::string>&,
                          const ReadContext&) -> std::optional<nlohmann::json> {
        // The reader decides what counts as usable: returning no value refuses the file even if it
        // is valid JSON, as happens below with {"other":2}.
        if (v.is_object() && v.contains("k")) return v;
        return std::nullopt;
    };
    // A good read leaves a last good copy.
    ASSERT_TRUE(Save::saveString(R"({"k":1})", "systemData.json"));
    EXPECT_EQ(readJsonKeepingGood("systemData.json", valid).outcome, ReadOutcome::Good);
    EXPECT_TRUE(Save::isFileSaved(lastGoodName("systemData.json")));

    // Broken text: kept aside, the good copy is put back in its place.
    ASSERT_TRUE(Save::saveString(R"({"k":)", "systemData.json"));
    JsonRead r = readJsonKeepingGood("systemData.json", valid);
    EXPECT_EQ(r.outcome, ReadOutcome::Recovered);
    EXPECT_EQ(r.value, (nlohmann::json{{"k", 1}}));
    EXPECT_EQ(rawSave("systemData.json"), R"({"k":1})");
    EXPECT_EQ(rawSave("systemData.json.unreadable-1"), R"({"k":)");
    EXPECT_TRUE(logged("kept as systemData.json.unreadable-1; using the last good copy"));

    // Wrong types and no good copy: kept aside under the next free name, a first run.
    fs::remove(Save::pathOf(lastGoodName("systemData.json")));
    ASSERT_TRUE(Save::saveString(R"({"other":2})", "systemData.json"));
    r = readJsonKeepingGood("systemData.json", valid);
    EXPECT_EQ(r.outcome, ReadOutcome::Lost);
    // Nothing is written in place of a lost file, which is why the next read reports Missing and
    // not Lost.
    EXPECT_FALSE(Save::isFileSaved("systemData.json"));
    EXPECT_EQ(rawSave("systemData.json.unreadable-2"), R"({"other":2})");
    EXPECT_TRUE(logged("no good copy, starting as a first run"));

    EXPECT_EQ(readJsonKeepingGood("systemData.json", valid).outcome, ReadOutcome::Missing);
}

TEST_F(CoreTest, GraphicQualityOfSystemData) {
    struct Case {
        const char* content;  // none: no file
        std::vector<int> scales;
        const char* fileAfter;  // none: as before
    };
    // An empty or missing list reads as [1], a list without one usable entry as the default [1,
    // 2], and a mixed list keeps its usable entries, so [2, 3, -1] gives [2]. The file is written
    // only when it was absent or not valid JSON.
    const Case cases[] = {
        {nullptr, {1, 2}, "{\"graphicQuality\":[1,2]}"},  // first start: written compact
        {"{\"graphicQuality\":[1]}", {1}, nullptr},
        {"{\"graphicQuality\":[]}", {1}, nullptr},                       // an empty list reads as [1]
        {"{\"other\":true}", {1}, nullptr},                              // so does a missing key
        {"{\"graphicQuality\":", {1, 2}, "{\"graphicQuality\":[1,2]}"},  // unreadable, no good copy
        {"{\"graphicQuality\":\"high\"}", {1, 2}, nullptr},              // wrong type: the default
        {"{\"graphicQuality\":[1000]}", {1, 2}, nullptr},                // no shipped scale: the default
        {"{\"graphicQuality\":[4294967297]}", {1, 2}, nullptr},          // would wrap to 1 as an int
        {"{\"graphicQuality\":[2, 3, -1]}", {2}, nullptr},
        {"{\"graphicQuality\":[\"1\", 2.0]}", {1, 2}, nullptr},  // converts without doubt
        {"{\"graphicQuality\":[1.5, true, null]}", {1, 2}, nullptr},
    };
    for (const Case& c : cases) {
        // Clears the last good copies and the files kept aside too. A copy left by an earlier row
        // would be used for the unreadable row, which expects the default.
        for (const auto& e : fs::directory_iterator(Save::folder())) fs::remove(e.path());
        if (c.content) {
            ASSERT_TRUE(Save::saveString(c.content, "systemData.json"));
        }
        EXPECT_EQ(readGraphicQuality(), c.scales) << (c.content ? c.content : "(no file)");
        EXPECT_EQ(rawSave("systemData.json"), c.fileAfter ? c.fileAfter : c.content);
    }
    saveGraphicQuality({1});
    EXPECT_EQ(nlohmann::json::parse(rawSave("systemData.json")), (nlohmann::json{{"graphicQuality", {1}}}));
}

TEST_F(CoreTest, StaleTemporariesOfAKilledWriterGo) {
    ASSERT_TRUE(Save::saveString("{\"k\":1}", "systemData.json"));
    ASSERT_TRUE(eng::core::writeFileAtomic(Save::pathOf(".systemData.json.Ab12Cd"), "half"));
    // The temporaries here are a dot, the target's name and an ending of six letters or digits.
    // The ending keep-me has seven characters and a hyphen, so this file does not match and stays.
    ASSERT_TRUE(eng::core::writeFileAtomic(Save::pathOf(".systemData.json.keep-me"), "not ours"));
    ASSERT_TRUE(eng::core::writeFileAtomic(Save::pathOf(".systemData.json.lastgood.Ef34Gh"), "half"));
    readJsonKeepingGood("systemData.json", readSystemData);
    EXPECT_FALSE(fs::exists(Save::pathOf(".systemData.json.Ab12Cd")));
    EXPECT_FALSE(fs::exists(Save::pathOf(".systemData.json.lastgood.Ef34Gh")));
    EXPECT_TRUE(fs::exists(Save::pathOf(".systemData.json.keep-me")));
    // A chapter photo cut off while written: its temporary goes at the next start, the photos stay.
    ASSERT_TRUE(Save::saveFile("png", "captures/level1_capture.png"));
    ASSERT_TRUE(eng::core::writeFileAtomic(Save::pathOf("captures/.level1_capture.png.Xy12Zw"), "half"));
    startSaveData();
    EXPECT_FALSE(fs::exists(Save::pathOf("captures/.level1_capture.png.Xy12Zw")));
    EXPECT_TRUE(fs::exists(Save::pathOf("captures/level1_capture.png")));
}

namespace {

// One generation of a save file: every status equals the serial's parity, so a torn or mixed
// file cannot pass the check.
std::string generation(int serial) {
    nlohmann::json objectives = nlohmann::json::array();
    for (int i = 0; i < 110; ++i)
        objectives.push_back(
            {{"name", "objective_" + std::to_string(i)}, {"levelName", "level1"}, {"status", serial % 2}});
    // Serials divisible by 3 are indented, the others are on one line, so file lengths differ. A
    // short text written in place over a longer one would leave a tail and fail to parse.
    return nlohmann::json{{"serial", serial}, {"allObjectives", objectives}}.dump(serial % 3 == 0 ? 4 : -1);
}

// Text that does not parse arrives here as a discarded value, which is not an object and so gives
// false. A file of serial 7 must hold 110 records, each with status 1.
bool consistent(const nlohmann::json& v) {
    if (!v.is_object() || !v.contains("serial") || v["allObjectives"].size() != 110) return false;
    for (const auto& o : v["allObjectives"])
        if (o["status"] != v["serial"].get<int>() % 2) return false;
    return true;
}

}  // namespace

TEST_F(CoreTest, SavesSurviveAKillAtAnyInstant) {
    ASSERT_TRUE(Save::saveString(generation(0), "saveData.json"));
    std::mt19937 rng(1234);  // fixed seed: the same kill instants on every run
    std::uniform_int_distribution<int> pause(0, 5000);
    int lastSerial = 0;
    for (int round = 0; round < 60; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes whole files as the game does, until killed; tells the parent after the first.
            for (int serial = lastSerial + 1;; ++serial) {
                // Odd serials go through saveString and even ones through saveFile with the text
                // encoded beforehand, so the kill can land in either way of writing.
                if (serial % 2)
                    Save::saveString(generation(serial), "saveData.json");
                else
                    Save::saveFile(eng::core::encodeUtf16Text(generation(serial)), "saveData.json");
                if (serial == lastSerial + 1) (void)!::write(ready[1], "w", 1);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // Waits until the child's first file is complete. The parent has closed its own writing
        // end, so a child that died early gives 0 here instead of a wait without end.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(pause(rng)));  // then kill somewhere in a later write
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::optional<std::string> text = Save::readString("saveData.json");
        ASSERT_TRUE(text) << "round " << round;
        const nlohmann::json v = nlohmann::json::parse(*text, nullptr, false);
        ASSERT_TRUE(consistent(v)) << "round " << round << ": " << text->substr(0, 200);
        // The child reported its first save before it was killed, so the file must be newer than
        // the last round's: after serial 40 the next child starts at 41, and 41 or more must be
        // found.
        ASSERT_GT(v["serial"].get<int>(), lastSerial);
        lastSerial = v["serial"].get<int>();
    }
    EXPECT_GT(lastSerial, 0);  // the children did write
}
