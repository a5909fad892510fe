/*
 * Lays a text box over a push button's face and keeps it centred there. The first setText creates
 * the box from the face's size at that moment; later calls swap only the words, and setFaceSize
 * moves the box without resizing it. The teardown runs once, whether it comes from destroy,
 * dispose or the destructor.
 */
#include "game/levels/etc/popup/TextButton.hpp"

#include "game/lang/LanguageLoader.hpp"

namespace game {

TextButton::TextButton(std::shared_ptr<eng::render::Texture> upState, std::string text,
                       std::shared_ptr<eng::render::Texture> downState,
                       std::shared_ptr<eng::render::Texture> overState,
                       std::shared_ptr<eng::render::Texture> disabledState)
    : Button(eng::display::ButtonParams{.upState = std::move(upState), .downState = std::move(downState)}),
      _caption(std::move(text)),
      _overState(std::move(overState)),
      _disabledState(std::move(disabledState)) {}

TextButton::~TextButton() {
    destroy();
}

void TextButton::setText(const std::string& text, std::shared_ptr<TextBoxFormat> format) {
    if (_label) {
        _label->setText(text);
        return;
    }
    if (!format) {
        format = std::make_shared<TextBoxFormat>(18, 0x000000, "center");
        format->setStyle(TextBoxFormat::FONT_STYLE_NORMAL);
    }
    const eng::display::Image& face = body();
    _label = std::make_shared<TextBox>(static_cast<int>(face.quadWidth()),
                                       static_cast<int>(face.quadHeight()), text, std::move(format));
    _label->setName("label");
    // Touches on the words are meant for the button, so the label takes none itself.
    _label->setTouchable(false);
    _label->setPivotX(_label->boxWidth() / 2);
    _label->setPivotY(_label->boxHeight() / 2);
    placeLabel();
    // Children after the face are the overlay: drawn above it, never pressed down with it.
    addChild(_label);
}

void TextButton::setFaceSize(double width, double height) {
    body().readjustSize(width, height);
    if (_label) placeLabel();
}

void TextButton::placeLabel() {
    // On a face 40 high the label's middle lands at y 26 in left-to-right languages and at 14 in
    // right-to-left ones.
    const double shift = LanguageLoader::current().isRightToLeft() ? -LABEL_OFFSET : LABEL_OFFSET;
    _label->setPosition(body().quadWidth() / 2, body().quadHeight() / 2 + shift);
}

void TextButton::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    if (_label) _label->destroy();
}

void TextButton::dispose() {
    destroy();
    Button::dispose();
}

}  // namespace game
