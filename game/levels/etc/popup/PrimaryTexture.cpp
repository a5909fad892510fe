/*
 * Looks up textures in the shared primary set; an absent set is treated like an unknown name, with
 * a log line and a new blank texture per call.
 */
#include "game/levels/etc/popup/PrimaryTexture.hpp"

#include <string>

#include "engine/image/image.hpp"
#include "game/utils/Shared.hpp"

namespace game {

std::shared_ptr<eng::render::Texture> primaryTexture(std::string_view name) {
    if (Shared::assetsPrimary)
        if (auto texture = Shared::assetsPrimary->getTexture(name)) return texture;
    eng::core::log("ERROR ::: missing primary texture " + std::string(name));
    return eng::render::Texture::fromBitmap(eng::image::Bitmap(1, 1, 0));
}

}  // namespace game
