/*
 * Reads the finished frame back, encodes it as PNG in memory and writes it last, so a failed
 * read-back or encoding returns before the path is touched.
 */
#include "engine/core/files.hpp"
#include "engine/render/render.hpp"

namespace eng::render {

bool saveScreenshot(Renderer& renderer, const std::filesystem::path& path, std::string* error) {
    image::Bitmap frame = renderer.readPixels(nullptr);
    if (frame.empty()) {
        if (error) *error = "no frame to save";
        return false;
    }
    std::string png = image::encodePng(frame);
    if (png.empty()) {
        if (error) *error = "PNG encoding failed";
        return false;
    }
    return core::writeFileAtomic(path, png, error);
}

}  // namespace eng::render
