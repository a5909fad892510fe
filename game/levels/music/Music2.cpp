// A short waltz-time piece for the piano room of chapter 2.
#include "game/levels/music/Scores.hpp"

namespace game {

// setupMusic is called from this body and not from Music's own constructor, because a virtual call
// made while the base is being built would still land on Music's empty addMusic. Here the object
// already counts as a Music2.
Music2::Music2() {
    // PianoManager turns this number into fall speed and sound length. At 5 a tile falls 16 of its
    // heights in 5 seconds' worth of frames, so one height takes 5 / 16 = 0.3125 seconds, and a
    // note sounds for its value times 5 seconds.
    setupMusic(5);
}

// Works bar by bar: the treble, then the bass, then the bar line. In each of the eight bars both
// voices add up to six eighths, so a changed value must be balanced by another in the same voice.
// Pitches are spelled with flats and one octave digit, because PianoManager looks single notes up
// in a list of flat names and throws on others.
void Music2::addMusic() {
    // The dotted eighth and the sixteenth make one quarter: 1.5 + 0.5 = 2 eighths. Eb4 therefore
    // starts halfway between the second and third bass notes, with nothing beside it, while F4
    // meets the third bass note.
    queueTrebleNote({"D4"}, CPNote::V_EIGHTH_DOT, CPNote::D_MF);
    queueTrebleNote({"Eb4"}, CPNote::V_SIXTEENTH, CPNote::D_MF);
    queueTrebleNote({"F4"}, CPNote::V_QUARTER, CPNote::D_MF);
    queueTrebleNote({"Eb4"}, CPNote::V_QUARTER, CPNote::D_MF);
    // Names in one call form a chord with one shared value. The bass calls of this score set
    // nested; the treble, queued first, leaves it false.
    queueBassNote({"Bb2", "D3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3", "F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"D3", "G3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3", "F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3", "F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    syncTrebleAndBass("1");
    queueTrebleNote({"F4"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"A4"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"G4"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"Eb4"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"F4"}, CPNote::V_QUARTER, CPNote::D_MF);
    queueBassNote({"D3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3", "F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"D3", "G3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3", "F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    syncTrebleAndBass("2");
    queueTrebleNote({"G4"}, CPNote::V_QUARTER, CPNote::D_MF);
    queueTrebleNote({"A4"}, CPNote::V_QUARTER, CPNote::D_MF);
    queueTrebleNote({"G4"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"A4"}, CPNote::V_EIGHTH, CPNote::D_MF);
    // The opening quarter leaves five bass notes here: 2 + 1 + 1 + 1 + 1 = 6 eighths.
    queueBassNote({"D3", "G3"}, CPNote::V_QUARTER, CPNote::D_MF, true);
    queueBassNote({"C3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"A2"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"Bb2", "D3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"A2"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    syncTrebleAndBass("3");
    queueTrebleNote({"C5"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"Bb4"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"G4"}, CPNote::V_QUARTER, CPNote::D_MF);
    queueTrebleNote({"A4"}, CPNote::V_QUARTER, CPNote::D_MF);
    queueBassNote({"C3", "F3"}, CPNote::V_QUARTER, CPNote::D_MF, true);
    queueBassNote({"Bb2"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"A2", "C3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3", "F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"Bb2", "D3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    syncTrebleAndBass("4");
    // One dotted half fills the treble bar, so after the shared start the other five bass eighths
    // begin alone.
    queueTrebleNote({"Bb4"}, CPNote::V_HALF_DOT, CPNote::D_MF);
    queueBassNote({"C3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"A2", "C3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"Bb2", "D3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3", "F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3", "F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"D3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    syncTrebleAndBass("5");
    queueTrebleNote({"C5"}, CPNote::V_HALF, CPNote::D_MF);
    queueTrebleNote({"Bb4"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"C5"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueBassNote({"C3", "F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3", "F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    // This quarter covers the third and fourth eighths, so F3 after it starts together with the
    // treble Bb4.
    queueBassNote({"D3", "G3"}, CPNote::V_QUARTER, CPNote::D_MF, true);
    queueBassNote({"F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3", "F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    syncTrebleAndBass("6");
    // Six eighths against six eighths: treble and bass start in pairs through the whole bar.
    queueTrebleNote({"Eb5"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"D5"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"Bb4"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"C5"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"D5"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"Eb5"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueBassNote({"D3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3", "F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"F3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"D3", "G3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"A2", "C3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    syncTrebleAndBass("7");
    queueTrebleNote({"D5"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"Eb5"}, CPNote::V_EIGHTH, CPNote::D_MF);
    queueTrebleNote({"C5"}, CPNote::V_QUARTER, CPNote::D_MF);
    queueTrebleNote({"D5"}, CPNote::V_QUARTER, CPNote::D_MF);
    queueBassNote({"Bb2"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"A2", "C3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"C3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    queueBassNote({"Bb2", "D3"}, CPNote::V_EIGHTH, CPNote::D_MF, true);
    // Starts with the treble D5 after four eighths and lasts as long, so both voices end together.
    queueBassNote({"A2", "C3"}, CPNote::V_QUARTER, CPNote::D_MF, true);
    syncTrebleAndBass("8");
}

}  // namespace game
