// The piano sample wait: the note folders load behind the cover once, later rooms open at once, and a
// failed load still opens the room. And the piano game a room keeps: columns, frames, pause and restart.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/assets.hpp"
#include "game/core/Root.hpp"
#include "game/levels/idioms/PianoIdioms.hpp"
#include "game/levels/music/Scores.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/levels/room/Room.hpp"
#include "game/sound/PrimarySoundAssets.hpp"
#include "test_sound_fixture.hpp"

namespace {

using game::Root;
using game::SoundAdder;

const std::filesystem::path INSTALL = KEST_INSTALL_DIR;

// Rooms need the progress model: an empty objective list.
class RoomSoundTest : public soundtest::SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        game::ObjectiveManager::setObjectiveSource([] { return nlohmann::json::object(); });
    }
};

// Ties the sound service to a real asset manager and counts the rooms that have opened, so a test
// can tell a wait that ends inside the call from one that needs frames.
class SampleWaitTest : public RoomSoundTest {
  protected:
    void SetUp() override {
        RoomSoundTest::SetUp();
        useInstall(INSTALL);
        // The lambda reads Root::assetsPrimary at the time of the call, so a test can swap the
        // manager through useInstall after this line.
        moderator->setAssets(std::make_shared<game::PrimarySoundAssets>([] { return Root::assetsPrimary; }));
    }
    void TearDown() override {
        // The manager is static and would outlive the test, so it is released before the base
        // fixture is torn down.
        Root::assetsPrimary.reset();
        RoomSoundTest::TearDown();
    }
    static void useInstall(const std::filesystem::path& dir) {
        // A new manager starts with nothing loaded, which makes the first room of a test wait
        // again.
        Root::assetsPrimary =
            std::make_shared<eng::assets::AssetManager>(eng::assets::AssetManagerParams{.installDir = dir});
    }
    // A room as the level builds it, counting its "roomInitialized".
    std::shared_ptr<game::Room> room(const std::string& name) {
        auto r = std::make_shared<game::Room>(480, 768, name);
        // The listener holds the fixture and not the room, so counting does not keep a room alive.
        r->addEventListener("roomInitialized", [this](eng::core::Event&) { ++initialized; });
        return r;
    }
    static void load() {
        // Loading moves on with the frames. The limit of 2000 turns a load that hangs into a
        // failed expectation instead of an endless loop.
        for (int i = 0; i < 2000 && Root::assetsPrimary->isLoading(); ++i) frames(1);
    }
    int registered(const std::vector<std::string>& ids) const {
        return static_cast<int>(
            std::count_if(ids.begin(), ids.end(), [&](auto& id) { return moderator->hasAudio(id); }));
    }
    int initialized = 0;
};

// Follows the counter through four rooms: the first waits for the piano set, the second opens at
// once, the duet waits again for the violin set, and the second duet opens at once.
TEST_F(SampleWaitTest, FirstRoomLoadsThePianoSetLaterRoomsOpenAtOnce) {
    auto first = room("level2_room2");
    game::idioms::pianoSampleWait(*first);
    EXPECT_EQ(initialized, 0);  // behind the cover while the folder loads
    EXPECT_TRUE(Root::assetsPrimary->isLoading());
    load();
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(registered(SoundAdder::pianoNoteIds()), 166);
    EXPECT_EQ(registered(SoundAdder::violinNoteIds()), 0);

    auto later = room("level4_room1");
    game::idioms::pianoSampleWait(*later);
    EXPECT_EQ(initialized, 2);  // within the call
    EXPECT_FALSE(Root::assetsPrimary->isLoading());

    // The duet needs the violin set too: both folders load, both tables are registered.
    auto duet = room("level10_room1");
    game::idioms::pianoSampleWait(*duet, true);
    // Piano notes alone do not satisfy the duet, so the counter stays at 2 until the violin folder
    // is in.
    EXPECT_EQ(initialized, 2);
    load();
    EXPECT_EQ(initialized, 3);
    EXPECT_EQ(registered(SoundAdder::violinNoteIds()), 60);
    auto duetAgain = room("level10_room1");
    game::idioms::pianoSampleWait(*duetAgain, true);
    EXPECT_EQ(initialized, 4);
}

TEST_F(SampleWaitTest, FailedLoadIsLoggedAndTheRoomStillOpens) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("piano_broken_notes_" + std::to_string(::getpid()));
    // Leftovers of an earlier run are removed first; the process id in the name keeps parallel
    // runs apart.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / SoundAdder::PIANO_FOLDER);
    // The names follow the piano naming but the contents cannot be decoded, so the files are found
    // and then fail.
    std::ofstream(dir / SoundAdder::PIANO_FOLDER / "Piano_ff_Ab2.mp3") << "not a sound";
    std::ofstream(dir / SoundAdder::PIANO_FOLDER / "Piano_mf_C4.mp3") << "not a sound either";
    useInstall(dir);
    auto r = room("level2_room2");
    game::idioms::pianoSampleWait(*r);
    load();
    EXPECT_EQ(initialized, 1);
    // One log line for each of the two broken files. Neither becomes a registered note, and the
    // failure does not reach errors.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](auto& l) { return l.starts_with("error while loading sound: "); }),
              2);
    EXPECT_EQ(registered(SoundAdder::pianoNoteIds()), 0);
    EXPECT_TRUE(errors.empty());
    // No folder at all: the same, nothing to load.
    std::filesystem::remove_all(dir);
    auto again = room("level2_room2");
    game::idioms::pianoSampleWait(*again);
    load();
    EXPECT_EQ(initialized, 2);
}

// Dropping the last handle of the test destroys the room unless the wait itself holds on to it. If
// it did, the event would still arrive and the counter would be 1.
TEST_F(SampleWaitTest, RoomLeftWhileLoadingIsNotCalledBack) {
    auto r = room("level2_room2");
    game::idioms::pianoSampleWait(*r);
    r.reset();
    load();
    EXPECT_EQ(initialized, 0);
    EXPECT_EQ(registered(SoundAdder::pianoNoteIds()), 166);  // the set stays for the next room
}

// -- the piano game of a room

class PianoGameTest : public RoomSoundTest {
  protected:
    // Builds by hand the parts of a layout that the piano game looks up by name: the tile
    // container and four column markers, in a room that is on a stage.
    void SetUp() override {
        RoomSoundTest::SetUp();
        stage = std::make_shared<eng::display::Stage>();
        r = std::make_shared<game::Room>(480, 768, "level10_room1");
        stage->addChild(r);
        r->addChild(std::make_shared<eng::display::Sprite>()).setName("tile_container");
        // The fractions show how positions become integers: they are cut and not rounded, so 77.9
        // gives 77 and 409.99 gives 409.
        const double xs[] = {77.9, 179.2, 307.5, 409.99};
        for (int i = 0; i < 4; ++i) {
            auto marker = std::make_shared<eng::display::Quad>(2, 768);
            marker->setName("column" + std::to_string(i + 1));
            marker->setX(xs[i]);
            r->addChild(marker);
        }
    }
    void TearDown() override {
        // The stage goes first, while the services of the base fixture still exist.
        stage->dispose();
        RoomSoundTest::TearDown();
    }
    // One step runs the engine's frame and then advances the stage by the fixed frame time, so n
    // steps are n ticks for a playing game.
    void stageFrames(int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            stage->advanceTime(eng::core::Clock::FRAME_SECONDS);
        }
    }
    std::shared_ptr<eng::display::Stage> stage;
    std::shared_ptr<game::Room> r;
};

TEST_F(PianoGameTest, DuetPlaysBothPartsOnOneContainer) {
    game::idioms::PianoGame game(*r, {{std::make_shared<game::Music3>(), {"column1", "column2"}},
                                      {std::make_shared<game::Music4>(), {"column3", "column4"}, "Violin_"}});
    EXPECT_EQ(game.manager(0).columnsX(), (std::vector<int>{77, 179}));
    EXPECT_EQ(game.manager(1).columnsX(), (std::vector<int>{307, 409}));
    // The named columns drop to alpha 0 at once and then fade in; a column not named keeps its
    // alpha.
    game.showColumns({{"column1", 1}, {"column2", 1.5}});
    EXPECT_EQ(r->layoutObject("column1").alpha(), 0);
    EXPECT_EQ(r->layoutObject("column3").alpha(), 1);  // left as the layout shows it
    stageFrames(60);
    EXPECT_EQ(game.manager(0).frameCounter(), 0);  // idle until the room plays
    game.play();
    // The second call must not hook the game up twice. If it did, 90 frames would count as 180.
    game.play();
    stageFrames(90);
    EXPECT_EQ(game.manager(0).frameCounter(), 90);
    EXPECT_EQ(game.manager(1).frameCounter(), 90);
    EXPECT_NEAR(r->layoutObject("column1").alpha(), 1, 1e-9);
    EXPECT_NEAR(r->layoutObject("column2").alpha(), 1, 1e-9);
    game.pause();
    stageFrames(30);
    EXPECT_EQ(game.manager(1).frameCounter(), 90);
    // Restart sets the counters back and also ends the pause: without another play, the next frame
    // counts as 1.
    game.restart();
    stageFrames(1);
    EXPECT_EQ(game.manager(0).frameCounter(), 1);
    bool hidden = false;
    game.hideColumns({{"column1", 0}, {"column2", 0}, {"column3", 0}, {"column4", 0.2}},
                     [&] { hidden = true; });
    // The callback is still outstanding after 70 frames and has come by frame 76, when column4,
    // given 0.2 where the others have 0, is hidden as well.
    stageFrames(70);
    EXPECT_FALSE(hidden);
    stageFrames(6);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(r->layoutObject("column4").alpha(), 0);
    game.destroy();
    // A second destroy must do nothing, because both the room and its code may end the game.
    game.destroy();
    EXPECT_FALSE(game.playing());
    for (const auto& m : game.managers()) EXPECT_TRUE(m->destroyed());
}

// The game from pianoRoom belongs to the room, so destroying the room has to stop it, destroy its
// manager and empty the owned list. The handle here stays usable for checking that.
TEST_F(PianoGameTest, RoomDestroyEndsTheGameItOwns) {
    auto game = game::idioms::pianoRoom(*r, {{std::make_shared<game::Music2>()}});
    game->play();
    stageFrames(10);
    r->destroy();
    EXPECT_FALSE(game->playing());
    EXPECT_TRUE(game->manager().destroyed());
    EXPECT_EQ(r->ownedCount(), 0u);
    // A frame listener left behind would go on ticking a destroyed game.
    EXPECT_EQ(r->hasEventListener(eng::display::events::ENTER_FRAME), false);
}

// The game is destroyed from inside its own frame, while the manager is still dispatching. The
// rest of that frame must cope with it, and so must the frames that follow.
TEST_F(PianoGameTest, ListenerMayEndTheGameInsideAFrame) {
    auto game = std::make_unique<game::idioms::PianoGame>(
        *r, std::vector<game::idioms::PianoPart>{{std::make_shared<game::Music2>()}});
    // The test gives no input, so the notes have to play by themselves for "playNote" to arrive
    // within the 400 frames.
    game->manager().setAutoPlay(true);
    // Calling destroy ends the game but does not free it; the unique_ptr keeps the object valid
    // until the test returns.
    game->manager().addEventListener("playNote", [&](eng::core::Event&) { game->destroy(); });
    game->play();
    stageFrames(400);
    EXPECT_FALSE(game->playing());
    EXPECT_TRUE(game->manager().destroyed());
}

}  // namespace
