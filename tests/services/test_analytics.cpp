/*
 * Drives the analytics and attribution services against log files in a temporary folder and reads
 * back the JSON they wrote, one object a line. Both services are singletons, so the fixture resets
 * them after each test and also resets the engine runtime before it. The order of calls is part of
 * what is tested: Analytics needs configure, then initialize, before events are logged, and
 * Attribution needs start before a launch is.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "engine/core/core.hpp"
#include "engine/services/services.hpp"

using namespace eng::services;
namespace fs = std::filesystem;

namespace {

// A file that can't be read gives an empty list, so the size checks in the tests catch it. A
// malformed line makes parse throw, which fails the test.
std::vector<nlohmann::json> lines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::istringstream in(eng::core::readFile(file).value_or(""));
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// The folder name holds the process id, so test processes running at once don't delete each
// other's logs. It is cleared before a test as well as after, in case an earlier process with the
// same id left files behind.
class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::core::runtime().reset();
        dir = fs::temp_directory_path() / ("kest_services_" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override {
        Analytics::instance().reset();
        Attribution::instance().reset();
        fs::remove_all(dir);
    }
    fs::path dir;
};

}  // namespace

TEST_F(ServicesTest, AnalyticsAppendsOneLinePerEventOnceInitialised) {
    Analytics& a = Analytics::instance();
    a.addDesignEvent("before:configure");
    EXPECT_FALSE(a.isSupported());
    // With no parameters configured, initialize has to refuse.
    EXPECT_FALSE(a.initialize());
    AnalyticsParams params;
    params.logFile = dir / "analytics.jsonl";
    params.build = "1.4.0";
    a.configure(params);
    a.addDesignEvent("before:initialize");  // dropped, as a real service drops them
    ASSERT_TRUE(a.initialize());
    eng::core::runtime().advance(0.5);
    a.addDesignEvent("OpenScene:Menu");
    a.addProgressionEvent(ProgressionStatus::Complete, "level3");
    a.addErrorEvent(Severity::Critical, "line one\nline two");
    const auto got = lines(dir / "analytics.jsonl");
    // The session line written by initialize plus the three events after it; neither of the two
    // early events may appear.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0]["event"], "session");
    EXPECT_EQ(got[0]["build"], "1.4.0");
    EXPECT_EQ(got[1]["id"], "OpenScene:Menu");
    // The runtime clock was advanced by 0.5 s, not by real waiting, so the stamp is exactly 500.
    EXPECT_EQ(got[1]["ms"], 500);
    EXPECT_EQ(got[2]["status"], "complete");
    EXPECT_EQ(got[2]["p1"], "level3");
    EXPECT_EQ(got[3]["severity"], 5);
    EXPECT_EQ(got[3]["message"], "line one\nline two");  // a line break stays inside its line
    // The player's own file, like the saves; also one an earlier build left readable to all.
    const auto mode = [&] { return std::filesystem::status(dir / "analytics.jsonl").permissions(); };
    EXPECT_EQ(mode(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::permissions(dir / "analytics.jsonl", std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    // Permissions are checked again after another event, because appending to an existing file
    // must also narrow them to the owner.
    a.addDesignEvent("OpenScene:Gallery");
    EXPECT_EQ(mode(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ServicesTest, AttributionLogsStartAndLaunchButNeverTheKey) {
    Attribution& t = Attribution::instance();
    t.setLogFile(dir / "attribution.jsonl");
    t.trackAppLaunch();  // not started: nothing
    t.start("secret-key", "com.kestlow.velloran");
    t.trackAppLaunch();
    const auto got = lines(dir / "attribution.jsonl");
    // One line from start and one from the second launch call.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]["appId"], "com.kestlow.velloran");
    EXPECT_EQ(got[0]["hasKey"], true);
    EXPECT_EQ(got[1]["event"], "appLaunch");
    // Searches the raw text rather than a parsed field, so the key is found under whatever name it
    // might be written.
    EXPECT_EQ(eng::core::readFile(dir / "attribution.jsonl")->find("secret-key"), std::string::npos);
}
