// Golden images of short paragraphs: wrapped, aligned, mixed direction with digits.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/files.hpp"
#include "engine/text/text.hpp"
#include "raster.hpp"

using namespace eng;
using text::Align;

namespace {

struct Block {
    std::string font;
    double size;
    Align align;
    int bidi;
    std::string text;
    double leading = 0;
};

// Stacks the blocks in a 260-unit column, each wrapped at 240, with a thin rule under each box.
std::vector<render::Quad> scene(const std::vector<Block>& blocks) {
    std::vector<render::Quad> all;
    double y = 6;
    for (const auto& b : blocks) {
        text::TextFormat f;
        f.font = b.font;
        f.size = b.size;
        f.align = b.align;
        f.bidiLevel = b.bidi;
        f.leading = b.leading;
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
        y = std::round(y + tb.height() + 8);  // whole pixels: the GL comparison samples texel centres
        render::Quad rule;
        for (int i = 0; i < 4; ++i)
            rule.v[i] = {static_cast<float>(i & 1 ? 250 : 10),
                         static_cast<float>(y - 4 + (i & 2 ? 1 : 0)),
                         0,
                         0,
                         200,
                         60,
                         60,
                         255};
        all.push_back(rule);
    }
    return all;
}

image::Bitmap render(const std::vector<Block>& blocks, int height) {
    image::Bitmap canvas(260, height, 0xFFFFFFFF);
    texttest::drawQuads(canvas, scene(blocks));
    return canvas;
}

void expectGolden(const std::vector<Block>& blocks, int height, const std::string& name) {
    const std::string diff = texttest::compareGolden(render(blocks, height), name);
    EXPECT_TRUE(diff.empty()) << name << ": " << diff;
}

const std::vector<Block>& englishScene() {
    static const std::string s =
        "The old clock struck 12 times. Nobody came to the door, so I opened it myself.";
    static const std::vector<Block> blocks = {
        {"Another Typewriter", 16, Align::Left, 0, s},
        {"KirstyInk-Regular", 18, Align::Center, 0, s},
        {"Verdana", 14, Align::Right, 0, "Line one\nand a second, longer line that wraps."}};
    return blocks;
}

const std::vector<Block>& russianScene() {
    static const std::string s = "Часы пробили 12 раз. Никто не пришёл к двери, и я открыл её сам.";
    static const std::vector<Block> blocks = {{"JMH Typewriter", 16, Align::Left, 0, s},
                                              {"Fyodor-BoldCondensed", 18, Align::Center, 0, s}};
    return blocks;
}

// Right-to-left paragraphs with Latin words, Western and Persian digits inside.
const std::vector<Block>& farsiScene() {
    static const std::string s = "ساعت ۱۲ بار زد. کسی به در نیامد، پس خودم آن را باز کردم.";
    static const std::string mixed = "رمز در اتاق 305 است و نام آن Kestlow است.";
    static const std::vector<Block> blocks = {
        {"IRANYekanFN Regular", 16, Align::Start, 1, s},
        {"IRANYekanFN Regular", 16, Align::Right, 1, s, -15},  // the leading a Farsi "styleNormal" gets at 16
        {"IRANYekanFN Black", 18, Align::Center, 1, mixed},
        {"Verdana", 14, Align::Left, 0, "Room 305: \u0627\u062A\u0627\u0642 \u06F3\u06F0\u06F5 is open."}};
    return blocks;
}

// Large glyphs, more than a 512 x 512 page holds: the page grows while it is on the GPU. Most of it lies
// below the frame; it is rasterized all the same.
const std::vector<Block>& bigScene() {
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz";
    static const std::vector<Block> blocks = {{"Fyodor-BoldCondensed", 90, Align::Left, 0, letters},
                                              {"KirstyInk-Regular", 90, Align::Left, 0, letters}};
    return blocks;
}

}  // namespace

TEST(TextGolden, English) {
    expectGolden(englishScene(), 240, "english");
}
TEST(TextGolden, Russian) {
    expectGolden(russianScene(), 180, "russian");
}
TEST(TextGolden, Farsi) {
    expectGolden(farsiScene(), 250, "farsi");
}

// The GL renderer draws the same pixels as the CPU stand-in, from an atlas it uploads, and re-uploads
// when the atlas grows between frames.
TEST(TextGolden, GlRendererMatchesTheCpuRaster) {
    // One context for the process, never torn down: Mesa leaks when its last context goes.
    static std::string error;
    static render::HeadlessGlContext* context = render::HeadlessGlContext::create(&error).release();
    if (!context) GTEST_SKIP() << "no GL context: " << error;
    render::GlRenderer gl(render::GlRendererParams{.presentToWindow = false});
    text::GlyphAtlas::shared(1).clear();
    struct Frame {
        const std::vector<Block>* blocks;
        int height;
    } frames[] = {{&englishScene(), 240}, {&farsiScene(), 250}, {&russianScene(), 180}, {&bigScene(), 420}};
    for (const auto& f : frames) {
        auto pageArea = [] {
            const auto& src = *text::GlyphAtlas::shared(1).texture()->source();
            return src.pixelWidth() * src.pixelHeight();
        };
        const int before = pageArea();
        const auto quads = scene(*f.blocks);
        render::FrameParams p;
        p.widthPx = 260;
        p.heightPx = f.height;
        p.clearColor = 0xFFFFFFFF;
        gl.beginFrame(p);
        for (const auto& q : quads) gl.drawQuad(q);
        gl.endFrame();
        const image::Bitmap gpu = gl.readPixels(nullptr);
        image::Bitmap cpu(260, f.height, 0xFFFFFFFF);
        texttest::drawQuads(cpu, quads);
        ASSERT_EQ(gpu.width, cpu.width);
        ASSERT_EQ(gpu.height, cpu.height);
        std::size_t off = 0;
        for (std::size_t i = 0; i < cpu.pixels.size(); ++i)
            if (std::abs(int(cpu.pixels[i]) - int(gpu.pixels[i])) > 3) ++off;
        const int after = pageArea();
        EXPECT_LE(off, cpu.pixels.size() / 1000)
            << f.height << " (atlas " << before << " -> " << after << " px)";
        if (f.blocks == &bigScene()) {
            EXPECT_GT(after, before);
        }
        if (off > cpu.pixels.size() / 1000)
            core::writeFileAtomic("gl_" + std::to_string(f.height) + ".png", image::encodePng(gpu));
    }
}
