// Text fields on the display list: box bounds and hit tests, drawing through the traversal, properties.
#include <gtest/gtest.h>

#include "engine/display/display.hpp"
#include "engine/text/text.hpp"
#include "raster.hpp"

using namespace eng;

namespace {
// Three different channel values, so a mix-up of channels would show.
text::TextFormat fmt() {
    text::TextFormat f;
    f.size = 16;
    f.color = 0x804020;
    return f;
}
}  // namespace

TEST(TextField, BoxIsTheBoundsAndTheHitArea) {
    auto parent = std::make_shared<display::Sprite>();
    auto field = std::make_shared<text::TextField>(120, 40, "Hello", fmt());
    parent->addChild(field);
    field->setPosition(10, 20);
    field->setScale(2);
    // In its own space the box ignores the scale. In the parent's it starts at the position and
    // doubles: 120 x 40 becomes 240 x 80.
    EXPECT_EQ(field->getBounds(field.get()), (core::Rect{0, 0, 120, 40}));
    EXPECT_EQ(field->getBounds(parent.get()), (core::Rect{10, 20, 240, 80}));
    EXPECT_EQ(parent->hitTest({15, 25}), field.get());
    // The box ends at 10 + 240 = 250, so x = 255 misses. Inside it, a hit needs no ink under the
    // point.
    EXPECT_EQ(parent->hitTest({255, 25}), nullptr);

    field->setAutoSize(true, true);
    const auto b = field->getBounds(field.get());
    EXPECT_EQ(b.width, field->textWidth());
    EXPECT_EQ(b.height, field->textHeight());
    // The box has shrunk from 120 to fit the short word.
    EXPECT_LT(b.width, 60);

    // "width" sets the box, not the scale.
    field->setScale(1);
    EXPECT_TRUE(field->setProperty("width", 300));
    EXPECT_EQ(field->boxWidth(), 300);
    EXPECT_EQ(field->scaleX(), 1);
    double w = 0;
    EXPECT_TRUE(field->getProperty("width", w));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(field->width(), 300);
}

TEST(TextField, DrawsItsGlyphsThroughTheTraversal) {
    auto field = std::make_shared<text::TextField>(200, 40, "Hi you", fmt());
    field->setPosition(30, 5);
    field->setAlpha(0.5);
    // A copy of the block's quads in its own coordinates, to compare with what the traversal adds.
    const auto local = field->block().quads();
    texttest::RecordingRenderer r;
    display::RenderContext ctx(r);
    ctx.drawObject(*field);
    ASSERT_EQ(r.quads.size(), local.size());
    ASSERT_FALSE(local.empty());
    EXPECT_FLOAT_EQ(r.quads[0].v[0].x, local[0].v[0].x + 30);
    EXPECT_FLOAT_EQ(r.quads[0].v[3].y, local[0].v[3].y + 5);
    EXPECT_FLOAT_EQ(r.quads[0].v[3].u, local[0].v[3].u);
    // 0.5 * 255 = 127.5, rounded up.
    EXPECT_EQ(r.quads[0].v[0].a, 128);
    EXPECT_EQ(r.quads[0].v[0].r, 0x40);  // premultiplied
    EXPECT_EQ(r.quads[0].texture, text::GlyphAtlas::shared(1).texture().get());

    EXPECT_TRUE(field->setProperty("color", 0x00FF00));
    EXPECT_EQ(field->format().color, 0x00FF00u);
    // The recorder only appends, so without this quads[0] would still be from the first draw.
    r.quads.clear();
    // At full alpha premultiplying changes nothing, so the new green arrives as 0xFF.
    field->setAlpha(1);
    ctx.drawObject(*field);
    EXPECT_EQ(r.quads[0].v[0].g, 0xFF);
}
