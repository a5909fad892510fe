/*
 * Converts between PNG data and bitmaps through libpng's simplified interface. Pixels are stored
 * as four bytes in the order red, green, blue, alpha, while the pixel accessors use packed ARGB
 * values. Failed reads return nullopt with an optional message, and failed writes return an empty
 * string.
 */
#include "engine/image/image.hpp"

#include <png.h>

#include <cstring>

#include "engine/core/files.hpp"

namespace eng::image {

// The cast makes the byte count multiply in size_t, not int. The buffer starts zeroed, so a colour
// of 0 needs no fill.
Bitmap::Bitmap(int w, int h, std::uint32_t argb)
    : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4) {
    if (argb) fill(argb);
}

std::uint32_t Bitmap::getPixel32(int x, int y) const {
    const std::uint8_t* p = at(x, y);
    // Bytes 10, 20, 30, 80 in hex give 0x80102030. The bytes are widened to unsigned first,
    // because shifting a large alpha by 24 would overflow an int.
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

void Bitmap::setPixel32(int x, int y, std::uint32_t argb) {
    std::uint8_t* p = at(x, y);
    p[0] = static_cast<std::uint8_t>(argb >> 16);
    p[1] = static_cast<std::uint8_t>(argb >> 8);
    p[2] = static_cast<std::uint8_t>(argb);
    p[3] = static_cast<std::uint8_t>(argb >> 24);
}

void Bitmap::fill(std::uint32_t argb) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) setPixel32(x, y, argb);
}

std::optional<Bitmap> decodePng(std::string_view bytes, std::string* error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        if (error) *error = std::string("not a PNG: ") + img.message;
        return std::nullopt;
    }
    img.format = PNG_FORMAT_RGBA;
    // A few header bytes must not make us allocate gigabytes: 16384 a side, 64 Mpixels in all.
    if (img.width > 16384 || img.height > 16384 || std::uint64_t{img.width} * img.height > (64u << 20)) {
        png_image_free(&img);
        if (error) *error = "PNG too large";
        return std::nullopt;
    }
    Bitmap bmp(static_cast<int>(img.width), static_cast<int>(img.height));
    // A row stride of 0 means tightly packed rows, which matches the bitmap's layout.
    if (!png_image_finish_read(&img, nullptr, bmp.pixels.data(), 0, nullptr)) {
        if (error) *error = std::string("corrupt PNG: ") + img.message;
        png_image_free(&img);
        return std::nullopt;
    }
    return bmp;
}

std::optional<Bitmap> loadPng(const std::filesystem::path& path, std::string* error) {
    auto bytes = core::readFile(path);
    if (!bytes) {
        if (error) *error = "cannot read " + path.string();
        return std::nullopt;
    }
    // Collected locally so the path can be put in front, and only if the caller wants a message.
    std::string why;
    auto bmp = decodePng(*bytes, &why);
    if (!bmp && error) *error = path.string() + ": " + why;
    return bmp;
}

std::string encodePng(const Bitmap& bitmap) {
    // An empty bitmap gives the same empty string as a failed write, so callers cannot tell them
    // apart.
    if (bitmap.empty()) return {};
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(bitmap.width);
    img.height = static_cast<png_uint_32>(bitmap.height);
    img.format = PNG_FORMAT_RGBA;
    // One pass into a buffer of the worst case: asking libpng for the size first compresses twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(img);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, bitmap.pixels.data(), 0, nullptr)) return {};
    // The call replaced the capacity in size with the bytes actually written; the unused tail is
    // cut off.
    out.resize(size);
    return out;
}

}  // namespace eng::image
