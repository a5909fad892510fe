#pragma once

#include "engine/render/render.hpp"

namespace game {

// The renderer that draws display subtrees into images off screen (the photo capture). The app points it
// at the window's renderer; left null (logic tests) a renderer stands in that draws nothing and reads
// back blank images of the right size.
eng::render::Renderer*& offscreenRendererSlot();
eng::render::Renderer& offscreenRenderer();

}  // namespace game
