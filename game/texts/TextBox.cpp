/*
 * Draws text whose look comes from a shared format and animates it by typing or scrambling. The
 * look is applied late: drawing, measuring and the setters that change the drawn text go through
 * ensureRenderer, which copies the format into the text block once per set-up. The effects run on
 * timers whose listeners write intermediate texts through showText and hold a plain pointer to the
 * box, so destroy must stop them before the box goes away. Both ways of typing end by showing the
 * stored full text and then sending TYPING_COMPLETE.
 */
#include "game/texts/TextBox.hpp"

#include <cmath>

#include "game/lang/LanguageLoader.hpp"

namespace game {
namespace {

constexpr double WORD_DELAY_MS = 80;
constexpr double CHARACTER_DELAY_MS = 30;
// tweenString divides the length difference by 7.0, one more than this count, so the two numbers
// must change together.
constexpr int SCRAMBLE_TICKS = 6;
constexpr char32_t FILLER = 0xE001;

std::u32string toU32(std::string_view s) {
    return eng::core::utf8ToUtf32(s);
}
std::string toU8(std::u32string_view s) {
    return eng::core::utf32ToUtf8(s);
}

// Split at every single blank: two blanks in a row give an empty word, an empty text one empty word.
std::vector<std::u32string> splitWords(std::u32string_view s) {
    std::vector<std::u32string> words(1);
    for (char32_t c : s) {
        if (c == U' ')
            words.emplace_back();
        else
            words.back().push_back(c);
    }
    return words;
}

// Unknown names, "none" among them, give Start.
eng::text::Align toAlign(std::string_view a) {
    using eng::text::Align;
    return a == "left"     ? Align::Left
           : a == "right"  ? Align::Right
           : a == "center" ? Align::Center
                           : Align::Start;
}

const std::u32string& pool(bool rtl) {
    static const std::u32string ltr = U"   abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const std::u32string fa = U"   ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی";
    return rtl ? fa : ltr;
}

}  // namespace

// Builds one text position by position. A character that already matches in both texts stays;
// otherwise about 70% of draws give the target's character, or a random one from the target beyond
// its end, and the rest come from the pool. An empty target leaves only the pool, which also
// avoids indexing into nothing.
std::string scrambleText(std::u32string_view target, std::u32string_view current, std::size_t length,
                         bool rightToLeft) {
    auto& random = eng::core::runtime().random();
    const std::u32string& letters = pool(rightToLeft);
    std::u32string out;
    out.reserve(length);
    for (std::size_t p = 0; p < length; ++p) {
        if (p < target.size() && p < current.size() && target[p] == current[p]) {
            out.push_back(target[p]);
        } else if (!target.empty() && random.next() > 0.3) {
            if (p < target.size())
                out.push_back(target[p]);
            else
                out.push_back(
                    target[static_cast<std::size_t>(random.next() * static_cast<double>(target.size()))]);
        } else {
            // The pool's last letter is never drawn.
            out.push_back(
                letters[static_cast<std::size_t>(random.next() * static_cast<double>(letters.size() - 1))]);
        }
    }
    return toU8(out);
}

TextBox::TextBox(int width, int height, std::string text, std::shared_ptr<TextBoxFormat> format)
    : TextField(width, height, std::move(text)),
      _format(format ? std::move(format) : std::make_shared<TextBoxFormat>()) {
    setUpRenderer();
}

TextBox::~TextBox() {
    destroy();
}

void TextBox::showText(std::string text) {
    setText(std::move(text));
}

// The direction is taken now; the rest of the look when the text is next drawn.
void TextBox::setUpRenderer() {
    _setUpBidi = _format->bidiLevel();
    _rendererCreated = false;
}

void TextBox::updateFormat() {
    setUpRenderer();
}

// Runs on const paths such as drawing, hence the mutable flag. Setting the whole format here
// replaces colours and alignments written straight to the block since the last set-up.
void TextBox::ensureRenderer() const {
    if (_rendererCreated) return;
    _rendererCreated = true;
    eng::text::TextFormat f;
    f.font = _format->fontFamily();
    f.size = _format->size();
    f.color = _format->color();
    f.leading = _format->leading();
    f.align = toAlign(_format->textAlign());
    f.bidiLevel = _setUpBidi;
    f.wordWrap = _format->wordWrap();
    block().setFormat(f);
}

eng::text::TextBlock& TextBox::layoutBlock() const {
    ensureRenderer();
    return block();
}

void TextBox::render(eng::display::RenderContext& ctx) const {
    ensureRenderer();
    TextField::render(ctx);
}

eng::core::Rect TextBox::localBounds() const {
    ensureRenderer();
    return TextField::localBounds();
}

void TextBox::setTextAlign(std::string_view align) {
    // Going through layoutBlock applies a pending set-up first; otherwise the next drawing would
    // overwrite this alignment with the format's own. setColor relies on the same order.
    auto& b = layoutBlock();
    auto f = b.format();
    f.align = toAlign(align);
    b.setFormat(f);
}

void TextBox::setColor(std::uint32_t color) {
    auto& b = layoutBlock();
    auto f = b.format();
    f.color = color & 0xFFFFFF;
    b.setFormat(f);
}

void TextBox::setAutoSizeVertically(bool on) {
    auto& b = layoutBlock();
    const double h = b.height();  // brings an auto height up to date before switching
    b.setAutoSize(b.autoSizeHorizontally(), on);
    if (!on) b.setHeight(h);
}

void TextBox::setAutoSizeHorizontally(bool on) {
    auto& b = layoutBlock();
    // The width is read while the old mode still holds, so switching auto-size off freezes the box
    // at its present width.
    const double w = b.width();
    b.setAutoSize(on, b.autoSizeVertically());
    if (!on) b.setWidth(w);
}

double TextBox::textHeight() {
    setAutoSizeVertically(true);
    return layoutBlock().height();
}

// --- typing ------------------------------------------------------------------------------------------------

void TextBox::stopTyping() {
    if (!_typingTimer) return;
    _typingTimer->stop();
    _typingTimer->removeAllEventListeners();
    _typingTimer.reset();
}

// The full text is saved before the box is cleared, since both use the same text. Even an empty
// text splits into one empty word, so the timer gets a count of at least 1.
void TextBox::startWordTyping() {
    _finalText = text();
    showText("");
    _words = splitWords(toU32(_finalText));
    stopTyping();
    _typingTimer = eng::core::Timer::create(WORD_DELAY_MS, static_cast<int>(_words.size()));
    _typingTimer->onTick([this] { onWordTick(); });
    _typingTimer->onComplete([this] { onWordsDone(); });
    _typingTimer->start();
}

void TextBox::onWordTick() {
    const auto n = static_cast<std::size_t>(_typingTimer->currentCount());
    // The count is 1 on the first tick, hence n - 1.
    showText(text() + toU8(_words[n - 1]) + " ");
    // The event goes out on every tick past 60% of the words, ahead of the one from onWordsDone.
    // With 4 words the threshold is 2.4, so ticks 3 and 4 send it and the end sends it again;
    // listeners must cope with repeats.
    if (static_cast<double>(n) > 0.6 * static_cast<double>(_words.size())) dispatchEventWith(TYPING_COMPLETE);
}

// Showing the stored text removes the extra blank left by the last tick. The timer is dropped
// before the event, so a listener that starts a new typing does not have it stopped here.
void TextBox::onWordsDone() {
    stopTyping();
    showText(_finalText);
    dispatchEventWith(TYPING_COMPLETE);
}

// A text that is empty or all blanks needs no timer: typeNextWord finishes it at once and sends
// the event before this call returns, so listeners must be added beforehand.
void TextBox::startCharacterTyping() {
    _finalText = text();
    showText("");
    _words = splitWords(toU32(_finalText));
    _wordIndex = 0;
    _typed.clear();
    stopTyping();
    typeNextWord();
}

// Starts the next word, finishing empty ones at once; past the last word, ends the typing.
void TextBox::typeNextWord() {
    while (_wordIndex < _words.size()) {
        // Puts back the blank removed by splitWords, also around empty words: "a", "", "b" becomes
        // "a  b" with both blanks.
        if (_wordIndex > 0) _typed.push_back(U' ');
        const auto& word = _words[_wordIndex];
        if (!word.empty()) {
            stopTyping();
            _typingTimer = eng::core::Timer::create(CHARACTER_DELAY_MS, static_cast<int>(word.size()));
            _typingTimer->onTick([this] { onCharacterTick(); });
            _typingTimer->start();
            showText(toU8(_typed));
            return;
        }
        ++_wordIndex;
    }
    stopTyping();
    showText(_finalText);
    dispatchEventWith(TYPING_COMPLETE);
}

void TextBox::onCharacterTick() {
    const auto& word = _words[_wordIndex];
    const auto k = static_cast<std::size_t>(_typingTimer->currentCount());
    // For "cat", tick 1 shows "c" and two fillers, tick 2 "ca" and one; tick 3 falls through, adds
    // the whole word to _typed and moves on.
    if (k < word.size()) {
        // The word keeps its full length, so the line does not re-wrap as it grows.
        showText(toU8(_typed + word.substr(0, k) + std::u32string(word.size() - k, FILLER)));
        return;
    }
    _typed += word;
    showText(toU8(_typed));
    ++_wordIndex;
    typeNextWord();
}

// --- scramble ----------------------------------------------------------------------------------------------

void TextBox::tweenString(std::string target, int timerDelay) {
    stopTyping();
    const std::u32string current = toU32(text()), goal = toU32(target);
    const bool rtl = LanguageLoader::current().isRightToLeft();
    _scrambleTexts.clear();
    for (int i = 0; i <= SCRAMBLE_TICKS; ++i) {
        // Lengths move in sevenths from the current size towards the goal: from 3 to 10 characters
        // they are 3, 4, 5, 6, 7, 8 and 9. Shrinking works the same way downwards.
        const double len =
            (static_cast<double>(goal.size()) - static_cast<double>(current.size())) / 7.0 * i +
            static_cast<double>(current.size());
        _scrambleTexts.push_back(scrambleText(goal, current, static_cast<std::size_t>(std::trunc(len)), rtl));
    }
    _scrambleTarget = std::move(target);
    if (!_scrambleTimer) {
        _scrambleTimer = eng::core::Timer::create(timerDelay, SCRAMBLE_TICKS);
        _scrambleTimer->onTick([this] {
            // Counting starts at 1, so text 0 is not shown, and text 6 is replaced by the exact
            // target within the same tick.
            const auto n = static_cast<std::size_t>(_scrambleTimer->currentCount());
            if (n < _scrambleTexts.size()) showText(_scrambleTexts[n]);
            if (n == SCRAMBLE_TICKS) showText(_scrambleTarget);
        });
    }
    // The timer is reused, so its count must go back to 0 for the texts to be stepped through from
    // the beginning.
    _scrambleTimer->reset();
    _scrambleTimer->start();
}

void TextBox::dispose() {
    destroy();
    TextField::dispose();
}

// Reached from the destructor, from dispose and from owners, so the flag makes repeated calls
// harmless. The text stays as last shown and no completion event is sent.
void TextBox::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    stopTyping();
    if (_scrambleTimer) {
        _scrambleTimer->stop();
        _scrambleTimer->removeAllEventListeners();
        _scrambleTimer.reset();
    }
    _scrambleTexts.clear();
}

}  // namespace game
