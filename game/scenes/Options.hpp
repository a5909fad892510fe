#pragma once

#include "game/scenes/Scene.hpp"

namespace game {

// The options scene: ready at once (the base init). A stand-in until its screen lands.
class Options : public Scene {};

}  // namespace game
