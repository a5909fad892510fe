// Golden images for the GL tests, kept per GL API under tests/render/golden/<api>/<name>.png.
// KEST_UPDATE_GOLDENS=1 rewrites them from the current output; a mismatch leaves the actual image (and a
// diff) under the build's tests/render/actual/.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/render.hpp"

namespace eng::render::test {

// Each channel of each pixel may differ by at most `tolerance` (out of 255).
::testing::AssertionResult matchesGolden(const image::Bitmap& actual, const std::string& api,
                                         const std::string& name, int tolerance = 1);

// A headless context shared by the whole test binary, and a fresh renderer per test.
class GlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override { renderer.reset(); }

    void begin(int w = 64, int h = 64, std::uint32_t clear = 0xFF000000, Matrix view = {});
    // Ends the frame and reads it back.
    image::Bitmap end();
    ::testing::AssertionResult golden(const image::Bitmap& b, const std::string& name, int tolerance = 1) {
        return matchesGolden(b, renderer->api(), name, tolerance);
    }

    std::unique_ptr<GlRenderer> renderer;
};

// 0xAARRGGBB straight -> a premultiplied vertex.
Vertex vertex(double x, double y, double u, double v, std::uint32_t argb);
// An axis-aligned quad of one colour, or with the four corner colours given TL, TR, BL, BR.
Quad quad(double x, double y, double w, double h, std::uint32_t argb, const Texture* tex = nullptr,
          BlendMode mode = blend::NORMAL);
Quad cornerQuad(double x, double y, double w, double h, std::array<std::uint32_t, 4> argb);
// Any four corners (a parallelogram, say), TL, TR, BL, BR.
Quad shape(std::array<Point, 4> corners, std::uint32_t argb, const Texture* tex = nullptr);
// A w x h checkerboard of two colours in cells of `cell` pixels.
image::Bitmap checker(int w, int h, int cell, std::uint32_t a, std::uint32_t b);

}  // namespace eng::render::test
