/*
 * Turns raw pointer samples into touch events on display objects. The processor keeps a list of
 * live touches, updates it from each batch, notifies the objects under the changed ones and then
 * drops those that ended. An object is picked once, when the touch begins, and stays its target
 * for later samples. Each event carries a copy of the whole list, which handlers can filter by
 * object, phase and id.
 */
#include <algorithm>

#include "engine/display/display_internal.hpp"

namespace eng::display {

// The touch holds its target weakly, and the temporary lock ends on return. The raw pointer is
// therefore good only while something else owns the object.
DisplayObject* Touch::target() const {
    auto t = _target.lock();
    return t && !t->disposed() ? t.get() : nullptr;
}

Point Touch::getLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal({globalX, globalY}) : Point{globalX, globalY};
}

Point Touch::getPreviousLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal({previousGlobalX, previousGlobalY})
                 : Point{previousGlobalX, previousGlobalY};
}

// Both points go through the space's present transformation before subtracting, so scale and
// rotation count: 10 global units are 5 in a space scaled by 2.
Point Touch::getMovement(const DisplayObject* space) const {
    const Point now = getLocation(space), before = getPreviousLocation(space);
    return {now.x - before.x, now.y - before.y};
}

// True for the target and for its ancestors; a null object gives false.
bool Touch::isTouching(const DisplayObject* object) const {
    for (const DisplayObject* o = target(); o; o = o->parent())
        if (o == object) return true;
    return false;
}

TouchEvent::TouchEvent(std::vector<Touch> touches)
    : Event(events::TOUCH, true), _touches(std::move(touches)) {}

// A null target, no phase or a negative id leaves that test out. The first match in list order is
// returned and points into this event, so it must not outlive it.
const Touch* TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase,
                                  int id) const {
    for (const Touch& t : _touches) {
        if (phase && t.phase != *phase) continue;
        if (id >= 0 && t.id != id) continue;
        if (target && !t.isTouching(target)) continue;
        return &t;
    }
    return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target,
                                                 std::optional<TouchPhase> phase) const {
    std::vector<const Touch*> out;
    for (const Touch& t : _touches)
        if ((!phase || t.phase == *phase) && (!target || t.isTouching(target))) out.push_back(&t);
    return out;
}

void TouchProcessor::process(std::span<const RawTouch> batch) {
    // A batch that names one id twice is played as several batches, in order.
    size_t start = 0;
    while (start < batch.size()) {
        // Takes the longest run without a repeated id: ids 1, 2, 1, 3 play as 1, 2 and then 1, 3.
        size_t end = start;
        std::vector<int> ids;
        while (end < batch.size() && std::find(ids.begin(), ids.end(), batch[end].id) == ids.end())
            ids.push_back(batch[end++].id);

        // Touches this batch doesn't mention stay stationary and report no movement, as their
        // previous position now equals the current one.
        for (Touch& t : _touches) {
            t.previousGlobalX = t.globalX;
            t.previousGlobalY = t.globalY;
            t.phase = TouchPhase::Stationary;
        }
        std::vector<int> changed;
        const double now = core::runtime().clock().seconds();
        for (size_t i = start; i < end; ++i) {
            const RawTouch& raw = batch[i];
            auto it = std::find_if(_touches.begin(), _touches.end(),
                                   [&](const Touch& t) { return t.id == raw.id; });
            // A second began for a live id starts it afresh, with a new target. Setting the
            // previous position to the current one makes the first movement zero.
            if (raw.phase == TouchPhase::Began) {
                if (it == _touches.end()) it = _touches.insert(_touches.end(), Touch{});
                *it = Touch{};
                it->id = raw.id;
                it->previousGlobalX = raw.x;
                it->previousGlobalY = raw.y;
                DisplayObject* hit = _stage.hitTest(_stage.globalToLocal({raw.x, raw.y}));
                // When nothing is hit the touch is still tracked and shows up in other objects'
                // events, but triggers none itself.
                if (hit) it->_target = hit->sharedFromThis();
            } else if (it == _touches.end()) {
                continue;  // no began seen for it: nothing owns it
            }
            it->globalX = raw.x;
            it->globalY = raw.y;
            it->cancelled = raw.cancelled;
            // Cancelling ends the touch whatever phase the sample names.
            it->phase = raw.cancelled ? TouchPhase::Ended : raw.phase;
            it->timestamp = now;
            changed.push_back(raw.id);
        }
        dispatch(changed);
        // Ended touches go only after dispatch, so listeners still find them in the event.
        std::erase_if(_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
        start = end;
    }
}

void TouchProcessor::cancelAll() {
    std::vector<RawTouch> batch;
    // The batch is built apart from the live list because process() changes that list as it runs.
    // Each touch ends at its last known position.
    for (const Touch& t : _touches) batch.push_back({t.id, t.globalX, t.globalY, TouchPhase::Ended, true});
    process(batch);
}

void TouchProcessor::dispatch(const std::vector<int>& changedIds) {
    // Gather first: listeners may start new batches or drop objects while we dispatch.
    std::vector<std::shared_ptr<DisplayObject>> targets;
    for (int id : changedIds) {
        auto it = std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) { return t.id == id; });
        if (it == _touches.end()) continue;
        // The strong references keep targets alive through the loop below, and two fingers on one
        // object yield a single event.
        auto target = it->_target.lock();
        if (target && !target->disposed() &&
            std::find(targets.begin(), targets.end(), target) == targets.end())
            targets.push_back(std::move(target));
    }
    const std::vector<Touch> snapshot = _touches;
    std::vector<const DisplayObject*> visited;
    auto seen = [&](const DisplayObject* o) {
        return std::find(visited.begin(), visited.end(), o) != visited.end();
    };
    for (const auto& target : targets) {
        if (target->disposed() || seen(target.get())) continue;
        std::vector<const DisplayObject*> chain;
        const DisplayObject* stopAt = nullptr;
        // Records the path upwards before any handler can change the parents, and stops at the
        // first object an earlier event covered. If A and B share parent P, A's event covers A, P
        // and those above; B's chain is just B, with P as the cutoff.
        for (const DisplayObject* o = target.get(); o; o = o->parent()) {
            if (seen(o)) {
                stopAt = o;
                break;
            }
            chain.push_back(o);
        }
        TouchEvent event(snapshot);
        detail::bubbleCutoff() = {true, stopAt};
        target->dispatchEvent(event);
        // Cleared at once, so that the cutoff does not carry over to events sent later.
        detail::bubbleCutoff() = {};
        visited.insert(visited.end(), chain.begin(), chain.end());
    }
}

}  // namespace eng::display
