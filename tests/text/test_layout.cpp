// Layout: wrapping, alignment, bidi order, shaping context, metrics, bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/text/text.hpp"

using namespace eng;
using text::Align;
using text::TextFormat;

namespace {

TextFormat fmt(std::string font = "Verdana", double size = 16) {
    TextFormat f;
    f.font = std::move(font);
    f.size = size;
    return f;
}

text::Layout lay(std::string_view s, const TextFormat& f, double width = 0) {
    return text::layoutText(s, f, {width, width, 1});
}

// Clusters of a line's glyphs in visual order.
std::vector<std::uint32_t> clusters(const text::Layout& l, std::size_t line = 0) {
    std::vector<std::uint32_t> out;
    const auto& ln = l.lines.at(line);
    for (std::size_t i = ln.firstGlyph; i < ln.firstGlyph + ln.glyphCount; ++i)
        out.push_back(l.glyphs[i].cluster);
    return out;
}

}  // namespace

TEST(TextFonts, EveryFamilyResolvesToAFile) {
    for (const auto& e : text::fontTable()) EXPECT_FALSE(text::resolveFontFile(e).empty()) << e.family;
    for (const auto& e : text::fallbackFonts()) EXPECT_FALSE(text::resolveFontFile(e).empty()) << e.family;
    EXPECT_EQ(text::fontFor("No Such Font").family, "Verdana");
    EXPECT_EQ(text::fontFor("JMH Typewriter").file, "LiberationMono-Regular.ttf");
}

TEST(TextLayout, WrapsGreedilyAtBlanks) {
    const std::string s = "one two three four five six seven eight nine ten";
    const auto f = fmt();
    const auto one = lay(s, f);
    ASSERT_EQ(one.lines.size(), 1u);
    const double full = one.textWidth;
    const auto wrapped = lay(s, f, full / 2.5);
    ASSERT_GE(wrapped.lines.size(), 3u);
    std::size_t next = 0;
    for (const auto& ln : wrapped.lines) {
        EXPECT_LE(ln.width, full / 2.5 + 1e-6);
        EXPECT_GE(ln.firstChar, next);
        // Lines start at a word and end before the blank that follows it.
        EXPECT_NE(s[ln.firstChar], ' ');
        EXPECT_TRUE(ln.endChar == s.size() || s[ln.endChar] == ' ');
        next = ln.endChar;
    }
    // Greedy: the next line's first word did not fit on this one.
    const auto& l0 = wrapped.lines[0];
    const auto& l1 = wrapped.lines[1];
    std::string firstWordOfNext = s.substr(l1.firstChar, s.find(' ', l1.firstChar) - l1.firstChar);
    const double extended =
        lay(s.substr(l0.firstChar, l0.endChar - l0.firstChar) + " " + firstWordOfNext, f).textWidth;
    EXPECT_GT(extended, full / 2.5);
}

TEST(TextLayout, LineBreaksEmptyParagraphsAndLongWords) {
    const auto f = fmt();
    const auto l = lay("a\n\nb\r\nc", f);
    ASSERT_EQ(l.lines.size(), 4u);
    EXPECT_EQ(l.lines[1].glyphCount, 0u);
    EXPECT_EQ(l.lines[3].firstChar, 6u);
    // Each line box is stacked under the previous one.
    for (std::size_t i = 1; i < l.lines.size(); ++i) EXPECT_GT(l.lines[i].top, l.lines[i - 1].top);

    const auto word = lay("abcdefghijklmnopqrstuvwxyz", f, 60);
    ASSERT_GT(word.lines.size(), 2u);
    for (const auto& ln : word.lines) EXPECT_LE(ln.width, 60 + 1e-6);
    EXPECT_EQ(word.lines.back().endChar, 26u);

    EXPECT_TRUE(lay("", f).lines.empty());
    EXPECT_EQ(lay("", f).textHeight, 0);
}

TEST(TextLayout, LeadingAndHeight) {
    auto f = fmt("Verdana", 20);
    const auto a = lay("x\ny\nz", f);
    f.leading = 7;
    const auto b = lay("x\ny\nz", f);
    f.leading = -5;
    const auto c = lay("x\ny\nz", f);
    EXPECT_NEAR(b.textHeight - a.textHeight, 14, 1e-9);
    EXPECT_NEAR(c.textHeight - a.textHeight, -10, 1e-9);
    const double lineBox = a.lines[0].ascent + a.lines[0].descent;
    EXPECT_NEAR(a.textHeight, 3 * lineBox, 1e-9);
    EXPECT_GT(lineBox, 20);
    EXPECT_LT(lineBox, 30);
}

TEST(TextLayout, Alignment) {
    struct Case {
        Align align;
        int bidi;
        double expectX;  // as a share of the free space
    } cases[] = {{Align::Left, 0, 0},  {Align::Center, 0, 0.5}, {Align::Right, 0, 1},
                 {Align::Start, 0, 0}, {Align::Start, 1, 1},    {Align::Left, 1, 0}};
    for (const auto& c : cases) {
        auto f = fmt();
        f.align = c.align;
        f.bidiLevel = c.bidi;
        const auto l = lay("abc", f, 200);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_NEAR(l.lines[0].x, (200 - l.lines[0].width) * c.expectX, 1e-9)
            << static_cast<int>(c.align) << " bidi " << c.bidi;
    }
}

TEST(TextBidi, RunsAreReversedPerLine) {
    auto f = fmt("IRANYekanFN Regular");
    // Right-to-left paragraph: Arabic from the right, the Latin word and the digits keep their own order.
    f.bidiLevel = 1;
    const std::string rtl = "\u0633\u0644\u0627\u0645 abc 123";  // سلام abc 123
    const auto r = lay(rtl, f);
    const auto cr = clusters(r);
    // Visually: "abc 123" (digits after a Latin word join its left-to-right run), a blank, then the Arabic
    // word, whose first letter is rightmost.
    const std::vector<std::uint32_t> prefix = {5, 6, 7, 8, 9, 10, 11, 4};
    ASSERT_GT(cr.size(), prefix.size());
    EXPECT_EQ(std::vector<std::uint32_t>(cr.begin(), cr.begin() + 8), prefix);
    EXPECT_EQ(cr.back(), 0u);
    // Digits after Arabic: a left-to-right number left of the words.
    const auto d = clusters(lay("\u0639\u062F\u062F 123", f));
    EXPECT_EQ(d, (std::vector<std::uint32_t>{4, 5, 6, 3, 2, 1, 0}));

    // Left-to-right paragraph with an Arabic word inside.
    f.bidiLevel = 0;
    const auto l = lay("ab \u0633\u0644\u0627\u0645 cd", f);
    const auto cl = clusters(l);
    EXPECT_EQ(cl.front(), 0u);
    EXPECT_EQ(cl.back(), 9u);
    auto p = [&](std::uint32_t c) { return std::find(cl.begin(), cl.end(), c) - cl.begin(); };
    EXPECT_GT(p(3), p(6));  // the Arabic word runs right to left
}

TEST(TextBidi, WrappedRightToLeftLinesKeepLogicalOrderTopDown) {
    auto f = fmt("IRANYekanFN Regular");
    f.bidiLevel = 1;
    const std::string s =
        "\u0627\u06CC\u0646 \u06CC\u06A9 \u0645\u062A\u0646 \u0622\u0632\u0645\u0627\u06CC\u0634\u06CC "
        "\u0627\u0633\u062A \u0628\u0627 \u0639\u062F\u062F 42";
    const auto l = lay(s, f, 90);
    ASSERT_GE(l.lines.size(), 2u);
    for (std::size_t i = 1; i < l.lines.size(); ++i)
        EXPECT_EQ(l.lines[i].firstChar > l.lines[i - 1].firstChar, true);
    // Right alignment by default in a right-to-left paragraph.
    for (const auto& ln : l.lines) EXPECT_NEAR(ln.x + ln.width, 90, 1e-9);
}

TEST(TextShaping, ArabicJoinsAcrossAFontChange) {
    // beh is in the default font, heh goal only in the Arabic fallback: two runs inside one word. Shaped with
    // the paragraph as context, beh still takes its joining form.
    const auto f = fmt("Verdana", 24);
    const auto alone = lay("\u0628", f);
    const auto joined = lay("\u0628\u06C1", f);
    ASSERT_EQ(alone.glyphs.size(), 1u);
    ASSERT_EQ(joined.glyphs.size(), 2u);
    const auto& beh = joined.glyphs[0].cluster == 0 ? joined.glyphs[0] : joined.glyphs[1];
    const auto& heh = joined.glyphs[0].cluster == 0 ? joined.glyphs[1] : joined.glyphs[0];
    EXPECT_NE(beh.face, heh.face);
    EXPECT_EQ(beh.face, alone.glyphs[0].face);
    EXPECT_NE(beh.glyph, alone.glyphs[0].glyph);
}

TEST(TextInput, InvalidTextIsReplacedAndLogged) {
    std::vector<std::string> lines;
    core::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    const auto f = fmt();
    const auto bad =
        lay("a\xff\xfe"
            "b\xc3",
            f);
    EXPECT_TRUE(bad.hadInvalidText);
    const auto good =
        lay("a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b\xEF\xBF\xBD",
            f);
    EXPECT_FALSE(good.hadInvalidText);
    EXPECT_EQ(bad.glyphs.size(), good.glyphs.size());
    EXPECT_NEAR(bad.textWidth, good.textWidth, 1e-9);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("TEXT ::: invalid UTF-8"), std::string::npos);

    lines.clear();
    const std::u16string u16 = {u'a', static_cast<char16_t>(0xD800), u'b', static_cast<char16_t>(0xDC00)};
    EXPECT_EQ(text::fromUtf16(u16),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(lines.size(), 1u);
    core::setLogSink({});
}

TEST(TextFonts, TheInstallTreeCarriesEveryFont) {
    const std::filesystem::path dir = std::filesystem::path(KEST_INSTALL_DIR) / "assets" / "fonts";
    text::TextBlock block;
    block.setText("drawn before and after");
    const auto drawn = block.quads().size();
    text::setFontFolders({dir});
    // Blocks laid out with the old fonts lay out again (a colour change alone would rebuild only quads).
    text::TextFormat red;
    red.color = 0xFF0000;
    block.setFormat(red);
    EXPECT_EQ(block.quads().size(), drawn);
    EXPECT_EQ(block.quads()[0].texture, text::GlyphAtlas::shared(1).texture().get());
    for (const auto& e : text::fontTable()) EXPECT_EQ(text::resolveFontFile(e).parent_path(), dir) << e.file;
    for (const auto& e : text::fallbackFonts())
        EXPECT_EQ(text::resolveFontFile(e).parent_path(), dir) << e.file;
    text::setFontFolders({});
}
