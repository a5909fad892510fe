// Texture-atlas XML: parse the frame list and slice a small page with it.
#include <cstdint>
#include <pugixml.hpp>

#include "engine/assets/assets.hpp"
#include "engine/image/image.hpp"
#include "engine/render/render.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size)) return 0;
    std::string error;
    const auto list = eng::assets::parseAtlasXml(doc, &error);
    if (!list) return 0;
    static const auto page = eng::render::Texture::fromBitmap(eng::image::Bitmap(64, 32, 0xFF336699));
    eng::assets::sliceAtlas(page, list->frames, &error);
    return 0;
}
