#pragma once

#include <memory>

#include "game/levels/room/Room.hpp"

namespace game {

class FrameWall;
class GameDBAnimation;
class GameLight;
class GameQuad;
class TalkSystem;

// The grave: she walks up to diviz and rerav and talks, turns back; a tap slides the room down into the
// grave where the photo wall hangs; diviz's talk, and rerav walks away at one line. The lamp is free.
class Level8Room3 : public Room {
  public:
    using Room::Room;
    void init() override;

  protected:
    // The room is shown once the wall has laid out its frames (its "complete" sends "roomInitialized").
    void dispatchInitializationEvent() override {}

  private:
    void toggleLamp();
    void walkUp();
    void talkToDiviz();
    void walkBack();
    void turn();
    void awaitTap();
    void slideDown();
    void talkAtTheGrave();
    void reravLeaves();

    std::shared_ptr<GameDBAnimation> _rerav, _reravLeave, _diviz, _vozoded;
    std::shared_ptr<GameLight> _lampLight;
    std::shared_ptr<GameQuad> _tapQuad;
    std::shared_ptr<FrameWall> _wall;
};

}  // namespace game
