#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display.hpp"
#include "game/levels/dialogue/BalloonTheme.hpp"
#include "game/texts/TextBox.hpp"

namespace game {

// One line of a conversation: a tinted nine-slice background with the line's text, typed word by word.
// Subclasses set their textures in setupBalloon. Build through a subclass's create(); the hooks are
// virtual, so building happens after construction. Create with std::make_shared (create() does).
class SpeechBalloon : public eng::display::Sprite {
  public:
    static constexpr int TELLER_OPTION = 0;
    static constexpr int TELLER_ME = 1;
    static constexpr int TELLER_AUDITOR = 2;
    static constexpr int TELLER_TAG = 3;
    static constexpr double MIN_BG_HEIGHT = 40;
    static constexpr double FONT_SIZE = 16;
    // A styled text sits this much higher in a right-to-left language (0.7 of the font size).
    static constexpr double RTL_RAISE = 0.7 * FONT_SIZE;

    SpeechBalloon(int width, std::string id, int teller, std::shared_ptr<BalloonTheme> theme);
    ~SpeechBalloon() override;

    const std::string& textID() const { return _textID; }
    int teller() const { return _teller; }
    const std::string& finalText() const { return _finalText; }
    // The background's size, without shaft, number circle or touch row.
    double balloonWidth() const;
    double balloonHeight() const;

    bool isComplete() const { return _complete; }
    virtual void setIsComplete(bool complete) { _complete = complete; }

    // Types the final text again, word by word; complete at the box's first "typingComplete".
    void startTyping();
    void completeInstantly();
    void clearMessage();
    // Prefix before the current text; the background is measured again.
    void shiftString(const std::string& prefix);
    // Shrinks the balloon to its text.
    void autoSize();
    // The background image's bounds in space.
    eng::core::Rect getBalloonBounds(const eng::display::DisplayObject* space) const;

    // Releases the parts; idempotent, safe inside the balloon's own "triggered".
    virtual void destroy();
    bool destroyed() const { return _destroyed; }
    void dispose() override;

    TextBox& textBox() const { return *_textBox; }
    eng::display::Sprite& mainContainer() const { return *_main; }
    eng::display::Image& background() const { return *_bg; }
    std::uint32_t bgColor() const { return _bgColor; }
    std::uint32_t textColor() const { return _textColor; }

  protected:
    // Runs the hooks; create() calls it once.
    virtual void build();
    virtual void setupBalloon() = 0;
    virtual void setTextBox(int width, int exWt);
    virtual void setBgHeight();
    // After every setting of the background height.
    virtual void onBgHeight() {}
    std::shared_ptr<TextBoxFormat> makeFormat() const;
    double rtlRaise() const;

    int _width;
    int _teller;
    std::string _textID;
    std::string _finalText;
    std::array<std::string, 4> _textures;
    std::array<std::optional<eng::core::Rect>, 4> _rects;
    double _minBgHeight = MIN_BG_HEIGHT;
    std::uint32_t _bgColor = 0xFFFFFF;
    std::uint32_t _textColor = 0x000000;
    std::shared_ptr<BalloonTheme> _theme;
    eng::core::Rect _rect;  // the teller's nine-slice centre
    std::shared_ptr<eng::display::Sprite> _main;
    std::shared_ptr<eng::display::Sprite> _bgContainer;
    std::shared_ptr<eng::display::Image> _bg;
    std::shared_ptr<TextBox> _textBox;
    bool _complete = false;
    bool _destroyed = false;

  private:
    void onTouch(eng::display::TouchEvent& e);
    eng::core::ListenerId _typingListener = 0;
};

}  // namespace game
