// GL back-end: stencil masks (rectangles, parallelograms, inverted, texture threshold, nested).
#include <cmath>

#include "golden.hpp"

namespace eng::render::test {
namespace {

using GlMasks = GlTest;

// A horizontal alpha ramp: column x has alpha x * 255 / (w - 1).
std::shared_ptr<Texture> alphaRamp(int w) {
    image::Bitmap b(w, 1);
    for (int x = 0; x < w; ++x)
        b.setPixel32(x, 0, (static_cast<std::uint32_t>(x * 255 / (w - 1)) << 24) | 0xFFFFFF);
    return Texture::fromBitmap(std::move(b));
}

// A disc of alpha falling from 1 at the centre to 0 at the rim.
std::shared_ptr<Texture> softDisc(int size) {
    image::Bitmap b(size, size);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            auto a = static_cast<std::uint32_t>(std::lround(std::clamp(1 - d, 0.0, 1.0) * 255));
            b.setPixel32(x, y, (a << 24) | 0x00FF00);
        }
    return Texture::fromBitmap(std::move(b));
}

void drawStripes(Renderer& r, double x, double y, double w, double h) {
    for (int i = 0; i < 4; ++i) r.drawQuad(quad(x, y + i * h / 4, w, h / 4, i % 2 ? 0xFFE0A030 : 0xFF3070E0));
}

TEST_F(GlMasks, RectInvertedTextureShearedAndNested) {
    auto disc = softDisc(32);
    begin(160, 32, 0xFF101010);
    // 1: a rectangle.
    renderer->beginMask({});
    renderer->drawQuad(quad(6, 6, 20, 14, 0xFFFFFFFF));
    renderer->endMaskGeometry();
    drawStripes(*renderer, 0, 0, 32, 32);
    renderer->popMask();
    // 2: inverted rectangle (a frame is left).
    renderer->beginMask({.inverted = true});
    renderer->drawQuad(quad(40, 8, 16, 16, 0xFFFFFFFF));
    renderer->endMaskGeometry();
    drawStripes(*renderer, 32, 0, 32, 32);
    renderer->popMask();
    // 3: texture mask, only where the disc's alpha reaches 0.5.
    renderer->beginMask({.alphaThreshold = 0.5f});
    renderer->drawQuad(quad(64, 0, 32, 32, 0xFFFFFFFF, disc.get()));
    renderer->endMaskGeometry();
    drawStripes(*renderer, 64, 0, 32, 32);
    renderer->popMask();
    // 4: a rectangle inside a sheared container is a parallelogram.
    renderer->beginMask({});
    renderer->drawQuad(shape({Point{104, 4}, Point{120, 4}, Point{100, 28}, Point{116, 28}}, 0xFFFFFFFF));
    renderer->endMaskGeometry();
    drawStripes(*renderer, 96, 0, 32, 32);
    renderer->popMask();
    // 5: nested: a rectangle, inside it an inverted rectangle.
    renderer->beginMask({});
    renderer->drawQuad(quad(130, 2, 28, 28, 0xFFFFFFFF));
    renderer->endMaskGeometry();
    renderer->beginMask({.inverted = true});
    renderer->drawQuad(quad(138, 10, 12, 12, 0xFFFFFFFF));
    renderer->endMaskGeometry();
    drawStripes(*renderer, 128, 0, 32, 32);
    renderer->popMask();
    renderer->popMask();
    // After the last pop nothing is masked.
    renderer->drawQuad(quad(0, 30, 160, 2, 0xFFFFFFFF));
    auto frame = end();
    EXPECT_TRUE(golden(frame, "masks"));
    EXPECT_EQ(frame.getPixel32(2, 2), 0xFF101010u);     // outside the rectangle
    EXPECT_EQ(frame.getPixel32(10, 7), 0xFF3070E0u);    // inside
    EXPECT_EQ(frame.getPixel32(48, 16), 0xFF101010u);   // the inverted mask's hole
    EXPECT_NE(frame.getPixel32(34, 16), 0xFF101010u);   // and its frame
    EXPECT_EQ(frame.getPixel32(144, 16), 0xFF101010u);  // nested: the hole of the inner mask
    EXPECT_EQ(frame.getPixel32(128, 16), 0xFF101010u);  // nested: outside the outer mask
    EXPECT_NE(frame.getPixel32(133, 16), 0xFF101010u);  // nested: between the two
    EXPECT_EQ(frame.getPixel32(80, 31), 0xFFFFFFFFu);
}

// Which columns of an alpha ramp pass the threshold: 0 keeps every drawn pixel, 1 only opaque ones.
TEST_F(GlMasks, TextureMaskThreshold) {
    auto ramp = alphaRamp(256);
    struct Case {
        float threshold;
        int firstVisible;  // first column shown
    };
    const Case cases[] = {{0.0f, 1}, {0.25f, 64}, {0.5f, 128}, {0.75f, 192}, {1.0f, 255}};
    for (const Case& c : cases) {
        begin(256, 2, 0xFF000000);
        renderer->beginMask({.alphaThreshold = c.threshold});
        renderer->drawQuad(quad(0, 0, 256, 2, 0xFFFFFFFF, ramp.get()));
        renderer->endMaskGeometry();
        renderer->drawQuad(quad(0, 0, 256, 2, 0xFFFFFFFF));
        renderer->popMask();
        auto frame = end();
        int first = -1;
        for (int x = 0; x < 256 && first < 0; ++x)
            if (frame.getPixel32(x, 1) == 0xFFFFFFFFu) first = x;
        EXPECT_NEAR(first, c.firstVisible, 1) << "threshold " << c.threshold;
        EXPECT_EQ(frame.getPixel32(255, 1), 0xFFFFFFFFu);
    }
}

// Masks belong to their target: a render texture or layer drawn inside a mask has its own stencil, and
// the enclosing mask applies again once it ends.
TEST_F(GlMasks, MasksInsideLayersAndRenderTextures) {
    auto rt = renderer->createRenderTexture(8, 8, 1);
    begin(32, 16, 0xFF000000);
    renderer->beginMask({});
    renderer->drawQuad(quad(0, 0, 16, 16, 0xFFFFFFFF));
    renderer->endMaskGeometry();
    renderer->beginRenderTexture(rt, Matrix{}, true);
    renderer->beginMask({.inverted = true});
    renderer->drawQuad(quad(0, 0, 4, 8, 0xFFFFFFFF));
    renderer->endMaskGeometry();
    renderer->drawQuad(quad(0, 0, 8, 8, 0xFFFF0000));
    renderer->popMask();
    renderer->endRenderTexture();
    renderer->beginLayer(Rect{0, 0, 32, 16}, nullptr);
    renderer->beginMask({});
    renderer->drawQuad(quad(0, 0, 32, 8, 0xFFFFFFFF));
    renderer->endMaskGeometry();
    renderer->drawQuad(quad(0, 0, 32, 16, 0xFF00FF00));
    renderer->popMask();
    renderer->endLayer();
    renderer->drawQuad(quad(0, 8, 24, 8, 0xFFFFFFFF, rt.get()));
    renderer->popMask();
    auto frame = end();
    auto inRt = renderer->readPixels(rt.get());
    EXPECT_EQ(inRt.getPixel32(1, 1), 0x00000000u);
    EXPECT_EQ(inRt.getPixel32(6, 1), 0xFFFF0000u);
    EXPECT_EQ(frame.getPixel32(4, 4), 0xFF00FF00u);    // layer mask and frame mask both pass
    EXPECT_EQ(frame.getPixel32(20, 4), 0xFF000000u);   // the frame's mask clips the layer
    EXPECT_EQ(frame.getPixel32(4, 12), 0xFF000000u);   // the layer's own mask, the render texture's hole
    EXPECT_EQ(frame.getPixel32(14, 12), 0xFFFF0000u);  // the render texture, inside the frame's mask
    EXPECT_EQ(frame.getPixel32(20, 12), 0xFF000000u);  // and clipped by it
}

// The stencil is attached on a target's first mask: what was drawn before stays, and a later frame without
// masks is not clipped by an old one.
TEST_F(GlMasks, StencilComesAndGoesWithMasks) {
    for (int round = 0; round < 2; ++round) {
        begin(16, 16, 0xFF000000);
        renderer->drawQuad(quad(0, 0, 16, 16, 0xFFFF0000));
        renderer->beginMask({});
        renderer->drawQuad(quad(round * 8, 0, 8, 8, 0xFFFFFFFF));
        renderer->endMaskGeometry();
        renderer->drawQuad(quad(0, 0, 16, 16, 0xFF00FF00));
        renderer->popMask();
        auto frame = end();
        EXPECT_EQ(frame.getPixel32(round * 8 + 4, 4), 0xFF00FF00u) << round;
        EXPECT_EQ(frame.getPixel32(12 - round * 8, 4), 0xFFFF0000u) << round;
        EXPECT_EQ(frame.getPixel32(4, 12), 0xFFFF0000u) << round;
        begin(16, 16, 0xFF000000);
        renderer->drawQuad(quad(0, 0, 16, 16, 0xFF0000FF));
        auto plain = end();
        EXPECT_EQ(plain.getPixel32(12, 12), 0xFF0000FFu);
        EXPECT_EQ(plain.getPixel32(4, 4), 0xFF0000FFu);
    }
}

}  // namespace
}  // namespace eng::render::test
