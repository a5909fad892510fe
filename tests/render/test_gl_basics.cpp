// GL back-end: batching, corner colours, blend modes, render textures, read-back and re-upload.
#include <unistd.h>

#include <filesystem>

#include "golden.hpp"

namespace eng::render::test {
namespace {

constexpr std::uint16_t FAN[] = {0, 1, 2, 0, 2, 3, 0, 3, 4};

using GlBasics = GlTest;

TEST_F(GlBasics, QuadsMeshesAndCornerColours) {
    auto atlas = Texture::fromBitmap(checker(16, 16, 4, 0xFFFFFFFF, 0xFF3060C0));
    auto half = Texture::sub(atlas, Rect{0, 0, 8, 16});
    auto turned = Texture::sub(atlas, Rect{8, 0, 8, 16}, {}, true);
    begin(64, 64, 0xFF202020);
    renderer->drawQuad(cornerQuad(2, 2, 28, 28, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00FFFFFF}));
    renderer->drawQuad(quad(34, 2, 28, 28, 0xFFFFFFFF, atlas.get()));
    renderer->drawQuad(quad(34, 34, 12, 28, 0xC0FF8000, half.get()));  // tinted, translucent
    renderer->drawQuad(quad(48, 34, 14, 10, 0xFFFFFFFF, turned.get()));
    std::vector<Vertex> fan = {vertex(16, 48, 0, 0, 0xFFFFFF00), vertex(16, 34, 0, 0, 0xFFFF00FF),
                               vertex(30, 48, 0, 0, 0xFF00FFFF), vertex(16, 62, 0, 0, 0x80FFFFFF),
                               vertex(2, 48, 0, 0, 0xFF000000)};
    renderer->drawMesh(fan, FAN, nullptr, blend::NORMAL);
    auto frame = end();
    EXPECT_TRUE(golden(frame, "quads"));
    // Solid, atlas (three quads through one source), solid again.
    EXPECT_EQ(renderer->stats().drawCalls, 3);
    EXPECT_EQ(renderer->stats().quads, 5);
}

// Draw calls equal the runs of (texture, blend mode) in draw order; three atlases and two modes.
TEST_F(GlBasics, DrawCallsCountTextureAndBlendChanges) {
    std::shared_ptr<Texture> atlas[3];
    for (int i = 0; i < 3; ++i)
        atlas[i] = Texture::fromBitmap(image::Bitmap(8, 8, 0xFF000000u | (0x40u << (8 * i))));
    struct Case {
        const char* order;  // atlas index, then 'n' normal or 'a' add, per quad
        int drawCalls;
    };
    const Case cases[] = {
        {"0n0n0n1n1n2n2n", 3},   {"0n1n2n0n1n2n", 6}, {"0n0a0n", 3},
        {"0n0n1a1a2a2n2n0n", 5}, {"2a2a2a2a", 1},     {"0a1a2a0n1n2n", 6},
    };
    for (const Case& c : cases) {
        begin(32, 32);
        std::string order = c.order;
        for (std::size_t i = 0; i + 1 < order.size(); i += 2) {
            const Texture* t = atlas[order[i] - '0'].get();
            renderer->drawQuad(quad(static_cast<double>(i), 0, 4, 4, 0xFFFFFFFF, t,
                                    order[i + 1] == 'a' ? blend::ADD : blend::NORMAL));
        }
        end();
        EXPECT_EQ(renderer->stats().drawCalls, c.drawCalls) << c.order;
    }
    // One atlas: any number of quads is one draw call (and a batch past 65535 vertices splits).
    begin(32, 32);
    for (int i = 0; i < 10000; ++i)
        renderer->drawQuad(quad(i % 32, i / 320, 1, 1, 0xFFFFFFFF, atlas[0].get()));
    end();
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    EXPECT_EQ(renderer->stats().quads, 10000);
    begin(32, 32);
    for (int i = 0; i < 20000; ++i)
        renderer->drawQuad(quad(i % 32, i / 640, 1, 1, 0xFFFFFFFF, atlas[0].get()));
    end();
    EXPECT_EQ(renderer->stats().drawCalls, 2);
}

BlendMode overlay() {
    return blend::registerMode("overlay", BlendFactor::DstColor, BlendFactor::DstAlpha);
}

TEST_F(GlBasics, BlendModes) {
    const BlendMode modes[] = {blend::NORMAL, blend::ADD,   blend::MULTIPLY, blend::SCREEN,
                               overlay(),     blend::ERASE, blend::BELOW,    blend::NONE};
    begin(80, 40, 0x00000000);
    // Backdrop: an opaque grey ramp on top, a translucent blue band below, transparent at the bottom.
    renderer->drawQuad(cornerQuad(0, 0, 80, 16, {0xFF404040, 0xFFC0C0C0, 0xFF404040, 0xFFC0C0C0}));
    renderer->drawQuad(quad(0, 16, 80, 12, 0x802060FF));
    for (int i = 0; i < 8; ++i) renderer->drawQuad(quad(i * 10 + 1, 4, 8, 32, 0xB0FF8020, nullptr, modes[i]));
    auto frame = end();
    EXPECT_TRUE(golden(frame, "blend_modes"));
    // The opaque ramp covers 40 % of the target and goes unblended on its own; the band and the first
    // column share one.
    EXPECT_EQ(renderer->stats().drawCalls, 9);
}

// The factor arithmetic on known colours, premultiplied: result = src * S + dst * D.
TEST_F(GlBasics, BlendArithmetic) {
    struct Case {
        BlendMode mode;
        std::uint32_t expected;  // straight ARGB read back
    };
    // dst: opaque (0.25, 0.5, 1); src: opaque (1, 0.5, 0) at alpha 0.5 -> premultiplied (0.5, 0.25, 0).
    const Case cases[] = {
        {blend::NORMAL, 0xFFA0807F},    // src + dst * 0.5
        {blend::ADD, 0xFFC0C0FF},       // src + dst
        {blend::MULTIPLY, 0xFF40607F},  // src * dst + dst * 0.5
        {blend::SCREEN, 0xFFA0A0FF},    // src + dst * (1 - src)
        {overlay(), 0xFF60A0FF},        // src * dst + dst * 1
        {blend::ERASE, 0x7F4080FF},     // dst * (1 - 0.5): straight colour kept, alpha halved
    };
    for (const Case& c : cases) {
        begin(4, 4, 0xFF4080FF);
        renderer->drawQuad(quad(0, 0, 4, 4, 0x80FF8000, nullptr, c.mode));
        auto px = end().getPixel32(1, 1);
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR(static_cast<int>((px >> shift) & 255), static_cast<int>((c.expected >> shift) & 255),
                        2)
                << blend::name(c.mode) << std::hex << " got 0x" << px << " want 0x" << c.expected;
    }
}

TEST_F(GlBasics, ReadPixelsIsTopRowFirstAndStraight) {
    begin(8, 6, 0x00000000);
    renderer->drawQuad(quad(0, 0, 8, 2, 0xFFFF0000));
    renderer->drawQuad(quad(0, 4, 8, 2, 0x800000FF));
    auto frame = end();
    ASSERT_EQ(frame.width, 8);
    ASSERT_EQ(frame.height, 6);
    EXPECT_EQ(frame.getPixel32(3, 0), 0xFFFF0000u);
    EXPECT_EQ(frame.getPixel32(3, 3), 0x00000000u);
    EXPECT_EQ(frame.getPixel32(3, 5), 0x800000FFu);  // un-premultiplied again
}

TEST_F(GlBasics, RenderTextureRoundTrip) {
    auto rt = renderer->createRenderTexture(16, 8, 2);
    ASSERT_EQ(rt->source()->pixelWidth(), 32);
    ASSERT_EQ(rt->source()->pixelHeight(), 16);
    EXPECT_DOUBLE_EQ(rt->width(), 16);
    // Drawn outside any frame, in design units scaled by 2.
    renderer->beginRenderTexture(rt, Matrix{2, 0, 0, 2, 0, 0}, true);
    renderer->drawQuad(quad(0, 0, 8, 8, 0xFFFF0000));
    renderer->drawQuad(quad(8, 0, 8, 8, 0x8000FF00));
    renderer->drawQuad(quad(4, 2, 8, 4, 0x400000FF));
    renderer->endRenderTexture();
    auto pixels = renderer->readPixels(rt.get());
    ASSERT_EQ(pixels.width, 32);
    ASSERT_EQ(pixels.height, 16);
    EXPECT_EQ(pixels.getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(pixels.getPixel32(30, 14), 0x8000FF00u);
    // A sub-texture reads back only its region.
    auto right = Texture::sub(rt, Rect{8, 0, 8, 8});
    auto part = renderer->readPixels(right.get());
    ASSERT_EQ(part.width, 16);
    EXPECT_EQ(part.getPixel32(14, 14), 0x8000FF00u);
    // Drawing into it again without clearing keeps what is there.
    renderer->beginRenderTexture(rt, Matrix{2, 0, 0, 2, 0, 0}, false);
    renderer->drawQuad(quad(0, 6, 16, 2, 0xFFFFFFFF));
    renderer->endRenderTexture();
    // The render texture drawn into a frame, between two other draws, and the frame's draws unharmed.
    begin(40, 24, 0xFF000040);
    renderer->drawQuad(quad(0, 0, 40, 4, 0xFF808080));
    renderer->drawQuad(quad(4, 6, 32, 16, 0xFFFFFFFF, rt.get()));
    renderer->drawQuad(quad(0, 22, 40, 2, 0xFF808080));
    auto frame = end();
    EXPECT_TRUE(golden(frame, "render_texture"));
    // The bitmap read back becomes a texture that draws the same pixels.
    auto copy = Texture::fromBitmap(renderer->readPixels(rt.get()), 2);
    begin(32, 16, 0x00000000);
    renderer->drawQuad(quad(0, 0, 32, 16, 0xFFFFFFFF, copy.get()));
    auto again = end();
    auto original = renderer->readPixels(rt.get());
    EXPECT_TRUE(matchesGolden(again, renderer->api(), "render_texture_copy", 1));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(again.at(x, y)[c], original.at(x, y)[c], 2) << x << "," << y;
}

// The text engine grows its glyph page and sets the bitmap again: the GPU copy follows, size and all.
TEST_F(GlBasics, DirtySourceIsUploadedAgainAtItsNewSize) {
    auto source = std::make_shared<TextureSource>(image::Bitmap(4, 4, 0xFFFF0000), 1);
    auto page = Texture::fromSource(source);
    auto glyph = Texture::sub(page, Rect{0, 0, 4, 4});
    begin(16, 8);
    renderer->drawQuad(quad(0, 0, 8, 8, 0xFFFFFFFF, glyph.get()));
    auto first = end();
    EXPECT_EQ(first.getPixel32(4, 4), 0xFFFF0000u);

    image::Bitmap grown(8, 4, 0xFF0000FF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) grown.setPixel32(x, y, 0xFF00FF00);
    source->setBitmap(grown);
    auto second = Texture::sub(page, Rect{4, 0, 4, 4});
    begin(16, 8);
    renderer->drawQuad(quad(0, 0, 8, 8, 0xFFFFFFFF, glyph.get()));
    renderer->drawQuad(quad(8, 0, 8, 8, 0xFFFFFFFF, second.get()));
    auto frame = end();
    EXPECT_EQ(frame.getPixel32(4, 4), 0xFF00FF00u);
    EXPECT_EQ(frame.getPixel32(12, 4), 0xFF0000FFu);
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    EXPECT_FALSE(source->dirty);
}

TEST_F(GlBasics, ScreenshotWritesTheFrameAsPng) {
    begin(12, 10, 0xFF112233);
    renderer->drawQuad(quad(2, 2, 4, 4, 0xFFFFFFFF));
    renderer->endFrame();
    const auto path =
        std::filesystem::temp_directory_path() / ("kest_render_shot_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(saveScreenshot(*renderer, path, &error)) << error;
    auto back = image::loadPng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, renderer->readPixels(nullptr).pixels);
    EXPECT_EQ(back->getPixel32(0, 0), 0xFF112233u);
    EXPECT_EQ(back->getPixel32(3, 3), 0xFFFFFFFFu);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace eng::render::test
