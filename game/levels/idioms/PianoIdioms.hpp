#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/levels/music/PianoManager.hpp"
#include "game/levels/room/Room.hpp"

namespace game::idioms {

// The piano sample wait, for a room's dispatchInitializationEvent: when the note set (and the violin set,
// if asked) is already in the primary assets the room reports "roomInitialized" at once; otherwise the
// folder loads behind the level's cover, is registered with the audio service, and the room reports
// then. A load with failures is logged and still reports, so the room opens and the missing notes stay
// silent.
void pianoSampleWait(Room& room, bool withViolin = false);

// One part a room plays: its score, the marker names that give its columns, and its instrument.
struct PianoPart {
    std::shared_ptr<Music> score;
    std::vector<std::string> columns = {"column1", "column2", "column3", "column4"};
    std::string instrument = "Piano_";
};

// A marker fade: which marker, after how many seconds.
struct ColumnFade {
    std::string marker;
    double delay = 0;
};

// A room's piano game: one manager per part on the room's "tile_container", the column markers, and the
// per-frame handler that plays them. Make it with pianoRoom, which leaves it to the room: the room's base
// destroy() ends it (frame handler and managers).
class PianoGame {
  public:
    static constexpr const char* CONTAINER = "tile_container";
    static constexpr double FADE_SECONDS = 1;

    PianoGame(Room& room, std::vector<PianoPart> parts);  // the room must outlive it
    ~PianoGame();
    PianoGame(const PianoGame&) = delete;
    PianoGame& operator=(const PianoGame&) = delete;

    PianoManager& manager(std::size_t part = 0) const { return *_managers.at(part); }
    const std::vector<std::shared_ptr<PianoManager>>& managers() const { return _managers; }

    // Markers fade from alpha 0 (set now) to 1, or from where they are to 0, over 1 s each after their
    // delays; onDone follows the last fade to end.
    void showColumns(const std::vector<ColumnFade>& fades, std::function<void()> onDone = {});
    void hideColumns(const std::vector<ColumnFade>& fades, std::function<void()> onDone = {});

    // The per-frame handler on the room: each frame every manager updates, in part order.
    void play();
    void pause();
    bool playing() const { return _frameListener != 0; }
    // Every manager back to its first row, and playing.
    void restart();
    // Idempotent; safe from a manager's listener.
    void destroy();

  private:
    void fade(const std::vector<ColumnFade>& fades, double to, std::function<void()> onDone);
    void onFrame();

    Room& _room;
    std::vector<std::shared_ptr<PianoManager>> _managers;
    eng::core::ListenerId _frameListener = 0;
};

// Builds the piano game of a room (markers cut to whole numbers for the columns, the instrument set where
// it is not the piano) and gives it to the room to own.
std::shared_ptr<PianoGame> pianoRoom(Room& room, std::vector<PianoPart> parts);

}  // namespace game::idioms
