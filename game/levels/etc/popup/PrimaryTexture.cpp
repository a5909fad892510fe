#include "game/levels/etc/popup/PrimaryTexture.hpp"

#include <string>

#include "engine/image/image.hpp"
#include "game/core/Root.hpp"

namespace game {

std::shared_ptr<eng::render::Texture> primaryTexture(std::string_view name) {
    if (Root::assetsPrimary)
        if (auto texture = Root::assetsPrimary->getTexture(name)) return texture;
    eng::core::log("ERROR ::: missing primary texture " + std::string(name));
    return eng::render::Texture::fromBitmap(eng::image::Bitmap(1, 1, 0));
}

}  // namespace game
