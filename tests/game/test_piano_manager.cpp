// The tile runtime: spawning on the frame clock, taps and rows, misses, autoplay, tempo, reset, columns,
// pools, and the guards around sounds, touches and listeners.
#include <gtest/gtest.h>

#include <functional>

#include "engine/display/display.hpp"
#include "game/levels/music/PianoManager.hpp"
#include "game/levels/music/Scores.hpp"
#include "test_piano_fixture.hpp"
#include "test_sound_fixture.hpp"

namespace {

using eng::display::RawTouch;
using eng::display::TouchPhase;
using game::CPNote;
using game::Music;
using game::PianoManager;
using game::Tile;

using pianotest::Score;

// Rows of single eighth notes at the given times (seconds, beat length 4).
std::shared_ptr<Music> rowsAt(std::vector<double> times, std::vector<std::string> pitches = {}) {
    // Times must hold at least one entry, since front() is read unconditionally. Both vectors are
    // captured by copy because the score keeps the body as a member and it must not depend on the
    // arguments of this call.
    return std::make_shared<Score>(4, [=](Score& m) {
        m.clearNotes();
        // A silent lead-in moves the first row to its time. The second number is the advance in
        // units of the beat length, so 0.5 s becomes 0.125.
        if (times.front() > 0) m.queueTrebleNote({"rest"}, {0, times.front() / 4}, CPNote::D_MF);
        for (std::size_t i = 0; i < times.size(); ++i) {
            // The gap to the next row, in the same unit: times 0 and 3 give 0.75. The last row has
            // no successor and advances by an eighth.
            const double advance = i + 1 < times.size() ? (times[i + 1] - times[i]) / 4 : CPNote::V_EIGHTH;
            // Pitches repeat when there are more rows than names, and C4 is used when none are
            // given.
            m.queueTrebleNote({pitches.empty() ? "C4" : pitches[i % pitches.size()]},
                              {CPNote::V_EIGHTH, advance}, CPNote::D_MF);
        }
    });
}

class PianoTest : public soundtest::SoundTest {
  protected:
    // Each piano note gets a silent sample before a manager exists, so a struck tile can open a
    // channel without loading a file.
    void SetUp() override {
        SoundTest::SetUp();
        for (const auto& id : game::SoundAdder::pianoNoteIds())
            moderator->addSound(id, soundtest::silence(3000));
        stage = std::make_shared<eng::display::Stage>();
        container = std::make_shared<eng::display::Sprite>();
        stage->addChild(container);
    }
    // Managers are released before the stage is disposed, and the sound set-up ends last because
    // the managers play through it.
    void TearDown() override {
        managers.clear();
        stage->dispose();
        SoundTest::TearDown();
    }

    // Builds a manager on the shared container and records its events by name. The reference stays
    // valid as the vector grows, since the vector holds shared pointers and the manager itself
    // does not move.
    PianoManager& make(std::shared_ptr<Music> music) {
        managers.push_back(std::make_shared<PianoManager>(container, std::move(music)));
        PianoManager& m = *managers.back();
        for (const char* type : {"change", "playNote", "tilePassed", "pianoGlitch", "complete"})
            m.addEventListener(type, [this, type, &m](eng::core::Event&) {
                // Events of the second manager in the vector get the suffix @2, so two managers
                // can share one list. The exact match in count therefore leaves those events out.
                events.push_back(std::string(type) +
                                 (managers.size() > 1 && &m == managers[1].get() ? "@2" : ""));
            });
        return m;
    }
    static void update(PianoManager& m, int frames) {
        for (int i = 0; i < frames; ++i) m.update();
    }
    // Flattens the live rows in their order. Hold tiles are kept in a list of their own and do not
    // appear here.
    std::vector<std::shared_ptr<Tile>> tiles(const PianoManager& m) const {
        std::vector<std::shared_ptr<Tile>> all;
        for (const auto& row : m.tileRows()) all.insert(all.end(), row.begin(), row.end());
        return all;
    }
    // Presses and lifts at the tile's own origin in stage coordinates. No time passes between the
    // two, so nothing moves during a tap, and the finger is up again before the next one.
    void tap(const Tile& tile, int id = 1) {
        const auto p = tile.localToGlobal({0, 0});
        stage->processTouches({RawTouch{id, p.x, p.y, TouchPhase::Began}});
        stage->processTouches({RawTouch{id, p.x, p.y, TouchPhase::Ended}});
    }
    int count(const std::string& type) const {
        return static_cast<int>(std::count(events.begin(), events.end(), type));
    }

    std::shared_ptr<eng::display::Stage> stage;
    std::shared_ptr<eng::display::Sprite> container;
    // Position matters: the entry at index 1 is the one whose events are marked.
    std::vector<std::shared_ptr<PianoManager>> managers;
    std::vector<std::string> events;
};

// A row due at t seconds appears on call 60 t + 1, because the first call stands for time 0. For
// 0.5 s, thirty calls must leave the stage empty and the 31st brings the row.
TEST_F(PianoTest, RowsSpawnOnTheFrameOfTheirTime) {
    struct Case {
        std::shared_ptr<Music> music;
        int firstSpawnFrame;  // 1-based call of update
    };
    for (const Case& c :
         {Case{rowsAt({0}), 1}, Case{rowsAt({0.5}), 31}, Case{std::make_shared<game::Music2>(), 61},
          Case{std::make_shared<game::Music1>(), 1}, Case{std::make_shared<game::Music4>(), 1}}) {
        PianoManager& m = make(c.music);
        update(m, c.firstSpawnFrame - 1);
        EXPECT_TRUE(m.tileRows().empty()) << c.firstSpawnFrame;
        m.update();
        ASSERT_EQ(m.tileRows().size(), 1u) << c.firstSpawnFrame;
        // spawned at -170 and moved once in the same frame
        EXPECT_DOUBLE_EQ(m.tileRows()[0][0]->y(), PianoManager::SPAWN_Y + m.speed());
        // The next case uses the same container, so this manager must be gone before it starts.
        m.destroy();
    }
}

// The speed in units per frame is 32 divided by the beat length: 32/4 is 8, 32/5 is 6.4 and 32/6
// is 5 1/3. A longer beat makes the tiles fall more slowly.
TEST_F(PianoTest, FallSpeedFollowsTheBeatAtSixtyFrames) {
    for (auto [beat, speed] : {std::pair{4.0, 8.0}, {5.0, 6.4}, {6.0, 5.0 + 1.0 / 3}}) {
        auto music =
            std::make_shared<Score>(beat, [](Score& m) { m.queueTrebleNote({"C4"}, 1, CPNote::D_MF); });
        EXPECT_DOUBLE_EQ(make(music).speed(), speed);
    }
}

TEST_F(PianoTest, RowSoundsOnlyWhenAllItsTilesAreStruck) {
    auto music = std::make_shared<Score>(4, [](Score& m) {
        m.clearNotes();
        m.queueTrebleNote({"C4"}, CPNote::V_HALF, CPNote::D_MF);
        // The final false gives the bass note a tile of its own in the same row. With true it
        // would join the treble tile, as in the next test.
        m.queueBassNote({"C3"}, CPNote::V_HALF, CPNote::D_MF, false);
    });
    PianoManager& m = make(music);
    update(m, 40);
    auto row = m.tileRows().at(0);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_NE(row[0]->x(), row[1]->x());
    tap(*row[0]);
    // The first strike changes the tile but sounds nothing, because the row still waits for its
    // second tile.
    EXPECT_EQ(events, std::vector<std::string>{"change"});
    EXPECT_TRUE(row[0]->isPressed());
    EXPECT_DOUBLE_EQ(row[0]->alpha(), 0.25);
    EXPECT_FALSE(moderator->soundIsPlaying("Piano_mf_C4"));
    tap(*row[0]);  // pressed already: nothing
    tap(*row[1]);
    // Completing the row sends one playNote for each of its two tiles, after the second change.
    EXPECT_EQ(events, (std::vector<std::string>{"change", "change", "playNote", "playNote"}));
    EXPECT_TRUE(moderator->soundIsPlaying("Piano_mf_C4"));
    EXPECT_TRUE(moderator->soundIsPlaying("Piano_mf_C3"));
}

TEST_F(PianoTest, ChordTileSoundsEveryPitchWithOneEvent) {
    auto music = std::make_shared<Score>(4, [](Score& m) {
        m.clearNotes();
        m.queueTrebleNote({"C4", "E4"}, CPNote::V_HALF, CPNote::D_FF);
        // The bass joins the treble tile and takes over its loudness: it is queued as mf and
        // sounds as ff.
        m.queueBassNote({"C3"}, CPNote::V_HALF, CPNote::D_MF, true);
    });
    PianoManager& m = make(music);
    m.update();
    // Taps register while the room does not call update: nothing moves, the row still sounds.
    const double y = m.tileRows()[0][0]->y();
    tap(*m.tileRows()[0][0]);
    // Three pitches sound, but the event is sent once because they belong to one tile.
    EXPECT_EQ(events, (std::vector<std::string>{"change", "playNote"}));
    for (const char* id : {"Piano_ff_C4", "Piano_ff_E4", "Piano_ff_C3"})
        EXPECT_TRUE(moderator->soundIsPlaying(id)) << id;
    EXPECT_EQ(m.tileRows()[0][0]->y(), y);
    EXPECT_EQ(m.lastHitY(), y);
}

TEST_F(PianoTest, UnstruckTilePassesThenGlitchesAndTheScoreCarriesOn) {
    // The second row appears on frame 181. Its strike on frame 250 finds it at -170 + 8 * 70 =
    // 390, still above the line at 470, so it is never reported as passed.
    PianoManager& m = make(rowsAt({0, 3}));
    std::vector<Tile*> passedTiles;
    m.addEventListener("tilePassed", [&](eng::core::Event& e) {
        passedTiles.push_back(dynamic_cast<game::TilePassedEvent&>(e).tile().get());
    });
    const int bottom = m.bottomY();
    EXPECT_EQ(bottom, 768);
    std::shared_ptr<Tile> first;
    int passedFrame = 0, glitchFrame = 0;
    for (int frame = 1; frame <= 400 && !m.hasReportedFinish(); ++frame) {
        // Remembers how many events there were, so those found below belong to this frame.
        const auto before = events.size();
        m.update();
        // Holding the tile keeps it readable after the manager has retired it.
        if (!first) first = m.tileRows().at(0).at(0);
        for (auto i = before; i < events.size(); ++i) {
            if (events[i] == "tilePassed" && !passedFrame) passedFrame = frame;
            if (events[i] == "pianoGlitch" && !glitchFrame) glitchFrame = frame;
        }
        // The first tile left on frame 133, so index 0 is now the tile of the second row.
        if (frame == 250) tap(*tiles(m).at(0));  // the second row is struck
    }
    // y = -170 + 8 f: first above 470 at f = 81, above 768 + 120 at f = 133
    EXPECT_EQ(passedFrame, 81);
    // Both limits are strict. Frame 80 puts the tile exactly at 470 and does not count, and frame
    // 132 puts it at 886, short of 888.
    EXPECT_EQ(glitchFrame, 133);
    EXPECT_EQ(count("tilePassed"), 1);
    EXPECT_EQ(passedTiles, std::vector<Tile*>{first.get()});
    EXPECT_EQ(count("pianoGlitch"), 1);
    EXPECT_EQ(count("complete"), 1);
    EXPECT_EQ(first->parent(), nullptr);  // retired
}

// With a single row the miss and the end of the score fall together. The glitch is reported on
// frame 133 and the end one frame later, so a listener hears of the miss first.
TEST_F(PianoTest, MissOnTheLastTileDelaysCompleteOneFrame) {
    PianoManager& m = make(rowsAt({0}));
    int glitch = 0, complete = 0;
    for (int f = 1; f <= 200; ++f) {
        m.update();
        if (!glitch && count("pianoGlitch")) glitch = f;
        if (!complete && count("complete")) complete = f;
    }
    EXPECT_EQ(glitch, 133);
    EXPECT_EQ(complete, 134);
}

// A tile passes the line before it sounds. The rows are 30 frames apart, and the order of events
// shows that both have passed by the time the first one plays.
TEST_F(PianoTest, AutoplayReportsPassingBeforeSounding) {
    PianoManager& m = make(rowsAt({0, 0.5}));
    m.setAutoPlay(true);
    update(m, 200);
    EXPECT_EQ(events,
              (std::vector<std::string>{"tilePassed", "tilePassed", "playNote", "playNote", "complete"}));
    // taps under autoplay do nothing
    PianoManager& other = make(rowsAt({0}));
    other.setAutoPlay(true);
    other.update();
    events.clear();
    tap(*other.tileRows()[0][0]);
    EXPECT_TRUE(events.empty());
}

// The managers get separate columns so that each tap can reach one tile only. The first tap is
// ignored by its own manager, which plays by itself, and must not be taken by the other either.
TEST_F(PianoTest, TwoManagersOnOneContainerTakeOnlyTheirOwnTiles) {
    PianoManager& a = make(rowsAt({0}));
    PianoManager& b = make(rowsAt({0}));
    a.setColumnsX({100});
    b.setColumnsX({300});
    a.setAutoPlay(true);
    a.update();
    b.update();
    tap(*a.tileRows()[0][0]);
    EXPECT_TRUE(events.empty());
    tap(*b.tileRows()[0][0]);
    // The suffix shows that the second manager alone reacted to the tap on its tile.
    EXPECT_EQ(events, (std::vector<std::string>{"change@2", "playNote@2"}));
    EXPECT_FALSE(a.tileRows()[0][0]->isPressed());
}

TEST_F(PianoTest, TempoChangeBringsLaterRowsCloser) {
    std::vector<double> at;
    for (int i = 0; i < 20; ++i) at.push_back(i * 0.5);
    PianoManager& m = make(rowsAt(at));
    // Call 120 stands for 119/60 = 1.9833 s, the moment from which the change of tempo counts.
    update(m, 120);  // rows at 0 .. 1.5 s spawned; the next (2 s) comes at frame 121
    m.setTempo(0.75);
    EXPECT_DOUBLE_EQ(m.music().beatLength(), 3);
    const auto& rows = m.music().noteRows();
    // Only the time still to wait is scaled: 2.5 s lies 0.5167 s ahead, which shrinks to 0.3875 s
    // and gives 2.3708 s.
    EXPECT_DOUBLE_EQ(rows[5].front().appearTime, 1.9833333333333334 + (2.5 - 1.9833333333333334) * 0.75);
    update(m, 200);
    // Tiles spawned after the change stand 0.375 s apart at the old speed: 180 units.
    const auto all = tiles(m);
    ASSERT_GE(all.size(), 3u);
    // The gap of 0.375 s is 22.5 frames. Rows appear on whole frames, so the distance is 22 or 23
    // steps of 8, that is 176 or 184 units, and the tolerance has to cover one step. The later
    // tile stands higher, hence the minus sign.
    EXPECT_NEAR(all[all.size() - 2]->y() - all[all.size() - 3]->y(), -180, 8.01);
}

TEST_F(PianoTest, ResetFadesTheLiveTilesAndStartsAgainWithoutASecondComplete) {
    PianoManager& m = make(rowsAt({0, 0.5}));
    // The first tile was missed on frame 133. The second appeared on frame 31 and is now at -170 +
    // 8 * 120 = 790, below the line but not yet past 888.
    update(m, 150);  // the first tile missed, the second still falling
    ASSERT_EQ(count("pianoGlitch"), 1);
    ASSERT_EQ(count("complete"), 0);
    // Copied before the reset, which empties the rows at once while the tile itself is still
    // fading on the stage.
    const auto live = tiles(m);
    ASSERT_EQ(live.size(), 1u);
    m.reset();
    EXPECT_TRUE(m.tileRows().empty());
    // The clock runs without a call to update, so the fade does not depend on the manager being
    // driven.
    seconds(0.125);
    EXPECT_NEAR(live[0]->alpha(), 0.75, 0.02);
    seconds(0.15);
    EXPECT_EQ(live[0]->parent(), nullptr);
    // The score clock starts from zero again, so a single call is enough for the row due at 0.
    update(m, 1);  // the first row again
    ASSERT_EQ(m.tileRows().size(), 1u);
    events.clear();
    update(m, 400);
    // Both rows are missed in the replay. The end is reported now because the first run never got
    // that far.
    EXPECT_EQ(count("pianoGlitch"), 2);
    EXPECT_EQ(count("complete"), 1);
    m.reset();
    update(m, 400);
    // Once the end has been reported, playing through again after another reset does not repeat
    // it.
    EXPECT_EQ(count("complete"), 1);  // never again
}

// Pitches of two single-note rows, the first tile's column, and where the second goes (four columns).
TEST_F(PianoTest, ColumnOfASingleNoteFollowsThePitchStep) {
    // The new column is |last - step| % 4, with the step in semitones. From C4 in column 1 to E4
    // the step is 4, giving |1 - 4| = 3. From E4 in column 1 down to C4 it is -4, giving 5 % 4 =
    // 1, the tile's own column, so the result moves on to 2.
    struct Case {
        std::string last, next;
        int lastColumn, expected;
    };
    const Case table[] = {
        {"E4", "F4", 2, 1}, {"C4", "E4", 1, 3}, {"G4", "G3", 0, 1}, {"F4", "E4", 1, 2},
        {"E4", "D4", 1, 3}, {"B3", "D4", 3, 0}, {"E4", "C4", 1, 2},  // back on its own column: one further
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.last + " -> " + c.next);
        bool found = false;
        // The first column is random, so seeds are tried until the first tile lands where the case
        // needs it.
        for (std::uint64_t seed = 1; seed < 200 && !found; ++seed) {
            eng::core::runtime().random().seed(seed);
            PianoManager& m = make(rowsAt({0, 0.5}, {c.last, c.next}));
            m.update();
            // Turns the tile's x back into a column number by its position in the list of columns.
            const int first = static_cast<int>(std::find(m.columnsX().begin(), m.columnsX().end(),
                                                         static_cast<int>(m.tileRows()[0][0]->x())) -
                                               m.columnsX().begin());
            if (first == c.lastColumn) {
                found = true;
                // The second row is due at 0.5 s, on call 31. One call has been made already.
                update(m, 30);
                ASSERT_EQ(m.tileRows().size(), 2u);
                EXPECT_EQ(m.tileRows()[1][0]->x(), m.columnsX()[c.expected]);
            }
            m.destroy();
        }
        // Fails if no seed reached the wanted column, so a case cannot pass without having been
        // checked.
        EXPECT_TRUE(found);
    }
}

TEST_F(PianoTest, ColumnsOfARowAndWithTwoColumns) {
    auto fourInRow = [] {
        return std::make_shared<Score>(4, [](Score& m) {
            m.clearNotes();
            for (const char* p : {"C4", "E4", "G4", "B4", "D5"})
                m.queueTrebleNote({p}, {CPNote::V_HALF, 0}, CPNote::D_MF);
        });
    };
    PianoManager& m = make(fourInRow());
    m.update();
    const auto& row = m.tileRows().at(0);
    ASSERT_EQ(row.size(), 5u);
    std::vector<int> cols;
    for (const auto& t : row)
        cols.push_back(
            static_cast<int>(std::find(m.columnsX().begin(), m.columnsX().end(), static_cast<int>(t->x())) -
                             m.columnsX().begin()));
    const int c = cols[0];
    // From the first column c the tiles go to c + 2, c + 1 and c + 3, wrapping at four. The fifth
    // finds no free column and shares that of the fourth. Starting in column 1 this reads 1, 3, 2,
    // 0, 0.
    EXPECT_EQ(cols, (std::vector<int>{c, (c + 2) % 4, (c + 1) % 4, (c + 3) % 4, (c + 3) % 4}));

    PianoManager& two = make(std::make_shared<Score>(4, [](Score& s) {
        s.clearNotes();
        s.queueTrebleNote({"C4"}, CPNote::V_HALF, CPNote::D_MF);
        s.queueBassNote({"C3"}, CPNote::V_HALF, CPNote::D_MF, false);
    }));
    // With two columns the second tile's offset of two wraps back to the first, so both tiles
    // stand on the same spot.
    two.setColumnsX({100, 200});
    two.update();
    EXPECT_EQ(two.tileRows()[0][0]->x(), two.tileRows()[0][1]->x());
}

// A score without notes is complete on its first call. An empty column list and a null container
// are rejected with an exception.
TEST_F(PianoTest, ScoreWithoutRowsEndsAtOnceAndColumnsCannotBeEmpty) {
    PianoManager& m = make(std::make_shared<Score>(4, [](Score&) {}));
    EXPECT_THROW(m.setColumnsX({}), std::invalid_argument);
    m.update();
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    EXPECT_THROW(PianoManager(nullptr, std::make_shared<game::Music2>()), std::invalid_argument);
}

TEST_F(PianoTest, BadPitchNameIsReportedInTheColumnChoice) {
    PianoManager& m = make(rowsAt({0, 0.5}, {"C4", "H4"}));
    m.update();
    // The first row spawns without trouble. H4 is read when the second row needs its column on
    // call 31, and the exception comes out of update.
    EXPECT_THROW(update(m, 30), std::runtime_error);
    EXPECT_THROW(PianoManager::orderOfNote("C"), std::runtime_error);
    // Counted in semitones from C, so B flat is 10. The name must carry its octave, which is why a
    // bare C is refused above.
    EXPECT_EQ(PianoManager::orderOfNote("Bb3"), 10);
}

TEST_F(PianoTest, TilePoolGrowsByFiveAndLogs) {
    std::vector<double> at;
    // Sixteen rows one frame apart, so each call brings one more tile and none is returned during
    // the 16 calls.
    for (int i = 0; i < 16; ++i) at.push_back(i / 60.0);
    PianoManager& m = make(rowsAt(at));
    // Drops anything logged while the manager was built, so the count below covers the 16 calls.
    logs.clear();
    update(m, 16);
    EXPECT_EQ(tiles(m).size(), 16u);
    // Growing in steps of five, 20 is the first size that holds 16 tiles.
    EXPECT_EQ(m.tilePoolSize(), 20u);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), ">>>> not enough object in pool"), 10);
}

TEST(PianoPool, HandsOutTheLastReturnedAndIgnoresASecondReturn) {
    game::Pool<int> pool;
    // The inner catch checks the text and throws again, so the outer check sees the type as well.
    EXPECT_THROW(
        {
            try {
                pool.getObject();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Pool Not Initialized.");
                throw;
            }
        },
        std::runtime_error);
    pool.initialize(2, 5, [] { return std::make_shared<int>(0); });
    auto a = pool.getObject();
    auto b = pool.getObject();
    pool.disposeObject(a);
    // A second return is ignored. Accepting it would hand the same object to two users later.
    pool.disposeObject(a);
    pool.disposeObject(std::make_shared<int>(1));  // not one of ours
    EXPECT_EQ(pool.freeCount(), 1u);
    EXPECT_EQ(pool.getObject(), a);
    // Both first objects are out again, so the pool adds five to its two and gives a new one.
    EXPECT_NE(pool.getObject(), b);  // grown
    EXPECT_EQ(pool.size(), 7u);
}

// -- mends

TEST_F(PianoTest, RowsTooCloseToSpawnStillComeOneAFrame) {
    // Three rows are due within a fraction of one frame, yet each call takes one of them and the
    // others wait for the next calls. Skipping late rows would lose notes.
    auto music = std::make_shared<Score>(4, [](Score& m) {
        m.clearNotes();
        m.queueTrebleNote({"C4"}, {CPNote::V_EIGHTH, 1.0 / 65536}, CPNote::D_MF);  // 61 us apart
        m.queueTrebleNote({"D4"}, {CPNote::V_EIGHTH, 1.0 / 65536}, CPNote::D_MF);
        m.queueTrebleNote({"E4"}, CPNote::V_EIGHTH, CPNote::D_MF);
    });
    PianoManager& m = make(music);
    m.setAutoPlay(true);
    for (int f = 1; f <= 3; ++f) {
        m.update();
        EXPECT_EQ(tiles(m).size(), static_cast<std::size_t>(f));
    }
    update(m, 300);
    // A score with delayed rows still reaches its end, and reports it once.
    EXPECT_EQ(count("complete"), 1);
}

TEST_F(PianoTest, BoundNoteWithoutAnEarlierTileIsAnOrdinaryTile) {
    auto music = std::make_shared<Score>(4, [](Score& m) {
        m.clearNotes();
        // The last argument binds the note to the tile before it. There is none here, so the note
        // becomes a tile that can be struck.
        m.queueTrebleNote({"C4"}, CPNote::V_HALF, CPNote::D_MF, false, true);
        m.queueTrebleNote({"D4"}, CPNote::V_HALF, CPNote::D_MF, false, true);
    });
    PianoManager& m = make(music);
    m.update();
    EXPECT_EQ(tiles(m).size(), 1u);
    EXPECT_TRUE(m.holdTiles().empty());
    // The second note is due after a half, 2 s, on call 121. The first tile is then at 798 and
    // still live, so it can serve as the origin.
    update(m, 120);
    ASSERT_EQ(m.holdTiles().size(), 1u);  // the second is bound to the first
    const auto& hold = m.holdTiles()[0];
    // The hold keeps a weak pointer to its origin, so it has to be locked before the comparison.
    // It also falls in the column of that tile.
    EXPECT_EQ(hold->origin.lock(), tiles(m)[0]);
    EXPECT_EQ(hold->x(), tiles(m)[0]->x());
}

// The tile after a hold tile takes its column from the held pitch (D4 -> F4: three to the right), not from
// the tile the hold is bound to (C4 -> F4 would be one).
TEST_F(PianoTest, TheColumnAfterAHoldTileFollowsTheHeldPitch) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        eng::core::runtime().random().seed(seed);
        auto music = std::make_shared<Score>(4, [](Score& m) {
            m.clearNotes();
            m.queueTrebleNote({"C4"}, CPNote::V_HALF, CPNote::D_MF);
            m.queueTrebleNote({"D4"}, CPNote::V_HALF, CPNote::D_MF, false, true);
            m.queueTrebleNote({"F4"}, CPNote::V_HALF, CPNote::D_MF);
        });
        PianoManager& m = make(music);
        const auto columnOf = [&](const Tile& t) {
            return static_cast<int>(
                std::find(m.columnsX().begin(), m.columnsX().end(), static_cast<int>(t.x())) -
                m.columnsX().begin());
        };
        m.update();
        ASSERT_EQ(m.tileRows().size(), 1u);
        // Read now, because the first tile may have been retired by the time F4 appears.
        const int held = columnOf(*m.tileRows()[0][0]);
        // Finds the F4 tile by its first pitch and gives null until it has spawned, which also
        // ends the loop below.
        const auto f4 = [&]() -> const Tile* {
            for (const auto& row : m.tileRows())
                if (row[0]->note->notes.front() == "F4") return row[0].get();
            return nullptr;
        };
        std::size_t holds = 0;
        for (int frame = 0; frame < 400 && !f4(); ++frame) {
            m.update();
            // Keeps the highest number seen, since the hold tile need not still be there when the
            // loop ends.
            holds = std::max(holds, m.holdTiles().size());
        }
        ASSERT_EQ(holds, 1u);
        const Tile* const after = f4();
        ASSERT_NE(after, nullptr);
        // The step from D4 to F4 is 3 semitones. For held column 1 this gives 2, where the step of
        // 5 from C4 would give 0, so the two readings cannot be confused.
        int expected = std::abs(held - 3) % 4;
        if (expected == held) expected = (expected + 1) % 4;
        EXPECT_EQ(columnOf(*after), expected);
        m.destroy();
    }
}

TEST_F(PianoTest, CancelledTouchEndsTheHold) {
    auto music = std::make_shared<Score>(4, [](Score& m) {
        m.clearNotes();
        m.queueTrebleNote({"C4"}, CPNote::V_EIGHTH, CPNote::D_MF);
        m.queueTrebleNote({"E4"}, CPNote::V_EIGHTH, CPNote::D_MF, false, true);
    });
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        PianoManager& m = make(music);
        update(m, 40);
        const auto origin = tiles(m).at(0);
        const auto p = origin->localToGlobal({0, 0});
        // The finger goes down on the first tile and stays there, which is what keeps a hold
        // going.
        stage->processTouches({RawTouch{7, p.x, p.y, TouchPhase::Began}});
        if (cancelled) stage->touchProcessor().cancelAll();
        // Cancelling ends the touch but does not take back the strike already made.
        ASSERT_TRUE(origin->isPressed());
        ASSERT_EQ(m.holdTiles().size(), 1u);
        const auto hold = m.holdTiles()[0];
        update(m, 60);  // the hold tile crosses the finger's point
        EXPECT_EQ(hold->isPressed(), !cancelled);
        // Lifts the finger in the case where it is still down, so the next manager starts without
        // it.
        if (!cancelled) stage->processTouches({RawTouch{7, p.x, p.y, TouchPhase::Ended}});
        m.destroy();
    }
}

TEST_F(PianoTest, NoteFadeStaysOnItsOwnChannel) {
    auto music = std::make_shared<Score>(4, [](Score& m) {
        m.clearNotes();
        m.queueTrebleNote({"C4"}, CPNote::V_EIGHTH, CPNote::D_MF);  // 0.5 s: fade from 0.25 s to 0.75 s
        m.queueTrebleNote({"C4"}, CPNote::V_WHOLE, CPNote::D_MF);   // at 0.5 s, the same sample again
    });
    PianoManager& m = make(music);
    m.update();
    tap(*tiles(m)[0]);
    // Kept now, because the same lookup gives the newer channel after the second strike.
    const auto first = moderator->channelOf("Piano_mf_C4");
    ASSERT_TRUE(first);
    seconds(0.5);
    EXPECT_NEAR(first->volume(), 1 - 0.125, 0.02);  // half way: easeIn 0.5^3
    // Brings the score to call 31, where the second C4 appears.
    update(m, 30);
    tap(*tiles(m).back());
    const auto second = moderator->channelOf("Piano_mf_C4");
    // The same sample gets a second channel, so the fade of the first has to follow its channel
    // and not the sample's name.
    ASSERT_NE(first, second);
    seconds(0.3);
    // The first note's fade ended at 0.75 s and its channel is silent. The second lasts 4 s, and
    // its fade has not begun.
    EXPECT_DOUBLE_EQ(second->volume(), 1);
    EXPECT_NEAR(first->volume(), 0, 1e-9);
}

TEST_F(PianoTest, ShortNoteAfterATempoChangeSkipsTheEarlyPartOfItsFade) {
    auto music = std::make_shared<Score>(4, [](Score& m) {
        m.clearNotes();
        m.queueTrebleNote({"D4"}, CPNote::V_SIXTEENTH, CPNote::D_MF);
    });
    PianoManager& m = make(music);
    // Changed before the first call, so the only note is already shortened when it spawns.
    m.setTempo(0.5);  // a sixteenth lasts 0.125 s: the window starts 0.125 s before the sounding
    m.update();
    tap(*tiles(m)[0]);
    const auto ch = moderator->channelOf("Piano_mf_D4");
    frames(1);
    // The fade takes 0.5 s and is entered 0.125 s late. One frame later the share is 0.1417 / 0.5
    // = 0.283, and its cube lowers the volume to about 0.977. A fade begun at the strike would
    // still be close to 1.
    EXPECT_NEAR(ch->volume(), 1 - std::pow((0.125 + 1.0 / 60) / 0.5, 3), 0.01);
}

TEST_F(PianoTest, MissingSampleIsSilentAndFullMixerIsLogged) {
    moderator->addSound("Piano_mf_E4", nullptr);  // a note whose file failed to load
    PianoManager& m = make(rowsAt({0}, {"E4"}));
    m.setColumnsX({100});
    m.update();
    tap(*tiles(m)[0]);
    // The tile counts as played although there is nothing to hear.
    EXPECT_EQ(count("playNote"), 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(assets->queued.empty());  // no file asked for

    // A mixer without a single channel, put in after the first half so that this half still runs
    // on the normal one.
    eng::audio::mixer().setBackend(std::make_unique<eng::audio::FakeBackend>(0));
    PianoManager& full = make(rowsAt({0}, {"G4"}));
    // The first manager's tile is still on the stage at the same height, so another column keeps
    // the tap from hitting it.
    full.setColumnsX({400});
    full.update();
    tap(*tiles(full)[0]);
    EXPECT_TRUE(logged("Warning: Sound channel is null, possibly maximum number of channels reached."));
}

TEST_F(PianoTest, ListenersMayResetOrDestroyMidFrame) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        PianoManager& m = make(rowsAt({0, 0.125, 0.25}));
        // Does not own the manager, so it can tell at the end whether anything still does.
        const std::weak_ptr<PianoManager> weak = managers.back();
        // Captures the manager by reference. A shared pointer here would make the manager own
        // itself through its listener, and it would never be released.
        m.addEventListener("pianoGlitch", [&m, destroy, this](eng::core::Event&) {
            if (destroy) {
                managers.pop_back();  // the last reference goes inside the dispatch
            } else {
                m.reset();
            }
        });
        // The vector is tested before m is touched, because after the destroying listener has run
        // the reference no longer points to a live manager.
        for (int f = 0; f < 300 && !managers.empty() && managers.back().get() == &m; ++f) m.update();
        EXPECT_GE(count("pianoGlitch"), 1);
        events.clear();
        managers.clear();
        // In the reset case the vector was the last owner, so nothing in the dispatch may have
        // kept a reference.
        EXPECT_TRUE(weak.expired());
    }
}

}  // namespace
