#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

// One queued note of a score: the pitch names its tile sounds together (or the single "rest"), when its
// row enters the screen, how long it sounds and at which dynamics. Only Music makes them.
class CPNote {
  public:
    // Pitch classes; a sharp is written as the flat of the next class.
    static constexpr const char* C = "C";
    static constexpr const char* Csh = "Db";
    static constexpr const char* Db = "Db";
    static constexpr const char* D = "D";
    static constexpr const char* Dsh = "Eb";
    static constexpr const char* Eb = "Eb";
    static constexpr const char* E = "E";
    static constexpr const char* F = "F";
    static constexpr const char* Fsh = "Gb";
    static constexpr const char* Gb = "Gb";
    static constexpr const char* G = "G";
    static constexpr const char* Gsh = "Ab";
    static constexpr const char* Ab = "Ab";
    static constexpr const char* A = "A";
    static constexpr const char* Ash = "Bb";
    static constexpr const char* Bb = "Bb";
    static constexpr const char* B = "B";
    static constexpr const char* REST = "rest";

    // Note values as fractions of a whole note.
    static constexpr double V_WHOLE = 1;
    static constexpr double V_WHOLE_DOT = 1.5;
    static constexpr double V_HALF = 0.5;
    static constexpr double V_HALF_DOT = 0.75;
    static constexpr double V_QUARTER = 0.25;
    static constexpr double V_QUARTER_DOT = 0.375;
    static constexpr double V_EIGHTH = 0.125;
    static constexpr double V_EIGHTH_DOT = 0.1875;
    static constexpr double V_SIXTEENTH = 0.0625;
    static constexpr double V_SIXTEENTH_DOT = 0.09375;

    // Dynamics: the middle part of a note sample id. "pp" has no samples.
    static constexpr const char* D_PP = "pp";
    static constexpr const char* D_MF = "mf";
    static constexpr const char* D_FF = "ff";
    static constexpr const char* D_FORTISSIMO = "fortissimo";

    CPNote(double time, std::vector<std::string> pitchNames, double noteValue, std::string noteDynamics,
           bool bound = false)
        : appearTime(time),
          notes(std::move(pitchNames)),
          value(noteValue),
          dynamics(std::move(noteDynamics)),
          bind(bound) {}

    bool isRest() const { return !notes.empty() && notes.front() == REST; }

    double appearTime;
    std::vector<std::string> notes;
    double value;
    std::string dynamics;
    bool bind;
};

// The notes that start at one moment; the first one (the head) carries the row's time.
using NoteRow = std::vector<CPNote>;

}  // namespace game
