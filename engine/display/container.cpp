/*
 * Keeps the display tree consistent while event handlers change it, and walks it for bounds, hits,
 * drawing and frames. Adding and removing send events in the middle of the operation, so the code
 * checks parent and index again afterwards instead of relying on earlier values. Broadcasts first
 * collect the listeners as shared pointers and then dispatch, so handlers can alter the child
 * lists. Counts of frame listeners follow subtrees as they are attached and detached, which lets
 * the stage pass over branches without any.
 */
#include <algorithm>
#include <stdexcept>

#include "engine/display/display_internal.hpp"

namespace eng::display {

namespace {
// Every object of the subtree that listens for type, parents first; held alive for the broadcast.
void collectListeners(const std::shared_ptr<DisplayObject>& obj, std::string_view type,
                      std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (obj->hasEventListener(type)) out.push_back(obj);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(obj.get()))
        for (const auto& child : c->children()) collectListeners(child, type, out);
}

// The same for "enterFrame", every frame: subtrees without a frame listener are not walked.
void collectFrameListeners(const std::shared_ptr<DisplayObject>& obj,
                           std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (obj->enterFrameListenersInTree() == 0) return;
    if (obj->hasEventListener(events::ENTER_FRAME)) out.push_back(obj);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(obj.get()))
        for (const auto& child : c->children()) collectFrameListeners(child, out);
}

void broadcast(const std::shared_ptr<DisplayObject>& obj, const char* type) {
    // The list is complete before the first handler runs. An object disposed by an earlier handler
    // is skipped, but one merely moved still hears the event.
    std::vector<std::shared_ptr<DisplayObject>> listeners;
    collectListeners(obj, type, listeners);
    for (const auto& o : listeners)
        if (!o->disposed()) o->dispatchEventWith(type);
}
}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children are shared and may outlive the container, so their raw parent pointers must not be
    // left dangling.
    for (const auto& c : _children)
        if (c->_parent == this) c->_parent = nullptr;
}

void DisplayObjectContainer::checkIndex(int index, int size) const {
    // index == size passes, as an insertion at the end needs. Lookups pass numChildren() - 1, so
    // in an empty container even index 0 throws.
    if (index < 0 || index > size) throw std::out_of_range("display: child index " + std::to_string(index));
}

DisplayObject& DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

DisplayObject& DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child || child.get() == this) throw std::invalid_argument("display: cannot add null or self");
    // Adding an ancestor would close a loop, and walks up through parent() would not end.
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get()); c && c->contains(this))
        throw std::invalid_argument("display: cannot add an ancestor as a child");
    checkIndex(index, numChildren());
    if (child->_parent == this) {
        // Here numChildren() is a valid insertion index but not a valid position: with three
        // children, index 3 becomes 2. Reordering sends no events.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return *child;
    }
    child->removeFromParent();
    // The old parent's "removed" handlers may have changed our children.
    index = std::min(index, numChildren());
    _children.insert(_children.begin() + index, child);
    child->_parent = this;
    // Adds the count of the child's whole subtree to this container and its ancestors; without it
    // the stage would pass over the new listeners.
    if (child->_enterFrameInTree) countEnterFrame(child->_enterFrameInTree);
    child->dispatchEventWith(events::ADDED, true);
    // An "added" handler may have moved the child elsewhere, so the stage event goes out only if
    // it is still here.
    if (stage() && child->_parent == this) broadcast(child, events::ADDED_TO_STAGE);
    return *child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child, bool dispose) {
    const int index = getChildIndex(child);
    if (index < 0) return nullptr;
    return removeChildAt(index, dispose);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index, bool dispose) {
    checkIndex(index, numChildren() - 1);
    // A copy, not a reference: it keeps the child alive through the handlers and after the erase.
    std::shared_ptr<DisplayObject> child = _children[index];
    // A handler of the removal that moves the child again takes it out without a second round of events.
    if (!child->_removing) {
        child->_removing = true;
        try {
            // Sent while the child is still attached, so the event can bubble through the parent
            // and stage() still finds the stage.
            child->dispatchEventWith(events::REMOVED, true);
            if (stage() && child->_parent == this) broadcast(child, events::REMOVED_FROM_STAGE);
        } catch (...) {
            // Without this a handler that throws would leave the flag set, and later removals
            // would send no events. The child stays in the container.
            child->_removing = false;
            throw;
        }
        child->_removing = false;
    }
    // Handlers may have moved or removed it already.
    const int now = getChildIndex(child.get());
    if (now >= 0) {
        _children.erase(_children.begin() + now);
        child->_parent = nullptr;
        if (child->_enterFrameInTree) countEnterFrame(-child->_enterFrameInTree);
    }
    // Runs even when a handler has already taken the child out, so a request to dispose is still
    // met.
    if (dispose) child->dispose();
    return child;
}

// Works from the top and reads the size again each round, since removal handlers may change the
// list.
void DisplayObjectContainer::removeChildren(bool dispose) {
    while (!_children.empty()) removeChildAt(numChildren() - 1, dispose);
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    const int old = getChildIndex(child);
    if (old < 0) throw std::invalid_argument("display: not a child");
    checkIndex(index, numChildren() - 1);
    if (old == index) return;
    auto keep = _children[old];
    _children.erase(_children.begin() + old);
    // The index is the final position, counted after the erase: moving A to 2 in A, B, C leaves B,
    // C and then gives B, C, A.
    _children.insert(_children.begin() + index, std::move(keep));
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
    const int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) throw std::invalid_argument("display: not a child");
    std::swap(_children[ia], _children[ib]);
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    checkIndex(a, numChildren() - 1);
    checkIndex(b, numChildren() - 1);
    std::swap(_children[a], _children[b]);
}

const std::shared_ptr<DisplayObject>& DisplayObjectContainer::getChildAt(int index) const {
    checkIndex(index, numChildren() - 1);
    return _children[index];
}

// Compares addresses in a linear search, so null gives -1.
int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const auto& c : _children)
        if (c->name() == name) return c;
    return nullptr;
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent())
        if (o == this) return true;
    return false;
}

Rect DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
    if (_children.empty()) {
        const Point p = getTransformationMatrix(targetSpace).transform(0, 0);
        return {p.x, p.y, 0, 0};
    }
    detail::BoundsAccumulator acc;
    // Children measure themselves straight in the target space. Transforming one box from this
    // container's space would give a looser result under rotation.
    for (const auto& c : _children) acc.add(c->getBounds(targetSpace));
    return acc.rect();
}

DisplayObject* DisplayObjectContainer::hitTest(Point localPoint) {
    if (!visible() || !touchable() || disposed()) return nullptr;
    if (!hitTestMask(localPoint)) return nullptr;
    // Last child first, because it is drawn on top. A container does not return itself here, so a
    // miss in all children lets siblings below it be tried.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        DisplayObject& c = **it;
        const auto p = detail::parentToLocal(c, localPoint);
        if (!p) continue;
        if (DisplayObject* hit = c.hitTest(*p)) return hit;
    }
    return nullptr;
}

// Skips hidden children but does not ask touchable, because this describes the drawn shape and not
// who takes touches.
bool DisplayObjectContainer::containsPoint(Point localPoint) const {
    for (const auto& c : _children) {
        if (!c->visible()) continue;
        const auto p = detail::parentToLocal(*c, localPoint);
        if (p && c->hitTestMask(*p) && c->containsPoint(*p)) return true;
    }
    return false;
}

void DisplayObjectContainer::render(RenderContext& ctx) const {
    for (const auto& c : _children) ctx.drawObject(*c);
}

void DisplayObjectContainer::dispose() {
    if (disposed()) return;
    // The list is emptied before any child is disposed, so code that runs during disposal sees a
    // container without children. No "removed" events are sent.
    Children children = std::move(_children);
    _children.clear();
    for (const auto& c : children) {
        c->_parent = nullptr;
        // Taken off while the child still holds its count, before its own disposal drops the
        // listeners.
        if (c->_enterFrameInTree) countEnterFrame(-c->_enterFrameInTree);
        c->dispose();
    }
    DisplayObject::dispose();
}

// ---------------------------------------------------------------------------------------------------------

Stage::Stage(StageParams params) : _params(params) {}

void Stage::setStageSize(double w, double h) {
    _params.width = w;
    _params.height = h;
}

void Stage::advanceTime(double seconds) {
    std::vector<std::shared_ptr<DisplayObject>> listeners;
    std::shared_ptr<DisplayObject> self = sharedFromThis();
    if (self) {
        collectFrameListeners(self, listeners);
    } else {
        // Without a shared pointer to itself the stage cannot join the list, so it is served
        // directly and first. Children are collected afterwards, which includes those its handlers
        // add.
        if (hasEventListener(events::ENTER_FRAME)) {
            EnterFrameEvent e(seconds);
            dispatchEvent(e);
        }
        for (const auto& c : children()) collectFrameListeners(c, listeners);
    }
    for (const auto& o : listeners) {
        // An earlier handler in the same frame may have disposed the object or taken it off this
        // stage.
        if (o->disposed() || o->stage() != this) continue;
        EnterFrameEvent e(seconds);
        o->dispatchEvent(e);
    }
}

void Stage::draw(render::Renderer& renderer, render::FrameParams params) {
    // Drops bits above the 24 colour bits and forces full opacity: 0x123456 becomes 0xFF123456.
    params.clearColor = 0xFF000000u | (_params.color & 0xFFFFFFu);
    renderer.beginFrame(params);
    RenderContext ctx(renderer);
    const double w = std::max(1, params.widthPx), h = std::max(1, params.heightPx);
    // Maps the target's pixel rectangle back through the view into design units, the space in
    // which the context compares bounds. The size is at least one pixel, so the area is not empty
    // for a zero-sized target.
    ctx.setVisibleArea(params.view.inverted().transformRect({0, 0, w, h}));
    ctx.drawObject(*this);
    renderer.endFrame();
}

DisplayObject* Stage::hitTest(Point localPoint) {
    // No test against the stage rectangle: what lies in the visible area around it still takes touches.
    if (!visible() || !touchable()) return nullptr;
    DisplayObject* hit = DisplayObjectContainer::hitTest(localPoint);
    // Where no child is hit, the stage itself takes the touch, so its listeners hear touches on
    // empty ground.
    return hit ? hit : this;
}

const PropertyTable& Stage::propertyTable() const {
    // Built on the first call and shared by all stages. The casts hold because the table is handed
    // out by a Stage; names not listed here go on to the base table.
    static const PropertyTable table(
        &displayObjectProperties(),
        {{"color", core::PropertyKind::Color,
          [](const DisplayObject& o) { return static_cast<double>(static_cast<const Stage&>(o).color()); },
          [](DisplayObject& o, double v) { static_cast<Stage&>(o).setColor(detail::toColor(v)); }}});
    return table;
}

}  // namespace eng::display
