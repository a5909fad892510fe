// Text styles, the right-to-left leading correction, and the text box's typing and scramble timing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/core.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"
#include "game/texts/TextBox.hpp"
#include "game/texts/TextBoxFormat.hpp"
#include "game/utils/Run.hpp"

using game::LanguageLoader;
using game::TextBox;
using game::TextBoxFormat;

namespace {

class TextBoxTest : public ::testing::Test {
  protected:
    game::Run run;  // this test's run of the game: its single instances end with the test
    void SetUp() override {
        eng::core::runtime().reset();
        for (const char* code : {"en", "ru", "fa"}) assets[code] = nlohmann::json::object();
        assets["trees"] = nlohmann::json::object();
        loader = std::make_shared<LanguageLoader>([this](std::string_view n) -> const nlohmann::json* {
            auto it = assets.find(std::string(n));
            return it == assets.end() ? nullptr : &it->second;
        });
        loader->init(LanguageLoader::languagesFor("cafebazaar"));
    }

    // Steps the virtual clock frame by frame up to ms, calling probe after each frame.
    template <class F>
    void runUntil(double ms, F&& probe) {
        auto& rt = eng::core::runtime();
        while (rt.nowMs() < ms - 1e-6) {
            rt.advance(eng::core::Clock::FRAME_SECONDS);
            probe();
        }
    }

    std::map<std::string, nlohmann::json> assets;
    std::shared_ptr<LanguageLoader> loader;
};

// The frame (of 1/60 s) in which a timer due at ms fires.
std::uint64_t frameOf(double ms) {
    return static_cast<std::uint64_t>(std::ceil(ms * 60.0 / 1000.0 - 1e-9));
}

struct Shown {
    std::uint64_t frame;
    std::string text;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// Every change of the box's text, with the virtual time it was seen at, and the times of "typingComplete".
// Frames are counted from the recorder's start.
struct Recorder {
    std::vector<Shown> shown;
    std::vector<std::uint64_t> completes;
    std::string last;
    std::uint64_t start = eng::core::runtime().clock().frames();
    std::uint64_t now() const { return eng::core::runtime().clock().frames() - start; }
    void watch(TextBox& box) {
        box.addEventListener(TextBox::TYPING_COMPLETE,
                             [this](eng::core::Event&) { completes.push_back(now()); });
    }
    void probe(const TextBox& box) {
        if (box.text() == last) return;
        last = box.text();
        shown.push_back({now(), last});
    }
};

}  // namespace

TEST_F(TextBoxTest, StyleTable) {
    struct Case {
        const char* lang;
        const char* style;
        const char* alignBefore;
        int size;
        const char* family;
        int bidi;
        const char* align;
        int leading;
    } cases[] = {
        {"fa", "styleNormal", "none", 16, "IRANYekanFN Regular", 1, "right", -15},
        {"fa", "styleTitle", "none", 72, "IRANYekanFN Black", 1, "right", -60},
        {"fa", "styleNormal", "center", 14, "IRANYekanFN Regular", 1, "center", -14},
        {"fa", "styleTitle", "left", 100, "IRANYekanFN Black", 1, "left", -82},  // beyond 72 the line goes on
        {"ru", "styleNormal", "none", 16, "JMH Typewriter", 0, "left", 0},
        {"ru", "styleTitle", "right", 16, "Fyodor-BoldCondensed", 0, "right", 0},
        {"en", "styleNormal", "none", 16, "Another Typewriter", 0, "left", 0},
        {"de", "styleTitle", "none", 16, "KirstyInk-Regular", 0, "left", 0},
        {"fa", "styleStatic", "none", 16, "Verdana", 0, "none", 0},
        {"fa", "noSuchStyle", "none", 16, "Verdana", 0, "none", 0},
    };
    assets["de"] = nlohmann::json::object();
    for (const auto& c : cases) {
        loader->changeLanguage(c.lang);
        TextBoxFormat f(c.size, 0, c.alignBefore);
        f.setStyle(c.style);
        const std::string where = std::string(c.lang) + " " + c.style + " " + std::to_string(c.size);
        EXPECT_EQ(f.fontFamily(), c.family) << where;
        EXPECT_EQ(f.bidiLevel(), c.bidi) << where;
        EXPECT_EQ(f.textAlign(), c.align) << where;
        EXPECT_EQ(f.leading(), c.leading) << where;
        EXPECT_EQ(f.style(), c.style);
    }
}

TEST_F(TextBoxTest, LeadingCorrection) {
    loader->changeLanguage("fa");
    // Set after the style: corrected at once. Set before: corrected when the style comes.
    TextBoxFormat after(36);
    after.setStyle(TextBoxFormat::FONT_STYLE_TITLE);
    after.setLeading(-5);
    EXPECT_EQ(after.leading(), -36);
    TextBoxFormat before(36);
    before.setLeading(-5);
    before.setStyle(TextBoxFormat::FONT_STYLE_TITLE);
    EXPECT_EQ(before.leading(), -36);
    // Static undoes it all.
    TextBoxFormat f(16);
    f.setStyle(TextBoxFormat::FONT_STYLE_NORMAL);
    EXPECT_EQ(f.leading(), -15);
    f.setStyle(TextBoxFormat::FONT_STYLE_STATIC);
    EXPECT_EQ(f.leading(), 0);
    EXPECT_EQ(f.bidiLevel(), 0);
    f.setLeading(4.9);
    EXPECT_EQ(f.leading(), 4);
    // A language change does not restyle a format.
    TextBoxFormat kept(16);
    kept.setStyle(TextBoxFormat::FONT_STYLE_NORMAL);
    loader->changeLanguage("en");
    EXPECT_EQ(kept.fontFamily(), "IRANYekanFN Regular");
    EXPECT_EQ(TextBoxFormat(12.9).size(), 12);
    EXPECT_EQ(TextBoxFormat().textAlign(), "none");
}

TEST_F(TextBoxTest, WordTypingCompletes) {
    struct Case {
        const char* text;
        std::vector<std::uint64_t> completes;
    } cases[] = {
        {"a b c d e", {frameOf(320), frameOf(400), frameOf(400)}},  // ticks 4 and 5, then the end
        {"word", {frameOf(80), frameOf(80)}},
        {"", {frameOf(80), frameOf(80)}},
    };
    for (const auto& c : cases) {
        eng::core::runtime().reset();
        auto box = std::make_shared<TextBox>(200, 50, c.text);
        Recorder rec;
        rec.watch(*box);
        box->startWordTyping();
        EXPECT_EQ(box->text(), "");
        runUntil(1000, [&] { rec.probe(*box); });
        EXPECT_EQ(rec.completes, c.completes) << c.text;
        EXPECT_EQ(box->text(), c.text);
    }
}

TEST_F(TextBoxTest, WordTypingShowsOneWordPerTick) {
    auto box = std::make_shared<TextBox>(200, 50, "one two  three");
    Recorder rec;
    box->startWordTyping();
    runUntil(1000, [&] { rec.probe(*box); });
    EXPECT_EQ(rec.shown, (std::vector<Shown>{{frameOf(80), "one "},
                                             {frameOf(160), "one two "},
                                             {frameOf(240), "one two  "},
                                             {frameOf(320), "one two  three"}}));
}

TEST_F(TextBoxTest, CharacterTyping) {
    const std::string f = "\uE001";
    auto box = std::make_shared<TextBox>(200, 50, "ab  c");
    Recorder rec;
    rec.watch(*box);
    box->startCharacterTyping();
    runUntil(1000, [&] { rec.probe(*box); });
    // 30 ms a letter; the empty word between the two blanks is finished at once. Each word's timer starts
    // in the frame that typed the last letter before it (frame 4, 66.7 ms), so "c" comes at 96.7 ms.
    EXPECT_EQ(rec.shown,
              (std::vector<Shown>{{frameOf(30), "a" + f}, {frameOf(60), "ab  "}, {frameOf(96.7), "ab  c"}}));
    EXPECT_EQ(rec.completes, (std::vector<std::uint64_t>{frameOf(96.7)}));

    eng::core::runtime().reset();
    auto empty = std::make_shared<TextBox>(200, 50, "");
    Recorder none;
    none.watch(*empty);
    empty->startCharacterTyping();
    EXPECT_EQ(none.completes, (std::vector<std::uint64_t>{0}));
}

TEST_F(TextBoxTest, StopTypingAndDestroy) {
    auto box = std::make_shared<TextBox>(200, 50, "a b c d e");
    Recorder rec;
    rec.watch(*box);
    box->startWordTyping();
    runUntil(170, [] {});
    box->stopTyping();
    runUntil(1000, [] {});
    EXPECT_EQ(box->text(), "a b ");
    EXPECT_TRUE(rec.completes.empty());

    box->setText("x y");
    box->startCharacterTyping();
    box->tweenString("later");
    box->destroy();
    box->destroy();
    const std::string before = box->text();
    runUntil(2000, [] {});
    EXPECT_EQ(box->text(), before);
    EXPECT_TRUE(rec.completes.empty());
}

TEST_F(TextBoxTest, ScrambleShowsFiveTextsThenTheTarget) {
    auto box = std::make_shared<TextBox>(200, 50, "abc");
    Recorder rec;
    rec.last = "abc";
    box->tweenString("0123456789");
    runUntil(1000, [&] { rec.probe(*box); });
    ASSERT_EQ(rec.shown.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rec.shown[i].frame, frameOf(30.0 * static_cast<double>(i + 1)));
        EXPECT_EQ(rec.shown[i].text.size(), 4 + i);
    }
    EXPECT_EQ(rec.shown[5], (Shown{frameOf(180), "0123456789"}));

    // Shrinking to nothing; the timer keeps its first delay.
    Recorder shrink;
    shrink.last = box->text();
    box->tweenString("", 100);
    runUntil(eng::core::runtime().nowMs() + 1000, [&] { shrink.probe(*box); });
    ASSERT_FALSE(shrink.shown.empty());
    EXPECT_EQ(shrink.shown.back(), (Shown{frameOf(180), ""}));
    for (std::size_t i = 1; i < shrink.shown.size(); ++i)
        EXPECT_LE(shrink.shown[i].text.size(), shrink.shown[i - 1].text.size());
}

TEST_F(TextBoxTest, ScrambleTextsDrawFromTheTargetAndThePool) {
    // Equal characters stay; others come from the target or the pool of the direction.
    const std::string ltrPool =
        "   abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP"
        "QRSTUVWXY";
    for (int seed = 1; seed < 40; ++seed) {
        eng::core::runtime().reset(seed);
        const std::string s = game::scrambleText(U"HELLO", U"HxLLy", 7, false);
        ASSERT_EQ(s.size(), 7u);
        EXPECT_EQ(s[0], 'H');
        EXPECT_EQ(s.substr(2, 2), "LL");
        for (char ch : s)
            EXPECT_TRUE(ltrPool.find(ch) != std::string::npos ||
                        std::string("HELO").find(ch) != std::string::npos)
                << s;
        EXPECT_EQ(s.find('Z'), std::string::npos);  // the pool's last letter is never drawn
    }
    eng::core::runtime().reset(7);
    const std::string fa = game::scrambleText(U"", U"", 20, true);
    const std::u16string chars = eng::core::utf8ToUtf16(fa);
    EXPECT_EQ(chars.size(), 20u);
    for (char16_t ch : chars)
        EXPECT_NE(std::u16string(u"   ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوه").find(ch), std::u16string::npos);
    EXPECT_EQ(fa.find("ی"), std::string::npos);
}

TEST_F(TextBoxTest, RendererSetUp) {
    loader->changeLanguage("fa");
    auto format = std::make_shared<TextBoxFormat>(16, 0x112233);
    format->setStyle(TextBoxFormat::FONT_STYLE_NORMAL);
    auto box = std::make_shared<TextBox>(200, 40, "سلام", format);
    // The direction is fixed at set-up; the rest is read at the first drawing.
    format->setBidiLevel(0);
    format->setColor(0x445566);
    auto& block = box->layoutBlock();
    EXPECT_EQ(block.format().bidiLevel, 1);
    EXPECT_EQ(block.format().color, 0x445566u);
    EXPECT_EQ(block.format().leading, -15);
    EXPECT_EQ(block.format().font, "IRANYekanFN Regular");
    EXPECT_EQ(block.format().align, eng::text::Align::Right);

    box->setColor(0xFF0000);
    EXPECT_EQ(box->color(), 0x445566u);
    EXPECT_EQ(box->layoutBlock().format().color, 0xFF0000u);
    box->setTextAlign("center");
    EXPECT_EQ(box->layoutBlock().format().align, eng::text::Align::Center);
    EXPECT_EQ(format->textAlign(), "right");
    box->updateFormat();
    EXPECT_EQ(box->layoutBlock().format().align, eng::text::Align::Right);
    EXPECT_EQ(box->layoutBlock().format().bidiLevel, 0);
    EXPECT_EQ(box->layoutBlock().format().color, 0x445566u);

    // textHeight turns vertical auto-size on, and it stays on.
    const double h = box->textHeight();
    EXPECT_GT(h, 0);
    EXPECT_EQ(box->height(), h);
    box->setText("سلام\nسلام");
    EXPECT_GT(box->height(), h);
    box->setAutoSizeVertically(false);
    const double fixed = box->height();
    box->setText("سلام");
    EXPECT_EQ(box->height(), fixed);
}

TEST_F(TextBoxTest, TypingLeavesARunningScrambleAlone) {
    auto box = std::make_shared<TextBox>(200, 50, "abc");
    box->tweenString("target text");
    runUntil(40, [] {});  // one scramble tick shown
    box->startWordTyping();
    Recorder rec;
    rec.last = box->text();
    runUntil(400, [&] { rec.probe(*box); });
    // The scramble's remaining ticks still replace the text, ending on its target at 180 ms.
    bool sawTarget = false;
    for (const auto& s : rec.shown) sawTarget |= s.text == "target text";
    EXPECT_TRUE(sawTarget);

    // And a scramble stops typing where it is.
    box->setText("one two three four");
    box->startWordTyping();
    runUntil(eng::core::runtime().nowMs() + 90, [] {});
    box->tweenString("x");
    runUntil(eng::core::runtime().nowMs() + 1000, [] {});
    EXPECT_EQ(box->text(), "x");
}
