#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/render.hpp"

namespace game {

// What the balloons take from outside: the renderer that flattens a talk balloon's shaft. Their textures
// are the primary assets' (Shared::assetsPrimary).
struct DialogueAssets {
    // Null leaves shafts unflattened (drawn live), which looks the same.
    eng::render::Renderer* renderer = nullptr;
};

DialogueAssets& dialogueAssets();

// A texture of the primary assets; throws std::runtime_error "Texture [<name>] not found." when absent.
std::shared_ptr<eng::render::Texture> dialogueTexture(std::string_view name);
// A frame sequence: the primary textures whose names start with prefix, in name order; throws as above.
std::vector<std::shared_ptr<eng::render::Texture>> dialogueTextures(std::string_view prefix);

}  // namespace game
