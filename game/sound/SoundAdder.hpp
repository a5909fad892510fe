#pragma once

#include <string>
#include <vector>

namespace game {

// The game's audio ids and how a loaded id is registered. General ids are one file each,
// "assets/audio/<id>.mp3", loaded at first use; the piano and violin note sets are whole folders that the
// rooms playing notes load into the primary assets before calling addPianoSounds / addViolinSounds.
class SoundAdder {
  public:
    static constexpr const char* PIANO_FOLDER = "assets/audio/piano";
    static constexpr const char* VIOLIN_FOLDER = "assets/audio/violin";
    // Present in the primary assets once a set's folder is loaded.
    static constexpr const char* PIANO_MARKER = "Piano_ff_Ab2";
    static constexpr const char* VIOLIN_MARKER = "Violin_fortissimo_A3";

    // The ids of the music bank; every other id goes to the sound bank.
    static const std::vector<std::string>& musicNames();
    static bool isMusic(const std::string& id);
    // The 179 general ids: the 172 effects, then the 7 music ids.
    static const std::vector<std::string>& generalIds();
    // "Piano_ff_" A0..C8 then "Piano_mf_" B0..C8, rising, without F6, B6, F7, B7 (166 ids).
    static const std::vector<std::string>& pianoNoteIds();
    // "Violin_fortissimo_" C2..B6, rising (60 ids).
    static const std::vector<std::string>& violinNoteIds();

    // Registers one loaded id in its bank, taking its sound from the primary assets.
    static void addAudio(const std::string& id);
    // Register every note of a set from the primary assets; the caller has loaded the folder.
    static void addPianoSounds();
    static void addViolinSounds();
};

}  // namespace game
