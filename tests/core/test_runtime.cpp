/*
 * Drives the shared runtime by hand and checks its timers, timeouts, lifecycle events, clock and
 * random numbers. Time moves only when a test calls advance(), one frame of 1/60 s at a time, so
 * counts of ticks are exact and no test waits. The runtime outlives each test, which is why the
 * fixture resets it on both sides.
 */
#include <gtest/gtest.h>

#include "engine/core/core.hpp"

using namespace eng::core;

namespace {

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override { runtime().reset(); }
    void TearDown() override {
        runtime().reset();
        // The hook may capture locals of the test that set it, so it must not stay installed for
        // the next one.
        setErrorHook({});
    }
    // Runs whole frames until at least ms have passed, so 100 ms takes 6 frames. The small slack
    // absorbs rounding in the sum, which could otherwise end a hair below the target and cost one
    // frame more.
    static void advanceMs(double ms) {
        for (double t = 0; t < ms - 1e-9; t += Clock::FRAME_SECONDS * 1000)
            runtime().advance(Clock::FRAME_SECONDS);
    }
};

}  // namespace

TEST_F(RuntimeTest, TimerTicksAtItsDelayAndCompletes) {
    struct Case {
        double delayMs;
        int repeat;
        int frames;
        int ticks;
        bool completed;
    };
    // Splash (10 x 100 ms), a fast fade step (10 ms: two ticks in some frames), an endless timer.
    const Case cases[] = {{100, 10, 59, 9, false},
                          {100, 10, 60, 10, true},
                          {10, 40, 12, 20, false},
                          {10, 40, 24, 40, true},
                          {1000, 0, 301, 5, false}};
    // 59 frames are 983 ms, short of the tenth tick at 1000 ms, and frame 60 reaches it. With a 10
    // ms delay, 12 frames are 200 ms and give 20 ticks, so a frame has to catch up on every tick
    // that fell due in it. A repeat of 0 never completes: 301 frames are about 5017 ms and give 5
    // ticks.
    for (const Case& c : cases) {
        runtime().reset();
        auto timer = Timer::create(c.delayMs, c.repeat);
        int ticks = 0;
        bool completed = false;
        timer->onTick([&] { ++ticks; });
        timer->onComplete([&] { completed = true; });
        timer->start();
        for (int f = 0; f < c.frames; ++f) runtime().advance(Clock::FRAME_SECONDS);
        EXPECT_EQ(ticks, c.ticks) << c.delayMs << " ms x " << c.repeat << " after " << c.frames << " frames";
        EXPECT_EQ(completed, c.completed) << c.delayMs << " ms x " << c.repeat;
        EXPECT_EQ(timer->running(), !c.completed);
    }
}

TEST_F(RuntimeTest, TimersAndTimeoutsRunWhileInactive) {
    auto timer = Timer::create(100, 0);
    int ticks = 0, timeouts = 0;
    timer->onTick([&] { ++ticks; });
    timer->start();
    runtime().setTimeout(250, [&] { ++timeouts; });
    runtime().setActive(false);
    advanceMs(300);
    // Ticks fall at 100, 200 and 300 ms; the timeout goes off once at 250 ms and does not repeat.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(timeouts, 1);
}

TEST_F(RuntimeTest, TimeoutsFireInTimeOrderAndCanBeCleared) {
    std::vector<int> order;
    runtime().setTimeout(50, [&] { order.push_back(2); });
    runtime().setTimeout(10, [&] { order.push_back(1); });
    auto cleared = runtime().setTimeout(20, [&] { order.push_back(99); });
    // Shares its due time with the timeout that pushes 1, and equal times run in the order they
    // were set, so 11 follows 1.
    runtime().setTimeout(10, [&] {
        order.push_back(11);
        runtime().setTimeout(0, [&] { order.push_back(12); });  // due now: runs in this step
    });
    runtime().clearTimeout(cleared);
    advanceMs(100);
    EXPECT_EQ(order, (std::vector<int>{1, 11, 12, 2}));
}

TEST_F(RuntimeTest, StoppedTimerIsReleasedAndThrowingCallbackIsReported) {
    std::vector<std::string> reported;
    setErrorHook([&](std::exception_ptr e, std::string_view where) {
        reported.push_back(describeError(e) + "@" + std::string(where));
    });
    std::weak_ptr<Timer> weak;
    int ticks = 0;
    {
        auto timer = Timer::create(10, 3);
        weak = timer;
        timer->onTick([&] {
            // The count goes up before the throw, so the failed call still uses up one of the
            // three repeats.
            if (++ticks == 1) throw std::runtime_error("boom");
        });
        timer->start();
    }
    // The local pointer went out of scope with the block, so only the runtime can still own the
    // timer.
    EXPECT_FALSE(weak.expired()) << "a running timer is held by the runtime";
    advanceMs(100);
    EXPECT_EQ(ticks, 3) << "the loop goes on after a throw";
    EXPECT_EQ(reported, std::vector<std::string>{"boom@timer"});
    EXPECT_TRUE(weak.expired()) << "a finished timer is let go";
}

TEST_F(RuntimeTest, ActiveFlagSendsLifecycleEventsOnChangeOnly) {
    std::vector<std::string> events;
    runtime().addEventListener(Runtime::ACTIVATE, [&](Event& e) { events.push_back(e.type()); });
    runtime().addEventListener(Runtime::DEACTIVATE, [&](Event& e) { events.push_back(e.type()); });
    runtime().setActive(false);
    runtime().setActive(false);
    runtime().setActive(true);
    // The repeated setActive(false) adds nothing. The first one does, which shows that a reset
    // runtime starts out active.
    EXPECT_EQ(events, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST_F(RuntimeTest, ClockAndRandomAreDeterministic) {
    for (int i = 0; i < 60; ++i) runtime().advance(Clock::FRAME_SECONDS);
    EXPECT_EQ(runtime().clock().millis(), 1000);
    EXPECT_EQ(runtime().clock().frames(), 60u);

    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        const int v = a.nextInt(3, 7);
        EXPECT_EQ(v, b.nextInt(3, 7));
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 7);
        const double d = a.next();
        // The value is dropped, but the call keeps b in step with a; without it the next nextInt
        // pair would differ.
        b.next();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
    // Two fresh generators with one seed draw the same number, so any difference could come only
    // from the order of the bounds.
    EXPECT_EQ(Random(7).nextInt(5, 1), Random(7).nextInt(1, 5)) << "reversed bounds are swapped";
}
