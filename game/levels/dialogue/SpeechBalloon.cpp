/*
 * Builds a balloon as a small display tree, fills it with a text looked up by id and turns taps
 * into a "triggered" event. The balloon holds _main, which holds the background container and,
 * above it, the text box. build() needs the subclass's textures and rectangles before it can
 * choose colours, and needs the text box before it can set the final background height. Word
 * typing and instant completion both end in setIsComplete(true), which a subclass may extend. Once
 * destroy() has run, typing, completion and touches do nothing.
 */
#include "game/levels/dialogue/SpeechBalloon.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/tween/tween.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/dialogue/DialogueAssets.hpp"

namespace game {

using eng::display::Image;
using eng::display::Sprite;
using eng::display::TouchEvent;
using eng::display::TouchPhase;

SpeechBalloon::SpeechBalloon(int width, std::string id, int teller, std::shared_ptr<BalloonTheme> theme)
    : _width(width), _teller(teller), _textID(std::move(id)), _theme(std::move(theme)) {
    if (!_theme) _theme = BalloonTheme::talkDefault();
}

SpeechBalloon::~SpeechBalloon() = default;

void SpeechBalloon::build() {
    _finalText = TextManager::getString(_textID);
    setupBalloon();
    _main = std::make_shared<Sprite>();
    _main->setName("main");
    addChild(_main);
    const int k = std::clamp(_teller, 0, 3);
    // The slot is the teller clamped to 0..3, so a teller of 7 looks up slot 3. A slot that
    // setupBalloon left empty throws here, before any image is made.
    if (_textures[k].empty() || !_rects[k])
        throw std::runtime_error("A balloon of teller " + std::to_string(_teller) + " has no texture.");
    _rect = *_rects[k];
    _textColor = _theme->textColorFor(k);
    _bgColor = _theme->bgColorFor(k);

    auto tex = dialogueTexture(_textures[k]);
    _bg = std::make_shared<Image>(tex);
    _bg->setName("background");
    _bg->setScale9Grid(_rect);
    // The part of the texture left and right of the stretchable centre. Were the texture 200 wide
    // with a centre of 160, exWt would be 40 and a balloon 180 wide would get a text box of 140.
    const int exWt = static_cast<int>(tex->width() - _rect.width);
    // The height is provisional: setBgHeight() replaces it once the text can be measured.
    _bg->readjustSize(_width, tex->height());
    _bg->setColor(_bgColor);
    _bgContainer = std::make_shared<Sprite>();
    _bgContainer->addChild(_bg);
    _main->addChild(_bgContainer);

    setTextBox(_width, exWt);
    setBgHeight();
    addTouchListener([this](TouchEvent& e) { onTouch(e); });
}

std::shared_ptr<TextBoxFormat> SpeechBalloon::makeFormat() const {
    auto f = std::make_shared<TextBoxFormat>(FONT_SIZE, _textColor);
    f->setStyle(TextBoxFormat::FONT_STYLE_NORMAL);
    return f;
}

double SpeechBalloon::rtlRaise() const {
    return LanguageLoader::current().isRightToLeft() ? RTL_RAISE : 0;
}

void SpeechBalloon::setTextBox(int width, int exWt) {
    _textBox = std::make_shared<TextBox>(width - exWt, 100, _finalText, makeFormat());
    _textBox->setName("text");
    _textBox->setPosition(_rect.x, _rect.y - rtlRaise());
    _main->addChild(_textBox);
}

void SpeechBalloon::setBgHeight() {
    // The nine-slice's top margin is used above and below the text. With a margin of 20, a text 30
    // high gives 70; with a margin of 10, a text 15 high gives 35, which the default minimum
    // raises to 40.
    const double h = std::max(_textBox->textHeight() + 2 * _rect.y, _minBgHeight);
    _bg->readjustSize(_bg->quadWidth(), h);
    onBgHeight();
}

double SpeechBalloon::balloonWidth() const {
    return _bg ? _bg->quadWidth() : 0;
}
double SpeechBalloon::balloonHeight() const {
    return _bg ? _bg->quadHeight() : 0;
}

void SpeechBalloon::startTyping() {
    if (_destroyed) return;
    // Puts the text back first, since clearMessage() may have emptied the box.
    _textBox->setText(_finalText);
    // A restart drops the earlier run's listener, so one completion is not reported twice.
    if (_typingListener) _textBox->removeEventListener(_typingListener);
    _typingListener = _textBox->addEventListener(TextBox::TYPING_COMPLETE, [this](eng::core::Event&) {
        _textBox->removeEventListener(_typingListener);
        _typingListener = 0;
        setIsComplete(true);
    });
    _textBox->startWordTyping();
}

void SpeechBalloon::completeInstantly() {
    if (_destroyed) return;
    _textBox->stopTyping();
    if (_typingListener) _textBox->removeEventListener(_typingListener);
    _typingListener = 0;
    _textBox->setText(_finalText);
    setIsComplete(true);
}

void SpeechBalloon::clearMessage() {
    if (_textBox) _textBox->setText("");
}

void SpeechBalloon::shiftString(const std::string& prefix) {
    // _finalText keeps its old value, so a later startTyping() or completeInstantly() shows the
    // line without the prefix.
    _textBox->setText(prefix + _textBox->text());
    setBgHeight();
}

void SpeechBalloon::autoSize() {
    _textBox->setAutoSizeVertically(true);
    _textBox->setAutoSizeHorizontally(true);
    const double h = _textBox->boxHeight(), w = _textBox->boxWidth();
    // Here the width follows the text too, and _minBgHeight is not applied: a box of 50 by 15 with
    // margins of 10 gives 70 by 35.
    _bg->readjustSize(w + 2 * _rect.x, h + 2 * _rect.y);
    onBgHeight();
}

eng::core::Rect SpeechBalloon::getBalloonBounds(const eng::display::DisplayObject* space) const {
    return _bg ? _bg->getBounds(space) : eng::core::Rect{};
}

void SpeechBalloon::onTouch(TouchEvent& e) {
    if (_destroyed) return;
    // A touch the system cancelled (the app lost focus) is no tap, nor one dragged off the balloon: a
    // player who slides away has changed their mind.
    const auto* t = e.getTouch(this, TouchPhase::Ended);
    if (!t || t->cancelled) return;
    auto* s = stage();
    // Looks up what lies under the release point; the text or another child counts as the balloon.
    // Off the stage there is no hit, hence no tap.
    const auto* hit = s ? s->hitTest(s->globalToLocal({t->globalX, t->globalY})) : nullptr;
    if (hit && contains(hit)) dispatchEventWith("triggered");
}

void SpeechBalloon::destroy() {
    if (_destroyed) return;
    // Set before the teardown, so a nested call returns at once.
    _destroyed = true;
    eng::tween::juggler().removeTweens(this);
    removeAllEventListeners();
    if (_textBox) {
        _textBox->destroy();
        _textBox->removeFromParent(true);
    }
    if (_bg) _bg->removeFromParent(true);
    if (_bgContainer) _bgContainer->removeFromParent(true);
    if (_main) _main->removeFromParent(true);
    _theme.reset();
}

void SpeechBalloon::dispose() {
    destroy();
    Sprite::dispose();
}

}  // namespace game
