// GameServicesManager over the stand-in and with no service at all.
#include "test_services_fixture.hpp"

namespace {

using game::GameServicesManager;
using testservices::ServicesTest;

// The listeners are attached before initialize, so an event sent by initialize itself would be
// caught too. With no service chosen, localServices is null and every later call must return
// without an event, not even a "start" or "signInAttempt".
TEST_F(ServicesTest, LinuxHasNoServiceAndEveryCallIsSilent) {
    testservices::setPlatform("LNX");
    record();
    services().initialize();
    EXPECT_TRUE(logged("Game Services Are Not Supported"));
    EXPECT_EQ(services().localServices(), nullptr);
    // A real handle, so the silence of open and update comes from the absent service and not from
    // their check for a null handle.
    auto handle = std::make_shared<game::SavedGame>(game::SavedGame{"saveData", "{}", ""});
    services().authenticate();
    services().loadSavedGames();
    services().openSavedGame(handle);
    services().createSavedGames("saveData", "{}");
    services().updateSavedGame(handle, "{}");
    services().achievementSetSteps("level1", 3);
    pump(2000);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(services().isUserAuthenticated());
}

TEST_F(ServicesTest, AndroidAndIosPickTheStandInAndInitializeOnce) {
    for (const std::string code : {"AND", "IOS"}) {
        relaunch();
        logs.clear();
        testservices::setPlatform(code);
        services().initialize();
        ASSERT_NE(services().localServices(), nullptr) << code;
        EXPECT_TRUE(services().isSupported());
        EXPECT_TRUE(
            logged(code == "AND" ? "Google Play Services are Available" : "Apple Game Center is Available"));
        // Clearing the log isolates the second call. It must be checked before the pump, because
        // the "ready for sign in" line of the first call is still on its way and would make the
        // log non-empty.
        logs.clear();
        services().initialize();
        EXPECT_TRUE(logs.empty()) << "a second initialize does nothing";
        pump(100);
        EXPECT_TRUE(logged("The platform has been initialised ready for sign in functions"));
    }
}

TEST_F(ServicesTest, PlayServicesMissingLeavesTheServiceOff) {
    game::LocalGameServicesScript script;
    // With this code initialize logs that Play Services are unavailable, and authenticate then
    // does not even send signInAttempt.
    script.playServicesCode = 9;
    usePlatform("AND", script);
    record();
    services().initialize();
    EXPECT_TRUE(logged("Google Play Services aren't available on this device"));
    services().authenticate();
    pump(100);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ServicesTest, SignInAnswersLaterAndKeepsThePlayerOutOfTheLog) {
    usePlatform("AND");
    services().initialize();
    record();
    // The value starts as JSON null, which stands for "no answer yet" until the listener fills it.
    nlohmann::json success;
    services().addEventListener("signInSuccess", [&](eng::core::Event& e) { success = e.data(); });
    services().authenticate();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "signInAttempt");
    EXPECT_TRUE(success.is_null()) << "never inside the request";
    // The clock moves in whole frames of 1/60 s, so pump(20) runs two of them, about 33.3 ms.
    pump(20);
    EXPECT_EQ(success, (nlohmann::json{{"playerName", "Local Player"}}));
    EXPECT_TRUE(services().isUserAuthenticated());
    EXPECT_TRUE(logged("signed in"));
    // The name goes to listeners in the event data, but neither it nor the player id may appear in
    // a log line.
    for (const std::string& l : logs) {
        EXPECT_EQ(l.find("Local Player"), std::string::npos) << l;
        EXPECT_EQ(l.find("local-player-1"), std::string::npos) << l;
    }

    local().script().signInSucceeds = false;
    seen.clear();
    services().authenticate();
    pump(20);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "signInAttempt");
    EXPECT_EQ(seen[1].name, "signInFailure");
    EXPECT_TRUE(logged("Auth error occurred: sign in cancelled"));

    seen.clear();
    // Signing out has no attempt event: its one event is the success, and it comes with the pump.
    services().signOut();
    pump(20);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "signOutSuccess");
    EXPECT_FALSE(services().isUserAuthenticated());
}

// Answers still on their way when the run ends reach neither the ended run's manager nor the next run's,
// whether the stand-in ended with the run or lives on and answers.
TEST_F(ServicesTest, AnswersAfterTheirRunEndedAreDropped) {
    for (const bool standInLivesOn : {false, true}) {
        SCOPED_TRACE(standInLivesOn ? "the stand-in lives on" : "the stand-in ended with the run");
        relaunch();
        testservices::setPlatform("AND");
        auto standIn = std::make_shared<game::LocalGameServices>(
            game::Save::pathOf("gameServices"), game::LocalGameServicesScript{.delayMs = 100});
        services().setExtension(standIn);
        services().initialize();
        record();
        services().authenticate();
        services().loadSavedGames();
        services().createSavedGames("saveData", "{}");
        ASSERT_EQ(standIn->pending(), 4);  // the service start and the three requests
        if (!standInLivesOn) standIn.reset();
        // The attempt and start events were sent inside the requests, so they are cleared to leave
        // only what arrives after the relaunch.
        seen.clear();
        logs.clear();

        relaunch();
        usePlatform("AND");
        services().initialize();
        record();
        pump(300);
        EXPECT_TRUE(seen.empty());
        EXPECT_FALSE(logged("signed in"));
        EXPECT_FALSE(logged("create save success"));
        if (standInLivesOn) {
            EXPECT_EQ(standIn->pending(), 0) << "its answers came";
        }
    }
}

TEST_F(ServicesTest, AchievementStepsFollowTheLatestRoomAndUnlockWithTheChapter) {
    usePlatform("AND");
    services().initialize();
    const std::string id = services().achievementId("level3");
    ASSERT_FALSE(id.empty());
    services().achievementSetSteps("level3", 5);
    EXPECT_EQ(local().achievement(id), std::make_pair(5, false));
    services().achievementSetSteps("level3", 2);  // a replay passes the number on as it is
    EXPECT_EQ(local().achievement(id), std::make_pair(2, false));
    services().unlockAchievement("level3");
    EXPECT_EQ(local().achievement(id), std::make_pair(2, true));
    EXPECT_TRUE(logged("> Achievements set steps " + id + " 5"));
    EXPECT_TRUE(logged("> Unlock Achievement " + id));
    // "level11" begins with "level1", so a lookup by prefix would mix up the two chapters.
    EXPECT_NE(services().achievementId("level11"), services().achievementId("level1"));
}

// Starts each test with a signed-in service and the recorder attached, so saved games can be
// tested without a sign-in first.
class SavedGamesTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        game::LocalGameServicesScript script;
        script.signedInAtStart = true;
        usePlatform("AND", script);
        services().initialize();
        record();
    }
};

TEST_F(SavedGamesTest, CreateReportsSuccessOnlyAfterItsSaveWithTextAndDescription) {
    // The test clock starts at midnight, so 65 s later the description must read 00:01:05.
    eng::core::runtime().advance(65.0);
    services().createSavedGames("saveData", "{\"a\":1}");
    EXPECT_EQ(statsOf("createSave"), (std::vector<std::string>{"start"}));
    pump(20);
    EXPECT_EQ(statsOf("createSave"), (std::vector<std::string>{"start", "success"}));
    EXPECT_EQ(local().savedGameData("saveData"), "{\"a\":1}");
    EXPECT_EQ(local().savedGameDescription("saveData"), "Game Save 2026-01-01 00:01:05");

    seen.clear();
    services().loadSavedGames();
    pump(20);
    ASSERT_EQ(statsOf("loadSave"), (std::vector<std::string>{"start", "success"}));
    // seen[0] is the start event; the list of games comes with the success in seen[1].
    EXPECT_EQ(seen[1].games, (std::vector<std::string>{"saveData"}));
}

TEST_F(SavedGamesTest, EachRequestReportsItsOwnOutcome) {
    services().createSavedGames("saveData", "{}");
    pump(20);
    seen.clear();
    auto handle = std::make_shared<game::SavedGame>(game::SavedGame{"saveData", "", ""});
    services().updateSavedGame(handle, "{\"n\":1}");
    // Set between the two updates: the first has already taken its outcome when it was called, so
    // only the second fails. The failed save writes nothing, and the stored text stays at n = 1.
    local().script().failNext["save"] = 1;
    services().updateSavedGame(handle, "{\"n\":2}");
    pump(20);
    // The later failure is not lost behind the earlier success.
    EXPECT_EQ(statsOf("updateSave"), (std::vector<std::string>{"start", "start", "success", "failure"}));
    EXPECT_EQ(local().savedGameData("saveData"), "{\"n\":1}");

    // A create whose follow-up save fails is a failed create, and an update beside it keeps its own.
    seen.clear();
    // The count is for "save", not for the create itself, so it is used up by the save that
    // follows the create during the pump.
    local().script().failNext["save"] = 1;
    services().createSavedGames("other", "x");
    pump(20);
    EXPECT_EQ(statsOf("createSave"), (std::vector<std::string>{"start", "failure"}));
}

TEST_F(SavedGamesTest, OpenOutcomesAndMissingHandles) {
    local().putSavedGame("saveData", "{\"k\":true}");
    services().openSavedGame(std::make_shared<game::SavedGame>(game::SavedGame{"saveData", "", ""}));
    pump(20);
    ASSERT_EQ(statsOf("openSave"), (std::vector<std::string>{"start", "success"}));
    EXPECT_EQ(seen[1].games, (std::vector<std::string>{"saveData"}));

    seen.clear();
    // An unknown name is still a valid request: it reports start and then failure. A null handle,
    // below, is refused before the start event and leaves only a log line.
    services().openSavedGame(std::make_shared<game::SavedGame>(game::SavedGame{"gone", "", ""}));
    pump(20);
    EXPECT_EQ(statsOf("openSave"), (std::vector<std::string>{"start", "failure"}));

    seen.clear();
    services().openSavedGame(nullptr);
    services().updateSavedGame(nullptr, "{}");
    pump(20);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(logged("openSavedGame | saved game is NULL"));

    local().script().failNext["load"] = 1;
    services().loadSavedGames();
    pump(20);
    EXPECT_EQ(statsOf("loadSave"), (std::vector<std::string>{"start", "failure"}));
    EXPECT_TRUE(logged("SAVED GAMES LOAD ERROR: "));
}

}  // namespace
