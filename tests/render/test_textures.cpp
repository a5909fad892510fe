// The GL-free part of engine/render: texture regions, the blend registry, NullRenderer, screenshots.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/core.hpp"
#include "engine/render/render.hpp"

namespace eng::render {
namespace {

TEST(Textures, SubRegionsTrimAndRotation) {
    auto page = Texture::fromBitmap(image::Bitmap(64, 32), 2);  // 32 x 16 design units
    EXPECT_DOUBLE_EQ(page->width(), 32);
    // The 8 x 4 region sits in an untrimmed 12 x 6 image. The offset (-2, -1) is the image's
    // origin seen from the region, so the visible part starts at (2, 1).
    auto frame = Texture::sub(page, Rect{8, 4, 8, 4}, Rect{-2, -1, 12, 6});
    EXPECT_DOUBLE_EQ(frame->width(), 12);
    EXPECT_EQ(frame->trimmedBounds(), (Rect{2, 1, 8, 4}));
    auto uv = frame->uvCorners();
    // Corners are fractions of the 32 x 16 page: 8/32 and 4/16 at the top left, 16/32 and 8/16 at
    // the bottom right.
    EXPECT_EQ(uv[0], (Point{0.25, 0.25}));
    EXPECT_EQ(uv[3], (Point{0.5, 0.5}));
    // A sub-texture of a sub-texture is relative to its parent and keeps the page alive.
    std::weak_ptr<TextureSource> source = page->source();
    auto inner = Texture::sub(frame, Rect{2, 0, 2, 2});
    page.reset();
    frame.reset();
    EXPECT_FALSE(source.expired());
    // The offsets add up through the parent: (8 + 2)/32 = 0.3125 across and 4/16 = 0.25 down.
    EXPECT_EQ(inner->uvCorners()[0], (Point{0.3125, 0.25}));
    // Stored turned clockwise: the image's top-left is the stored top-right.
    auto turned = Texture::sub(inner, Rect{0, 0, 1, 2}, {}, true);
    auto t = turned->uvCorners();
    // Going down the image, from corner 0 to corner 2, moves left on the page and leaves v
    // unchanged.
    EXPECT_GT(t[0].x, t[2].x);
    EXPECT_EQ(t[0].y, t[2].y);
}

TEST(Blend, OverlayRegistersOnceWithItsFactors) {
    BlendMode overlay = blend::registerMode("overlay", BlendFactor::DstColor, BlendFactor::DstAlpha);
    EXPECT_GT(overlay, blend::BELOW);
    EXPECT_EQ(blend::find("overlay"), overlay);
    // Registering the same name and factors again must return the first id, not a second mode.
    EXPECT_EQ(blend::registerMode("overlay", BlendFactor::DstColor, BlendFactor::DstAlpha), overlay);
    EXPECT_EQ(blend::factors(overlay).src, BlendFactor::DstColor);
    EXPECT_EQ(blend::factors(overlay).dst, BlendFactor::DstAlpha);
    EXPECT_EQ(blend::name(overlay), "overlay");
    // An unknown name is answered with AUTO, so a caller can't tell it from AUTO itself.
    EXPECT_EQ(blend::find("no such mode"), blend::AUTO);
}

TEST(NullRenderer, CountsAndReadsBackSizes) {
    NullRenderer r;
    FrameParams frame;
    frame.widthPx = 30;
    frame.heightPx = 20;
    r.beginFrame(frame);
    r.drawQuad({});
    r.drawQuad({});
    r.endFrame();
    EXPECT_EQ(r.stats().quads, 2);
    auto rt = r.createRenderTexture(10.5, 4, 2);
    // 10.5 units at scale 2 make 21 pixels.
    EXPECT_EQ(rt->source()->pixelWidth(), 21);
    EXPECT_EQ(r.readPixels(rt.get()).width, 21);
    const auto path =
        std::filesystem::temp_directory_path() / ("kest_null_shot_" + std::to_string(::getpid()) + ".png");
    // The shot is read back from disk to show that it takes the 30 x 20 size given to beginFrame.
    ASSERT_TRUE(saveScreenshot(r, path));
    auto shot = image::loadPng(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 30);
    EXPECT_EQ(shot->height, 20);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace eng::render
