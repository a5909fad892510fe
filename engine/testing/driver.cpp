/*
 * Runs an app::Application step by step and feeds it made-up touches and keys. Frames pass through
 * step(), which advance(), stepUntil(), tap() and drag() all use, and which also compares redraws
 * when checking is on. The calls that take a name resolve it with find() or get(), aim at the
 * centre of the object's bounds and end in the tap by coordinates. Errors and redraw mismatches
 * pile up until a take call empties their list. Constructor and destructor both reset the shared
 * runtime and tween juggler, so two drivers must not overlap in time.
 */
#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "engine/testing/testing.hpp"
#include "engine/tween/tween.hpp"

namespace eng::testing {
namespace {

using display::DisplayObject;
using display::DisplayObjectContainer;

// Searches depth first in child order, never matching `from` itself. A whole subtree is finished
// before the next sibling, so a match nested in the first child wins over a second child of the
// same name.
DisplayObject* findBelow(DisplayObject& from, std::string_view name) {
    auto* c = dynamic_cast<DisplayObjectContainer*>(&from);
    if (!c) return nullptr;
    for (const auto& child : c->children()) {
        if (child->name() == name) return child.get();
        if (DisplayObject* hit = findBelow(*child, name)) return hit;
    }
    return nullptr;
}

std::string typeName(const DisplayObject& o) {
    const char* raw = typeid(o).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    // Falls back to the raw name when demangling fails. The text is copied here because the
    // demangled buffer is from malloc and is freed next.
    std::string out = status == 0 && demangled ? demangled : raw;
    std::free(demangled);
    return out;
}

std::string describe(const DisplayObject* o) {
    if (!o) return "nothing";
    return o->name().empty() ? "an unnamed " + typeName(*o) : "\"" + o->name() + "\"";
}

}  // namespace

Driver::Driver(DriverParams params) : _collectErrors(params.collectErrors) {
    // The shared state is reset and the error hook set before the application exists, so it starts
    // from the given seed without leftover tweens, and errors reported during its construction are
    // collected.
    core::runtime().reset(params.seed);
    tween::juggler().purge();
    if (_collectErrors) core::setErrorHook(errorCollector());
    _app = std::make_unique<app::Application>(
        app::AppParams{.screenWidth = params.screenWidth, .screenHeight = params.screenHeight});
    _app->setRenderer(&_null);
}

Driver::~Driver() {
    // The application goes first, while the null renderer it may point to and the error list are
    // still alive.
    _app.reset();
    tween::juggler().purge();
    core::runtime().reset();
    // The hook captures `this`, so it must be removed before the driver is gone.
    if (_collectErrors) core::setErrorHook({});
}

void Driver::setRoot(std::shared_ptr<display::DisplayObject> root) {
    stage().removeChildren(true);
    if (root) stage().addChild(std::move(root));
}

void Driver::setRenderer(render::Renderer* renderer, bool readsPixels) {
    // A null renderer brings back the built-in null one and turns pixel reading off, whatever
    // readsPixels says. The driver does not own the renderer passed in.
    _app->setRenderer(renderer ? renderer : &_null);
    _readsPixels = renderer && readsPixels;
}

void Driver::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        const std::uint64_t before = _app->framesDrawn();
        _app->step();
        // Adds only what the step itself drew, which keeps the extra draw in checkRedraw() and
        // draws made outside step() out of the count.
        _framesDrawn += _app->framesDrawn() - before;
        if (checkingRedraw()) checkRedraw();
    }
}

void Driver::advance(double seconds) {
    // Rounds to the nearest step and treats negative time as none; with steps of 1/60 s, 0.1 s
    // would give 6.
    step(std::max(0, static_cast<int>(std::llround(seconds / app::Application::STEP_SECONDS))));
}

// Reads the frame the step left on show, forces a full redraw of the same state and compares the
// two pixel by pixel.
void Driver::checkRedraw() {
    ++_redrawChecks;
    // Copied before the draw below, so that it still describes the step's own frame.
    const render::PartialFrame how = _app->lastFrame();
    const image::Bitmap shown = renderer().readPixels(nullptr);
    _app->invalidate();
    _app->draw();
    const image::Bitmap whole = renderer().readPixels(nullptr);
    if (shown.width != whole.width || shown.height != whole.height) {
        _redrawMismatches.push_back("step " + std::to_string(_app->steps()) + ": the frame changed size");
        return;
    }
    std::size_t differ = 0, first = 0;
    // Pixels are 4 bytes each. The counter rises only for a differing pixel, and `first` is set
    // when it was still 0.
    for (std::size_t i = 0; i + 3 < shown.pixels.size(); i += 4)
        if (std::memcmp(&shown.pixels[i], &whole.pixels[i], 4) != 0 && differ++ == 0) first = i / 4;
    if (differ == 0) return;
    const std::string what = !how.drawn  ? "skipped as still"
                             : how.whole ? "drawn whole"
                                         : "drawn in " + std::to_string(how.rectangles) + " rectangles";
    // The pixel index is turned into x,y: at width 100, index 250 is 50,2.
    _redrawMismatches.push_back("step " + std::to_string(_app->steps()) + " (" + what +
                                "): " + std::to_string(differ) + " pixels differ, the first at " +
                                std::to_string(first % static_cast<std::size_t>(shown.width)) + "," +
                                std::to_string(first / static_cast<std::size_t>(shown.width)));
}

std::vector<std::string> Driver::takeRedrawMismatches() {
    return std::exchange(_redrawMismatches, {});
}

// Tests the condition before the first step and again after the last: a limit of 3 steps means up
// to 4 tests. With maxSeconds 0 it tests once and steps not at all.
bool Driver::stepUntil(const std::function<bool()>& pred, double maxSeconds) {
    const auto limit = static_cast<int>(std::llround(maxSeconds / app::Application::STEP_SECONDS));
    for (int i = 0; i <= limit; ++i) {
        if (pred()) return true;
        if (i < limit) step();
    }
    return false;
}

void Driver::tap(double x, double y) {
    // Written as a negation so that NaN is refused too. The right and bottom edges are already off
    // the stage.
    if (!(x >= 0 && y >= 0 && x < stage().stageWidth() && y < stage().stageHeight()))
        throw DriverError("the point " + std::to_string(x) + "," + std::to_string(y) + " is off the stage");
    const int id = nextTouchId();
    _app->touch({.id = id, .x = x, .y = y, .phase = display::TouchPhase::Began});
    // The step gives the press a frame of its own before the release. None follows the release, so
    // the caller advances to see later effects.
    step();
    _app->touch({.id = id, .x = x, .y = y, .phase = display::TouchPhase::Ended});
}

// Returns what the point hit, which may be null or something other than the target. It is looked
// up before the tap, whose handlers may release it, so compare the pointer rather than use it.
DisplayObject* Driver::tap(std::string_view nameOrPath) {
    DisplayObject& target = get(nameOrPath);
    // Reachable: on the stage and not inside an invisible container (alpha 0 still takes touches).
    for (const DisplayObject* o = &target; o; o = o->parent())
        if (!o->visible()) throw DriverError("\"" + std::string(nameOrPath) + "\" is not visible");
    if (target.stage() != &stage())
        throw DriverError("\"" + std::string(nameOrPath) + "\" is not on the stage");
    const core::Point p = centreOf(target);
    DisplayObject* hit = stage().hitTest(stage().globalToLocal(p));
    tap(p.x, p.y);
    return hit;
}

void Driver::touch(std::string_view nameOrPath) {
    DisplayObject& target = get(nameOrPath);
    if (target.stage() != &stage())
        throw DriverError("\"" + std::string(nameOrPath) + "\" is not on the stage");
    const core::Point p = centreOf(target);
    DisplayObject* hit = stage().hitTest(stage().globalToLocal(p));
    bool inside = false;
    // Walks up from the hit object, so a touch on a child, such as the label of a button, counts
    // as landing on the target.
    for (const DisplayObject* o = hit; o && !inside; o = o->parent()) inside = o == &target;
    if (!inside)
        throw DriverError("a touch at the centre of \"" + std::string(nameOrPath) + "\" lands on " +
                          describe(hit));
    tap(p.x, p.y);
}

void Driver::drag(double x1, double y1, double x2, double y2, double seconds) {
    const int id = nextTouchId();
    // Even a drag of 0 seconds makes one move. From x 0 to 100 in 4 steps the moves go to 25, 50,
    // 75 and 100.
    const int n = std::max(1, static_cast<int>(std::llround(seconds / app::Application::STEP_SECONDS)));
    _app->touch({.id = id, .x = x1, .y = y1, .phase = display::TouchPhase::Began});
    for (int i = 1; i <= n; ++i) {
        step();
        const double r = static_cast<double>(i) / n;
        _app->touch({.id = id,
                     .x = x1 + (x2 - x1) * r,
                     .y = y1 + (y2 - y1) * r,
                     .phase = display::TouchPhase::Moved});
    }
    // One more step lets the last move have its frame before the release, so a drag takes n + 1
    // steps.
    step();
    _app->touch({.id = id, .x = x2, .y = y2, .phase = display::TouchPhase::Ended});
}

void Driver::key(int keyCode) {
    _app->keyDown(keyCode);
}

// Each part of a path is searched at any depth below the previous match: "menu/ok" finds the first
// "menu", then an "ok" somewhere inside it. There is no going back to a second "menu" if the first
// lacks it. An empty path gives null, not the stage.
DisplayObject* Driver::find(std::string_view nameOrPath) const {
    DisplayObject* at = _app->stagePtr().get();
    while (at && !nameOrPath.empty()) {
        const std::size_t slash = nameOrPath.find('/');
        at = findBelow(*at, nameOrPath.substr(0, slash));
        nameOrPath = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    }
    return at == _app->stagePtr().get() ? nullptr : at;
}

DisplayObject& Driver::get(std::string_view nameOrPath) const {
    DisplayObject* o = find(nameOrPath);
    if (!o) throw DriverError("no object \"" + std::string(nameOrPath) + "\"");
    return *o;
}

// Alpha multiplies up the parents, so one ancestor at 0 hides everything below it. Being covered
// by another object or outside the stage area is not considered.
bool Driver::isShown(const DisplayObject& object) const {
    if (object.stage() != _app->stagePtr().get()) return false;
    double alpha = 1;
    for (const DisplayObject* o = &object; o; o = o->parent()) {
        if (!o->visible()) return false;
        alpha *= o->alpha();
    }
    return alpha > 0;
}

// The centre of the bounding box in stage space: bounds 10,20 of size 100x40 give 60,40. For an
// irregular shape this point may miss the shape itself.
core::Point Driver::centreOf(const DisplayObject& object) const {
    const core::Rect b = object.getBounds(_app->stagePtr().get());
    return {b.x + b.width / 2, b.y + b.height / 2};
}

// Null starts at the stage. "x" and "y" are relative to the parent, while "bounds" is in stage
// space.
nlohmann::json Driver::dumpTree(const DisplayObject* from) const {
    const DisplayObject& o = from ? *from : *_app->stagePtr();
    const core::Rect b = o.getBounds(_app->stagePtr().get());
    nlohmann::json node = {{"name", o.name()},
                           {"type", typeName(o)},
                           {"x", o.x()},
                           {"y", o.y()},
                           {"alpha", o.alpha()},
                           {"visible", o.visible()},
                           {"touchable", o.touchable()},
                           {"bounds", {b.x, b.y, b.width, b.height}}};
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o)) {
        // Set even when there are no children, so an empty container can be told from a plain
        // object.
        node["children"] = nlohmann::json::array();
        for (const auto& child : c->children()) node["children"].push_back(dumpTree(child.get()));
    }
    return node;
}

std::vector<std::string> Driver::takeErrors() {
    return std::exchange(_errors, {});
}

core::ErrorHook Driver::errorCollector() {
    return [this](std::exception_ptr e, std::string_view where) {
        _errors.push_back(std::string(where) + ": " + core::describeError(e));
    };
}

}  // namespace eng::testing
