/*
 * Follows single tweens from creation to release: delay, start, passes, completion, hand-over to a
 * next tween and errors. Most are made through the shared juggler and stepped with frames(), then
 * compared with values worked out from the frame count; the interpolation cases advance a Tween
 * directly. Props supplies the property kinds, which select plain, per-channel or angular
 * interpolation. Start values are read when a tween starts, not when it is made, and several tests
 * rest on that.
 */
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "fixture.hpp"

using namespace eng;
using namespace eng::tween;
using tween_test::Props;
using tween_test::TweenTest;

namespace {

struct Trace {
    // -1 means the callback has not fired, which is also what the endless case expects of
    // completeFrame.
    int startFrame = -1, completeFrame = -1, repeats = 0, updates = 0;
};

// The callbacks hold trace by reference, so it has to live for as long as the tween can still be
// advanced.
TweenParams traced(TweenParams p, Trace& trace) {
    p.onStart = [&trace] { trace.startFrame = static_cast<int>(core::runtime().clock().frames()); };
    p.onRepeat = [&trace] { ++trace.repeats; };
    p.onUpdate = [&trace] { ++trace.updates; };
    p.onComplete = [&trace] { trace.completeFrame = static_cast<int>(core::runtime().clock().frames()); };
    return p;
}

}  // namespace

TEST_F(TweenTest, RepeatReverseAndDelayOnTheVirtualClock) {
    struct Sample {
        int frame;
        double x;
    };
    struct Case {
        const char* what;
        double seconds, delay;
        // The total number of passes, not the extra ones: 1 plays once and 0 goes on without end.
        int repeat;
        bool reverse;
        std::vector<Sample> samples;
        int startFrame, completeFrame, repeats;
    };
    // 1 s = 60 frames; x goes 0 -> 100 linearly.
    const Case cases[] = {
        {"plain", 1, 0, 1, false, {{30, 50}, {59, 100 * 59 / 60.0}, {60, 100}, {90, 100}}, 1, 60, 0},
        {"delayed", 1, 0.5, 1, false, {{30, 0}, {45, 25}, {90, 100}}, 31, 90, 0},
        {"there and back", 1, 0, 2, true, {{60, 100}, {90, 50}, {120, 0}, {150, 0}}, 1, 120, 1},
        {"three passes", 0.5, 0, 3, false, {{30, 100}, {45, 50}, {90, 100}, {120, 100}}, 1, 90, 2},
        {"for ever", 1, 0, 0, true, {{570, 50}, {600, 0}, {630, 50}}, 1, -1, 10},
        {"delay then reverse",
         0.5,
         1,
         2,
         true,
         {{60, 0}, {75, 50}, {90, 100}, {105, 50}, {120, 0}},
         61,
         120,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::runtime().reset();
        // The endless tween of an earlier case is still scheduled and refers to a Trace that no
        // longer exists, so it has to go before the next frame runs.
        juggler().purge();
        auto target = std::make_shared<Props>();
        Trace trace;
        auto t = juggler().tween(
            target, c.seconds, {{"x", 100}},
            traced({.delay = c.delay, .repeatCount = c.repeat, .repeatReverse = c.reverse}, trace));
        int frame = 0;
        for (const Sample& s : c.samples) {
            // Samples hold absolute frame numbers in rising order, so only the difference is
            // stepped. On the last frame of a pass x shows the end value: "three passes" reads 100
            // at frame 30 and 50 at frame 45.
            frames(s.frame - frame);
            frame = s.frame;
            EXPECT_NEAR((*target)["x"], s.x, 1e-9) << "frame " << s.frame;
        }
        // onStart fires in the first step beyond the delay: 0.5 s is 30 steps, so the start is
        // frame 31.
        EXPECT_EQ(trace.startFrame, c.startFrame);
        EXPECT_EQ(trace.completeFrame, c.completeFrame);
        // Repeats count the changes between passes, so three passes give 2. The endless case
        // crosses ten of them by frame 630, at 60, 120 and so on up to 600.
        EXPECT_EQ(trace.repeats, c.repeats);
        EXPECT_EQ(juggler().contains(t.get()), c.completeFrame < 0);
    }
}

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayIsOver) {
    auto target = std::make_shared<Props>();
    juggler().tween(target, 1, {{"x", 100}, {"alpha", 0}}, {.delay = 1});
    frames(30);
    // Moved by someone else during the delay: the tween starts from there.
    target->values["x"] = 50;
    target->values["alpha"] = 0.5;
    frames(60);
    // Frame 90 is 30 steps past the delay, half of the run: from 50 to 100 gives 75, from 0.5 to 0
    // gives 0.25.
    EXPECT_NEAR((*target)["x"], 75, 1e-9);
    EXPECT_NEAR((*target)["alpha"], 0.25, 1e-9);
}

TEST_F(TweenTest, ColourChannelsAndTheShortWayRound) {
    constexpr double pi = std::numbers::pi;
    struct Case {
        const char* property;
        const char* ease;
        // ratio is the share of time before easing. For 0x102030 to 0x302010 at 0.25 the channels
        // go 10 to 18, 20 stays, and 30 to 28, all in hex. easeOutBack at 0.5 is about 1.088,
        // which would take a channel to 277, so it is held at 255.
        double from, to, ratio, expected;
    };
    const Case cases[] = {
        // Per channel: red falls, blue rises; a plain lerp of the packed number would give 0x7F807F.
        {"color", "linear", 0xFF0000, 0x0000FF, 0.5, 0x800080},
        {"color", "linear", 0x102030, 0x302010, 0.25, 0x182028},
        {"color", "linear", 0x00FF00, 0xFF00FF, 1, 0xFF00FF},
        // Overshooting easings stay inside each channel.
        {"color", "easeOutBack", 0x000000, 0xFFFFFF, 0.5, 0xFFFFFF},
        {"color", "easeInBack", 0x808080, 0xFFFFFF, 0.25, 0x787878},
        // 170 degrees to -170 degrees passes through 180, not through 0.
        {"rotation", "linear", 170 * pi / 180, -170 * pi / 180, 0.5, pi},
        {"rotation", "linear", 0.1, 2 * pi - 0.1, 0.5, 0},
        {"rotation", "linear", 0, pi / 2, 0.5, pi / 4},
        {"x", "linear", 10, -10, 0.75, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + c.ease + " " + std::to_string(c.ratio));
        auto target = std::make_shared<Props>();
        target->values[c.property] = c.from;
        // With a length of 1 s and no delay, the seconds passed to advanceTime() are the ratio
        // itself. The angle from 0.1 to 2 pi - 0.1 then turns back by 0.2 instead of going nearly
        // all the way round, and is at 0 halfway.
        Tween t(target, 1, {.transition = c.ease});
        t.animate(c.property, c.to);
        t.advanceTime(c.ratio);
        EXPECT_NEAR((*target)[c.property], c.expected, 1e-9);
    }
}

TEST_F(TweenTest, ZeroLengthCompletesOnTheNextAdvance) {
    auto target = std::make_shared<Props>();
    int completed = 0;
    juggler().tween(target, 0, {{"x", 40}}, {.onComplete = [&] { ++completed; }});
    // Creating the tween writes nothing, even with no length to wait for. The value and onComplete
    // both arrive with the first step.
    EXPECT_EQ((*target)["x"], 0);
    frames(1);
    EXPECT_EQ((*target)["x"], 40);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(juggler().size(), 0u);
    frames(3);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, NextTweenStartsAfterItsPredecessorFromWhereItEnded) {
    auto target = std::make_shared<Props>();
    auto second = std::make_shared<Tween>(target, 1, TweenParams{});
    // x is 0 at this point as well, so a start value read now would leave nothing to animate. The
    // tween must pick up the 100 that its predecessor leaves.
    second->animate("x", 0);
    juggler().tween(target, 1, {{"x", 100}}, {.nextTween = second});
    EXPECT_FALSE(juggler().contains(second.get()));
    frames(60);
    EXPECT_EQ((*target)["x"], 100);
    EXPECT_TRUE(juggler().contains(second.get()));
    frames(30);
    // The second tween joins the juggler in step 60 and gets its first time in step 61, so 30
    // steps bring it halfway from 100 to 0.
    EXPECT_NEAR((*target)["x"], 50, 1e-9);
}

TEST_F(TweenTest, TargetIsHeldWhileRunningAndReleasedAtTheEnd) {
    auto running = std::make_shared<Props>();
    auto purged = std::make_shared<Props>();
    std::weak_ptr<Props> runningRef = running, purgedRef = purged;
    auto keptHandle = juggler().tween(running, 1, {{"x", 1}});
    // This handle stays alive to the end of the test. The purge therefore has to make the tween
    // give up its target, since merely dropping the tween from the juggler would not free it.
    auto purgedHandle = juggler().tween(purged, 5, {{"x", 1}});
    running.reset();
    purged.reset();
    frames(30);
    EXPECT_FALSE(runningRef.expired());
    frames(30);
    // Completed: the handle still exists, the target is gone.
    EXPECT_TRUE(runningRef.expired());
    EXPECT_EQ(keptHandle->target(), nullptr);
    EXPECT_FALSE(purgedRef.expired());
    juggler().purge();
    EXPECT_TRUE(purgedRef.expired());
}

TEST_F(TweenTest, ThrowingCallbacksAreReportedAndTheTweenGoesOn) {
    std::vector<std::string> reports;
    core::setErrorHook([&](std::exception_ptr e, std::string_view where) {
        reports.push_back(std::string(where) + ": " + core::describeError(e));
    });
    auto target = std::make_shared<Props>();
    bool completed = false;
    juggler().tween(target, 0.05, {{"x", 3}},
                    {.onStart = [] { throw std::runtime_error("start"); },
                     .onComplete =
                         [&] {
                             // Set before the throw, so the flag proves that onComplete ran
                             // although it failed.
                             completed = true;
                             throw std::runtime_error("done");
                         }});
    // 0.05 s is three steps. onStart throws in the first one, yet x still reaches 3 and onComplete
    // is called in the third.
    frames(3);
    EXPECT_TRUE(completed);
    EXPECT_NEAR((*target)["x"], 3, 1e-9);
    EXPECT_EQ(reports, (std::vector<std::string>{"tween: start", "tween: done"}));
}

TEST_F(TweenTest, BadPropertiesAndTransitionsAreRefused) {
    auto target = std::make_shared<Props>();
    // Props has no "width", so its lookup returns false and the tween is refused when it is made
    // instead of failing later in a frame.
    EXPECT_THROW(juggler().tween(target, 1, {{"width", 3}}), std::invalid_argument);
    EXPECT_THROW(juggler().tween(target, 1, {{"x", 3}}, {.transition = "wobble"}), std::invalid_argument);
    EXPECT_THROW(Tween(nullptr, 1), std::invalid_argument);
    // Each refusal comes before anything is scheduled, so no half-built tween stays on the
    // juggler.
    EXPECT_EQ(juggler().size(), 0u);
}

TEST_F(TweenTest, SetDelayBeforeTheStartMovesIt) {
    auto target = std::make_shared<Props>();
    bool started = false;
    auto t = juggler().tween(target, 1, {{"x", 100}}, {.delay = 1, .onStart = [&] { started = true; }});
    frames(30);
    // Now as if it had started 0.25 s after it was made: 0.25 s in already.
    t->setDelay(0.25);
    frames(15);
    EXPECT_TRUE(started);
    // 45 steps are 0.75 s since creation; less the new delay of 0.25 s that is 0.5 s of running,
    // so x is 50. With the old delay of 1 s the tween would still be waiting.
    EXPECT_NEAR((*target)["x"], 50, 1e-9);
}
