// The root's cloud sync over the stand-in: find or create, the restore question, the indicator.
#include "game/core/RootShared.hpp"
#include "game/levels/etc/popup/PopupAbstract.hpp"
#include "game/utils/MyEvent.hpp"
#include "test_services_fixture.hpp"

namespace {

using game::CloudSync;
using testservices::ServicesTest;

// Runs CloudSync on a plain sprite in place of the game's root, with local game services behind
// it. Listeners on that sprite collect the questions asked and the scenes requested, so the tests
// can judge the sync by its outward effects, the save file and the recorded stats.
class CloudTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Each question the sync puts up; confirm() answers the latest as its yes button does.
        root->addEventListener(eng::display::events::ADDED, [this](eng::core::Event& e) {
            // Anything added below the root arrives here, the indicator included, so other objects
            // are passed over.
            auto* question = dynamic_cast<game::QuestionPopup*>(e.target());
            if (!question) return;
            asked.push_back(question->message());
            // Held weakly so that confirm() does not keep the popup alive; once the popup is gone
            // the call does nothing.
            std::weak_ptr<eng::core::EventDispatcher> weak = question->weak_from_this();
            confirm = [weak] {
                if (auto q = weak.lock()) q->dispatchEventWith(game::MyEvent::CONFIRM);
            };
        });
        root->addEventListener("requestScene", [this](eng::core::Event& e) { requests.push_back(e.data()); });
    }
    void TearDown() override {
        // The sync was built on the root and uses the services, so it goes before the base class
        // takes those down.
        sync.reset();
        ServicesTest::TearDown();
    }
    // A start of the root: the services, the handlers, the save data with its sign-in start.
    void startRoot(const std::string& platform, game::LocalGameServicesScript script = {}) {
        // The order matters: the sync must be listening before the save data starts, because that
        // start triggers the sign-in through onSignInStart. The hook captures this fixture and is
        // therefore set just for that call and cleared again.
        usePlatform(platform, script);
        services().initialize();
        record();
        sync = std::make_unique<CloudSync>(*root);
        sync->start();
        sync->createIndicator(nullptr, nullptr);
        game::RootShared::onSignInStart = [this](const nlohmann::json& s) { sync->signInStart(s); };
        startSaveData();
        game::RootShared::onSignInStart = nullptr;
    }
    // Built from the save file on disk with its completed levels replaced, so a save must exist
    // before this is called. That is why the tests start the save data first.
    std::string cloudCopy(const std::vector<std::string>& levels) {
        nlohmann::json copy = readSave();
        copy["completedLevels"] = levels;
        copy.erase("firstVersion");  // a restored copy is never migrated
        return copy.dump();
    }
    // The indicator is hidden by taking it off its parent, not by its visible flag.
    bool indicatorShown() const { return sync->indicator()->parent() != nullptr; }

    std::shared_ptr<eng::display::Sprite> root = std::make_shared<eng::display::Sprite>();
    std::unique_ptr<CloudSync> sync;
    std::vector<std::string> asked;
    std::function<void()> confirm;
    std::vector<nlohmann::json> requests;
};

// With no copy in the cloud the sign-in creates one from the local file. The session then
// remembers that it made the copy itself, and the player is not asked to restore what was just
// uploaded.
TEST_F(CloudTest, FirstSignInCreatesTheCopyAndDoesNotOfferItBack) {
    startRoot("AND");
    services().authenticate();
    pump(100);
    EXPECT_EQ(readSave()["playerName"], "Local Player");
    EXPECT_EQ(local().savedGameData("saveData"), rawSave()) << "the copy is the file as the sign-in left it";
    EXPECT_EQ(statsOf("createSave"), (std::vector<std::string>{"start", "success"}));
    ASSERT_TRUE(game::RootShared::cloudSavedGame());
    EXPECT_EQ(game::RootShared::cloudSavedGame()->uniqueName, "saveData");
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(CloudSync::session().createdSaveAtCurrentSession);
    startSaveData();  // the next start reads the saved name
    EXPECT_TRUE(logged("localJson.playerName:(saved)"));
    // The player's name must not reach the logs; they may say that a name is saved, but not which.
    for (const std::string& l : logs) EXPECT_EQ(l.find("Local Player"), std::string::npos) << l;
}

TEST_F(CloudTest, SignInByHandAsksAndRestoresOnYes) {
    testcore::CoreTest::startSaveData();  // an earlier run on this device
    // The copy is put in place before the relaunch and must still be found after startRoot()
    // selects the platform again.
    usePlatform("AND").putSavedGame("saveData", cloudCopy({"level1", "level9"}));
    sync.reset();
    relaunch();
    startRoot("AND");
    services().authenticate();
    pump(100);
    ASSERT_EQ(asked, (std::vector<std::string>{"Restore your cloud progress?"}));
    ASSERT_NE(sync->question(), nullptr);
    EXPECT_EQ(sync->question()->parent(), root.get());
    // The icon reports that the copy was fetched and is readable; it does not wait for the
    // player's answer.
    EXPECT_EQ(sync->indicatorTexture(), "cloud_save_success0000");
    confirm();
    // The restored file is the cloud text byte for byte, and the objectives in memory follow it
    // without another start.
    EXPECT_EQ(rawSave(), *local().savedGameData("saveData"));
    EXPECT_EQ(game::ObjectiveManager::getInstance().completedLevels(),
              (std::vector<std::string>{"level1", "level9"}))
        << "applied, not migrated";
    // The game is sent back to the Menu after a restore, so that no open scene goes on with the
    // old progress.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (nlohmann::json{{"scene", "Menu"}}));
    EXPECT_TRUE(CloudSync::session().retrievedAtCurrentSession);
}

// No confirm event is sent here. For two seconds after the question the file must stay the same
// and no scene may be requested, which shows that fetching the copy alone changes nothing.
TEST_F(CloudTest, NoAnswerLeavesTheLocalFile) {
    testcore::CoreTest::startSaveData();
    usePlatform("AND").putSavedGame("saveData", cloudCopy({"level1", "level2"}));
    relaunch();
    startRoot("AND");
    services().authenticate();
    pump(100);
    ASSERT_EQ(asked.size(), 1u);
    const std::string before = rawSave();
    pump(2000);  // the player taps no: the popup closes and nothing else happens
    EXPECT_EQ(rawSave(), before);
    EXPECT_TRUE(requests.empty());
}

TEST_F(CloudTest, CorruptCopyIsRefusedAndShowsTheFailureIcon) {
    // Covers text that is not JSON, a root that is not an object, fields of the wrong type, a
    // missing list, a number too large for a 32-bit integer, and a copy over the size limit: the
    // padding alone is MAX_JSON_BYTES long, so the text around it exceeds the limit.
    const std::vector<std::string> corrupt = {
        "",
        "not json",
        "[]",
        "{\"completedLevels\": \"level1\", \"allObjectives\": []}",
        "{\"completedLevels\": [], \"allObjectives\": [{\"name\": 1}]}",
        "{\"allObjectives\": []}",
        "{\"completedLevels\": [], \"allObjectives\": [{\"name\": "
        "\"get_trophy\", \"levelName\": \"level1\", \"status\": 1e10}]}",
        "{\"completedLevels\": [], \"allObjectives\": [], \"pad\": \"" +
            std::string(game::Save::MAX_JSON_BYTES, 'x') + "\"}"};
    for (const std::string& text : corrupt) {
        SCOPED_TRACE(text);
        // Each text gets a fresh sync, session and list of questions, so that a result from the
        // previous one cannot pass for this one's.
        sync.reset();
        relaunch();
        asked.clear();
        testcore::CoreTest::startSaveData();
        usePlatform("AND").putSavedGame("saveData", text);
        relaunch();
        startRoot("AND");
        services().authenticate();
        pump(100);
        // A refused copy must leave a usable local save: still an object, with its empty list of
        // completed levels.
        const nlohmann::json after = readSave();
        EXPECT_TRUE(after.is_object());
        EXPECT_EQ(after["completedLevels"], nlohmann::json::array());
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(sync->indicatorTexture(), "cloud_save_fail0000");
        EXPECT_TRUE(indicatorShown());
    }
}

TEST_F(CloudTest, AndroidPollFindsTheDeviceSignInWithoutAsking) {
    testcore::CoreTest::startSaveData();
    game::LocalGameServicesScript script;
    script.signedInAtStart = true;
    usePlatform("AND", script).putSavedGame("saveData", cloudCopy({"level3"}));
    relaunch();
    startRoot("AND", script);
    ASSERT_NE(sync->pollTimer(), nullptr);
    EXPECT_TRUE(sync->pollTimer()->running());
    pump(1100);
    EXPECT_FALSE(sync->pollTimer()->running());
    pump(100);
    ASSERT_TRUE(game::RootShared::cloudSavedGame());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(statsOf("openSave").empty());
}

// The poll finds the device's sign-in and a sign-in by hand follows before the poll's load answers: both
// loads answer, the copy is opened once and the question comes once.
TEST_F(CloudTest, OverlappingSignInsAskOnce) {
    testcore::CoreTest::startSaveData();
    game::LocalGameServicesScript script;
    script.signedInAtStart = true;
    // Slow enough that the poll's load is still unanswered when the sign-in by hand comes at 1200
    // ms.
    script.delays["load"] = 1500;
    usePlatform("AND", script).putSavedGame("saveData", cloudCopy({"level2"}));
    relaunch();
    startRoot("AND", script);
    pump(1200);  // the poll has asked for the saved games
    services().authenticate();
    pump(3000);
    // Two starts before the first success show that the loads really overlapped; without that the
    // single question would prove little.
    EXPECT_EQ(statsOf("loadSave"), (std::vector<std::string>{"start", "start", "success", "success"}));
    EXPECT_EQ(statsOf("openSave"), (std::vector<std::string>{"start", "success"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"Restore your cloud progress?"}));
}

TEST_F(CloudTest, IosSignsInBySavedNameAndNeverOpens) {
    testcore::CoreTest::startSaveData();
    // Written before the relaunch, since the name is read at the start. Having one is what makes
    // the sync sign in by itself; the test never calls authenticate().
    game::Save::saveValue("playerName", "Someone", "saveData.json");
    usePlatform("IOS").putSavedGame("saveData", cloudCopy({"level3"}));
    relaunch();
    startRoot("IOS");
    EXPECT_TRUE(CloudSync::session().autoSignIn);
    pump(200);
    ASSERT_TRUE(game::RootShared::cloudSavedGame());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(statsOf("openSave").empty());
}

// Each duration is enclosed by two checks: 3950 and 4030 ms around the 4 s of the progress icon,
// 700 and 780 ms around the 0.75 s of the result. The load takes 6 s, so the progress icon is gone
// well before the answer.
TEST_F(CloudTest, IndicatorTimings) {
    game::LocalGameServicesScript script;
    script.signedInAtStart = true;
    script.delays["load"] = 6000;
    startRoot("IOS", script);  // no playerName: nothing at start
    local().putSavedGame("saveData", "{}");
    services().loadSavedGames();
    EXPECT_EQ(sync->indicatorTexture(), "cloud_load_progress0000");
    // The last child is drawn on top, so the icon is not covered by the rest of the root.
    EXPECT_EQ(root->getChildAt(root->numChildren() - 1).get(), sync->indicator());
    pump(3950);
    EXPECT_TRUE(indicatorShown());
    pump(80);
    EXPECT_FALSE(indicatorShown()) << "the progress icon goes after 4 s";
    // Steps one millisecond at a time to catch the moment the result appears, as the 0.75 s count
    // from there. The limit of 7000 ms ends the loop if no answer comes, and the next check then
    // fails instead of the test hanging.
    while (sync->indicatorTexture() != "cloud_save_success0000" && eng::core::runtime().nowMs() < 7000)
        pump(1);
    EXPECT_TRUE(indicatorShown()) << "the answer shows the result again";
    pump(700);
    EXPECT_TRUE(indicatorShown());
    pump(80);
    EXPECT_FALSE(indicatorShown()) << "the result stays 0.75 s";
}

}  // namespace
