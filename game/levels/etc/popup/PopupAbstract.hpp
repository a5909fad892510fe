#pragma once

#include <memory>
#include <string>

#include "engine/display/display.hpp"
#include "game/levels/etc/popup/TextButton.hpp"
#include "game/texts/TextBox.hpp"
#include "game/utils/Shared.hpp"

namespace game {

struct PopupParams {
    std::string message;
    int frameWidth = Shared::ORIGINAL_WIDTH;  // the owner's screen, design units
    int frameHeight = Shared::ORIGINAL_HEIGHT;
    int bgWidth = 300;  // the pane
    int bgHeight = 280;
};

// Base of the modal popups: a dim over the whole fill area that swallows the touches meant for what lies
// behind, and, once on stage, a nine-slice pane with the message and the buttons of the subclass. The
// answer is "confirm" or "cancel" on the popup, not bubbling. Create with std::make_shared.
class PopupAbstract : public eng::display::Sprite {
  public:
    static constexpr double DIM_ALPHA = 0.85;
    static constexpr const char* PANE_TEXTURE = "pane_bg0000";
    static constexpr const char* BUTTON_TEXTURE = "button_bg0000";
    static constexpr double BUTTON_WIDTH = 100;
    static constexpr double BUTTON_HEIGHT = 40;

    explicit PopupAbstract(PopupParams params);
    ~PopupAbstract() override;

    const PopupParams& params() const { return _params; }
    const std::string& message() const { return _params.message; }
    eng::display::Quad* dim() const { return _dim.get(); }
    // Null until the popup first reaches the stage.
    eng::display::Image* pane() const { return _pane.get(); }
    TextBox* messageBox() const { return _messageBox.get(); }
    bool built() const { return _built; }
    bool destroyed() const { return _destroyed; }

    // Removes every child and every "confirm" and "cancel" listener and destroys the message box. Safe to
    // call again and from a listener of the popup's own answer.
    virtual void destroy();
    void dispose() override;

  protected:
    // The answer buttons, made once when the pane is built.
    virtual void addButtons() = 0;
    // A button on the popup's button line, labelled with a locale string, centred on x.
    std::shared_ptr<TextButton> makeButton(const std::string& textKey, double x);
    double paneTop() const { return (_params.frameHeight - _params.bgHeight) / 2.0; }

  private:
    void build();

    PopupParams _params;
    std::shared_ptr<eng::display::Quad> _dim;
    std::shared_ptr<eng::display::Image> _pane;
    std::shared_ptr<TextBox> _messageBox;
    eng::core::ListenerId _stageListener = 0;
    bool _built = false;
    bool _destroyed = false;
};

// Yes or no: "confirm" or "cancel", then the popup takes itself off its parent and destroys itself.
class QuestionPopup : public PopupAbstract {
  public:
    QuestionPopup(std::string message, int frameWidth, int frameHeight, int bgWidth = 300,
                  int bgHeight = 280);

    TextButton* yesButton() const { return _yes.get(); }
    TextButton* noButton() const { return _no.get(); }

  protected:
    void addButtons() override;

  private:
    void answer(const char* event);
    std::shared_ptr<TextButton> _yes, _no;
};

// A notice with one OK button: "confirm", then off its parent unless sticky. Not destroyed by itself:
// the owner may show it again or destroy it.
class InfoPopup : public PopupAbstract {
  public:
    InfoPopup(std::string message, int frameWidth, int frameHeight, int bgWidth = 300, int bgHeight = 280);

    bool sticky() const { return _sticky; }
    void setSticky(bool sticky) { _sticky = sticky; }
    TextButton* okButton() const { return _ok.get(); }

    void destroy() override;

  protected:
    void addButtons() override;

  private:
    void onOk();
    std::shared_ptr<TextButton> _ok;
    eng::core::ListenerId _okListener = 0;
    bool _sticky = false;
};

}  // namespace game
