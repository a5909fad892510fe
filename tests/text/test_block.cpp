// Text blocks: auto-size, caching, quads and their drawing, the atlas growing under them.
#include <gtest/gtest.h>

#include "engine/text/text.hpp"
#include "raster.hpp"

using namespace eng;

namespace {
// Red, green and blue differ, so a swapped channel shows up in the vertex checks.
text::TextFormat fmt(double size = 16) {
    text::TextFormat f;
    f.size = size;
    f.color = 0x336699;
    return f;
}
}  // namespace

TEST(TextBlock, AutoSizeFollowsTheText) {
    text::TextBlock b;
    b.setFormat(fmt());
    b.setText("a fairly long line of text that wraps");
    b.setWidth(80);
    b.setHeight(10);
    const double wrappedHeight = b.textHeight();
    EXPECT_GT(b.layout().lines.size(), 2u);
    // Without auto-size the box keeps the height it was given, though the text is taller.
    EXPECT_EQ(b.height(), 10);
    b.setAutoSize(false, true);
    EXPECT_EQ(b.height(), wrappedHeight);
    EXPECT_EQ(b.width(), 80);
    // With a free width nothing wraps, so the text becomes one line wider than 80.
    b.setAutoSize(true, true);
    EXPECT_EQ(b.layout().lines.size(), 1u);
    EXPECT_EQ(b.width(), b.textWidth());
    EXPECT_GT(b.width(), 80);
    EXPECT_LT(b.height(), wrappedHeight);
    // Fixing the width again wraps again.
    b.setWidth(80);
    // Setting a width turns horizontal auto-size off; the vertical one stays on, which is why the
    // height follows the wrapped text again.
    EXPECT_FALSE(b.autoSizeHorizontally());
    EXPECT_GT(b.layout().lines.size(), 2u);
    EXPECT_EQ(b.height(), wrappedHeight);
}

TEST(TextBlock, CachesUntilSomethingChanges) {
    text::TextBlock b;
    b.setFormat(fmt());
    b.setText("cache me");
    b.quads();
    // Read after the first quads() call, since that call does the building; it is the baseline for
    // the counts below.
    const auto rev = b.revision();
    b.quads();
    // Setting equal values must not count as a change.
    b.setText("cache me");
    b.setFormat(fmt());
    b.quads();
    EXPECT_EQ(b.revision(), rev);
    // A colour change rebuilds the quads but not the layout.
    auto f = fmt();
    f.color = 0xFF0000;
    b.setFormat(f);
    EXPECT_EQ(b.quads().front().v[0].r, 0xFF);
    EXPECT_EQ(b.revision(), rev + 1);
    b.setText("changed");
    b.quads();
    // New text costs two more, one for the layout and one for the quads, on top of the one for the
    // colour.
    EXPECT_EQ(b.revision(), rev + 3);
}

TEST(TextBlock, QuadsCoverTheGlyphsAndDrawThroughTheTransform) {
    text::TextBlock b;
    b.setFormat(fmt(20));
    b.setWidth(300);
    b.setText("Hi there");
    // Eight characters less the blank give seven quads.
    const auto& qs = b.quads();
    ASSERT_EQ(qs.size(), 7u);  // the blank has no bitmap
    const auto ink = b.inkBounds();
    EXPECT_GT(ink.width, 40);
    EXPECT_GE(ink.y, 0);
    EXPECT_LE(ink.bottom(), b.textHeight());
    for (const auto& q : qs) {
        EXPECT_EQ(q.texture, text::GlyphAtlas::shared(1).texture().get());
        EXPECT_LT(q.v[0].u, q.v[3].u);
        EXPECT_EQ(q.v[0].r, 0x33);
    }

    texttest::RecordingRenderer r;
    // The matrix only moves, so corners shift by 100,50. Alpha 0.5 gives 127.5, rounded to 128,
    // and scales the colour too: green 102 becomes 51.
    core::Matrix m;
    m.tx = 100;
    m.ty = 50;
    b.draw(r, m, 0.5f);
    ASSERT_EQ(r.quads.size(), qs.size());
    EXPECT_FLOAT_EQ(r.quads[0].v[0].x, qs[0].v[0].x + 100);
    EXPECT_FLOAT_EQ(r.quads[0].v[3].y, qs[0].v[3].y + 50);
    EXPECT_EQ(r.quads[0].v[0].a, 128);
    EXPECT_EQ(r.quads[0].v[0].g, std::lround(0x66 * 0.5));
}

TEST(TextAtlas, GrowsKeepingGlyphsAndRebuildsStaleQuads) {
    // Blocks share this atlas across the process and earlier tests may have filled or grown it, so
    // the test compares with values read here and not with fixed sizes.
    text::GlyphAtlas& atlas = text::GlyphAtlas::shared(1);
    text::TextBlock first;
    first.setFormat(fmt(14));
    first.setText("keep me");
    // A copy, because the block replaces its own quads once the atlas has grown.
    const auto before = first.quads();
    const auto gen = atlas.generation();
    const int side = atlas.texture()->source()->pixelWidth();

    // Large glyphs of many letters overflow the first page.
    text::TextBlock big;
    big.setFormat(fmt(90));
    big.setAutoSize(true, true);
    big.setText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    big.quads();
    EXPECT_GT(atlas.generation(), gen);
    const auto* src = atlas.texture()->source().get();
    // Compares areas, so growth in either direction counts.
    EXPECT_GT(src->pixelWidth() * src->pixelHeight(), side * side);
    // The new page has pixels that still have to be uploaded.
    EXPECT_TRUE(src->dirty);

    // Quads from before still draw from the old page, which stays alive.
    const render::Texture* oldPage = before[0].texture;
    EXPECT_NE(oldPage, atlas.texture().get());
    EXPECT_EQ(oldPage->source()->pixelWidth(), side);
    // The first block's glyphs kept their pixels; its UVs follow the bigger page.
    const auto& after = first.quads();
    EXPECT_EQ(after[0].texture, atlas.texture().get());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_FLOAT_EQ(after[0].v[0].x, before[0].v[0].x);
    // The glyph keeps its place in pixels while the page gets wider: an edge at pixel 64 is 0.125
    // of a page 512 wide but 0.0625 of one 1024 wide.
    EXPECT_LT(after[0].v[3].u, before[0].v[3].u);
    // Starts all white, so each pixel that is no longer white is ink. Enough of them show that the
    // glyphs' pixels were carried over to the new page.
    image::Bitmap a(200, 40, 0xFFFFFFFF);
    texttest::drawQuads(a, after);
    std::size_t inked = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) inked += a.getPixel32(x, y) != 0xFFFFFFFF;
    EXPECT_GT(inked, 50u);
}
