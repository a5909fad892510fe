// The draw traversal through the real GL back-end on a headless context: positions, texture orientation,
// alpha, masks and meshes come out where the display list puts them.
#include <gtest/gtest.h>

#include "engine/display/display.hpp"

namespace eng::display {
namespace {

struct GlScene : testing::Test {
    // Kept for the whole binary: destroying it unloads the driver, whose own leaks then cannot be
    // told apart from ours.
    static inline render::HeadlessGlContext* context = nullptr;
    static inline std::string error;
    std::unique_ptr<render::GlRenderer> renderer;

    static void SetUpTestSuite() {
        if (!context) context = render::HeadlessGlContext::create(&error).release();
    }
    void SetUp() override {
        core::runtime().reset();
        if (!context) GTEST_SKIP() << "no GL context here: " << error;
        render::GlRendererParams p;
        p.presentToWindow = false;
        renderer = std::make_unique<render::GlRenderer>(p);
    }
    void TearDown() override { renderer.reset(); }

    image::Bitmap draw(Stage& stage) {
        render::FrameParams p;
        p.widthPx = 40;
        p.heightPx = 40;
        stage.draw(*renderer, p);
        return renderer->readPixels(nullptr);
    }
};

// 0xRRGGBB of a pixel, or "off" by more than a little from the expected colour.
::testing::AssertionResult near(const image::Bitmap& bmp, int x, int y, std::uint32_t rgb) {
    const std::uint8_t* px = bmp.at(x, y);
    const int want[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                         static_cast<int>(rgb & 0xFF)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(px[i] - want[i]) > 3)
            return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int(px[0]) << ","
                                                 << int(px[1]) << "," << int(px[2]);
    return ::testing::AssertionSuccess();
}

TEST_F(GlScene, QuadsImagesMasksAndCanvas) {
    auto stage = std::make_shared<Stage>(StageParams{.width = 40, .height = 40, .color = 0x000000});

    // Top left: red with an inverted 10x10 mask at its corner (a hole).
    auto red = std::make_shared<Quad>(20, 20, 0xFF0000);
    red->setMask(std::make_shared<Quad>(10, 10), {.inverted = true, .alphaThreshold = 0});
    stage->addChild(red);
    // Top right: green at half alpha.
    auto green = std::make_shared<Quad>(20, 20, 0x00FF00);
    green->setPosition(20, 0);
    green->setAlpha(0.5);
    stage->addChild(green);
    // Bottom left: a 2x2 texture scaled by 10: its top-left pixel must land top-left.
    image::Bitmap bmp(2, 2);
    bmp.setPixel32(0, 0, 0xFFFF0000);
    bmp.setPixel32(1, 0, 0xFF00FF00);
    bmp.setPixel32(0, 1, 0xFF0000FF);
    bmp.setPixel32(1, 1, 0xFFFFFFFF);
    auto img = std::make_shared<Image>(render::Texture::fromBitmap(bmp));
    img->setPosition(0, 20);
    img->setScale(10);
    stage->addChild(img);
    // Bottom right: a blue triangle from a canvas.
    auto canvas = std::make_shared<Canvas>();
    canvas->beginFill(0x0000FF);
    canvas->drawPolygon({{20, 20}, {40, 20}, {20, 40}});
    stage->addChild(canvas);

    const image::Bitmap out = draw(*stage);
    ASSERT_EQ(out.width, 40);
    EXPECT_TRUE(near(out, 5, 5, 0x000000));
    EXPECT_TRUE(near(out, 15, 15, 0xFF0000));
    EXPECT_TRUE(near(out, 15, 5, 0xFF0000));
    EXPECT_TRUE(near(out, 30, 10, 0x008000));
    // Sampled at the outer half of each texel, where smoothing only meets the clamped edge.
    EXPECT_TRUE(near(out, 4, 24, 0xFF0000));
    EXPECT_TRUE(near(out, 15, 24, 0x00FF00));
    EXPECT_TRUE(near(out, 4, 35, 0x0000FF));
    EXPECT_TRUE(near(out, 15, 35, 0xFFFFFF));
    EXPECT_TRUE(near(out, 23, 23, 0x0000FF));
    EXPECT_TRUE(near(out, 37, 37, 0x000000));
}

TEST_F(GlScene, FilteredContainerAndRenderTexture) {
    auto stage = std::make_shared<Stage>(StageParams{.width = 40, .height = 40, .color = 0x000000});
    auto box = std::make_shared<Sprite>();
    box->addChild(std::make_shared<Quad>(20, 20, 0xFF0000));
    auto swap = std::make_shared<render::ColorMatrixFilter>();
    // Red goes to blue.
    swap->matrix = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    box->setFilter(swap);
    stage->addChild(box);

    // A render texture of another quad, shown through an image.
    auto target = renderer->createRenderTexture(10, 10, 1);
    auto yellow = std::make_shared<Quad>(10, 10, 0xFFFF00);
    drawToTexture(*renderer, target, *yellow);
    auto shot = std::make_shared<Image>(target);
    shot->setPosition(25, 25);
    stage->addChild(shot);

    const image::Bitmap out = draw(*stage);
    EXPECT_TRUE(near(out, 10, 10, 0x0000FF));
    EXPECT_TRUE(near(out, 30, 30, 0xFFFF00));
    EXPECT_TRUE(near(out, 22, 22, 0x000000));
}

}  // namespace
}  // namespace eng::display
