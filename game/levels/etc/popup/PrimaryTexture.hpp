#pragma once

#include <memory>
#include <string_view>

#include "engine/render/render.hpp"

namespace game {

// A texture of the primary asset set. A missing one is logged and stands in as a blank 1 × 1 texture, so
// a control with a missing face still works (and shows where the content is short).
std::shared_ptr<eng::render::Texture> primaryTexture(std::string_view name);

}  // namespace game
