/*
 * Keeps a map from names to easing functions, filled with the built-in curves on first use, and
 * adds cubic Bézier curves to the same map. Lookups hand out a reference to the map's own element,
 * which later insertions leave valid, so a caller can keep its address; registering a name again
 * replaces the function inside that element. A Bézier easing solves for the curve parameter at
 * each call, then evaluates y there.
 */
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

#include "engine/tween/tween.hpp"

namespace eng::tween {
namespace {

constexpr double BACK_OVERSHOOT = 1.70158;
constexpr double ELASTIC_PERIOD = 0.3;

double easeIn(double t) {
    return t * t * t;
}
double easeOut(double t) {
    double inv = t - 1;
    return inv * inv * inv + 1;
}
// Negative until t reaches about 0.63, where the bracket changes sign: t = 0.5 gives 0.25 * -0.35,
// about -0.088.
double easeInBack(double t) {
    return t * t * ((BACK_OVERSHOOT + 1) * t - BACK_OVERSHOOT);
}
double easeOutBack(double t) {
    double inv = t - 1;
    return inv * inv * ((BACK_OVERSHOOT + 1) * inv + BACK_OVERSHOOT) + 1;
}
double easeInElastic(double t) {
    // The formula misses 0 at the start, where it would give about -0.0005, so the endpoints are
    // returned as they are.
    if (t == 0 || t == 1) return t;
    double s = ELASTIC_PERIOD / 4, inv = t - 1;
    return -std::pow(2.0, 10 * inv) * std::sin((inv - s) * 2 * std::numbers::pi / ELASTIC_PERIOD);
}
double easeOutElastic(double t) {
    if (t == 0 || t == 1) return t;
    double s = ELASTIC_PERIOD / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * std::numbers::pi / ELASTIC_PERIOD) + 1;
}
// The first half eased in, the second eased out.
Transition combined(double (*in)(double), double (*out)(double)) {
    return [in, out](double t) { return t < 0.5 ? 0.5 * in(t * 2) : 0.5 * out((t - 0.5) * 2) + 0.5; };
}

std::map<std::string, Transition, std::less<>>& registry() {
    static std::map<std::string, Transition, std::less<>> r{
        {"linear", [](double t) { return t; }},
        {"easeIn", easeIn},
        {"easeOut", easeOut},
        {"easeInOut", combined(easeIn, easeOut)},
        {"easeInBack", easeInBack},
        {"easeOutBack", easeOutBack},
        {"easeInOutBack", combined(easeInBack, easeOutBack)},
        {"easeInElastic", easeInElastic},
        {"easeOutElastic", easeOutElastic},
    };
    return r;
}

// One coordinate of a cubic Bézier from 0 to 1 with control values p1, p2.
double bezier(double p1, double p2, double u) {
    double v = 1 - u;
    return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
}
double bezierSlope(double p1, double p2, double u) {
    double v = 1 - u;
    return 3 * v * v * p1 + 6 * v * u * (p2 - p1) + 3 * u * u * (1 - p2);
}

// The curve parameter whose x is the given one: Newton steps, bisection where they stall.
double solveBezierX(double x1, double x2, double x) {
    constexpr double EPSILON = 1e-7;
    double u = x;
    for (int i = 0; i < 8; ++i) {
        double err = bezier(x1, x2, u) - x;
        if (std::abs(err) < EPSILON) return u;
        double slope = bezierSlope(x1, x2, u);
        // On a nearly flat stretch the division below would throw u far away, so bisection takes
        // over.
        if (std::abs(slope) < 1e-6) break;
        u -= err / slope;
        if (u < 0 || u > 1) break;
    }
    // Bisection relies on x growing with u, which holds while x1 and x2 lie in 0..1; the solution
    // then stays between lo and hi.
    double lo = 0, hi = 1;
    u = x;
    for (int i = 0; i < 64; ++i) {
        double err = bezier(x1, x2, u) - x;
        if (std::abs(err) < EPSILON) break;
        (err < 0 ? lo : hi) = u;
        u = (lo + hi) / 2;
    }
    return u;
}

}  // namespace

const Transition& transition(std::string_view name) {
    auto& r = registry();
    auto it = r.find(name);
    if (it == r.end()) throw std::invalid_argument("unknown transition: " + std::string(name));
    return it->second;
}

bool hasTransition(std::string_view name) {
    return registry().contains(name);
}

void registerTransition(std::string name, Transition fn) {
    registry()[std::move(name)] = std::move(fn);
}

void registerBezier(std::string name, double x1, double y1, double x2, double y2) {
    // Written as a negated test so that a NaN, which fails these comparisons, is rejected too.
    if (!(x1 >= 0 && x1 <= 1 && x2 >= 0 && x2 <= 1))
        throw std::invalid_argument("bezier transition " + name + ": x1 and x2 must lie in 0..1");
    registerTransition(std::move(name), [x1, y1, x2, y2](double t) {
        if (t <= 0 || t >= 1) return t;
        return bezier(y1, y2, solveBezierX(x1, x2, t));
    });
}

}  // namespace eng::tween
