#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/levels/idioms/PianoIdioms.hpp"
#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class HintSpot;
class TalkBalloon;
class Tile;

// The piano: she plays the waltz for her mother. Two hint pauses a try; each of the first three misses
// shows a line and starts the piece over; the last line tells whether any try went wrong.
class Level2Room2 : public Room {
  public:
    using Room::Room;
    void init() override;

  protected:
    void dispatchInitializationEvent() override { idioms::pianoSampleWait(*this); }

  private:
    void start();
    void onNote();
    void listenForPassedTiles();
    void onTilePassed(eng::core::Event& event);
    void endHint();
    void onGlitch();
    void retry(const std::shared_ptr<TalkBalloon>& balloon);
    void onComplete();
    // Heroine and reflection play name once; then follows the reflection's end.
    void both(const std::string& name, std::function<void()> then = {});
    std::shared_ptr<TalkBalloon> say(const std::string& lineId);

    std::shared_ptr<idioms::PianoGame> _piano;  // the room owns it
    std::shared_ptr<GameDBAnimation> _vozoded, _reflection;
    std::shared_ptr<HintSpot> _marker;  // on while a hint pause is
    std::weak_ptr<Tile> _hintedTile;
    eng::core::ListenerId _hintTap = 0;
    bool _glitchShown = false;  // a glitch line waits for its tap
    eng::core::ListenerId _passed = 0, _glitch = 0;
    int _hints = 0;             // hint pauses of this try
    std::size_t _glitches = 0;  // glitch lines shown this visit
    std::string _endLine = "shshp4";
};

}  // namespace game
