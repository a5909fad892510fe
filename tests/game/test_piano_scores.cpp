// The four pieces meet their whole table of figures: length, density, chords, columns and samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "game/levels/music/Scores.hpp"
#include "game/sound/SoundAdder.hpp"

namespace {

using game::CPNote;
using game::Music;
using game::ScoreCall;
using Kind = ScoreCall::Kind;
using Counts = std::map<double, int>;

// Times are compared exactly. That works because the beats and note values used here give sums
// that a double holds without rounding, such as 6 / 16 = 0.375.
struct Bar {
    std::string name;
    double time;
    bool operator==(const Bar&) const = default;
};

// Labels first..first+count-1 every step seconds from start.
std::vector<Bar> bars(int first, double start, double step, int count) {
    std::vector<Bar> b;
    // The time is computed from the index: bars(6, 4, 4, 22) runs from "6" at 4 to "27" at 88.
    for (int i = 0; i < count; ++i) b.push_back({std::to_string(first + i), start + step * i});
    return b;
}
// Joins runs where the spacing breaks. Music4 has bars 6 to 18 at 4 to 52, then "19" at 58, six
// seconds on, then "20" at 62 with steps of 4 again.
std::vector<Bar> operator+(std::vector<Bar> a, const std::vector<Bar>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What a piece queues before it clears its notes. None of this reaches the rows, so it can be
// checked only through the trace; rests counts calls whose first name is a rest.
struct Opening {
    int treble = 0, bass = 0, rests = 0;
    std::vector<std::string> barNames;
    std::set<std::string> dynamics;
};

// One line of the table. The entries are filled by position, so the order of the members is the
// order of the columns, and swapping two members of the same type would compile and compare the
// wrong figures.
struct Figures {
    std::string name;
    std::function<std::unique_ptr<Music>()> make;
    std::string instrument;
    double beat;
    // These totals include the opening: 120 of the 250 treble calls of Music1 come before the
    // clear.
    int trebleCalls, bassCalls;
    bool cleared;
    Opening opening;
    std::vector<Bar> barLines;
    // A row is headed by the treble or by the bass, so the two counts add up to the rows, 130 + 45
    // = 175 for Music1. Rows of rests are included in them.
    int rows, trebleHeads, bassHeads, restRows;
    Counts tilesPerRow;     // tiles in a row -> rows
    Counts pitchesPerTile;  // pitch names on a tile -> tiles
    double first, last;
    // The counts add up to one less than the rows, and the gaps to last minus first. For Music1,
    // 169 * 0.375 + 5 * 1.125 = 69.
    Counts gaps;  // seconds between successive rows -> how often
    std::map<std::string, int> tileDynamics;
    std::set<std::pair<double, double>> trebleValues, bassValues;  // (value, advance) after the opening
    Counts trebleChords, bassChords;  // pitch names in one call (2 or more) -> calls
    int nestedBass, nestedBassRests;
    std::map<std::string, int> sampleIds;  // prefix -> distinct ids
    std::string lowest, highest;
};

template <class M>
std::function<std::unique_ptr<Music>()> maker() {
    // Building is put off until the call, since the trace must be in place before the constructor
    // runs.
    return [] { return std::make_unique<M>(); };
}

constexpr double S = CPNote::V_SIXTEENTH, E = CPNote::V_EIGHTH, ED = CPNote::V_EIGHTH_DOT,
                 Q = CPNote::V_QUARTER, H = CPNote::V_HALF, HD = CPNote::V_HALF_DOT, W = CPNote::V_WHOLE;
// The usual case, where a voice advances by the value that sounds. A pair written out, such as {W,
// S}, sounds a whole note and moves on by a sixteenth.
std::pair<double, double> v(double x) {
    return {x, x};
}

const std::vector<Figures>& table() {
    // clang-format off
    static const std::vector<Figures> t = {
        {"Music1", maker<game::Music1>(), "Piano_", 6, 250, 101, true, Opening{120, 0, 0, {}, {"pp"}},
         bars(13, 24, 6, 8) + std::vector<Bar>{{"", 73.5}},
         175, 130, 45, 0, {{1, 171}, {2, 4}}, {{1, 127}, {2, 52}}, 0, 69, {{0.375, 169}, {1.125, 5}},
         {{"ff", 100}, {"mf", 79}},
         {v(S), v(E), v(ED), v(Q), v(HD), {W, S}}, {v(S), v(ED), v(H), v(HD)}, {}, {}, 97, 0,
         {{"Piano_mf_", 12}, {"Piano_ff_", 15}}, "C2", "B4"},
        {"Music2", maker<game::Music2>(), "Piano_", 5, 31, 44, false, Opening{0, 0, 0, {}, {}},
         bars(1, 4.75, 3.75, 8),
         46, 31, 15, 0, {{1, 46}}, {{1, 4}, {2, 27}, {3, 15}}, 1, 29.75, {{0.625, 41}, {0.3125, 2}, {1.25, 2}},
         {{"mf", 46}},
         {v(S), v(E), v(ED), v(Q), v(H), v(HD)}, {v(E), v(Q)}, {}, {{2, 28}}, 44, 0,
         {{"Piano_mf_", 15}}, "A2", "Eb5"},
        {"Music3", maker<game::Music3>(), "Piano_", 4, 215, 23, true, Opening{40, 3, 0, {"1", "2", "3", "4", "5"}, {"pp"}},
         bars(6, 4, 4, 22) + std::vector<Bar>{{"28", 96}},
         175, 175, 0, 0, {{1, 175}}, {{1, 133}, {2, 30}, {3, 10}, {4, 1}, {5, 1}}, 0, 92, {{0.5, 172}, {2, 1}, {4, 1}},
         {{"ff", 159}, {"mf", 16}},
         {v(E), v(H), v(W)}, {v(W)}, {{2, 33}}, {{2, 2}, {3, 1}}, 20, 0,
         {{"Piano_ff_", 14}, {"Piano_mf_", 2}}, "C2", "Eb5"},
        {"Music4", maker<game::Music4>(), "Violin_", 4, 46, 29, true, Opening{5, 0, 5, {"1", "2", "3", "4", "5"}, {"fortissimo"}},
         bars(6, 4, 4, 13) + std::vector<Bar>{{"19", 58}} + bars(20, 62, 4, 10),
         43, 41, 2, 7, {{0, 7}, {1, 36}}, {{1, 10}, {2, 26}}, 0, 96, {{1, 14}, {2, 14}, {3, 2}, {4, 12}},
         {{"fortissimo", 36}},
         {v(Q), v(H), v(HD), v(W)}, {v(Q), v(H), v(W)}, {}, {}, 29, 1,
         {{"Violin_fortissimo_", 18}}, "Ab2", "Bb5"},
    };
    // clang-format on
    return t;
}

// Gives pitches an order by height. The last character is the octave and the rest the pitch class,
// so "Bb4" is 10 + 12 * 4 = 58 and "C2" is 24. Octaves must be a single digit and black keys
// spelled as flats.
int midi(const std::string& pitch) {
    static const std::vector<std::string> classes = {"C",  "Db", "D",  "Eb", "E",  "F",
                                                     "Gb", "G",  "Ab", "A",  "Bb", "B"};
    const auto pc = std::find(classes.begin(), classes.end(), pitch.substr(0, pitch.size() - 1));
    EXPECT_NE(pc, classes.end()) << pitch;
    return static_cast<int>(pc - classes.begin()) + 12 * (pitch.back() - '0');
}

// Checks a piece at two levels: the calls its constructor made, recorded by the trace, and the
// rows that came out of them. The calls show the cleared opening, nesting and bar lines, which the
// rows no longer tell apart.
TEST(PianoPieces, EveryPieceMeetsItsFigures) {
    for (const Figures& f : table()) {
        SCOPED_TRACE(f.name);
        std::vector<ScoreCall> calls;
        // The trace is a static pointer and the score is written in the constructor, so it has to
        // be set before make. It is reset right after, as calls lives for one pass of the loop and
        // later scores must not write to it.
        Music::trace = &calls;
        const auto music = f.make();
        Music::trace = nullptr;

        EXPECT_EQ(music->beatLength(), f.beat);
        const auto count = [&](Kind k) {
            return std::count_if(calls.begin(), calls.end(), [&](auto& c) { return c.kind == k; });
        };
        EXPECT_EQ(count(Kind::Treble), f.trebleCalls);
        EXPECT_EQ(count(Kind::Bass), f.bassCalls);
        EXPECT_EQ(count(Kind::Clear), f.cleared ? 1 : 0);

        // The opening: everything before the clear.
        const auto clear =
            std::find_if(calls.begin(), calls.end(), [](auto& c) { return c.kind == Kind::Clear; });
        Opening o;
        // Without a clear the search ends at the end of the calls, and the whole piece would count
        // as opening. The test on cleared keeps the opening of Music2 empty.
        for (auto it = calls.begin(); f.cleared && it != clear; ++it) {
            if (it->kind == Kind::Bar) o.barNames.push_back(it->barName);
            if (it->kind == Kind::Treble) ++o.treble;
            if (it->kind == Kind::Bass) ++o.bass;
            if (it->kind == Kind::Treble || it->kind == Kind::Bass) {
                o.dynamics.insert(it->dynamics);
                if (it->notes.front() == CPNote::REST) ++o.rests;
            }
        }
        EXPECT_EQ(o.treble, f.opening.treble);
        EXPECT_EQ(o.bass, f.opening.bass);
        EXPECT_EQ(o.rests, f.opening.rests);
        EXPECT_EQ(o.barNames, f.opening.barNames);
        EXPECT_EQ(o.dynamics, f.opening.dynamics);

        // The score proper, call by call.
        std::vector<Bar> barLines;
        std::set<std::pair<double, double>> trebleValues, bassValues;
        Counts trebleChords, bassChords;
        int nested = 0, nestedRests = 0;
        // Starts behind the clear, or at the first call for a piece that has none.
        for (auto it = f.cleared ? clear + 1 : calls.begin(); it != calls.end(); ++it) {
            EXPECT_FALSE(it->bind);
            if (it->kind == Kind::Bar) barLines.push_back({it->barName, it->time});
            if (it->kind == Kind::Treble) {
                EXPECT_FALSE(it->nested);
                // A set keeps the distinct pairs, so this checks which rhythms occur and not how
                // often.
                trebleValues.insert({it->value, it->advance});
                // Single notes are left out, which is why the chord columns of the table start at
                // 2.
                if (it->notes.size() > 1) ++trebleChords[static_cast<double>(it->notes.size())];
            }
            if (it->kind == Kind::Bass) {
                bassValues.insert({it->value, it->advance});
                if (it->notes.size() > 1) ++bassChords[static_cast<double>(it->notes.size())];
                if (it->nested) ++nested;
                // A nested rest also counts as nested: Music4 has 29 nested bass calls and one of
                // them is a rest.
                if (it->nested && it->notes.front() == CPNote::REST) ++nestedRests;
            }
        }
        EXPECT_EQ(barLines, f.barLines);
        EXPECT_EQ(trebleValues, f.trebleValues);
        EXPECT_EQ(bassValues, f.bassValues);
        EXPECT_EQ(trebleChords, f.trebleChords);
        EXPECT_EQ(bassChords, f.bassChords);
        EXPECT_EQ(nested, f.nestedBass);
        EXPECT_EQ(nestedRests, f.nestedBassRests);

        // The rows the runtime plays.
        const auto& rows = music->noteRows();
        // Stops here on a mismatch, because the code below takes the first and last row and needs
        // them to exist.
        ASSERT_EQ(static_cast<int>(rows.size()), f.rows);
        int trebleHeads = 0, restRows = 0;
        Counts tilesPerRow, pitchesPerTile, gaps;
        std::map<std::string, int> dynamics;
        std::set<std::string> ids;
        std::vector<std::string> pitches;
        // Heads are told apart by where the row's first note came from: its time and pitch names lead a
        // treble call of the trace.
        std::set<std::pair<double, std::string>> trebleStarts;
        for (auto it = f.cleared ? clear + 1 : calls.begin(); it != calls.end(); ++it)
            if (it->kind == Kind::Treble) trebleStarts.insert({it->time, it->notes.front()});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& head = rows[i].front();
            for (const auto& n : rows[i]) EXPECT_EQ(n.appearTime, head.appearTime);
            if (i > 0) {
                // Strictly less, so the rows are sorted and no two share a time; notes of equal
                // time have to be in one row.
                EXPECT_LT(rows[i - 1].front().appearTime, head.appearTime);
                // Using a double as the key is sound only because the differences are exact. A
                // rounding error would split one gap into two entries.
                ++gaps[head.appearTime - rows[i - 1].front().appearTime];
            }
            if (trebleStarts.contains({head.appearTime, head.notes.front()})) ++trebleHeads;
            if (head.isRest()) ++restRows;
            int tiles = 0;
            for (const auto& n : rows[i]) {
                // A rest makes no tile, so a row of rests ends with 0 tiles, as seven rows of
                // Music4 do.
                if (n.isRest()) continue;
                ++tiles;
                ++pitchesPerTile[static_cast<double>(n.notes.size())];
                ++dynamics[n.dynamics];
                for (const auto& p : n.notes) {
                    // A rest must not hide behind a pitch in a chord, since it would be turned
                    // into a sample id below.
                    EXPECT_NE(p, CPNote::REST);
                    // Builds the id from instrument, dynamics and pitch, for example
                    // "Piano_mf_C4". The set keeps one of each, while pitches keeps repeats.
                    ids.insert(f.instrument + n.dynamics + "_" + p);
                    pitches.push_back(p);
                }
            }
            ++tilesPerRow[tiles];
        }
        EXPECT_EQ(trebleHeads, f.trebleHeads);
        // What the treble does not head is left to the bass.
        EXPECT_EQ(static_cast<int>(rows.size()) - trebleHeads, f.bassHeads);
        EXPECT_EQ(restRows, f.restRows);
        EXPECT_EQ(tilesPerRow, f.tilesPerRow);
        EXPECT_EQ(pitchesPerTile, f.pitchesPerTile);
        EXPECT_EQ(rows.front().front().appearTime, f.first);
        EXPECT_EQ(rows.back().front().appearTime, f.last);
        EXPECT_EQ(gaps, f.gaps);
        EXPECT_EQ(dynamics, f.tileDynamics);

        // Every sample sounded is one the audio service registers.
        std::map<std::string, int> prefixes;
        const auto& piano = game::SoundAdder::pianoNoteIds();
        const auto& violin = game::SoundAdder::violinNoteIds();
        for (const auto& id : ids) {
            // Cuts behind the last underscore: "Violin_fortissimo_Ab2" counts under
            // "Violin_fortissimo_".
            ++prefixes[id.substr(0, id.rfind('_') + 1)];
            const auto& set = f.instrument == "Violin_" ? violin : piano;
            EXPECT_NE(std::find(set.begin(), set.end(), id), set.end()) << id;
        }
        EXPECT_EQ(prefixes, f.sampleIds);
        // Compares by height, because as plain strings "A4" would come before "C2".
        const auto [lo, hi] = std::minmax_element(pitches.begin(), pitches.end(),
                                                  [](auto& a, auto& b) { return midi(a) < midi(b); });
        EXPECT_EQ(*lo, f.lowest);
        EXPECT_EQ(*hi, f.highest);
    }
}

// Two objects built in a row must not influence each other, so nothing may carry over from the
// first construction. The sizes are asserted first because the loops index both scores with the
// same i and k.
TEST(PianoPieces, BuiltTwiceGiveEqualRows) {
    for (const Figures& f : table()) {
        const auto a = f.make();
        const auto b = f.make();
        ASSERT_EQ(a->noteRows().size(), b->noteRows().size()) << f.name;
        for (std::size_t i = 0; i < a->noteRows().size(); ++i) {
            const auto& ra = a->noteRows()[i];
            const auto& rb = b->noteRows()[i];
            ASSERT_EQ(ra.size(), rb.size()) << f.name;
            for (std::size_t k = 0; k < ra.size(); ++k) {
                EXPECT_EQ(ra[k].appearTime, rb[k].appearTime);
                EXPECT_EQ(ra[k].notes, rb[k].notes);
                EXPECT_EQ(ra[k].dynamics, rb[k].dynamics);
            }
        }
    }
}

}  // namespace
