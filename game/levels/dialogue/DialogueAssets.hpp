#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/render.hpp"

namespace game {

// What the balloons take from outside: the primary assets' textures and the renderer that flattens a
// talk balloon's shaft. Unset texture hooks read the root's primary assets; tests set their own.
struct DialogueAssets {
    std::function<std::shared_ptr<eng::render::Texture>(std::string_view name)> texture;
    // A frame sequence: the textures whose names start with prefix, in name order.
    std::function<std::vector<std::shared_ptr<eng::render::Texture>>(std::string_view prefix)> textures;
    // Null leaves shafts unflattened (drawn live), which looks the same.
    eng::render::Renderer* renderer = nullptr;
};

DialogueAssets& dialogueAssets();

// Throws std::runtime_error "Texture [<name>] not found." when absent.
std::shared_ptr<eng::render::Texture> dialogueTexture(std::string_view name);
std::vector<std::shared_ptr<eng::render::Texture>> dialogueTextures(std::string_view prefix);

}  // namespace game
