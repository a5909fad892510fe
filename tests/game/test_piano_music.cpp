// The score model: voices, bar lines, chords by nesting, the cleared opening and tempo changes.
#include <gtest/gtest.h>

#include <functional>

#include "game/levels/music/Music.hpp"
#include "game/levels/music/Scores.hpp"
#include "test_piano_fixture.hpp"

namespace {

using game::CPNote;
using game::Music;

using pianotest::Score;

// Reads the time from the head of a row, so it relies on rows holding at least one note and says
// nothing about the other notes in them.
std::vector<double> times(const Music& m) {
    std::vector<double> t;
    for (const auto& row : m.noteRows()) t.push_back(row.front().appearTime);
    return t;
}

// With 4 seconds to a whole note, a quarter moves the voice 1 s: C4 at 1, D4 at 2, E4 at 3. E4
// advances by 1/16 of 4 s, which puts F4 at 3.25.
TEST(PianoScore, VoicesStartAtOneSecondAndAdvanceByValue) {
    Score s(4, [](Score& m) {
        m.queueTrebleNote({"C4"}, CPNote::V_QUARTER, CPNote::D_MF);
        m.queueTrebleNote({"D4"}, CPNote::V_QUARTER, CPNote::D_MF);
        // sounds a whole note, the voice moves on a sixteenth
        m.queueTrebleNote({"E4"}, {CPNote::V_WHOLE, CPNote::V_SIXTEENTH}, CPNote::D_MF);
        m.queueTrebleNote({"F4"}, CPNote::V_EIGHTH, CPNote::D_MF);
    });
    EXPECT_EQ(times(s), (std::vector<double>{1, 2, 3, 3.25}));
    // The value keeps the sounding length, 1 for a whole note, and not the sixteenth the voice
    // moved by.
    EXPECT_EQ(s.noteRows()[2].front().value, 1);
    EXPECT_EQ(s.beatLength(), 4);
}

// Both voices start at 1 s, so the two calls share one row either way. Nesting appends the bass
// pitches to the treble tile; without it the bass becomes a second note of the row and the head
// keeps its own two pitches.
TEST(PianoScore, BassMeetsTrebleNestedOrAsASecondTile) {
    struct Case {
        bool nested;
        std::size_t notesInRow;
        std::vector<std::string> headPitches;
    };
    for (const Case& c : {Case{true, 1, {"C4", "E4", "C3", "G3"}}, Case{false, 2, {"C4", "E4"}}}) {
        Score s(4, [&](Score& m) {
            m.queueTrebleNote({"C4", "E4"}, CPNote::V_HALF, CPNote::D_FF);
            m.queueBassNote({"C3", "G3"}, CPNote::V_WHOLE, CPNote::D_MF, c.nested);
        });
        ASSERT_EQ(s.noteRows().size(), 1u) << c.nested;
        const auto& row = s.noteRows().front();
        EXPECT_EQ(row.size(), c.notesInRow);
        EXPECT_EQ(row.front().notes, c.headPitches);
        // a nested note takes the head's value and dynamics
        EXPECT_EQ(row.front().value, CPNote::V_HALF);
        EXPECT_EQ(row.front().dynamics, "ff");
    }
}

// Nesting depends on a row already standing at that time. G2 at 2 s finds none and heads a new
// row, which must be sorted in between the treble rows at 1 s and 3 s although it was queued after
// both.
TEST(PianoScore, NestedNoteAloneStartsItsOwnRowAndRowsComeSorted) {
    Score s(4, [](Score& m) {
        m.queueTrebleNote({"C4"}, CPNote::V_HALF, CPNote::D_MF);  // 1 s
        m.queueTrebleNote({"D4"}, CPNote::V_HALF, CPNote::D_MF);  // 3 s
        // the bass passage queued afterwards: 1 s joins, 2 s stands alone, 3 s joins
        m.queueBassNote({"C3"}, CPNote::V_QUARTER, CPNote::D_MF, true);
        m.queueBassNote({"G2"}, CPNote::V_QUARTER, CPNote::D_MF, true);
        m.queueBassNote({"B2"}, CPNote::V_QUARTER, CPNote::D_MF, true);
    });
    EXPECT_EQ(times(s), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(s.noteRows()[1].front().notes, std::vector<std::string>{"G2"});
    EXPECT_EQ(s.noteRows()[2].front().notes, (std::vector<std::string>{"D4", "B2"}));
}

TEST(PianoScore, BarLineTakesTheLaterVoice) {
    Score s(4, [](Score& m) {
        m.queueTrebleNote({"C4"}, CPNote::V_WHOLE, CPNote::D_MF);               // to 5
        m.queueBassNote({"C3"}, CPNote::V_HALF_DOT, CPNote::D_MF, false);       // to 4
        m.queueBassNote({"D3"}, CPNote::V_SIXTEENTH_DOT, CPNote::D_MF, false);  // to 4.375
        m.queueBassNote({"E3"}, CPNote::V_SIXTEENTH_DOT, CPNote::D_MF, false);  // to 4.75
        m.syncTrebleAndBass("1");
        m.queueTrebleNote({"E4"}, CPNote::V_QUARTER, CPNote::D_MF);
        m.queueBassNote({"G2"}, CPNote::V_QUARTER, CPNote::D_MF, false);
    });
    ASSERT_EQ(s.noteRows().back().front().appearTime, 5);
    // Had the bass stayed at 4.75, G2 would stand in a row of its own and the last row would hold
    // one note.
    EXPECT_EQ(s.noteRows().back().size(), 2u);  // both voices go on from 5
}

// Three bars of 4 s bring the voices from 1 to 13. Clearing drops those rows and puts both voices
// at 0, not back at the usual 1 s.
TEST(PianoScore, ClearedOpeningIsDroppedAndTheScoreStartsAtZero) {
    Score s(4, [](Score& m) {
        for (int bar = 1; bar <= 3; ++bar) {
            m.queueTrebleNote({"C4"}, CPNote::V_WHOLE, CPNote::D_PP);
            m.queueBassNote({"C3"}, CPNote::V_HALF, CPNote::D_PP, true);
            m.syncTrebleAndBass(std::to_string(bar));
        }
        m.clearNotes();
        // The bass comes first here, so its nested note has no head to join and becomes the head.
        // The treble G4 at the same time is not nested and follows as the second note.
        m.queueBassNote({"G2"}, CPNote::V_QUARTER, CPNote::D_MF, true);
        m.queueTrebleNote({"G4"}, CPNote::V_QUARTER, CPNote::D_MF);
    });
    ASSERT_EQ(s.noteRows().size(), 1u);
    EXPECT_EQ(s.noteRows()[0].front().appearTime, 0);
    EXPECT_EQ(s.noteRows()[0].front().notes, std::vector<std::string>{"G2"});
    EXPECT_EQ(s.noteRows()[0][1].notes, std::vector<std::string>{"G4"});
}

// The nested rest is appended like a pitch, giving two names, and the note must still count as a
// rest.
TEST(PianoScore, NestedRestOnARestStaysSilent) {
    Score s(4, [](Score& m) {
        m.queueTrebleNote({CPNote::REST}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
        m.queueBassNote({CPNote::REST}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO, true);
    });
    ASSERT_EQ(s.noteRows().size(), 1u);
    EXPECT_EQ(s.noteRows()[0].front().notes, (std::vector<std::string>{"rest", "rest"}));
    EXPECT_TRUE(s.noteRows()[0].front().isRest());
}

TEST(PianoScore, TempoRescalesOnlyWhatComesAfterTheReference) {
    Score s(4, [](Score& m) {
        m.clearNotes();
        // A value of 0 with an advance of 2.25 moves the voice 2.25 * 4 = 9 s, which places C4 at
        // 9, D4 at 10 and E4 at 12.
        m.queueTrebleNote({"rest"}, {0, 2.25}, CPNote::D_MF);  // to 9
        m.queueTrebleNote({"C4"}, CPNote::V_QUARTER, CPNote::D_MF);
        m.queueTrebleNote({"D4"}, CPNote::V_HALF, CPNote::D_MF);
        m.queueTrebleNote({"E4"}, CPNote::V_QUARTER, CPNote::D_MF);
        m.queueBassNote({"rest"}, {0, 3}, CPNote::D_MF, false);  // a second note at 12
        m.queueBassNote({"C3"}, CPNote::V_QUARTER, CPNote::D_MF, false);
    });
    ASSERT_EQ(times(s), (std::vector<double>{0, 9, 10, 12}));
    // Times up to the reference 10 stay. The row at 12 moves to 10 + (12 - 10) * 0.75 = 11.5, and
    // the beat shrinks from 4 to 3.
    s.setAppearTimeRatio(0.75, 10);
    EXPECT_EQ(times(s), (std::vector<double>{0, 9, 10, 11.5}));
    EXPECT_EQ(s.noteRows()[3][1].appearTime, 11.5);  // every note of the row, not just its head
    EXPECT_EQ(s.beatLength(), 3);
}

// Guards against tempo or rows being shared between objects of one class: rescaling a must leave b
// alone, and a Music3 built afterwards must still match b.
TEST(PianoScore, EachScoreObjectKeepsItsOwnTempo) {
    game::Music3 a;
    game::Music3 b;
    ASSERT_EQ(times(a), times(b));
    a.setAppearTimeRatio(0.75, 20);
    EXPECT_NE(times(a), times(b));
    EXPECT_EQ(b.beatLength(), 4);
    EXPECT_EQ(times(b), times(game::Music3()));
}

}  // namespace
