// GL back-end: layers and the colour-matrix, blur and displacement-map filters.
#include "golden.hpp"

namespace eng::render::test {
namespace {

using GlFilters = GlTest;

void drawScene(Renderer& r, double x, double y) {
    r.drawQuad(cornerQuad(x + 4, y + 4, 24, 24, {0xFFFF0000, 0xFFFFFF00, 0xFF0000FF, 0x8000FF00}));
    r.drawQuad(quad(x + 10, y + 10, 12, 12, 0x80FFFFFF));
}

// Grey-scale (luminance weights) with a red offset, and a tint through alpha.
std::shared_ptr<ColorMatrixFilter> greyish() {
    auto f = std::make_shared<ColorMatrixFilter>();
    f->matrix = {0.3f, 0.59f, 0.11f, 0, 0.2f, 0.3f, 0.59f, 0.11f, 0, 0,
                 0.3f, 0.59f, 0.11f, 0, 0,    0,    0,     0,     1, 0};
    return f;
}

TEST_F(GlFilters, ColorMatrixBlurAndPlainLayer) {
    begin(128, 32, 0xFF303030);
    drawScene(*renderer, 0, 0);
    renderer->beginLayer(Rect{32, 0, 32, 32}, greyish());
    drawScene(*renderer, 32, 0);
    renderer->endLayer();
    auto blur = std::make_shared<BlurFilter>();
    blur->blurX = 3;
    blur->blurY = 1;
    renderer->beginLayer(Rect{68, 4, 24, 24}, blur);
    drawScene(*renderer, 64, 0);
    renderer->endLayer();
    // No filter: the group is drawn at half alpha as one, so its overlap does not show through.
    renderer->beginLayer(Rect{96, 0, 32, 32}, nullptr);
    drawScene(*renderer, 96, 0);
    renderer->endLayer(0.5f, blend::NORMAL);
    auto frame = end();
    EXPECT_TRUE(golden(frame, "filters"));
}

TEST_F(GlFilters, ColorMatrixWorksOnStraightColour) {
    // Swap red and green, halve alpha, add 0.5 to blue: on half-transparent red.
    auto f = std::make_shared<ColorMatrixFilter>();
    f->matrix = {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 0, 0.5f, 0};
    begin(8, 8, 0x00000000);
    renderer->beginLayer(Rect{0, 0, 8, 8}, f);
    renderer->drawQuad(quad(0, 0, 8, 8, 0x80FF0000));
    renderer->endLayer();
    auto px = end().getPixel32(4, 4);
    EXPECT_NEAR(static_cast<int>(px >> 24), 64, 1);
    EXPECT_NEAR(static_cast<int>((px >> 16) & 255), 0, 2);
    EXPECT_NEAR(static_cast<int>((px >> 8) & 255), 255, 4);
    EXPECT_NEAR(static_cast<int>(px & 255), 128, 4);
}

TEST_F(GlFilters, BlurSpreadsSymmetricallyAndKeepsTheTotal) {
    auto blur = std::make_shared<BlurFilter>();
    blur->blurX = 4;
    blur->blurY = 0;
    begin(64, 4, 0x00000000);
    renderer->beginLayer(Rect{31, 0, 2, 4}, blur);
    renderer->drawQuad(quad(31, 0, 2, 4, 0xFFFFFFFF));
    renderer->endLayer();
    auto frame = end();
    int total = 0;
    for (int x = 0; x < 64; ++x) total += frame.at(x, 2)[3];
    EXPECT_NEAR(total, 2 * 255, 12);
    for (int d = 0; d < 10; ++d) EXPECT_NEAR(frame.at(31 - d, 2)[3], frame.at(32 + d, 2)[3], 1) << d;
    EXPECT_GT(frame.at(27, 2)[3], 0);
    EXPECT_EQ(frame.at(31, 0)[3], frame.at(31, 3)[3]);  // no vertical spread with blurY 0
    EXPECT_EQ(frame.at(20, 2)[3], 0);                   // nothing past 2 * blur
}

// A map whose red channel is the given value everywhere.
std::shared_ptr<Texture> flatMap(std::uint8_t red, int w, int h) {
    return Texture::fromBitmap(image::Bitmap(w, h, 0xFF000000u | (std::uint32_t{red} << 16)));
}

TEST_F(GlFilters, DisplacementShiftsByChannelTimesScale) {
    struct Case {
        std::uint8_t red;
        double scaleX, scaleY;
        int dx, dy;  // where the pixel at (8, 8) of the source shows
    };
    // (red / 255 - 0.5) * scale: 255 -> +0.5 scale, 0 -> -0.5 scale.
    const Case cases[] = {{255, 8, 0, -4, 0}, {0, 8, 0, 4, 0}, {255, 0, -6, 0, 3}, {128, 20, 20, 0, 0}};
    for (const Case& c : cases) {
        auto f = std::make_shared<DisplacementMapFilter>();
        f->map = flatMap(c.red, 8, 8);
        f->componentX = f->componentY = DisplacementMapFilter::Red;
        f->scaleX = c.scaleX;
        f->scaleY = c.scaleY;
        begin(24, 24, 0x00000000);
        renderer->beginLayer(Rect{0, 0, 24, 24}, f);
        renderer->drawQuad(quad(8, 8, 1, 1, 0xFFFFFFFF));
        renderer->endLayer();
        auto frame = end();
        int fx = -1, fy = -1;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (frame.at(x, y)[3] > 200) fx = x, fy = y;
        EXPECT_EQ(fx, 8 + c.dx) << int(c.red) << " " << c.scaleX << " " << c.scaleY;
        EXPECT_EQ(fy, 8 + c.dy) << int(c.red) << " " << c.scaleX << " " << c.scaleY;
    }
}

// The room distortion: noise map of w x 2h, red channel for both axes, scales 20 and 5, sliding map point.
TEST_F(GlFilters, DisplacementMapWithNoiseWrapAndMapPoint) {
    image::PerlinParams noise;
    noise.baseX = 200;
    noise.baseY = 20;
    noise.octaves = 2;
    noise.seed = 5;
    noise.stitch = true;
    image::Bitmap tile = image::perlinNoise(64, 32, noise);
    image::Bitmap twice(64, 64);
    std::copy(tile.pixels.begin(), tile.pixels.end(), twice.pixels.begin());
    std::copy(tile.pixels.begin(), tile.pixels.end(),
              twice.pixels.begin() + static_cast<long>(tile.pixels.size()));
    auto f = std::make_shared<DisplacementMapFilter>();
    f->map = Texture::fromBitmap(std::move(twice));
    f->scaleX = 20;
    f->scaleY = 5;
    auto bg = Texture::fromBitmap(checker(64, 32, 4, 0xFFFFFFFF, 0xFF2050A0));
    std::vector<image::Bitmap> frames;
    for (double offset : {0.0, 12.0, 32.0}) {
        f->mapPoint = Point{0, offset - 32};
        begin(96, 48, 0xFF000000);
        renderer->beginLayer(Rect{16, 8, 64, 32}, f);
        renderer->drawQuad(quad(16, 8, 64, 32, 0xFFFFFFFF, bg.get()));
        renderer->endLayer();
        frames.push_back(end());
    }
    EXPECT_TRUE(golden(frames[1], "displacement"));
    EXPECT_NE(frames[0].pixels, frames[1].pixels);  // the map slides
    EXPECT_EQ(frames[0].pixels, frames[2].pixels);  // and wraps after h without a seam
}

TEST_F(GlFilters, LayerUnderAViewKeepsPixelsInPlace) {
    // With a scaled, shifted view a plain layer draws back exactly what direct drawing gives.
    const Matrix view{2, 0, 0, 2, 3, 1};
    begin(40, 40, 0xFF000000, view);
    renderer->drawQuad(cornerQuad(1, 1, 16, 16, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
    auto direct = end();
    begin(40, 40, 0xFF000000, view);
    renderer->beginLayer(Rect{1, 1, 16, 16}, nullptr);
    renderer->drawQuad(cornerQuad(1, 1, 16, 16, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
    renderer->endLayer();
    auto layered = end();
    EXPECT_EQ(direct.pixels, layered.pixels);
}

}  // namespace
}  // namespace eng::render::test
