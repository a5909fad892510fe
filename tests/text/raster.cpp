/*
 * Paints recorded quads onto a bitmap in software and compares bitmaps with stored PNG files, so
 * drawn text can be checked without a GPU. The painter takes v[0] and v[3] as opposite corners and
 * the tint from v[0] alone, so it needs upright quads of one colour. The comparison returns its
 * verdict as text for the test to assert on.
 */
#include "raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/files.hpp"

namespace texttest {

using namespace eng;

void drawQuads(image::Bitmap& canvas, const std::vector<render::Quad>& quads) {
    for (const auto& q : quads) {
        const auto& tl = q.v[0];
        const auto& br = q.v[3];
        const image::Bitmap* tex = q.texture ? &q.texture->source()->bitmap() : nullptr;
        // Rounds outwards so that partly covered pixels are visited: 10.3 to 12.6 gives columns
        // 10, 11 and 12. The loops then clip to the canvas.
        const int x0 = static_cast<int>(std::floor(tl.x)), x1 = static_cast<int>(std::ceil(br.x));
        const int y0 = static_cast<int>(std::floor(tl.y)), y1 = static_cast<int>(std::ceil(br.y));
        for (int y = std::max(0, y0); y < std::min(canvas.height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(canvas.width, x1); ++x) {
                double cov = 1;
                if (tex) {
                    // Samples at the pixel's centre: for a quad from 10 to 18, column 10 gives 0.5
                    // / 8, the middle of the first of eight texels.
                    const double fu = (x + 0.5 - tl.x) / (br.x - tl.x), fv = (y + 0.5 - tl.y) / (br.y - tl.y);
                    const int tx = static_cast<int>(std::floor((tl.u + fu * (br.u - tl.u)) * tex->width));
                    const int ty = static_cast<int>(std::floor((tl.v + fv * (br.v - tl.v)) * tex->height));
                    if (tx < 0 || ty < 0 || tx >= tex->width || ty >= tex->height) continue;
                    // Only the texture's alpha is used, as coverage; the colour comes from the
                    // vertex.
                    cov = tex->at(tx, ty)[3] / 255.0;
                }
                std::uint8_t* d = canvas.at(x, y);
                // Vertex colours are premultiplied, so they are scaled by coverage but not by
                // alpha again. Red 64 with alpha 128 at full coverage over white gives 64 + 127 =
                // 191.
                const double a = tl.a / 255.0 * cov;
                const std::uint8_t src[3] = {tl.r, tl.g, tl.b};
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<std::uint8_t>(std::lround(src[c] * cov + d[c] * (1 - a)));
                d[3] = static_cast<std::uint8_t>(std::lround(255 * a + d[3] * (1 - a)));
            }
        }
    }
}

std::string compareGolden(const image::Bitmap& actual, const std::string& name) {
    const std::string path = std::string(KEST_TEXT_GOLDEN_DIR) + "/" + name + ".png";
    const char* update = std::getenv("KEST_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        core::writeFileAtomic(path, image::encodePng(actual));
        return {};
    }
    auto fail = [&](const std::string& why) {
        core::writeFileAtomic(name + ".actual.png", image::encodePng(actual));
        return why + " (actual written to " + name + ".actual.png)";
    };
    auto golden = image::loadPng(path);
    if (!golden) return fail("no golden " + path);
    // Must come before the loop, which indexes both images by the same position.
    if (golden->width != actual.width || golden->height != actual.height) return fail("size differs");
    // Exact rasterizer output is expected; a couple of levels of slack for FreeType point releases.
    std::size_t off = 0;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i)
        if (std::abs(int(actual.pixels[i]) - int(golden->pixels[i])) > 2) ++off;
    // At most one channel in a thousand may be off: 32 for a 200x40 image with four channels.
    if (off > actual.pixels.size() / 1000) return fail(std::to_string(off) + " channels differ");
    return {};
}

}  // namespace texttest
