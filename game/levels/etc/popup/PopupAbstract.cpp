/*
 * Shows modal messages in two steps: the constructor adds only the dim, and the first arrival on a
 * stage adds the pane, the text and the subclass's buttons over it. A button's trigger becomes an
 * event on the popup itself. A question then leaves its parent and destroys itself, while a notice
 * stays usable and can be shown again. Once destroyed, a popup neither builds nor answers.
 */
#include "game/levels/etc/popup/PopupAbstract.hpp"

#include <cmath>

#include "game/lang/TextManager.hpp"
#include "game/levels/etc/popup/PrimaryTexture.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/Shared.hpp"

namespace game {

namespace {
// The nine-slice centres of the pane and button faces, in texture units.
const eng::core::Rect PANE_GRID{35, 80, 115, 30};
const eng::core::Rect BUTTON_GRID{17, 14, 67, 3};
}  // namespace

PopupAbstract::PopupAbstract(PopupParams params) : _params(std::move(params)) {
    _dim = std::make_shared<eng::display::Quad>(Shared::fillWidth(), Shared::fillHeight(), 0x000000);
    _dim->setName("dim");
    // The pivot in the middle lets the dim reach past the frame equally on both sides: a fill
    // width of 400 over a frame of 320 covers x from -40 to 360.
    _dim->setPivotX(_dim->quadWidth() / 2);
    _dim->setPivotY(_dim->quadHeight() / 2);
    _dim->setPosition(_params.frameWidth / 2.0, _params.frameHeight / 2.0);
    _dim->setAlpha(DIM_ALPHA);
    addChild(_dim);
    // Building waits for the stage because addButtons is pure virtual and cannot be called from
    // this constructor.
    _stageListener = addEventListener("addedToStage", [this](eng::core::Event& e) {
        if (e.target() == this) build();
    });
}

PopupAbstract::~PopupAbstract() = default;

void PopupAbstract::build() {
    if (_built || _destroyed) return;
    _built = true;
    removeEventListener(_stageListener);
    _stageListener = 0;

    _pane = std::make_shared<eng::display::Image>(primaryTexture(PANE_TEXTURE));
    _pane->setName("pane");
    _pane->setScale9Grid(PANE_GRID);
    _pane->readjustSize(_params.bgWidth, _params.bgHeight);
    _pane->setPosition((_params.frameWidth - _params.bgWidth) / 2.0, paneTop());
    addChild(_pane);

    auto format = std::make_shared<TextBoxFormat>(22, 0xFFFFFF);
    format->setStyle(TextBoxFormat::FONT_STYLE_NORMAL);
    _messageBox =
        std::make_shared<TextBox>(_params.bgWidth - 40, _params.bgHeight - 20, _params.message, format);
    _messageBox->setName("message");
    _messageBox->setPivotX(_messageBox->boxWidth() / 2);
    _messageBox->setPosition(_params.frameWidth / 2.0, paneTop() + 40);
    addChild(_messageBox);

    // The buttons come last so that they lie above the pane and the message box.
    addButtons();
}

std::shared_ptr<TextButton> PopupAbstract::makeButton(const std::string& textKey, double x) {
    auto button = std::make_shared<TextButton>(primaryTexture(BUTTON_TEXTURE));
    button->setName(textKey);
    button->setScale9Grid(BUTTON_GRID);
    // The label takes the face texture's own size, so it is made before the face is sized.
    button->setText(TextManager::getString(textKey));
    button->setFaceSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    button->setPivotX(BUTTON_WIDTH / 2);
    button->setPivotY(BUTTON_HEIGHT / 2);
    // The button line runs 40 above the pane's bottom edge. A frame 601 high with a pane of 280
    // has its top at 160.5, which gives 400.5 and is floored to 400.
    button->setPosition(x, std::floor(paneTop() + _params.bgHeight - 40));
    addChild(button);
    return button;
}

void PopupAbstract::destroy() {
    if (_destroyed) return;
    // The flag goes up before anything is torn down, so a nested call returns at once. The dim,
    // pane and message pointers are not reset, so their getters do not turn null here.
    _destroyed = true;
    if (_stageListener) removeEventListener(_stageListener);
    _stageListener = 0;
    removeEventListeners(MyEvent::CONFIRM);
    removeEventListeners(MyEvent::CANCEL);
    if (_messageBox) _messageBox->destroy();
    removeChildren(true);
}

void PopupAbstract::dispose() {
    destroy();
    eng::display::Sprite::dispose();
}

// ---------------------------------------------------------------------------------------------------------

QuestionPopup::QuestionPopup(std::string message, int frameWidth, int frameHeight, int bgWidth, int bgHeight)
    : PopupAbstract({std::move(message), frameWidth, frameHeight, bgWidth, bgHeight}) {}

// The width is held as a double to avoid integer division; a frame 600 wide puts the buttons at
// 200 and 400.
void QuestionPopup::addButtons() {
    const double w = params().frameWidth;
    // No on the left and yes on the right in every language.
    _no = makeButton("no", w / 3);
    _yes = makeButton("yes", w * 2 / 3);
    _no->addEventListener("triggered", [this](eng::core::Event&) { answer(MyEvent::CANCEL); });
    _yes->addEventListener("triggered", [this](eng::core::Event&) { answer(MyEvent::CONFIRM); });
}

void QuestionPopup::answer(const char* event) {
    if (destroyed()) return;
    // A listener may release its last reference to the popup; it lives until the answer is done.
    auto keep = sharedFromThis();
    // The event must go out before destroy, which drops the listeners waiting for it. If a
    // listener destroys the popup itself, the later destroy does nothing.
    dispatchEventWith(event);
    removeFromParent();
    destroy();
}

// ---------------------------------------------------------------------------------------------------------

InfoPopup::InfoPopup(std::string message, int frameWidth, int frameHeight, int bgWidth, int bgHeight)
    : PopupAbstract({std::move(message), frameWidth, frameHeight, bgWidth, bgHeight}) {}

void InfoPopup::addButtons() {
    _ok = makeButton("ok", params().frameWidth / 2.0);
    _okListener = _ok->addEventListener("triggered", [this](eng::core::Event&) { onOk(); });
}

void InfoPopup::onOk() {
    if (destroyed()) return;
    auto keep = sharedFromThis();
    dispatchEventWith(MyEvent::CONFIRM);
    // The listeners stay in place either way, so a popup shown again can be confirmed again.
    if (!_sticky) removeFromParent();
}

void InfoPopup::destroy() {
    if (destroyed()) return;
    // The listener captures this, so it comes off the button before the base tears the popup down.
    if (_ok && _okListener) _ok->removeEventListener(_okListener);
    _okListener = 0;
    PopupAbstract::destroy();
}

}  // namespace game
