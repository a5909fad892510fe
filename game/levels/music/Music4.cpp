// The violin part of the chapter 10 duet: long notes, rests where the piano leads.
#include "game/levels/music/Scores.hpp"

namespace game {

Music4::Music4() {
    // At 4 a note of value v sounds for 4 * v seconds, and a tile falls 16 heights in 4 seconds'
    // worth of frames, a quarter second per height.
    setupMusic(4);
}

// Rests are queued like notes because a voice moves on by what it queues: a bar without a single
// call would leave both voices where the last bar line put them. Where the treble rests for a
// whole bar the bass mostly queues nothing, and the bar line joins the two again. The loudness
// mark is the same in each call and becomes part of the sample id in PianoManager; a pitch with no
// sample under that id stays silent.
void Music4::addMusic() {
    // Five bars of lead-in. PianoManager skips a rest before it takes a tile from the pool, so
    // rests put nothing on the screen.
    queueTrebleNote({"rest"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    syncTrebleAndBass("1");
    queueTrebleNote({"rest"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    syncTrebleAndBass("2");
    queueTrebleNote({"rest"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    syncTrebleAndBass("3");
    queueTrebleNote({"rest"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    syncTrebleAndBass("4");
    queueTrebleNote({"rest"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    syncTrebleAndBass("5");
    // The bars before this call hold rests alone, so no pitch has been queued when it runs. The
    // bar names carry on with 6 afterwards.
    clearNotes();
    queueTrebleNote({"G4"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    // A whole note in each voice gives one pair. PianoManager puts the second tile of a pair two
    // columns on from the first, wrapping round at the last column.
    queueBassNote({"Eb3"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("6");
    queueTrebleNote({"Ab4"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    queueTrebleNote({"C5"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    queueBassNote({"F3"}, CPNote::V_HALF, CPNote::D_FORTISSIMO, true);
    queueBassNote({"C3"}, CPNote::V_HALF, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("7");
    queueTrebleNote({"Bb4"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    queueTrebleNote({"D5"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    // Two quarters under the first treble half: Eb3 starts with Bb4, G3 starts alone one quarter
    // later, and F3 meets D5 at the half.
    queueBassNote({"Eb3"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO, true);
    queueBassNote({"G3"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO, true);
    queueBassNote({"F3"}, CPNote::V_HALF, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("8");
    queueTrebleNote({"rest"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    // Here the bass rest is written out; the other resting bars leave the bass to the bar line.
    queueBassNote({"rest"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("9");
    // The quarters after the first stand alone above the long G3, so pitch steps choose their
    // columns. From C5 to Eb5 the step is 0 - 3 = -3, which is kept; from Bb4 to C5 it is 10 - 0 =
    // 10, which is cut to 1.
    queueTrebleNote({"Eb5"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO);
    queueTrebleNote({"Bb4"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO);
    queueTrebleNote({"C5"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO);
    queueTrebleNote({"Eb5"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO);
    queueBassNote({"G3"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("10");
    queueTrebleNote({"F5"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    queueBassNote({"Bb3"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("11");
    // The half rest pushes Bb5 to the middle of the bar. The bass has no call here, so Bb5 starts
    // alone.
    queueTrebleNote({"rest"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    queueTrebleNote({"Bb5"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    syncTrebleAndBass("12");
    queueTrebleNote({"rest"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    syncTrebleAndBass("13");
    queueTrebleNote({"G5"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO);
    queueTrebleNote({"Eb5"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO);
    queueTrebleNote({"D5"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    // The bass repeats the treble's rhythm of two quarters and a half, so the bar gives three
    // pairs.
    queueBassNote({"F3"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO, true);
    queueBassNote({"G3"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO, true);
    queueBassNote({"Eb3"}, CPNote::V_HALF, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("14");
    queueTrebleNote({"G5"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    queueBassNote({"F3"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("15");
    queueTrebleNote({"F5"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    queueTrebleNote({"D5"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    queueBassNote({"Eb3"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO, true);
    queueBassNote({"C3"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO, true);
    queueBassNote({"F3"}, CPNote::V_HALF, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("16");
    queueTrebleNote({"rest"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    syncTrebleAndBass("17");
    queueTrebleNote({"C5"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    queueBassNote({"Eb3"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("18");
    queueTrebleNote({"Ab4"}, CPNote::V_HALF_DOT, CPNote::D_FORTISSIMO);
    queueTrebleNote({"Bb4"}, CPNote::V_HALF_DOT, CPNote::D_FORTISSIMO);
    queueBassNote({"Bb2"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("19");
    queueTrebleNote({"rest"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    syncTrebleAndBass("20");
    queueTrebleNote({"G4"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    queueTrebleNote({"F4"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    // Halves against halves: G4 starts with C3, and F4 with Bb2.
    queueBassNote({"C3"}, CPNote::V_HALF, CPNote::D_FORTISSIMO, true);
    queueBassNote({"Bb2"}, CPNote::V_HALF, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("21");
    queueTrebleNote({"Bb4"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    queueBassNote({"Ab2"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("22");
    queueTrebleNote({"rest"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    syncTrebleAndBass("23");
    // Again four quarters over one long bass note. F4 to Eb4 is a step of 5 - 3 = 2 and Eb4 to G4
    // one of 3 - 7 = -4; both lie within the 2 to 4 that PianoManager keeps as they are.
    queueTrebleNote({"Ab4"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO);
    queueTrebleNote({"F4"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO);
    queueTrebleNote({"Eb4"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO);
    queueTrebleNote({"G4"}, CPNote::V_QUARTER, CPNote::D_FORTISSIMO);
    queueBassNote({"C3"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("24");
    queueTrebleNote({"F4"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    queueBassNote({"Bb2"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("25");
    queueTrebleNote({"Ab4"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    queueTrebleNote({"Bb4"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    queueBassNote({"Eb3"}, CPNote::V_HALF, CPNote::D_FORTISSIMO, true);
    queueBassNote({"C3"}, CPNote::V_HALF, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("26");
    queueTrebleNote({"rest"}, CPNote::V_WHOLE, CPNote::D_FORTISSIMO);
    syncTrebleAndBass("27");
    queueTrebleNote({"F4"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    queueTrebleNote({"G4"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    queueBassNote({"Eb3"}, CPNote::V_HALF, CPNote::D_FORTISSIMO, true);
    queueBassNote({"F3"}, CPNote::V_HALF, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("28");
    // The last pair of the score is C5 with Eb3; once PianoManager has spawned it, the track
    // counts as finished while the tiles still fall.
    queueTrebleNote({"Bb4"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    queueTrebleNote({"C5"}, CPNote::V_HALF, CPNote::D_FORTISSIMO);
    queueBassNote({"C3"}, CPNote::V_HALF, CPNote::D_FORTISSIMO, true);
    queueBassNote({"Eb3"}, CPNote::V_HALF, CPNote::D_FORTISSIMO, true);
    syncTrebleAndBass("29");
}

}  // namespace game
