#pragma once

#include <string>
#include <vector>

#include "game/levels/music/CPNote.hpp"

namespace game {

// What a score queued, call by call, for tools that check a score's form. Filled only while
// Music::trace points at one.
struct ScoreCall {
    enum class Kind { Treble, Bass, Bar, Clear };
    Kind kind;
    std::vector<std::string> notes;
    double value = 0;
    double advance = 0;
    std::string dynamics;
    bool nested = false;
    bool bind = false;
    double time = 0;  // where the note starts, or where the voices stand after a bar line
    std::string barName;
};

// A note value, or [value, advance]: the note sounds for value while its voice moves on by advance.
struct NoteValue {
    NoteValue(double v) : value(v), advance(v) {}  // NOLINT(google-explicit-constructor)
    NoteValue(double v, double a) : value(v), advance(a) {}
    double value;
    double advance;
};

// The base of every score: two voices of notes and rests, joined at bar lines, turned into rows of notes
// that start together, in time order. A score calls setupMusic from its constructor; its addMusic queues
// the notes.
class Music {
  public:
    virtual ~Music() = default;
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // The rows themselves: a runtime keeps this reference and sees later tempo changes.
    std::vector<NoteRow>& noteRows() { return _noteRows; }
    const std::vector<NoteRow>& noteRows() const { return _noteRows; }
    double beatLength() const { return _beatLength; }

    // Rescales what lies after reffTime: beat length and every later appear time by value.
    void setAppearTimeRatio(double value, double reffTime);

    static inline std::vector<ScoreCall>* trace = nullptr;

  protected:
    Music() = default;

    void setupMusic(double beatLength);
    virtual void addMusic() {}

    void queueTrebleNote(const std::vector<std::string>& notesAndOctaves, NoteValue noteValue,
                         const std::string& dynamics, bool nested = false, bool bind = false);
    void queueBassNote(const std::vector<std::string>& notesAndOctaves, NoteValue noteValue,
                       const std::string& dynamics, bool nested = false, bool bind = false);
    void syncTrebleAndBass(const std::string& barName = "");
    void clearNotes();

    double _beatLength = 0;
    double _trebleEnd = 1;
    double _bassEnd = 1;
    std::vector<NoteRow> _noteRows;

  private:
    void queueNote(ScoreCall::Kind voice, double& end, const std::vector<std::string>& notes, NoteValue v,
                   const std::string& dynamics, bool nested, bool bind);
    void pushNote(CPNote note, bool nested);
};

}  // namespace game
