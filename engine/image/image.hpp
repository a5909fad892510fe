// engine/image: CPU bitmaps and PNG files. No GPU here: the renderer uploads bitmaps, contentgen draws them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::image {

// RGBA, 8 bits a channel, rows top to bottom. Colours are straight (not premultiplied) alpha.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    Bitmap() = default;
    Bitmap(int w, int h, std::uint32_t argb = 0);

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    // 0xAARRGGBB
    std::uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, std::uint32_t argb);
    void fill(std::uint32_t argb);
};

// Decodes PNG bytes into an RGBA bitmap. On failure returns none and fills *error.
std::optional<Bitmap> decodePng(std::string_view bytes, std::string* error = nullptr);
std::optional<Bitmap> loadPng(const std::filesystem::path& path, std::string* error = nullptr);
// Encodes as an RGBA PNG; deterministic for the same pixels. Empty on failure.
std::string encodePng(const Bitmap& bitmap);

// Fractal Perlin noise, grey-scale and opaque: octaves of gradient noise, each of twice the frequency and
// half the amplitude of the one before, around mid-grey. The same params give the same pixels on every
// machine.
struct PerlinParams {
    double baseX = 64, baseY = 64;  // the first octave's feature size in pixels, along x and y
    int octaves = 1;
    int seed = 0;
    bool stitch = false;  // tiles seamlessly: the right edge continues into the left, the bottom into the top
};
Bitmap perlinNoise(int width, int height, const PerlinParams& params);

}  // namespace eng::image
