// Helpers shared by the display module's sources; not part of the public header.
#pragma once

#include <cmath>
#include <numbers>
#include <optional>

#include "engine/display/display.hpp"

namespace eng::display::detail {

inline double normalizeAngle(double a) {
    a = std::remainder(a, 2 * std::numbers::pi);
    if (a <= -std::numbers::pi) a += 2 * std::numbers::pi;
    return a;
}

// A point of the parent's space in child's space; none when the child is collapsed (scale 0): it covers
// nothing, and its degenerate inverse would map every point onto one spot.
inline std::optional<Point> parentToLocal(const DisplayObject& child, Point p) {
    const Matrix& m = child.transformationMatrix();
    if (std::abs(m.determinant()) < 1e-12) return std::nullopt;
    return m.inverted().transform(p);
}

// A colour property's value as a tween sets it: rounded and kept within 0x000000..0xFFFFFF.
inline std::uint32_t toColor(double v) {
    if (!(v > 0)) return 0;
    if (v >= 16777215.0) return 0xFFFFFF;
    return static_cast<std::uint32_t>(std::llround(v));
}

// While a TouchEvent's bubbling chain is being built, the chain stops below stopAt (an object that already
// heard this batch through another touch). Cleared as soon as the chain ends.
struct BubbleCutoff {
    bool active = false;
    const DisplayObject* stopAt = nullptr;
};
BubbleCutoff& bubbleCutoff();

// Bounds of several rectangles, zero-sized ones included (a line or a point still has a place).
struct BoundsAccumulator {
    bool any = false;
    double l = 0, t = 0, r = 0, b = 0;
    void add(const Rect& rc) {
        if (!any) {
            l = rc.x, t = rc.y, r = rc.right(), b = rc.bottom();
            any = true;
            return;
        }
        l = std::min(l, rc.x), t = std::min(t, rc.y), r = std::max(r, rc.right()),
        b = std::max(b, rc.bottom());
    }
    void add(Point p) { add(Rect{p.x, p.y, 0, 0}); }
    Rect rect() const { return {l, t, r - l, b - t}; }
};

}  // namespace eng::display::detail
