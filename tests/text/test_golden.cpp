// Golden images of short paragraphs: wrapped, aligned, mixed direction with digits.
#include <gtest/gtest.h>

#include "raster.hpp"
#include "text/text.hpp"

using namespace eng;
using text::Align;

namespace {

struct Block {
    std::string font;
    double size;
    Align align;
    int bidi;
    std::string text;
};

// Stacks the blocks in a 260-unit column, each wrapped at 240, with a thin rule marking the box.
image::Bitmap render(const std::vector<Block>& blocks, int height) {
    image::Bitmap canvas(260, height, 0xFFFFFFFF);
    std::vector<render::Quad> all;
    double y = 6;
    for (const auto& b : blocks) {
        text::TextFormat f;
        f.font = b.font;
        f.size = b.size;
        f.align = b.align;
        f.bidiLevel = b.bidi;
        f.color = 0x202020;
        text::TextBlock tb;
        tb.setFormat(f);
        tb.setWidth(240);
        tb.setAutoSize(false, true);
        tb.setText(b.text);
        texttest::RecordingRenderer r;
        core::Matrix m;
        m.tx = 10;
        m.ty = y;
        tb.draw(r, m);
        all.insert(all.end(), r.quads.begin(), r.quads.end());
        y += tb.height() + 8;
        render::Quad rule;
        for (int i = 0; i < 4; ++i)
            rule.v[i] = {static_cast<float>(i & 1 ? 250 : 10), static_cast<float>(y - 4 + (i & 2 ? 1 : 0)), 0, 0,
                         200, 60, 60, 255};
        all.push_back(rule);
    }
    texttest::drawQuads(canvas, all);
    return canvas;
}

void expectGolden(const std::vector<Block>& blocks, int height, const std::string& name) {
    const std::string diff = texttest::compareGolden(render(blocks, height), name);
    EXPECT_TRUE(diff.empty()) << name << ": " << diff;
}

}  // namespace

TEST(TextGolden, English) {
    const std::string s = "The old clock struck 12 times. Nobody came to the door, so I opened it myself.";
    expectGolden({{"Another Typewriter", 16, Align::Left, 0, s},
                  {"KirstyInk-Regular", 18, Align::Center, 0, s},
                  {"Verdana", 14, Align::Right, 0, "Line one\nand a second, longer line that wraps."}},
                 240, "english");
}

TEST(TextGolden, Russian) {
    const std::string s = "Часы пробили 12 раз. Никто не пришёл к двери, и я открыл её сам.";
    expectGolden({{"JMH Typewriter", 16, Align::Left, 0, s}, {"Fyodor-BoldCondensed", 18, Align::Center, 0, s}}, 180,
                 "russian");
}

TEST(TextGolden, Farsi) {
    // Right-to-left paragraphs with Latin words, Western and Persian digits inside.
    const std::string s = "ساعت ۱۲ بار زد. کسی به در نیامد، پس خودم آن را باز کردم.";
    const std::string mixed = "رمز در اتاق 305 است و نام آن Kestlow است.";
    expectGolden({{"IRANYekanFN Regular", 16, Align::Start, 1, s},
                  {"IRANYekanFN Black", 18, Align::Center, 1, mixed},
                  {"Verdana", 14, Align::Left, 0, "Room 305: \u0627\u062A\u0627\u0642 \u06F3\u06F0\u06F5 is open."}},
                 200, "farsi");
}
