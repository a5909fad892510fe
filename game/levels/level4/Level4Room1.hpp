#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class TalkSystem;
namespace idioms {
class PianoGame;
}

// The cafe street under falling stars: a tap starts a short talk, and its end puts the player at the
// piano, playing along with the pianist until the piece is through.
class Level4Room1 : public Room {
  public:
    using Room::Room;
    void init() override;

  protected:
    void dispatchInitializationEvent() override;

  private:
    void talk();
    void playPiece();
    void pieceDone();

    std::shared_ptr<GameDBAnimation> _pianist;
    std::shared_ptr<TalkSystem> _talk;
    std::shared_ptr<idioms::PianoGame> _piano;  // made when the talk ends; the room owns it
};

}  // namespace game
