/*
 * Small value types for 2D geometry, plus a parser for screen sizes. Matrix maps points and
 * rectangles, and its results are new values, so nothing here changes its operands.
 */
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace eng::core {

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    // The right and bottom edges are outside: with x = 0 and width = 10, 0 is inside and 10 is
    // not. Rectangles that share an edge therefore do not both claim a point on it.
    bool contains(double px, double py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    Rect united(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point transform(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point transform(Point p) const { return transform(p.x, p.y); }
    // this then m (m applied after this).
    Matrix then(const Matrix& m) const {
        // Scaling by 2 and then moving by 3 gives a = 2 and tx = 3, so x = 5 maps to 13; the
        // opposite order would give 16.
        return {a * m.a + b * m.c, a * m.b + b * m.d,          c * m.a + d * m.c,
                c * m.b + d * m.d, tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
    }
    double determinant() const { return a * d - b * c; }
    Matrix inverted() const {
        double det = determinant();
        // A matrix that flattens the plane has no inverse; this result avoids the division and
        // sends every point to (-tx, -ty).
        if (det == 0) return {0, 0, 0, 0, -tx, -ty};
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    // The bounds of r after this transform.
    Rect transformRect(const Rect& r) const {
        // All four corners are needed, since a rotation can make any of them the extreme. A
        // quarter turn with b = 1, c = -1 takes a 4 by 2 rectangle at the origin to x = -2, y = 0,
        // width 2, height 4.
        Point p[4] = {transform(r.x, r.y), transform(r.right(), r.y), transform(r.x, r.bottom()),
                      transform(r.right(), r.bottom())};
        double l = p[0].x, t = p[0].y, rr = l, bb = t;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

// "WxH" with two positive whole numbers, as the command lines take a screen size.
inline bool parseSize(std::string_view s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string_view::npos) return false;
    auto a = std::from_chars(s.data(), s.data() + x, w);
    auto b = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
    // Both numbers must use up their whole part, so 640x480x fails. w and h may already have been
    // overwritten when the result is false.
    return a.ec == std::errc{} && b.ec == std::errc{} && a.ptr == s.data() + x &&
           b.ptr == s.data() + s.size() && w > 0 && h > 0;
}

}  // namespace eng::core
