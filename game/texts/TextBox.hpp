#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/text/text.hpp"
#include "game/texts/TextBoxFormat.hpp"

namespace game {

// Every text the game draws. Takes its look from a TextBoxFormat and adds three effects: a scramble tween to
// a new text, typing word by word and typing letter by letter, each on its own runtime timer.
// Owners call destroy() when they release the box (the destructor does too). Create with std::make_shared.
class TextBox : public eng::text::TextField {
  public:
    static constexpr const char* TYPING_COMPLETE = "typingComplete";

    // format: kept and read again by updateFormat(); a default one when none.
    TextBox(int width, int height, std::string text, std::shared_ptr<TextBoxFormat> format = nullptr);
    ~TextBox() override;

    // text(), setText(), setWidth(), setHeight(), boxWidth(), boxHeight() come from TextField.

    const std::shared_ptr<TextBoxFormat>& format() const { return _format; }
    // Sets the renderer up again from the format's present values.
    void updateFormat();
    // Aligns the text as now drawn; the format keeps its own alignment until the next set-up.
    void setTextAlign(std::string_view align);
    // The format's colour; writing recolours the drawn text and leaves the format as it is.
    std::uint32_t color() const { return _format->color(); }
    void setColor(std::uint32_t color);
    void setAutoSizeVertically(bool on);
    void setAutoSizeHorizontally(bool on);
    // Switches vertical auto-size on and gives the resulting height.
    double textHeight();
    // Added to the box's position by the room builder; not used here.
    double offsetY() const { return _offsetY; }
    void setOffsetY(double y) { _offsetY = y; }

    // Scrambles from the shown text to target: texts 1 to 5 one per timerDelay ms, then target.
    void tweenString(std::string target, int timerDelay = 30);
    void startWordTyping();
    void startCharacterTyping();
    // Stops typing where it is: the text stays as shown, no event.
    void stopTyping();
    void destroy();
    // Releasing the box through the display list destroys it too.
    void dispose() override;

    // The laid-out text as it would be drawn now.
    eng::text::TextBlock& layoutBlock() const;
    void render(eng::display::RenderContext& ctx) const override;

  protected:
    eng::core::Rect localBounds() const override;

  private:
    void setUpRenderer();
    void ensureRenderer() const;
    void showText(std::string text);
    void onWordTick();
    void onWordsDone();
    void typeNextWord();
    void onCharacterTick();

    std::shared_ptr<TextBoxFormat> _format;
    double _offsetY = 0;

    // The look is read from the format at the first drawing after a set-up.
    mutable bool _rendererCreated = false;
    int _setUpBidi = 0;

    // Typing: one timer at a time.
    std::shared_ptr<eng::core::Timer> _typingTimer;
    std::string _finalText;
    std::vector<std::u32string> _words;
    std::size_t _wordIndex = 0;
    std::u32string _typed;  // character typing: the finished words and blanks so far

    // Scramble: made at the first tween and kept.
    std::shared_ptr<eng::core::Timer> _scrambleTimer;
    std::vector<std::string> _scrambleTexts;
    std::string _scrambleTarget;
    bool _destroyed = false;
};

// One scramble text of length L between current and target, in the pool of the given direction.
std::string scrambleText(std::u32string_view target, std::u32string_view current, std::size_t length,
                         bool rightToLeft);

}  // namespace game
