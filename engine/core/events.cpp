/*
 * Keeps a list of listeners per object and runs the matching ones when an event is dispatched, in
 * the order they were added. dispatchEvent() works out the chain of objects first, then hands the
 * event to invokeListeners() on each until the chain ends or a listener stops it. Changes to the
 * list are reported through listenersChanged() after the list has been updated.
 */
#include "engine/core/events.hpp"

#include <algorithm>

namespace eng::core {
namespace {
// One counter serves all dispatchers, so a handle from one object cannot match a listener on
// another.
ListenerId nextListenerId() {
    static ListenerId next = 0;
    return ++next;
}
}  // namespace

EventDispatcher::~EventDispatcher() = default;

ListenerId EventDispatcher::addEventListener(std::string type, Listener listener) {
    ListenerId id = nextListenerId();
    _listeners.push_back({id, std::move(type), std::make_shared<Listener>(std::move(listener))});
    // The parameter has been moved from, so the type is read back from the stored entry.
    listenersChanged(_listeners.back().type, 1);
    return id;
}

bool EventDispatcher::removeEventListener(ListenerId id) {
    auto it = std::find_if(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; });
    if (it == _listeners.end()) return false;
    // Taken out before the erase destroys the entry, because the hook below still needs it.
    const std::string type = std::move(it->type);
    _listeners.erase(it);
    listenersChanged(type, -1);
    return true;
}

void EventDispatcher::removeEventListeners(std::string_view type) {
    const std::string kept(type);  // type may be one of the entries' own
    const auto n = std::erase_if(_listeners, [&kept](const Entry& e) { return e.type == kept; });
    if (n) listenersChanged(kept, -static_cast<int>(n));
}

void EventDispatcher::removeAllEventListeners() {
    // Moved out first, so a hook that looks at the list finds it already empty.
    std::vector<Entry> gone = std::move(_listeners);
    _listeners.clear();
    for (const Entry& e : gone) listenersChanged(e.type, -1);
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    return std::any_of(_listeners.begin(), _listeners.end(),
                       [type](const Entry& e) { return e.type == type; });
}

bool EventDispatcher::isRegistered(ListenerId id) const {
    return std::any_of(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; });
}

void EventDispatcher::invokeListeners(Event& event) {
    // Snapshot, so listeners added now wait for the next dispatch; the shared_ptr keeps a listener's
    // function alive even if it removes itself while running.
    std::vector<std::pair<ListenerId, std::shared_ptr<Listener>>> snapshot;
    for (const Entry& e : _listeners)
        if (e.type == event.type()) snapshot.emplace_back(e.id, e.fn);
    event._currentTarget = this;
    for (auto& [id, fn] : snapshot) {
        // An earlier listener may have removed this one since the snapshot was taken.
        if (!isRegistered(id)) continue;
        (*fn)(event);
        if (event._stoppedNow) break;
    }
}

void EventDispatcher::dispatchEvent(Event& event) {
    event._target = this;
    // Lets an event object that was stopped in one dispatch be sent again.
    event._stopped = event._stoppedNow = false;

    // The chain is fixed before any listener runs, and held alive for the whole dispatch.
    std::vector<EventDispatcher*> chain{this};
    if (event.bubbles())
        for (EventDispatcher* p = bubbleParent(); p; p = p->bubbleParent()) chain.push_back(p);
    std::vector<std::shared_ptr<EventDispatcher>> keepAlive;
    keepAlive.reserve(chain.size());
    // An object not owned by a shared_ptr gives an empty lock and is not held; its owner must keep
    // it alive through the dispatch.
    for (EventDispatcher* d : chain)
        if (auto strong = d->weak_from_this().lock()) keepAlive.push_back(std::move(strong));

    for (EventDispatcher* d : chain) {
        d->invokeListeners(event);
        if (event._stopped) break;
    }
    event._currentTarget = nullptr;
}

void EventDispatcher::dispatchEventWith(std::string type, bool bubbles, nlohmann::json data) {
    Event event(std::move(type), bubbles, std::move(data));
    dispatchEvent(event);
}

}  // namespace eng::core
