/*
 * Fetches dialogue textures from the shared primary assets and turns a missing one into an
 * exception, so callers need no null or empty check.
 */
#include "game/levels/dialogue/DialogueAssets.hpp"

#include <stdexcept>
#include <string>

#include "game/utils/Shared.hpp"

namespace game {

DialogueAssets& dialogueAssets() {
    // Created on the first call and shared by all callers.
    static DialogueAssets assets;
    return assets;
}

std::shared_ptr<eng::render::Texture> dialogueTexture(std::string_view name) {
    // Assets that are not set count as a missing texture.
    auto t = Shared::assetsPrimary ? Shared::assetsPrimary->getTexture(name) : nullptr;
    if (!t) throw std::runtime_error("Texture [" + std::string(name) + "] not found.");
    return t;
}

std::vector<std::shared_ptr<eng::render::Texture>> dialogueTextures(std::string_view prefix) {
    auto list = Shared::assetsPrimary ? Shared::assetsPrimary->getTextures(prefix)
                                      : std::vector<std::shared_ptr<eng::render::Texture>>{};
    // An empty list throws too, so a result holds at least one entry.
    if (list.empty()) throw std::runtime_error("Texture [" + std::string(prefix) + "] not found.");
    return list;
}

}  // namespace game
