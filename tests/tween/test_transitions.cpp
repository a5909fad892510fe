/*
 * Checks easing curves, which map a share of the time to a share of the distance and are looked up
 * by name. Fixed points pin the shape of the built-in ones, and their ends are tested separately.
 * registerBezier() adds curves under new names that transition() then finds, so a curve has to be
 * registered before it is asked for.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/tween/tween.hpp"

using namespace eng::tween;

TEST(Transitions, ValuesAtFixedPoints) {
    struct Case {
        const char* name;
        double t, expected;
    };
    const Case cases[] = {
        {"linear", 0.25, 0.25},
        {"easeIn", 0.5, 0.125},
        {"easeOut", 0.5, 0.875},
        {"easeInOut", 0.25, 0.0625},
        {"easeInOut", 0.75, 0.9375},
        {"easeInBack", 0.5, -0.0876975},
        {"easeOutBack", 0.5, 1.0876975},
        {"easeInOutBack", 0.25, -0.04384875},
        {"easeInOutBack", 0.75, 1.04384875},
        {"easeInElastic", 0.9, -0.25},
        {"easeInElastic", 0.5, -0.015625},
        {"easeOutElastic", 0.1, 1.25},
        {"easeOutElastic", 0.3, 0.875},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(transition(c.name)(c.t), c.expected, 1e-9) << c.name << " " << c.t;
}

// A tween leaves from its start value and lands on its target only if the easing gives 0 at 0 and
// 1 at 1, even for curves that overshoot in between.
TEST(Transitions, EveryBuiltInRunsFromZeroToOne) {
    for (const char* name : {"linear", "easeIn", "easeOut", "easeInOut", "easeInBack", "easeOutBack",
                             "easeInOutBack", "easeInElastic", "easeOutElastic"}) {
        EXPECT_NEAR(transition(name)(0), 0, 1e-12) << name;
        EXPECT_NEAR(transition(name)(1), 1, 1e-12) << name;
    }
}

TEST(Transitions, BezierIsSolvedForX) {
    registerBezier("depthMove", 0.27, 0.4, 0.74, 0.95);
    registerBezier("cssEase", 0.25, 0.1, 0.25, 1);
    // Both control points lie on the diagonal, so y equals x all along and 0.37 must come back as
    // 0.37.
    registerBezier("straight", 0.3, 0.3, 0.7, 0.7);
    registerBezier("steepStart", 0, 1, 0, 1);
    struct Case {
        const char* name;
        double t, expected;
    };
    // Reference values from a 200-step bisection of the same curves.
    const Case cases[] = {
        {"depthMove", 0.5, 0.6272900365519785},
        {"depthMove", 0.2, 0.2751619850743094},
        {"cssEase", 0.5, 0.802403387584857},
        {"straight", 0.37, 0.37},
        {"depthMove", 0, 0},
        {"depthMove", 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(transition(c.name)(c.t), c.expected, 1e-6) << c.name << " " << c.t;
    // Flat slope at the start: Newton stalls there and bisection must still land.
    double prev = 0;
    // With both control x values at 0, x is u cubed for the curve parameter u, so its slope is 0
    // at the start. For t = 0.001, u is 0.1 and y is 1 - 0.9^3 = 0.271. x and y both grow with u,
    // so a later t may never give a smaller result.
    for (double t = 0.001; t < 1; t += 0.05) {
        double v = transition("steepStart")(t);
        EXPECT_GE(v, prev);
        prev = v;
    }
}

TEST(Transitions, UnknownNamesAndBadCurvesThrow) {
    EXPECT_FALSE(hasTransition("bouncy"));
    EXPECT_THROW(transition("bouncy"), std::invalid_argument);
    // Control x values outside 0 to 1 can make the curve turn back, so that one x has several y
    // values. The curve is refused before its name is stored.
    EXPECT_THROW(registerBezier("loop", -0.2, 0, 1.2, 1), std::invalid_argument);
    EXPECT_FALSE(hasTransition("loop"));
}
