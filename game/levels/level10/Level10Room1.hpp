#pragma once

#include <memory>

#include "game/levels/idioms/PianoIdioms.hpp"
#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameMovieClip;

// The duet at night: a tap on vozoded opens the piano; she plays the piano part and the mother the violin
// part on the cello. From 17 s the piano plays itself while the view slides left, from 19 s both go
// slower; the room moves on 2 s after the violin part's end.
class Level10Room1 : public Room {
  public:
    using Room::Room;
    void init() override;
    void destroy() override;

  protected:
    void dispatchInitializationEvent() override { idioms::pianoSampleWait(*this, true); }

  private:
    void sitDown();
    void startDuet();
    void letPianoPlayItself();
    void slowDown();
    void shareLastHit(double y);
    void endDuet();
    void flipLamp();

    std::shared_ptr<GameDBAnimation> _vozoded, _mom;
    std::shared_ptr<GameMovieClip> _lamp;
    std::shared_ptr<idioms::PianoGame> _duet;  // owned by the room
};

}  // namespace game
