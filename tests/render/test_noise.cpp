/*
 * Checks perlinNoise by its pixels alone, without a renderer. One test covers its basic promises
 * (grey, opaque, repeatable for a seed), one compares the step across the wrap with the steps
 * inside the tile, and one pins exact output through checksums. The first two tolerate a change of
 * algorithm that keeps those properties, while the checksums fail on a single changed byte.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/image/image.hpp"

namespace eng::image {
namespace {

// One byte stands for the whole pixel, because the first test asserts that red, green and blue are
// equal.
int channel(const Bitmap& b, int x, int y) {
    return b.at(x, y)[0];
}

TEST(PerlinNoise, GreyOpaqueAndDeterministic) {
    PerlinParams p{.baseX = 200, .baseY = 20, .octaves = 2, .seed = 5, .stitch = true};
    Bitmap a = perlinNoise(120, 40, p), b = perlinNoise(120, 40, p);
    EXPECT_EQ(a.pixels, b.pixels);
    p.seed = 6;
    // Nothing but the seed differs from the earlier call, so equal pixels here would mean the seed
    // is ignored.
    EXPECT_NE(perlinNoise(120, 40, p).pixels, a.pixels);
    int lo = 255, hi = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* px = a.at(x, y);
            // ASSERT leaves the test at the first bad pixel; EXPECT could report up to 4800 of
            // them for this 120 x 40 map.
            ASSERT_EQ(px[3], 255);
            ASSERT_EQ(px[0], px[1]);
            ASSERT_EQ(px[0], px[2]);
            lo = std::min<int>(lo, px[0]);
            hi = std::max<int>(hi, px[0]);
        }
    EXPECT_GT(hi - lo, 60);  // not flat
    // A zero width must give an empty bitmap.
    EXPECT_TRUE(perlinNoise(0, 5, p).empty());
}

// Stitched noise tiles: across the wrap it changes no more than between any two neighbours.
TEST(PerlinNoise, StitchedEdgesMeet) {
    for (bool stitch : {true, false}) {
        PerlinParams p{.baseX = 24, .baseY = 10, .octaves = 2, .seed = 3, .stitch = stitch};
        Bitmap n = perlinNoise(96, 40, p);
        int seamX = 0, innerX = 0, seamY = 0, innerY = 0;
        for (int y = 0; y < n.height; ++y) {
            // The last column is compared with the first, which become neighbours when the tile is
            // repeated.
            seamX = std::max(seamX, std::abs(channel(n, n.width - 1, y) - channel(n, 0, y)));
            for (int x = 1; x < n.width; ++x)
                innerX = std::max(innerX, std::abs(channel(n, x, y) - channel(n, x - 1, y)));
        }
        for (int x = 0; x < n.width; ++x) {
            seamY = std::max(seamY, std::abs(channel(n, x, n.height - 1) - channel(n, x, 0)));
            for (int y = 1; y < n.height; ++y)
                innerY = std::max(innerY, std::abs(channel(n, x, y) - channel(n, x, y - 1)));
        }
        if (stitch) {
            // One grey level of slack is allowed over the largest inner step: with an inner step
            // of 9, a seam of 10 passes and 11 fails.
            EXPECT_LE(seamX, innerX + 1);
            EXPECT_LE(seamY, innerY + 1);
        } else {
            EXPECT_GT(seamX + seamY, innerX + innerY);  // the check can tell
        }
    }
}

// The lattice gradients are worked out once per map: the pixels must stay those of one gradient per pixel
// and corner, checksummed here from that first form.
TEST(PerlinNoise, SamePixelsAsTheDirectForm) {
    // 64-bit FNV-1a: xor the byte in, then multiply, with unsigned wrap-around. The result depends
    // on byte order, but the width and height are not hashed.
    auto fnv = [](const Bitmap& b) {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (std::uint8_t v : b.pixels) h = (h ^ v) * 0x100000001b3ull;
        return h;
    };
    struct Case {
        int w, h;
        PerlinParams p;
        std::uint64_t sum;
    } cases[] = {
        {480,
         301,
         {.baseX = 200, .baseY = 20, .octaves = 2, .seed = 5, .stitch = true},
         0x2fbe1d8451c721a6ull},  // a room's water
        {37,
         13,
         {.baseX = 200, .baseY = 20, .octaves = 2, .seed = 5, .stitch = true},
         0xe325909e0c4f5928ull},  // under one cell
        {1, 1, {.baseX = 200, .baseY = 20, .octaves = 2, .seed = 5, .stitch = true}, 0x9d868bad2b3b13d8ull},
        {96, 40, {.baseX = 24, .baseY = 10, .octaves = 2, .seed = 3, .stitch = false}, 0xd795d3528954e1feull},
        {64,
         64,
         {.baseX = 7.5, .baseY = 3, .octaves = 5, .seed = -9, .stitch = true},
         0x33185b850cdbac10ull},  // 5 octaves, fine
        {50,
         70,
         {.baseX = 0, .baseY = -4, .octaves = 0, .seed = 1, .stitch = false},
         0xecb764a6a0e2de0eull},  // defaults kick in
        {300,
         20,
         {.baseX = 1000, .baseY = 1000, .octaves = 3, .seed = 77, .stitch = false},
         0x41bb8a62bf1b7c65ull},
    };
    for (const Case& c : cases) {
        const Bitmap b = perlinNoise(c.w, c.h, c.p);
        EXPECT_EQ(fnv(b), c.sum) << c.w << " x " << c.h;
    }
}

}  // namespace
}  // namespace eng::image
