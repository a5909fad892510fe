/*
 * Stores filled shapes as point lists with triangle indices and draws them as untextured meshes.
 * The draw calls end in addShape(), which triangulates once and copies the current fill, so a
 * later beginFill() leaves earlier shapes alone. Rendering uses the triangles, while hit tests and
 * bounds work on the outline points.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/display/display_internal.hpp"

namespace eng::display {

namespace {
// Twice the signed area of triangle o, a, b: the sign tells on which side of the line from o to a
// the point b lies, and 0 means all three are in line.
double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool inTriangle(Point p, Point a, Point b, Point c) {
    const double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    // Inside means the three signs do not conflict. A zero fits either side, so points on an edge
    // count as inside and the test works for both windings.
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}
}  // namespace

std::vector<std::uint16_t> triangulate(std::span<const Point> points) {
    std::vector<std::uint16_t> out;
    // Indices are 16 bits wide, so points past the first 65535 are left out.
    const size_t n = std::min<size_t>(points.size(), 65535);
    if (n < 3) return out;
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        // The shoelace sum, twice the signed area; its sign gives the winding.
        area += a.x * b.y - b.x * a.y;
    }
    // Work in one winding so "convex" has one sign.
    std::vector<std::uint16_t> idx(n);
    // A negative area reverses the order, so a convex corner has a positive cross product below.
    // The stored values still index the caller's points.
    for (size_t i = 0; i < n; ++i) idx[i] = static_cast<std::uint16_t>(area >= 0 ? i : n - 1 - i);
    size_t guard = 0;
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            const size_t ip = (i + idx.size() - 1) % idx.size(), in = (i + 1) % idx.size();
            const Point a = points[idx[ip]], b = points[idx[i]], c = points[idx[in]];
            if (cross(a, b, c) <= 0) continue;  // reflex or flat
            bool ear = true;
            // A corner can be cut off only if no other remaining vertex lies in its triangle;
            // otherwise the triangle would cover ground outside the polygon.
            for (size_t k = 0; k < idx.size() && ear; ++k) {
                if (k == ip || k == i || k == in) continue;
                if (inTriangle(points[idx[k]], a, b, c)) ear = false;
            }
            if (!ear) continue;
            out.insert(out.end(), {idx[ip], idx[i], idx[in]});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple: give up on what is left rather than loop
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

bool polygonContains(std::span<const Point> pts, Point p) {
    bool inside = false;
    // Pairs each point with the one before it, starting with the last. With no points the loop
    // body never runs.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        // Only edges that cross the height of p count, which rules out horizontal ones and so a
        // division by zero. Each crossing to the right of p flips the result.
        if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
            p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
            inside = !inside;
    }
    return inside;
}

void Canvas::beginFill(std::uint32_t rgb, double alpha) {
    _fillColor = rgb;
    _fillAlpha = std::clamp(alpha, 0.0, 1.0);
}

void Canvas::endFill() {
    beginFill();
}

void Canvas::addShape(std::vector<Point> points) {
    // Fewer than three points enclose no area, so nothing is stored.
    if (points.size() < 3) return;
    Shape s{std::move(points), {}, _fillColor, _fillAlpha};
    s.indices = triangulate(s.points);
    _shapes.push_back(std::move(s));
}

// The side count grows with the radii: a circle of radius 50 gets 79 sides, while one of radius 5
// would get 8 and is raised to the minimum of 12.
void Canvas::drawEllipse(double x, double y, double width, double height) {
    const double rx = width / 2, ry = height / 2, cx = x + rx, cy = y + ry;
    // Enough sides that the edge looks round at design scale.
    const int sides = std::clamp(static_cast<int>(std::ceil(std::numbers::pi * (rx + ry) / 4)), 12, 128);
    std::vector<Point> pts;
    pts.reserve(sides);
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * std::numbers::pi * i / sides;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    addShape(std::move(pts));
}

void Canvas::drawCircle(double cx, double cy, double radius) {
    drawEllipse(cx - radius, cy - radius, 2 * radius, 2 * radius);
}

void Canvas::drawRectangle(double x, double y, double width, double height) {
    addShape({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}});
}

void Canvas::drawPolygon(std::span<const Point> points) {
    addShape({points.begin(), points.end()});
}

void Canvas::clear() {
    _shapes.clear();
}

void Canvas::render(RenderContext& ctx) const {
    std::vector<MeshVertex> v;
    for (const Shape& s : _shapes) {
        v.clear();
        for (const Point& p : s.points) v.push_back({p.x, p.y, 0, 0, s.color, s.alpha});
        ctx.drawMesh(v, s.indices);
    }
}

// Fill alpha plays no part, so a shape filled with alpha 0 still counts as covering the point.
bool Canvas::containsPoint(Point localPoint) const {
    return std::any_of(_shapes.begin(), _shapes.end(),
                       [&](const Shape& s) { return polygonContains(s.points, localPoint); });
}

Rect Canvas::localBounds() const {
    detail::BoundsAccumulator acc;
    for (const Shape& s : _shapes)
        for (const Point& p : s.points) acc.add(p);
    return acc.any ? acc.rect() : Rect{};
}

}  // namespace eng::display
