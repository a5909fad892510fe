#pragma once

#include <memory>

#include "game/obj/GameImage.hpp"

namespace game {

// The hint marker: a GameImage of the primary texture "hint_spot0000" with its pivot at its centre. The
// room's hint search pulses it over each target; rooms also use it as a marker of the spot to tap, so it
// sends "triggered" and carries the hint fields like any GameImage.
class HintSpot : public GameImage {
  public:
    static constexpr const char* TEXTURE = "hint_spot0000";

    HintSpot();

    // A pulse of 1 s without end: alpha 0, then scale 1 -> 0.75 and alpha -> 1 over 0.5 s and back.
    void heartbeat();
    // After 0.5 s, endless 1.5 s passes: alpha to 0 and x to x + movement.
    void swipeSide(int movement = -200);
};

}  // namespace game
