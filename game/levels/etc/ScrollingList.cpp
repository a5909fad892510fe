#include "game/levels/etc/ScrollingList.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/core.hpp"
#include "engine/tween/tween.hpp"

namespace game {

using eng::display::TouchEvent;
using eng::display::TouchPhase;

namespace {
std::int64_t nowMs() {
    return eng::core::runtime().clock().millis();
}
}  // namespace

ScrollingList::ScrollingList(int topLimit, int bottomLimit, int defaultY)
    : _topLimit(topLimit), _bottomLimit(bottomLimit) {
    _content = std::make_shared<eng::display::Sprite>();
    _content->setName("listContent");
    _content->setY(defaultY);
    // Lets an empty list take touches and keeps the top measure at most 0.
    _square = std::make_shared<eng::display::Quad>(100, 100, 0xFFFFFF);
    _square->setName("touchSquare");
    _square->setAlpha(0);
    _content->addChild(_square);
    _stageListener = addEventListener("addedToStage", [this](eng::core::Event& e) {
        if (e.target() != this || _destroyed) return;
        if (_content->parent() != this) addChild(_content);
        removeEventListener(_stageListener);
        _stageListener = 0;
    });
    addTouchListener([this](TouchEvent& e) { onTouch(e); });
}

ScrollingList::~ScrollingList() {
    if (_content) eng::tween::juggler().removeTweens(_content.get());
}

double ScrollingList::contentTop() const {
    double top = 0;
    for (const auto& c : _content->children()) top = std::min(top, c->y());
    return std::trunc(top);
}

double ScrollingList::contentHeight() const {
    return _content->height();
}

int ScrollingList::containerY() const {
    return static_cast<int>(_content->y());
}
void ScrollingList::setContainerY(double y) {
    scrollTo(y, SCROLL_TIME);
}

void ScrollingList::addChildToContainer(std::shared_ptr<eng::display::DisplayObject> child) {
    _content->addChild(std::move(child));
}
void ScrollingList::addChildToContainerAt(std::shared_ptr<eng::display::DisplayObject> child, int index) {
    _content->addChildAt(std::move(child), index);
}
int ScrollingList::numChildrenOfContainer() const {
    return _content->numChildren();
}

void ScrollingList::onTouch(TouchEvent& e) {
    if (_destroyed) return;
    if (const auto* t = e.getTouch(this, TouchPhase::Began)) began(t->getLocation(this));
    if (const auto* t = e.getTouch(this, TouchPhase::Moved)) moved(t->getLocation(this));
    if (e.getTouch(this, TouchPhase::Ended)) released();
}

void ScrollingList::began(eng::core::Point p) {
    _moved = false;
    _start = _current = _previous = p;
    eng::tween::juggler().removeTweens(_content.get());
}

void ScrollingList::moved(eng::core::Point p) {
    _moved = true;
    _lastMoveMs = nowMs();
    const double delta = p.y - _previous.y;
    _window = {_window[1], _window[2], static_cast<int>(delta)};
    _content->setY(_content->y() + delta);
    cull();
    _current = _previous = p;
    _dragDelta = std::trunc((_window[0] + _window[1] + _window[2]) / 3.0);
}

void ScrollingList::released() {
    _releaseMs = nowMs();
    const double dt = static_cast<double>(std::max(_releaseMs - _lastMoveMs, MIN_RELEASE_MS));
    _speed = _dragDelta / dt;
    _sign = _speed >= 0 ? 1 : -1;
    const double y = _content->y();
    const double target = y + 250 * _speed * _speed / (2.0 * _sign);
    const double flight = 0.5 * std::abs(_speed);
    const double top = contentTop(), height = contentHeight();
    const double topStop = _topLimit - top;
    const double bottomStop = _bottomLimit - height - top;
    if (y > topStop) {
        scrollTo(topStop, SCROLL_TIME);
        dispatchEventWith(LIST_LIMIT_TOP);
    } else if (height < _bottomLimit - _topLimit) {
        scrollTo(_topLimit, SCROLL_TIME);
    } else if (y < bottomStop && _moved) {
        dispatchEventWith(LIST_LIMIT_BOTTOM);
        fitToBottom(true);
    } else if (_moved) {
        if (target > topStop)
            scrollTo(topStop, SCROLL_TIME);
        else if (target < bottomStop)
            scrollTo(bottomStop, SCROLL_TIME);
        else
            scrollTo(target, flight);
    }
    _dragDelta = 0;
}

void ScrollingList::scrollTo(double y, double seconds) {
    if (_destroyed) return;
    std::weak_ptr<eng::display::Sprite> content = _content;
    eng::tween::juggler().tween(_content, seconds, {{"y", y}},
                                {.transition = "easeOut", .onUpdate = [this, content] {
                                     if (content.lock() && !_destroyed) cull();
                                 }});
}

void ScrollingList::cull() {
    const double lo = _topLimit - CULL_MARGIN, hi = _bottomLimit + CULL_MARGIN;
    for (const auto& c : _content->children()) {
        const double top = std::trunc(c->y() + _content->y());
        c->setVisible(!(top < lo || top > hi));
    }
}

void ScrollingList::fitToBottom(bool force) {
    const double target = _bottomLimit - contentHeight() - contentTop() - FIT_GAP;
    if (force || target < _content->y()) scrollTo(target, SCROLL_TIME);
}

void ScrollingList::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    eng::tween::juggler().removeTweens(_content.get());
    for (const auto& c : std::vector(_content->children()))
        if (c != _square) _content->removeChild(c.get());
    _square->removeFromParent(true);
    _content->removeFromParent(true);
    _window = {0, 0, 0};
}

void ScrollingList::dispose() {
    destroy();
    eng::display::Sprite::dispose();
}

}  // namespace game
