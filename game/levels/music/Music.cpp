/*
 * Turns a score, queued as treble and bass notes, into rows of notes sorted by time. Each voice
 * has its own running end time, where its next note starts; pushNote() merges notes that start
 * together, whichever voice they come from.
 */
#include "game/levels/music/Music.hpp"

#include <algorithm>

namespace game {

void Music::setupMusic(double beatLength) {
    _beatLength = beatLength;
    addMusic();
    // Needed because one voice may be queued far ahead of the other. front() is valid since
    // pushNote() creates a row with its first note.
    std::stable_sort(_noteRows.begin(), _noteRows.end(), [](const NoteRow& a, const NoteRow& b) {
        return a.front().appearTime < b.front().appearTime;
    });
}

void Music::queueTrebleNote(const std::vector<std::string>& notesAndOctaves, NoteValue noteValue,
                            const std::string& dynamics, bool nested, bool bind) {
    queueNote(ScoreCall::Kind::Treble, _trebleEnd, notesAndOctaves, noteValue, dynamics, nested, bind);
}

void Music::queueBassNote(const std::vector<std::string>& notesAndOctaves, NoteValue noteValue,
                          const std::string& dynamics, bool nested, bool bind) {
    queueNote(ScoreCall::Kind::Bass, _bassEnd, notesAndOctaves, noteValue, dynamics, nested, bind);
}

void Music::queueNote(ScoreCall::Kind voice, double& end, const std::vector<std::string>& notes, NoteValue v,
                      const std::string& dynamics, bool nested, bool bind) {
    // Traced before the end moves, so the record holds the note's start time.
    if (trace) trace->push_back({voice, notes, v.value, v.advance, dynamics, nested, bind, end, {}});
    pushNote(CPNote(end, notes, v.value, dynamics, bind), nested);
    end += v.advance * _beatLength;
}

void Music::pushNote(CPNote note, bool nested) {
    // Times are sums of exact binary fractions, so equal moments compare equal.
    for (auto& row : _noteRows) {
        if (row.front().appearTime != note.appearTime) continue;
        // A nested note gives only its pitches to the row's head; its own value, dynamics and bind
        // are dropped.
        if (nested) {
            auto& head = row.front().notes;
            head.insert(head.end(), note.notes.begin(), note.notes.end());
        } else {
            row.push_back(std::move(note));
        }
        return;
    }
    _noteRows.push_back({std::move(note)});
}

void Music::syncTrebleAndBass(const std::string& barName) {
    // With treble at 3 and bass at 2.5, both go on from 3.
    _trebleEnd = _bassEnd = std::max(_trebleEnd, _bassEnd);
    if (trace) trace->push_back({ScoreCall::Kind::Bar, {}, 0, 0, {}, false, false, _trebleEnd, barName});
}

void Music::clearNotes() {
    _noteRows.clear();
    _trebleEnd = _bassEnd = 0;
    if (trace) trace->push_back({ScoreCall::Kind::Clear, {}, 0, 0, {}, false, false, 0, {}});
}

// Stretches what lies after reffTime: with value 2 and reffTime 4, a note at 6 moves to 8 and one
// at 4 stays.
void Music::setAppearTimeRatio(double value, double reffTime) {
    _beatLength *= value;
    for (auto& row : _noteRows)
        for (auto& note : row)
            if (note.appearTime - reffTime > 0)
                note.appearTime = reffTime + (note.appearTime - reffTime) * value;
}

}  // namespace game
