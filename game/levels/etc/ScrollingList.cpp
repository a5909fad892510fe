/*
 * Scrolls a column of rows by moving the y of one content sprite inside the list. Touches drag it
 * directly, and a release picks a tween: back to a limit, or a flight that goes on with the speed
 * of the drag. Two caches serve this: the measure gives the stops, and the index of rows sorted by
 * y lets cull() show only the rows near the visible area. The "added" and "removed" listeners on
 * the content keep both in step, so rows may join or leave at any time until destroy().
 */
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
    // Rows joining or leaving the content (and parts added to or taken from a row) keep the measure and
    // the cull's index true; "removed" comes while the child is still in.
    _joinListener = _content->addEventListener("added", [this](eng::core::Event& e) {
        auto* child = dynamic_cast<eng::display::DisplayObject*>(e.target());
        if (!child) return;
        if (child->parent() == _content.get())
            joined(*child);
        else
            _measured = false;
    });
    // Only flags are cleared, since a measure taken now would still count the leaving child. The
    // index must be dropped because it holds plain pointers to the rows.
    _leaveListener = _content->addEventListener("removed", [this](eng::core::Event& e) {
        auto* child = dynamic_cast<eng::display::DisplayObject*>(e.target());
        _measured = false;
        if (child && child->parent() == _content.get()) _indexed = false;
    });
    // The content is attached when the list itself first reaches the stage; the listener then
    // removes itself.
    _stageListener = addEventListener("addedToStage", [this](eng::core::Event& e) {
        if (e.target() != this || _destroyed) return;
        if (_content->parent() != this) addChild(_content);
        removeEventListener(_stageListener);
        _stageListener = 0;
    });
    addTouchListener([this](TouchEvent& e) { onTouch(e); });
}

ScrollingList::~ScrollingList() {
    if (!_content) return;
    // The scroll tween's callback uses this list through a bare pointer, so it must not outlive
    // it.
    eng::tween::juggler().removeTweens(_content.get());
    // The messenger may hold the content longer than the list lives.
    _content->removeEventListener(_joinListener);
    _content->removeEventListener(_leaveListener);
}

void ScrollingList::joined(eng::display::DisplayObject& child) {
    if (_measured) takeIntoMeasure(child);
    // A row's y is read here and not again while the index lasts, so it has to be set before the
    // row is added.
    if (_indexed) {
        // In the order of y; a row with the y of others goes after them. The messenger adds at either end.
        const Row row{&child, child.y()};
        auto at = std::upper_bound(_rows.begin(), _rows.end(), row.y,
                                   [](double y, const Row& r) { return y < r.y; });
        const auto i = static_cast<std::size_t>(at - _rows.begin());
        _rows.insert(at, row);
        // Keeps the shown run, whose end is exclusive, on the same rows. With 3 to 6 shown, a row
        // inserted at 2 makes it 4 to 7, and one at 5 makes it 3 to 7.
        if (i <= _shownFrom)
            ++_shownFrom, ++_shownTo;
        else if (i < _shownTo)
            ++_shownTo;
        // The newcomer's visibility is unknown, so the next cull() has to set it.
        _unculled.push_back(&child);
    }
}

void ScrollingList::measure() {
    _minChildY = 0;
    if (_content->children().empty()) {
        _boundsTop = _boundsBottom = 0;
    } else {
        _boundsTop = INFINITY, _boundsBottom = -INFINITY;
        for (const auto& c : _content->children()) takeIntoMeasure(*c);
    }
    _measured = true;
}

void ScrollingList::takeIntoMeasure(const eng::display::DisplayObject& child) {
    const eng::core::Rect b = child.getBounds(_content.get());
    _minChildY = std::min(_minChildY, child.y());
    _boundsTop = std::min(_boundsTop, b.y);
    _boundsBottom = std::max(_boundsBottom, b.y + b.height);
}

double ScrollingList::contentTop() {
    if (!_measured) measure();
    return std::trunc(_minChildY);
}

// The touchSquare is measured like a row, so a list without rows is 100 high.
double ScrollingList::contentHeight() {
    if (!_measured) measure();
    return _boundsBottom - _boundsTop;
}

int ScrollingList::containerY() const {
    return static_cast<int>(_content->y());
}
// Starts a scroll rather than a jump: containerY() still gives the old place right after the call.
void ScrollingList::setContainerY(double y) {
    scrollTo(y, SCROLL_TIME);
}

void ScrollingList::addChildToContainer(std::shared_ptr<eng::display::DisplayObject> child) {
    _content->addChild(std::move(child));
}
// The touchSquare is a child too: it starts at index 0 and is included in
// numChildrenOfContainer().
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

// Stops a running scroll under the finger. Until a move follows, the touch counts as a tap.
void ScrollingList::began(eng::core::Point p) {
    _moved = false;
    _start = _current = _previous = p;
    eng::tween::juggler().removeTweens(_content.get());
}

void ScrollingList::moved(eng::core::Point p) {
    _moved = true;
    _lastMoveMs = nowMs();
    const double delta = p.y - _previous.y;
    // Holds the last three steps, fractions dropped; steps of 4, 7 and 9 give a _dragDelta of 6.
    _window = {_window[1], _window[2], static_cast<int>(delta)};
    _content->setY(_content->y() + delta);
    cull();
    _current = _previous = p;
    _dragDelta = std::trunc((_window[0] + _window[1] + _window[2]) / 3.0);
}

void ScrollingList::released() {
    _releaseMs = nowMs();
    // A release in the same millisecond as the last move would give a gap of 0, so the floor takes
    // its place as divisor.
    const double dt = static_cast<double>(std::max(_releaseMs - _lastMoveMs, MIN_RELEASE_MS));
    _speed = _dragDelta / dt;
    _sign = _speed >= 0 ? 1 : -1;
    const double y = _content->y();
    // Dividing by the sign turns the squared speed back into a direction. A _dragDelta of 40 over
    // 20 ms is a speed of 2: 250 * 4 / 2 = 500 units further in 1 second; -2 goes 500 the other
    // way.
    const double target = y + 250 * _speed * _speed / (2.0 * _sign);
    const double flight = 0.5 * std::abs(_speed);
    const double top = contentTop(), height = contentHeight();
    // The stops are values of the content's y. With limits 100 and 700, top 0 and height 1000,
    // they are 100 and -300.
    const double topStop = _topLimit - top;
    const double bottomStop = _bottomLimit - height - top;
    // The order matters: being past the top wins, then a list too short to scroll returns to the
    // top, and only then do the bottom and the flight count. Those last two need a move, so a tap
    // leaves a long list where began() halted it.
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
    // Without this, a tap after a drag would be released with the old drag's speed.
    _dragDelta = 0;
}

void ScrollingList::scrollTo(double y, double seconds) {
    if (_destroyed) return;
    std::weak_ptr<eng::display::Sprite> content = _content;
    // The later of two scrolls would set the place each frame anyway; the earlier one only costs.
    if (auto running = _scroll.lock()) eng::tween::juggler().remove(running.get());
    // Rows are culled at each step, since moving the content changes no row's visibility by
    // itself.
    _scroll = eng::tween::juggler().tween(_content, seconds, {{"y", y}},
                                          {.transition = "easeOut", .onUpdate = [this, content] {
                                               if (content.lock() && !_destroyed) cull();
                                           }});
}

void ScrollingList::index() {
    _rows.clear();
    for (const auto& c : _content->children()) _rows.push_back({c.get(), c->y()});
    std::stable_sort(_rows.begin(), _rows.end(), [](const Row& a, const Row& b) { return a.y < b.y; });
    // Nothing is known about visibility after a rebuild, so the shown run is empty and each row
    // waits for the next cull().
    _unculled.clear();
    for (const Row& r : _rows) _unculled.push_back(r.object);
    _shownFrom = _shownTo = 0;
    _indexed = true;
}

// Returns a half-open run of indexes. A row is judged by its y alone, not its height, and both
// edges of the band count as inside.
std::pair<std::size_t, std::size_t> ScrollingList::band() const {
    // A row's top in the list, the fraction dropped, grows with its y: the shown rows are one run.
    const double lo = _topLimit - CULL_MARGIN, hi = _bottomLimit + CULL_MARGIN, at = _content->y();
    auto top = [at](const Row& r) { return std::trunc(r.y + at); };
    const auto from =
        std::partition_point(_rows.begin(), _rows.end(), [&](const Row& r) { return top(r) < lo; });
    const auto to = std::partition_point(from, _rows.end(), [&](const Row& r) { return top(r) <= hi; });
    return {static_cast<std::size_t>(from - _rows.begin()), static_cast<std::size_t>(to - _rows.begin())};
}

void ScrollingList::cull() {
    if (!_indexed) index();
    const auto [from, to] = band();
    for (std::size_t i = _shownFrom; i < _shownTo; ++i)
        if (i < from || i >= to) _rows[i].object->setVisible(false);
    // Rows new to the index are hidden before the band is shown, so those inside it end up
    // visible. Rows in neither list nor run are hidden already and cost nothing.
    for (auto* object : _unculled) object->setVisible(false);
    for (std::size_t i = from; i < to; ++i) _rows[i].object->setVisible(true);
    _unculled.clear();
    _shownFrom = from, _shownTo = to;
}

void ScrollingList::fitToBottom(bool force) {
    const double target = _bottomLimit - contentHeight() - contentTop() - FIT_GAP;
    // Unless forced, the list only moves up: with a target of -300 it scrolls from -100 but stays
    // put at -400.
    if (force || target < _content->y()) scrollTo(target, SCROLL_TIME);
}

void ScrollingList::destroy() {
    if (_destroyed) return;
    // Set first, so that touches, scrolls and the stage listener do nothing from here on.
    _destroyed = true;
    eng::tween::juggler().removeTweens(_content.get());
    _content->removeEventListener(_joinListener);
    _content->removeEventListener(_leaveListener);
    _rows.clear();
    _unculled.clear();
    _indexed = _measured = false;
    // Walks a copy, because removing a child changes the list being walked.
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
