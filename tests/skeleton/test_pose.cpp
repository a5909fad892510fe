// Key-frame sampling, the bone hierarchy, slot geometry and slot operations.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fixture.hpp"

using namespace eng::skeleton;
using eng::core::Point;
using eng::core::Rect;

namespace {
constexpr double DEG = std::numbers::pi / 180;

void expectRect(const Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}
}  // namespace

TEST(SkeletonEasing, ValuesAtFixedPoints) {
    auto tween = [](double amount) {
        Easing e;
        e.kind = Easing::Kind::Tween;
        e.amount = amount;
        return e;
    };
    Easing curve;
    curve.kind = Easing::Kind::Curve;
    curve.curve = {{0, 0}, {1, 1}};  // a straight line
    Easing sCurve;
    sCurve.kind = Easing::Kind::Curve;
    sCurve.curve = {{0.5, 0}, {0.5, 1}};
    Easing twoSegments;  // (0,0) -> (0.5,0.2) -> (1,1), straight pieces
    twoSegments.kind = Easing::Kind::Curve;
    twoSegments.curve = {{0.25, 0.1}, {0.25, 0.1}, {0.5, 0.2}, {0.75, 0.6}, {0.75, 0.6}};

    struct Case {
        const char* name;
        Easing easing;
        double p, expected;
    };
    const Case cases[] = {
        {"step holds", Easing{}, 0.7, 0},
        {"linear", tween(0), 0.3, 0.3},
        {"full ease out", tween(1), 0.5, 0.75},
        {"half ease out", tween(0.5), 0.5, 0.625},
        {"full ease in", tween(-1), 0.5, 0.25},
        {"ease in and out", tween(2), 0.25, 0.5 * (1 - std::cos(0.25 * std::numbers::pi))},
        {"straight curve", curve, 0.4, 0.4},
        {"s curve middle", sCurve, 0.5, 0.5},
        {"s curve early", sCurve, 0.296875, 0.15625},  // the point at t = 0.25
        {"first segment", twoSegments, 0.25, 0.1},
        {"second segment", twoSegments, 0.75, 0.6},
        {"curve ends", twoSegments, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.easing.apply(c.p), c.expected, 1e-6);
    }
}

TEST(SkeletonPose, HierarchyPlacesTheParts) {
    auto arm = fixture::figure();
    ASSERT_NE(arm, nullptr);
    // body at (0, -50); arm 20 to its right; the arm image is moved 5 further by its display transform.
    expectRect(arm->bounds(), -10, -70, 40, 40);
    auto& armSlot = *arm->slot("arm");
    EXPECT_NEAR(armSlot.corners()[0].x, 20, 1e-9);
    EXPECT_NEAR(armSlot.corners()[3].y, -45, 1e-9);

    // Turning the body turns what hangs on it: "spin" has body at -5 degrees a quarter of the way in.
    arm->play("spin", 1);
    arm->advanceTime(0.25);
    const auto& w = arm->bone("arm")->world;
    EXPECT_NEAR(w.tx, 20 * std::cos(-5 * DEG), 1e-9);
    EXPECT_NEAR(w.ty, -50 + 20 * std::sin(-5 * DEG), 1e-9);
    EXPECT_NEAR(std::atan2(w.b, w.a), -5 * DEG, 1e-9);
}

TEST(SkeletonPose, TimelinesOfEachKind) {
    auto arm = fixture::figure();
    ASSERT_NE(arm, nullptr);
    arm->play("walk", 0);
    struct Sample {
        double at;  // seconds into "walk"
        double armX;
        int hat;
        double bodyAlpha;
    };
    // translate 0 -> 10 over frames 0-5 then held; the hat swaps display at frame 5; body alpha 1 -> 0.
    const Sample samples[] = {{0.0, 20, 0, 1}, {0.25, 25, 0, 0.75}, {0.5, 30, 1, 0.5}, {0.9, 30, 1, 0.1}};
    double now = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        arm->advanceTime(s.at - now);
        now = s.at;
        EXPECT_NEAR(arm->bone("arm")->world.tx, s.armX, 1e-9);
        EXPECT_EQ(arm->slot("hat")->displayIndex(), s.hat);
        EXPECT_NEAR(arm->slot("body")->color().alpha, s.bodyAlpha, 1e-9);
    }
    // The second hat is 6 tall: the slot's geometry follows the display on show.
    EXPECT_NEAR(arm->slot("hat")->corners()[2].y - arm->slot("hat")->corners()[0].y, 6, 1e-9);
}

TEST(SkeletonPose, RotationTweensTheShortWay) {
    auto arm = fixture::figure();
    arm->play("spin", 1);
    arm->advanceTime(0.25);  // 350 -> 10 through 0, a quarter of the way: 355
    const auto& w = arm->bone("body")->world;
    EXPECT_NEAR(std::atan2(w.b, w.a), -5 * DEG, 1e-9);
    arm->advanceTime(0.25);
    EXPECT_NEAR(std::atan2(arm->bone("body")->world.b, arm->bone("body")->world.a), 0, 1e-9);
}

TEST(SkeletonPose, SteppedKeysHoldUntilTheNext) {
    auto arm = fixture::figure();
    arm->play("stand", 1);
    arm->advanceTime(0.35);  // frame 3.5 of the first 4-frame key
    EXPECT_NEAR(arm->bone("body")->pose.x, 7, 1e-12);
    arm->advanceTime(0.1);
    EXPECT_NEAR(arm->bone("body")->pose.x, 9, 1e-12);
}

TEST(SkeletonSlots, ShowHideImageAndTint) {
    auto arm = fixture::figure();
    ASSERT_NE(arm, nullptr);
    Slot& hat = *arm->slot("hat");
    EXPECT_EQ(arm->slot("nope"), nullptr);
    EXPECT_TRUE(hat.isImage());
    EXPECT_EQ(arm->slotAt({0, -50}), &hat);  // the hat sits on top of the body
    hat.hide();
    EXPECT_FALSE(hat.drawn());
    EXPECT_EQ(arm->slotAt({0, -50}), arm->slot("body"));
    EXPECT_EQ(arm->slotAt({100, 100}), nullptr);

    // A hidden arm no longer counts in the bounds; a hidden slot keeps its animated state.
    arm->slot("arm")->hide();
    expectRect(arm->bounds(), -10, -70, 20, 40);
    arm->slot("arm")->show();
    hat.show();

    // Hiding is the game's: the animation's display changes leave it alone.
    hat.hide();
    arm->play("walk", 0);
    arm->advanceTime(0.6);
    EXPECT_EQ(hat.displayIndex(), 1);
    EXPECT_FALSE(hat.visible());

    hat.setTint(0x123456);
    hat.setTint(0xFF8000);  // replaces, does not stack
    EXPECT_EQ(hat.tint(), 0xFF8000u);
}

TEST(SkeletonSlots, NonImageDisplaysAreNotImages) {
    auto json = fixture::skeletonJson();
    json["armature"][0]["slot"][2]["displayIndex"] = 2;  // the mesh
    auto arm = buildArmature(parseSkeleton(json), parseAtlas(fixture::atlasJson(), fixture::page()), "");
    ASSERT_NE(arm, nullptr);
    EXPECT_FALSE(arm->slot("hat")->isImage());
    EXPECT_FALSE(arm->slot("hat")->drawn());
    json["armature"][0]["slot"][2]["displayIndex"] = -1;
    arm = buildArmature(parseSkeleton(json), parseAtlas(fixture::atlasJson(), fixture::page()), "");
    EXPECT_FALSE(arm->slot("hat")->isImage());
    EXPECT_EQ(arm->slotAt({0, -50}), arm->slot("body"));
}
