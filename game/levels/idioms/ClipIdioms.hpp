// Frame clips a room adds for a moment: a smash, a puff, a flash that plays once where something happened.
#pragma once

#include <memory>
#include <string>

#include "game/levels/room/Room.hpp"

namespace game {

class GameMovieClip;

namespace idioms {

// A clip of the scene sequence on top of the room at (x, y), untouchable, played once at fps on the tween
// scheduler and taken off the display at its last frame.
std::shared_ptr<GameMovieClip> playClipOnce(Room& room, const std::string& sequence, double x, double y,
                                            double fps = 30);

}  // namespace idioms
}  // namespace game
