// A small display tree drawn through the GL renderer: transforms, tint and alpha through the tree, blend
// modes, masks in a sheared container, a filter and a render texture, as the display list emits them.
#include "engine/display/display.hpp"
#include "golden.hpp"

namespace eng::render::test {
namespace {

using display::Image;
using display::Sprite;
using GlDisplay = GlTest;

TEST_F(GlDisplay, SmallTree) {
    auto stage =
        std::make_shared<display::Stage>(display::StageParams{.width = 64, .height = 40, .color = 0x182028});
    auto checkerTex = Texture::fromBitmap(checker(16, 16, 4, 0xFFFFFFFF, 0xFF4070D0));

    // A sheared, rotated container holding an image, masked by a rectangle in its own space.
    auto sheared = std::make_shared<Sprite>();
    sheared->setPosition(14, 6);
    sheared->setSkewX(0.3);
    sheared->setRotation(0.2);
    auto img = std::make_shared<Image>(checkerTex);
    sheared->addChild(img);
    sheared->setMask(std::make_shared<display::Quad>(12, 10));
    stage->addChild(sheared);

    // A half-transparent group of two overlapping tinted quads, one of them additive.
    auto group = std::make_shared<Sprite>();
    group->setPosition(30, 4);
    group->setAlpha(0.6);
    auto a = std::make_shared<display::Quad>(14, 14, 0xFF4000);
    a->setCornerColors({0xFF4000, 0xFFFF00, 0x00FF80, 0x0040FF});
    auto b = std::make_shared<display::Quad>(10, 10, 0x2040FF);
    b->setPosition(6, 6);
    b->setBlendMode(blend::ADD);
    group->addChild(a);
    group->addChild(b);
    stage->addChild(group);

    // An inverted mask on a tinted image, and a colour-matrix filter (grey) on another.
    auto framed = std::make_shared<Image>(checkerTex);
    framed->setPosition(48, 2);
    framed->setColor(0xFFC080);
    framed->setMask(std::make_shared<display::Quad>(8, 8), MaskParams{.inverted = true});
    framed->mask()->setPosition(4, 4);
    stage->addChild(framed);
    auto grey = std::make_shared<ColorMatrixFilter>();
    grey->matrix = {0.3f, 0.59f, 0.11f, 0, 0, 0.3f, 0.59f, 0.11f, 0, 0,
                    0.3f, 0.59f, 0.11f, 0, 0, 0,    0,     0,     1, 0};
    auto filtered = std::make_shared<Image>(checkerTex);
    filtered->setPosition(2, 22);
    filtered->setFilter(grey);
    stage->addChild(filtered);

    // The group drawn into a render texture and shown again, scaled down.
    auto rt = renderer->createRenderTexture(20, 20, 2);
    display::drawToTexture(*renderer, rt, *group, {.matrix = Matrix{1, 0, 0, 1, 0, 0}});
    auto copy = std::make_shared<Image>(rt);
    copy->setPosition(24, 22);
    copy->setScale(0.8);
    stage->addChild(copy);

    FrameParams frame;
    frame.widthPx = 128;
    frame.heightPx = 80;
    frame.view = Matrix{2, 0, 0, 2, 0, 0};
    stage->draw(*renderer, frame);
    auto pixels = renderer->readPixels(nullptr);
    EXPECT_TRUE(golden(pixels, "display_tree"));
    // Stage clear colour, straight and opaque.
    EXPECT_EQ(pixels.getPixel32(127, 79), 0xFF182028u);
}

}  // namespace
}  // namespace eng::render::test
