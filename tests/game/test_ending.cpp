// The end of the story: the ending test of the last section's rooms 3 and the credits room that follows.
#include <gtest/gtest.h>

#include "game/levels/idioms/EndingIdioms.hpp"
#include "game/levels/level10/Level10Room4.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/scenes/Level.hpp"
#include "test_room_fixture.hpp"

using namespace testroom;
using game::Level;
using game::ObjectiveManager;
using game::Room;

namespace {

// Inherits the constructors so that Level can build it through roomClass, and adds no steps, so
// the chapter moves on only when a test asks.
struct PlainRoom : Room {
    using Room::Room;
};

// Room 3 of chapter 10: its last step is the ending test.
struct LastRoom : Room {
    using Room::Room;
    // Names level11 as the other chapter, whose completion decides between the credits room and
    // the Menu.
    void finish() { game::idioms::endChapterOrRollCredits(*this, "level11"); }
};

class EndingTest : public RoomTest {
  protected:
    // Room classes, layouts and the host's listener must all be in place before open(), which
    // starts the level that uses them.
    void SetUp() override {
        RoomTest::SetUp();
        startSaveData();
        kit.reset();  // the credits room looks "bg" up as the game's quad
        // The position in the list is the room number: 1 and 2 are plain, 3 is LastRoom and 4 the
        // real credits room. The casts to LastRoom in the tests rest on this order.
        Level::registerLevel("level10",
                             {Level::roomClass<PlainRoom>(), Level::roomClass<PlainRoom>(),
                              Level::roomClass<LastRoom>(), Level::roomClass<game::Level10Room4>()});
        // Each room gets just a "bg" quad over the whole 480 by 768 box, which is also what
        // tapBg() looks up.
        for (int n = 1; n <= 4; ++n)
            writeLayout(
                "level10_room" + std::to_string(n),
                {{"children", json::array({kitNode("bg", "GameQuad", {{"width", 480}, {"height", 768}})})}});
        host = std::make_shared<disp::Sprite>();
        stage->addChild(host);
        // Listens on the level's parent, so requests from whichever level is open end up in one
        // list. A request with no "scene" is kept as an empty string.
        host->addEventListener(
            "requestScene", [this](eng::core::Event& e) { scenes.push_back(e.data().value("scene", "")); });
        open();
    }
    // A new visit of the chapter, as from the Menu.
    void open() {
        // The level of the last visit is destroyed and taken off the host first, so only one level
        // is live at a time. On the call from SetUp there is none yet.
        if (level) {
            level->destroy();
            level->removeFromParent(true);
        }
        level = std::make_shared<Level>();
        host->addChild(level);
        level->init(480, 768, {{"scene", "Level"}, {"levelName", "level10"}});
        advance(0.3);
    }
    // The level is destroyed while the base's services still stand.
    void TearDown() override {
        level->destroy();
        RoomTest::TearDown();
    }
    // Through rooms 1 and 2 as the story goes.
    void reachRoom(int n) {
        // Asks one room at a time and gives each change 1.1 s to finish before the number is read
        // again. If the level is already at room n or beyond, nothing happens.
        while (level->currentRoomNum() < n) {
            level->currentRoom()->requestNextRoom();
            advance(1.1);
        }
    }
    // Counts entries instead of just looking for one, so a room completed twice shows up as 2.
    static long completions(const std::string& room) {
        const auto& rooms = ObjectiveManager::getInstance().completedRooms();
        return std::count(rooms.begin(), rooms.end(), room);
    }
    // Sends the event straight to the quad, so no touch position or hit test is involved.
    void tapBg() { level->currentRoom()->getChildByName("bg")->dispatchEventWith("triggered"); }

    std::shared_ptr<disp::Sprite> host;
    std::shared_ptr<Level> level;
    std::vector<std::string> scenes;
};

}  // namespace

TEST_F(EndingTest, TheChapterFinishedSecondGoesOnToItsCreditsRoom) {
    struct Case {
        bool otherDone, ownDone;
        bool credits;
    };
    // Credits follow only when the other chapter is done and this one is not yet. With both done
    // the visit is a replay, and it ends in the Menu like the two cases where the other chapter is
    // open.
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false},
                         Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "other " << c.otherDone << ", own " << c.ownDone);
        auto& progress = ObjectiveManager::getInstance();
        // Progress is shared by the whole process, so it is reset for each case before the case's
        // own chapters are marked.
        progress.initValues();
        if (c.otherDone) progress.onLevelComplete("level11");
        if (c.ownDone) progress.onLevelComplete("level10");
        scenes.clear();
        open();
        reachRoom(3);
        // The cast holds only because reachRoom(3) has just brought the level to the LastRoom.
        static_cast<LastRoom&>(*level->currentRoom()).finish();
        advance(1.1);
        if (c.credits) {
            EXPECT_TRUE(scenes.empty());
            EXPECT_EQ(level->currentRoom()->roomName(), "level10_room4");
            EXPECT_FALSE(progress.isLevelCompleted("level10"));  // only the credits room's tap completes it
        } else {
            EXPECT_EQ(scenes, std::vector<std::string>{"Menu"});
            EXPECT_TRUE(progress.isLevelCompleted("level10"));
        }
        // Room 3 counts as completed once on either way out, the credits way included.
        EXPECT_EQ(completions("level10_room3"), 1);
    }
}

TEST_F(EndingTest, TheCreditsRoomsTapCompletesTheChapterAndOpensTheCredits) {
    auto& progress = ObjectiveManager::getInstance();
    std::vector<std::string> others;
    // Everything but level10 is marked as done, so this visit finishes the last open chapter and
    // the ending test picks the credits room.
    for (const auto& section : progress.sections())
        for (const auto& name : section)
            if (name != "level10") others.push_back(name);
    progress.setCompletedLevels(others);
    reachRoom(3);
    static_cast<LastRoom&>(*level->currentRoom()).finish();
    advance(1.1);
    // Stops the test here if the credits room did not open, as tapBg() would otherwise tap the
    // quad of another room.
    ASSERT_EQ(level->currentRoomNum(), 4);
    tapBg();
    EXPECT_EQ(scenes, std::vector<std::string>{"Credits"});
    EXPECT_TRUE(progress.isLevelCompleted("level10"));
    EXPECT_EQ(completions("level10_room4"), 1);
    // With every chapter done, no section is open any more.
    EXPECT_EQ(progress.ongoingSection(), progress.totalSections() + 1);
}
