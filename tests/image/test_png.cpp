#include <gtest/gtest.h>

#include <array>

#include "engine/image/image.hpp"

using namespace eng::image;

namespace {

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void putBE(std::string& s, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A valid PNG whose header claims another size, with a correct header checksum.
std::string withDeclaredSize(std::string png, std::uint32_t w, std::uint32_t h) {
    // 8-byte signature, then the IHDR chunk: length (4), "IHDR" (4), width, height, ...; CRC after 13 bytes.
    putBE(png, 16, w);
    putBE(png, 20, h);
    putBE(png, 29, crc32(std::string_view(png).substr(12, 17)));
    return png;
}

}  // namespace

TEST(Png, RoundTripKeepsPixelsAndIsDeterministic) {
    Bitmap b(3, 2);
    b.setPixel32(0, 0, 0xFFFF0000);
    b.setPixel32(2, 1, 0x8000FF00);
    b.setPixel32(1, 0, 0x00000000);
    const std::string png = encodePng(b);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png, encodePng(b));
    auto back = decodePng(png);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, b.pixels);
}

TEST(Png, BadInputIsAnErrorNotACrash) {
    const std::string good = encodePng(Bitmap(4, 4, 0xFF336699));
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "not a PNG"},
        {"not a png", "hello", "not a PNG"},
        {"truncated", good.substr(0, good.size() / 2), "PNG"},
        {"too wide", withDeclaredSize(good, 20000, 4), "too large"},
        // Within the side limit, but 16384 x 16384 would be a 1 GiB buffer for a few bytes of file.
        {"too many pixels", withDeclaredSize(good, 16384, 16384), "too large"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decodePng(c.bytes, &error).has_value()) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_TRUE(decodePng(withDeclaredSize(good, 4, 4)).has_value()) << "the patch itself keeps a valid file";
}
