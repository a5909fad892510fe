#pragma once

#include "game/scenes/Scene.hpp"

namespace game {

// The credits scene: ready at once (the base init). A stand-in until its screen lands.
class Credits : public Scene {};

}  // namespace game
