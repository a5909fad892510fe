/*
 * Adds to the plain balloon a shaft that points at the speaker, an optional number circle beside
 * it and a repeating pulse once its line is complete. create() constructs and then builds, because
 * the building hooks are virtual. The owner places the balloon and then calls createShaft() with
 * the speaker's point in the balloon's own space; with a renderer at hand, background and shaft
 * are then drawn into one texture that replaces them on screen. The pulse runs as tweens of the
 * balloon and ends when it leaves the stage or is destroyed.
 */
#include "game/levels/dialogue/TalkBalloon.hpp"

#include <cmath>
#include <numbers>

#include "engine/tween/tween.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/levels/dialogue/DialogueAssets.hpp"

namespace game {

using eng::display::Image;

std::shared_ptr<TalkBalloon> TalkBalloon::create(int width, std::string id, int teller,
                                                 std::shared_ptr<BalloonTheme> theme) {
    auto b = std::make_shared<TalkBalloon>(width, std::move(id), teller, std::move(theme));
    b->build();
    return b;
}

TalkBalloon::TalkBalloon(int width, std::string id, int teller, std::shared_ptr<BalloonTheme> theme)
    : SpeechBalloon(width, std::move(id), teller, std::move(theme)) {
    // Whatever moves a balloon that has left the stage (its pulse, a pop-in, a fade) is no longer seen.
    addEventListener("removedFromStage", [this](eng::core::Event&) {
        eng::tween::juggler().removeTweens(this);
        // With the flag cleared, a later setIsComplete(true) can start the pulse afresh.
        _pulsing = false;
    });
}

void TalkBalloon::setupBalloon() {
    _textures[TELLER_OPTION] = "chat_balloon_bg_option0000";
    _rects[TELLER_OPTION] = eng::core::Rect{10, 10, 20, 20};
    // The TELLER_TAG slot stays empty, which makes the base build() throw for that teller.
    _textures[TELLER_ME] = _textures[TELLER_AUDITOR] = "bg_talk_balloon0000";
    _rects[TELLER_ME] = _rects[TELLER_AUDITOR] = eng::core::Rect{20, 20, 160, 80};
    _minBgHeight = MIN_BG_HEIGHT;
}

void TalkBalloon::build() {
    // The base comes first: the shaft needs the background's size, its colour and _bgContainer.
    SpeechBalloon::build();
    _shaft = std::make_shared<Image>(dialogueTexture("balloon_shaft0000"));
    _shaft->setName("shaft");
    // The pivot is in the middle of the shaft's width, so it turns about the balloon's centre,
    // where it is placed.
    _shaft->setPivotX(_shaft->quadWidth() / 2);
    _shaft->setPosition(balloonWidth() / 2, balloonHeight() / 2);
    _shaft->setColor(_bgColor);
    // Index 0 puts the shaft under the background, which hides its inner end.
    _bgContainer->addChildAt(_shaft, 0);
}

void TalkBalloon::createShaft(eng::core::Point anchor, bool) {
    if (destroyed()) return;
    _shaft->setRotation(0);
    _shaft->setScale(1);
    const double cx = balloonWidth() / 2, cy = balloonHeight() / 2;
    _shaft->setPosition(cx, cy);
    const double d = std::hypot(anchor.x - cx, anchor.y - cy);
    // The shaft covers three quarters of the way to the anchor: at a distance of 200, an image 50
    // high gets a vertical scale of 3 and is 150 long.
    _shaft->setScaleY(0.75 * d / _shaft->quadHeight());
    // Unturned, the shaft points down. For an anchor straight below the centre, atan2 gives minus
    // a quarter turn and the added quarter turn brings the rotation to 0.
    _shaft->setRotation(std::atan2(cy - anchor.y, cx - anchor.x) + std::numbers::pi / 2);

    auto* renderer = dialogueAssets().renderer;
    // Flattening happens at most once. After it, another call turns only the hidden shaft, so the
    // balloon must have its final place and size first.
    if (!renderer || _flat) return;
    const auto bounds = getBounds(this);
    const auto area = _bgContainer->getBounds(this);
    if (area.empty() || bounds.empty()) return;
    const double scale = _bg->texture() ? _bg->texture()->scale() : 1;
    _flatTexture = renderer->createRenderTexture(std::ceil(bounds.width), std::ceil(bounds.height), scale);
    eng::display::RenderTextureParams p;
    // Moves the container's top left corner to the texture's origin, as a shaft may reach into
    // negative coordinates. An area starting at x = -12 is shifted by 12, and placing _flat at -12
    // undoes that.
    p.matrix = _bgContainer->getTransformationMatrix(this).then({1, 0, 0, 1, -area.x, -area.y});
    eng::display::drawToTexture(*renderer, _flatTexture, *_bgContainer, p);
    _flat = std::make_shared<Image>(_flatTexture);
    _flat->setName("flattened");
    _flat->setPosition(area.x, area.y);
    // Index 0 keeps the picture under _main, so the text and the number stay on top.
    addChildAt(_flat, 0);
    // The container is hidden, not removed, because balloonWidth(), balloonHeight() and
    // getBalloonBounds() still read the background in it.
    _bgContainer->setVisible(false);
}

void TalkBalloon::previewNumber(int num) {
    if (destroyed()) return;
    const bool rtl = LanguageLoader::current().isRightToLeft();
    _circle = std::make_shared<Image>(dialogueTexture("number_circle0000"));
    _circle->setName("numberCircle");
    _circle->setColor(_bgColor);
    // The circle stands 5 outside the background, on the side where reading starts.
    _circle->setPosition(rtl ? balloonWidth() + 5 : -_circle->quadWidth() - 5, 5);
    _main->addChild(_circle);
    auto f = makeFormat();
    f->setTextAlign("center");
    _number = std::make_shared<TextBox>(static_cast<int>(_circle->quadWidth()),
                                        static_cast<int>(_circle->quadHeight()), std::to_string(num), f);
    _number->setName("number");
    _number->setPosition(_circle->x(), rtl ? 0 : 10);
    _main->addChild(_number);
}

void TalkBalloon::setIsComplete(bool complete) {
    SpeechBalloon::setIsComplete(complete);
    // A guide's balloon does not pulse, and the _pulsing test keeps a second completion from
    // starting a second chain.
    if (complete && !_guide && !_pulsing && !destroyed()) {
        _pulsing = true;
        pulse();
    }
}

// One pulse: the pause, then a shrink and grow back measured from where the balloon stands at that moment;
// the next starts when it ends. Both steps are tweens of the balloon, so removing its tweens ends it.
void TalkBalloon::pulse() {
    std::weak_ptr<TalkBalloon> self = std::static_pointer_cast<TalkBalloon>(sharedFromThis());
    eng::tween::juggler().tween(
        sharedFromThis(), PULSE_DELAY, {}, {.onComplete = [self] {
            auto b = self.lock();
            if (!b || !b->_pulsing || b->destroyed()) return;
            // The shift keeps the centre in place: at scale 1 and width 200, s is 0.85 and x moves
            // right by 200 * 0.15 / 2 = 15. The reversed repeat brings the balloon back.
            const double s = b->scaleX() - PULSE_SHRINK;
            const double w = b->width(), h = b->height();
            eng::tween::juggler().tween(
                b, PULSE_TIME,
                {{"scaleX", s},
                 {"scaleY", s},
                 {"x", b->x() + w * (1 - s) / 2},
                 {"y", b->y() + h * (1 - s) / 2}},
                {.transition = "easeInBack", .repeatCount = 2, .repeatReverse = true, .onComplete = [self] {
                     if (auto again = self.lock(); again && again->_pulsing && !again->destroyed())
                         again->pulse();
                 }});
        }});
}

void TalkBalloon::destroy() {
    if (destroyed()) return;
    _pulsing = false;
    if (_shaft) _shaft->removeFromParent(true);
    if (_flat) _flat->removeFromParent(true);
    _flatTexture.reset();
    if (_circle) _circle->removeFromParent(true);
    if (_number) {
        _number->destroy();
        _number->removeFromParent(true);
    }
    // The base goes last, since it sets _destroyed and takes down _bgContainer and _main, the
    // parents of the shaft, circle and number.
    SpeechBalloon::destroy();
}

}  // namespace game
