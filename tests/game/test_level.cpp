// The Level scene: the registry, opening a chapter, room switching behind the fade, the arrows' rules,
// Back, going home, completion, and the mends (ignored requests, failed builds, released trees).
#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/services.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/levels/room/Room.hpp"
#include "game/scenes/Level.hpp"
#include "game/scenes/LevelRooms.hpp"
#include "game/texts/TextBox.hpp"
#include "test_room_fixture.hpp"

using namespace testroom;
using game::Level;
using game::Room;

namespace {

// A room whose readiness the test controls.
struct TestRoom : Room {
    using Room::Room;
    static inline bool defer = false;  // the next rooms send "roomInitialized" only through ready()
    // Counts over all the rooms of a test. Being static, the counters outlive the room objects,
    // and SetUp has to zero them.
    static inline int built = 0;
    static inline int destroyed = 0;
    // Copied when the room is constructed, so changing defer later affects only rooms made
    // afterwards, not the one on screen.
    bool deferred = defer;
    void init() override {
        // Counted before the base class runs, so a build that throws is counted too.
        ++built;
        Room::init();
    }
    void destroy() override {
        Room::destroy();
        ++destroyed;
    }
    // Sends the event directly, past the deferral, and may be called again to play a room that
    // reports twice.
    void ready() { dispatchEventWith("roomInitialized"); }

  protected:
    void dispatchInitializationEvent() override {
        // Holding back the base call is what keeps a deferred room built but not ready.
        if (!deferred) Room::dispatchInitializationEvent();
    }
};

// Opens a Level of four TestRooms under a host sprite that stands in for the root. Requests and
// their effects are followed through the events heard by the host, the errors given to the error
// hook and the analytics log; time moves only through advance.
class LevelTest : public RoomTest {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        startSaveData();
        // Static state survives from one test to the next, so it is set back before any room is
        // made.
        TestRoom::defer = false;
        TestRoom::built = TestRoom::destroyed = 0;
        // Registers the same room class four times; the rooms differ only in their number and thus
        // in the layout they load.
        Level::registerLevel("level1", std::vector<Level::RoomClass>(4, Level::roomClass<TestRoom>()));
        for (int n = 1; n <= 4; ++n)
            writeLayout(
                "level1_room" + std::to_string(n),
                {{"children", json::array({kitNode("bg", "GameQuad", {{"width", 480}, {"height", 768}}),
                                           kitNode("anim", "GameDBAnimation")})}});
        // Reset before configure, so that this test's log file is used and not the setup of an
        // earlier test.
        eng::services::Analytics::instance().reset();
        eng::services::AnalyticsParams params;
        params.logFile = root / "storage" / "analytics.log";
        eng::services::Analytics::instance().configure(params);
        eng::services::Analytics::instance().initialize();
        // Collects what the engine reports as "where: description". The hook captures this
        // fixture, so TearDown has to remove it.
        eng::core::setErrorHook([this](std::exception_ptr e, std::string_view where) {
            errors.push_back(std::string(where) + ": " + eng::core::describeError(e));
        });
        host = std::make_shared<disp::Sprite>();
        stage->addChild(host);
        // Keeps both events in order of arrival as type and data, such as requestScene
        // {"scene":"Menu"}. A json object dumps its keys sorted, so "damagedChapter" stands before
        // "scene".
        for (const char* type : {"requestScene", "startScene"})
            host->addEventListener(type, [this](eng::core::Event& e) {
                std::string line = e.type();
                if (!e.data().is_null()) line.append(" ").append(e.data().dump());
                heard.push_back(std::move(line));
            });
    }
    void TearDown() override {
        // Not every test opens a level, so the pointer may still be null here.
        if (level) level->destroy();
        eng::core::setErrorHook({});
        eng::services::Analytics::instance().reset();
        RoomTest::TearDown();
    }
    void open(const std::string& levelName = "level1") {
        level = std::make_shared<Level>();
        // Added to the host before init, because init may already send requestScene and the host
        // hears it only from a child.
        host->addChild(level);
        level->init(480, 768, {{"scene", "Level"}, {"levelName", levelName}});
    }
    // Needs a current room, and the reference is good only until the next switch, so call it anew
    // after each advance that may change rooms. The cast holds because the fixture registers only
    // TestRooms.
    TestRoom& room() { return static_cast<TestRoom&>(*level->currentRoom()); }
    // The quad may outlive its fade, so being a child of the level decides, not its mere
    // existence.
    bool fadeShown() { return level->fadeQuad() && level->fadeQuad()->parent() == level.get(); }
    std::vector<std::string> analytics() {
        std::vector<std::string> out;
        std::ifstream in(root / "storage" / "analytics.log");
        for (std::string line; std::getline(in, line);) {
            const auto j = json::parse(line);
            // Parsed and dumped again, so that spacing and key order are uniform for the text
            // searches and a line that is not JSON throws.
            out.push_back(j.dump());
        }
        return out;
    }
    bool analyticsHas(std::string_view text) {
        for (const auto& l : analytics())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    void complete(const std::string& roomName) {
        game::ObjectiveManager::getInstance().onRoomComplete(roomName);
    }

    std::shared_ptr<disp::Sprite> host;
    std::shared_ptr<Level> level;
    std::vector<std::string> heard;
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(LevelTest, RegistryRows) {
    std::vector<int> counts;
    for (const auto& [name, n] : Level::chapterRoomCounts()) counts.push_back(n);
    // The list pins both the number of rooms and the order of the chapters.
    EXPECT_EQ(counts, (std::vector<int>{7, 6, 8, 5, 4, 6, 5, 4, 5, 4, 4}));
    Level::initValues();
    // A chapter has a row exactly when its rooms are built; a registered test level stays.
    for (const auto& [name, n] : Level::chapterRoomCounts())
        if (name != "level1") {
            // Both counts are 0 or 1, so this compares presence in either direction.
            EXPECT_EQ(Level::levelsDict().count(name), game::chapterRooms().count(name)) << name;
        }
    ASSERT_EQ(Level::levelsDict().count("level1"), 1u);
    // Still the fixture's four rooms and not the seven of the table: initValues must not overwrite
    // a row that was registered earlier.
    EXPECT_EQ(Level::levelsDict().at("level1").size(), 4u);
    for (const auto& [name, rooms] : Level::levelsDict()) {
        const auto& table = Level::chapterRoomCounts();
        const auto it =
            std::find_if(table.begin(), table.end(), [&](const auto& c) { return c.first == name; });
        // Levels outside the table have no number to compare with, and level1 was replaced by the
        // fixture.
        if (it != table.end() && name != "level1") {
            EXPECT_EQ(static_cast<int>(rooms.size()), it->second) << name;
        }
    }
}

TEST_F(LevelTest, OpensTheFirstRoomWithoutFade) {
    open();
    ASSERT_TRUE(level->currentRoom());
    // Index 0 puts the room below whatever else the level shows.
    EXPECT_EQ(level->getChildIndex(level->currentRoom()), 0);
    EXPECT_EQ(room().roomName(), "level1_room1");
    EXPECT_FALSE(fadeShown());
    EXPECT_EQ(stage->color(), 0x000000u);
    EXPECT_TRUE(heard.empty());
    // The start is reported with a delay: still nothing at 0.15 s, exactly one event by 0.25 s.
    advance(0.15);
    EXPECT_TRUE(heard.empty());
    advance(0.1);
    EXPECT_EQ(heard, std::vector<std::string>{"startScene"});
    EXPECT_TRUE(analyticsHas("level1"));
    // Nothing is completed in this chapter yet, so there is nowhere to go by arrow.
    EXPECT_FALSE(level->arrowsVisible());
}

TEST_F(LevelTest, FirstRoomWaitsForItsReadiness) {
    // Has to be set before open, since the room copies the flag when it is made.
    TestRoom::defer = true;
    open();
    advance(1);
    EXPECT_TRUE(heard.empty());  // the root's cover stays
    room().ready();
    room().ready();  // a second report changes nothing
    // The delay before startScene runs from the first report, not from the opening a second
    // earlier.
    advance(0.25);
    EXPECT_EQ(heard, std::vector<std::string>{"startScene"});
}

TEST_F(LevelTest, SwitchBehindTheFade) {
    open();
    advance(0.3);
    room().requestNextRoom();
    ASSERT_TRUE(fadeShown());
    // Last in the child list means on top, so the quad covers the room and the arrows.
    EXPECT_EQ(level->getChildIndex(level->fadeQuad()), level->numChildren() - 1);
    // The numbers change as soon as the request is accepted, while the old room object stays until
    // the quad covers it.
    EXPECT_EQ(level->currentRoomNum(), 2);
    EXPECT_EQ(level->previouslyVisitedRoomNum(), 1);
    advance(0.25);
    // Half of the 0.5 s fade has passed: 1 - (1 - 0.5)^3 = 0.875.
    EXPECT_NEAR(level->fadeQuad()->alpha(), 0.875, 0.01);  // easeOut: well past half way at half time
    EXPECT_EQ(room().roomName(), "level1_room1");
    // The quad takes every touch meanwhile.
    EXPECT_EQ(stage->hitTest({240, 384}), level->fadeQuad());
    // 0.25 + 0.27 = 0.52 s, just past the end of the fade-out, where the old room is destroyed and
    // the new one built.
    advance(0.27);
    EXPECT_EQ(room().roomName(), "level1_room2");
    EXPECT_EQ(TestRoom::destroyed, 1);
    EXPECT_TRUE(fadeShown());
    // A second "roomInitialized" of the same room starts no second fade-out.
    const auto jobs = eng::tween::juggler().size();
    room().ready();
    EXPECT_EQ(eng::tween::juggler().size(), jobs);
    advance(0.52);
    EXPECT_FALSE(fadeShown());
    EXPECT_FALSE(level->isChangingRoom());
    // The new room takes the bottom place again, under the arrows.
    EXPECT_EQ(level->getChildIndex(level->currentRoom()), 0);
}

TEST_F(LevelTest, RequestsDuringAChangeAreIgnored) {
    open();
    advance(0.3);
    room().requestNextRoom();
    room().requestNextRoom();      // a room asking twice
    level->gotoPrevVisitedRoom();  // Back during the fade
    // One step only: had the second request counted, the number would be 3.
    EXPECT_EQ(level->currentRoomNum(), 2);
    EXPECT_EQ(level->previouslyVisitedRoomNum(), 1);
    EXPECT_EQ(level->ignoredRequests(), 2);
    // Long enough for both halves of the change, 0.5 s each.
    advance(1.1);
    EXPECT_EQ(room().roomName(), "level1_room2");
    EXPECT_FALSE(fadeShown());
    // A number without a room starts nothing.
    room().requestRoom(9, false);
    EXPECT_FALSE(fadeShown());
    EXPECT_EQ(level->currentRoomNum(), 2);
    EXPECT_TRUE(logged("ERROR ::: no room registered for number9"));
    // Room numbers start at 1; asking for 0 directly leaves the present room in place.
    level->addRoom(0);
    EXPECT_EQ(room().roomName(), "level1_room2");
}

// Once the new room is ready, the player plays it while it fades in: its first request waits for the fade,
// a second one is dropped.
TEST_F(LevelTest, ARequestDuringTheFadeInWaitsForIt) {
    open();
    advance(0.3);
    room().requestNextRoom();
    // 0.5 s to cover and 0.3 s of the fade-in, which leaves about 0.2 s in which a request has to
    // wait.
    advance(0.8);  // room 2 ready at 0.5 s, fading in
    ASSERT_EQ(room().roomName(), "level1_room2");
    ASSERT_TRUE(fadeShown());
    room().requestRoom(4, false);
    level->gotoPrevVisitedRoom();
    // Only Back was dropped. The request for room 4 took the single waiting place and does not
    // count as ignored.
    EXPECT_EQ(level->ignoredRequests(), 1);
    // A waiting request changes no numbers until it starts.
    EXPECT_EQ(level->currentRoomNum(), 2);
    advance(0.25);  // the fade-in ends, the change starts
    EXPECT_TRUE(level->isChangingRoom());
    EXPECT_EQ(level->currentRoomNum(), 4);
    // Recorded when the waiting change starts, so Back from room 4 leads to room 2.
    EXPECT_EQ(level->previouslyVisitedRoomNum(), 2);
    advance(1.1);
    EXPECT_EQ(room().roomName(), "level1_room4");
    EXPECT_FALSE(fadeShown());

    // A room that is slow to get ready: until it is, requests are still dropped.
    TestRoom::defer = true;
    room().requestPrevRoom();
    advance(1);
    level->gotoPrevVisitedRoom();
    // The switch to room 3 is covered but not finished, since the room has not reported: Back is
    // dropped and not kept.
    EXPECT_EQ(level->ignoredRequests(), 2);
    room().ready();
    // After the report the fade-in runs, so the same call is now kept and starts once the 0.5 s
    // are over.
    level->gotoPrevVisitedRoom();
    advance(0.6);
    // Back from room 3 leads to room 4, the one visited before it.
    EXPECT_EQ(level->currentRoomNum(), 4);
    EXPECT_TRUE(level->isChangingRoom());
    advance(1);
    EXPECT_EQ(room().roomName(), "level1_room4");
}

TEST_F(LevelTest, BackKeyAndRestart) {
    open();
    advance(0.3);
    room().requestRoom(2, false);
    advance(1.1);
    room().requestNextRoom();
    advance(1.1);
    ASSERT_EQ(level->currentRoomNum(), 3);
    // Back swaps the present room with the one before it, so pressing it repeatedly goes to and
    // fro between 3 and 2 instead of walking down the history to room 1.
    level->gotoPrevVisitedRoom();
    advance(1.1);
    EXPECT_EQ(room().roomName(), "level1_room2");
    level->gotoPrevVisitedRoom();
    advance(1.1);
    EXPECT_EQ(room().roomName(), "level1_room3");
    const int builds = TestRoom::built;
    // A restart counts as a visit: the previous room becomes the present one, which is why Back
    // afterwards builds room 3 again.
    level->restartRoom();
    advance(1.1);
    level->gotoPrevVisitedRoom();  // right after a restart: the same room again
    advance(1.1);
    EXPECT_EQ(room().roomName(), "level1_room3");
    // One build for the restart and one for Back, although the room number did not change.
    EXPECT_EQ(TestRoom::built, builds + 2);
    EXPECT_TRUE(heard.size() == 1);  // startScene only
}

TEST_F(LevelTest, BackFromRoomOneGoesHome) {
    open();
    advance(0.3);
    // Removes the startScene of the opening, so that only what Back causes is compared.
    heard.clear();
    level->gotoPrevVisitedRoom();
    // Sent within the call itself: no time has to pass.
    EXPECT_EQ(heard, std::vector<std::string>{R"(requestScene {"scene":"Menu"})"});
    EXPECT_TRUE(analyticsHas("LevelAbort:level1:level1room1"));
    // Once leaving, rooms change no more.
    room().requestNextRoom();
    EXPECT_FALSE(fadeShown());
}

TEST_F(LevelTest, ArrowRules) {
    // Both names begin with "level1", so matching a chapter by its bare prefix would wrongly count
    // these rooms.
    complete("level10_room1");
    complete("level11_room2");
    open();
    EXPECT_FALSE(level->arrowsVisible());  // other chapters' rooms do not count
    EXPECT_FALSE(level->forwardEnabled());
    EXPECT_FALSE(level->backEnabled());
    level->onArrowTapped(true);  // disabled: nothing
    EXPECT_FALSE(fadeShown());
    // The level is destroyed and taken off the host before a second one opens, since open only
    // replaces the pointer.
    level->destroy();
    level->removeFromParent(true);

    // Completed before opening, so the arrows are right from the first room on.
    complete("level1_room1");
    complete("level1_room4");
    open();
    EXPECT_TRUE(level->arrowsVisible());
    EXPECT_TRUE(level->forwardEnabled());
    EXPECT_FALSE(level->backEnabled());  // room 1
    advance(0.3);
    level->onArrowTapped(true);
    advance(1.1);
    EXPECT_EQ(level->currentRoomNum(), 2);
    // Forward needs the present room to be completed, and room 2 is not; back is on because room
    // 1, the one before, is completed.
    EXPECT_FALSE(level->forwardEnabled());
    EXPECT_TRUE(level->backEnabled());
    // The four calls to complete in this test, two of them for other chapters; moving by arrow
    // added none.
    EXPECT_EQ(game::ObjectiveManager::getInstance().completedRooms().size(), 4u);  // arrows mark nothing
    room().requestRoom(4, false);
    advance(1.1);
    EXPECT_FALSE(level->forwardEnabled());  // the last room, although completed
    // Room 3, the one before, is not completed, so back is off as well.
    EXPECT_FALSE(level->backEnabled());
    EXPECT_TRUE(level->arrowsVisible());  // a visible pair stays visible
}

TEST_F(LevelTest, UnregisteredLevel) {
    open("level5");
    EXPECT_TRUE(logged("ERROR ::: no level registered aslevel5"));
    // The request goes out during init, before any time has passed.
    EXPECT_EQ(heard, std::vector<std::string>{R"(requestScene {"scene":"Menu"})"});
    EXPECT_EQ(level->numChildren(), 0);
    // Gives a delayed startScene the time to appear; none may follow the request for the menu.
    advance(1);
    EXPECT_EQ(heard.size(), 1u);
    // The level is already leaving, so Back must not ask for the menu a second time.
    level->gotoPrevVisitedRoom();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(LevelTest, LevelCompleteEveryTime) {
    open();
    advance(0.3);
    // The second call finds the chapter already completed and still has to be reported.
    for (int i = 0; i < 2; ++i) room().onCompleteLevel();
    EXPECT_TRUE(game::ObjectiveManager::getInstance().isLevelCompleted("level1"));
    int completes = 0;
    // Searching for "omplete" finds the word with either a capital or a small first letter.
    for (const auto& l : analytics())
        if (l.find("level1") != std::string::npos && l.find("omplete") != std::string::npos) ++completes;
    EXPECT_EQ(completes, 2);
}

TEST_F(LevelTest, AFailedBuildGoesHomeToTell) {
    // A layout that breaks on the way: the room is not built, and the Menu is told why the player is back.
    std::string error;
    // The file exists but breaks off, so opening the chapter succeeds and the failure comes only
    // when room 2 is built.
    ASSERT_TRUE(
        eng::core::writeFileAtomic(game::RoomLayout::pathOf("level1_room2"), "{\"children\": [", &error));
    open();
    advance(0.3);
    heard.clear();
    room().requestNextRoom();
    // Just past the 0.5 s fade-out, the moment at which the new room is built.
    advance(0.55);
    // The half-built room must not remain as the current one, and the old room is gone by then.
    EXPECT_EQ(level->currentRoom(), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("room layout level1_room2 is not valid JSON"), std::string::npos);
    EXPECT_EQ(heard, std::vector<std::string>{R"(requestScene {"damagedChapter":"level1","scene":"Menu"})"});

    // A missing layout is found before the first room: no startScene, the root is asked for the menu.
    level->destroy();
    level->removeFromParent(true);
    heard.clear();
    // Room 3 is not the one being opened, so the presence of all layouts is checked at the start.
    // The contents are not: the broken file of room 2 did not stop the first opening.
    std::filesystem::remove(game::RoomLayout::pathOf("level1_room3"));
    open();
    EXPECT_EQ(heard, std::vector<std::string>{R"(requestScene {"damagedChapter":"level1","scene":"Menu"})"});
    // Waits past the usual delay to show that no startScene follows.
    advance(1);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(LevelTest, LeavingARoomDestroysItsObjects) {
    json text = node("caption", 10, 10);
    text["params"] = {{"className", "TextBoxContainer"}};
    text["text"] = "typed";
    text["width"] = 100;
    text["height"] = 20;
    writeLayout("level1_room1", {{"children", json::array({kitNode("anim", "GameDBAnimation"), text})}});
    open();
    advance(0.3);
    // Shared pointers keep both objects alive after the room is destroyed, so their state can
    // still be read.
    auto anim = std::static_pointer_cast<FakeAnimation>(room().getChildByName("anim"));
    auto caption = std::static_pointer_cast<game::TextBox>(room().getChildByName("caption"));
    // Starts a timer that would go on changing the text if leaving the room did not stop it.
    caption->startCharacterTyping();
    room().requestNextRoom();
    advance(0.55);
    EXPECT_TRUE(anim->destroyed);
    EXPECT_TRUE(caption->disposed());
    // Taken after the switch; a timer still running would change the text during the next second.
    const std::string shown = caption->text();
    advance(1);
    EXPECT_EQ(caption->text(), shown);  // its typing timer stopped with it
}
