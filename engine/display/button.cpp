/*
 * Turns touches on a picture into a pressed look and a "triggered" event. The picture sits in an
 * inner container, so the pressed scale and the disabled alpha leave the button's own transform
 * and alpha free for its user. Touch phases lead to setDown(), which alone switches between the
 * two looks.
 */
#include "engine/display/display_internal.hpp"

namespace eng::display {

Button::Button(ButtonParams params) : _params(std::move(params)) {
    _contents = std::make_shared<DisplayObjectContainer>();
    _body = std::make_shared<Image>(_params.upState);
    _contents->addChild(_body);
    addChild(_contents);
    addTouchListener([this](TouchEvent& e) { onTouch(e); });
}

void Button::setUpState(std::shared_ptr<render::Texture> t) {
    _params.upState = std::move(t);
    if (!_down || !_params.downState) {
        _body->setTexture(_params.upState);
        _body->readjustSize();
    }
}

void Button::setDownState(std::shared_ptr<render::Texture> t) {
    _params.downState = std::move(t);
    // Clears the flag first, since setDown(true) returns early when the state is unchanged and the
    // new texture would not show.
    if (_down) {
        _down = false;
        setDown(true);
    }
}

void Button::setEnabled(bool e) {
    _enabled = e;
    if (!e) setDown(false);
    _contents->setAlpha(e ? 1.0 : _params.alphaWhenDisabled);
}

void Button::setDown(bool down) {
    if (down == _down) return;
    _down = down;
    if (_params.downState) {
        _body->setTexture(down ? _params.downState : _params.upState);
        // Undoes the shrink that a press without a down texture may have left.
        _contents->setScale(1);
        _contents->setPosition(0, 0);
        return;
    }
    // Shrink around the centre of the picture.
    const double s = down ? _params.scaleWhenDown : 1.0;
    _contents->setScale(s);
    // Half of the lost size goes to each side: a picture 100 wide at scale 0.9 moves right by 5.
    _contents->setPosition((1 - s) * _body->quadWidth() / 2, (1 - s) * _body->quadHeight() / 2);
}

void Button::onTouch(TouchEvent& e) {
    if (!_enabled) return;
    const Touch* t = e.getTouch(this);
    if (!t) return;
    auto over = [&] {
        Rect b = getBounds(nullptr);
        b = {b.x - MAX_DRAG_DIST, b.y - MAX_DRAG_DIST, b.width + 2 * MAX_DRAG_DIST,
             b.height + 2 * MAX_DRAG_DIST};
        return b.contains(t->globalX, t->globalY);
    };
    switch (t->phase) {
        case TouchPhase::Began:
            setDown(true);
            break;
        case TouchPhase::Moved:
            setDown(over());
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended: {
            // Read before setDown(false), which clears _down and can change the bounds that over()
            // measures.
            const bool press = _down && over() && !t->cancelled;
            setDown(false);
            if (press) dispatchEventWith(events::TRIGGERED);
            break;
        }
    }
}

}  // namespace eng::display
