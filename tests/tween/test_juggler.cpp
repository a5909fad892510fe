/*
 * Drives the juggler through whole frames and checks what it advances, in which order and for how
 * long it keeps it. Most tests schedule jobs on the shared juggler, step it with frames() and
 * compare values against frame counts at 60 steps a second. The harder ones change the juggler
 * while it is at work: purging or adding from inside a callback, throwing from a job, or calling
 * back from a destructor. Handles kept by a test keep a job alive after the juggler has let it go.
 */
#include <string>
#include <vector>

#include "fixture.hpp"

using namespace eng;
using namespace eng::tween;
using tween_test::Props;
using tween_test::TweenTest;

namespace {

// Stands in for a frame clip: counts the time it was given.
struct Clock : core::Animatable {
    double seconds = 0;
    int calls = 0;
    void advanceTime(double s) override {
        seconds += s;
        ++calls;
    }
};

}  // namespace

TEST_F(TweenTest, DelayedAndRepeatedCallsFireOnTheirFrames) {
    std::vector<std::pair<std::string, int>> log;
    // The frame number is read when the call fires, not when note() runs. Since frames() moves the
    // clock first, the earliest possible entry is frame 1, which is where the zero delay lands.
    auto note = [&](const char* what) {
        return [&log, what] { log.emplace_back(what, static_cast<int>(core::runtime().clock().frames())); };
    };
    juggler().delayedCall(1, note("once"));
    juggler().delayedCall(0, note("now"));
    juggler().repeatCall(note("tick"), 0.5, 3);
    // With no count given the call repeats without end: every 2 s is frames 120 and 240, and it is
    // the one job still scheduled at the end.
    auto endless = juggler().repeatCall(note("ever"), 2);
    frames(240);
    // Calls due in the same step keep the order they were added: at frame 60 "once" comes before
    // the second "tick". The three ticks, 0.5 s apart, fall on frames 30, 60 and 90.
    EXPECT_EQ(log, (std::vector<std::pair<std::string, int>>{{"now", 1},
                                                             {"tick", 30},
                                                             {"once", 60},
                                                             {"tick", 60},
                                                             {"tick", 90},
                                                             {"ever", 120},
                                                             {"ever", 240}}));
    EXPECT_EQ(juggler().size(), 1u);
    EXPECT_TRUE(juggler().contains(endless.get()));
}

TEST_F(TweenTest, ObjectsAdvanceInTheOrderTheyWereAdded) {
    std::string order;
    juggler().delayedCall(0.1, [&] { order += "a"; });
    auto b = juggler().delayedCall(0.1, [&] { order += "b"; });
    juggler().delayedCall(0.1, [&] {
        order += "c";
        // Added during an advance: waits for the next one, even with no delay.
        juggler().delayedCall(0, [&] { order += "d"; });
    });
    // Taken off and put back: now last.
    juggler().remove(b.get());
    // The handle b kept the call alive while it was off the juggler. All three delays are 0.1 s,
    // or six steps, so they come due together and only their order in the juggler decides between
    // them: a, c, b.
    juggler().add(b);
    frames(6);
    EXPECT_EQ(order, "acb");
    frames(1);
    EXPECT_EQ(order, "acbd");
}

TEST_F(TweenTest, RemoveAndAddBackKeepsProgress) {
    auto target = std::make_shared<Props>();
    auto t = juggler().tween(target, 1, {{"x", 100}});
    auto clip = std::make_shared<Clock>();
    juggler().add(clip);
    juggler().add(clip);  // already there: advanced once a step all the same
    frames(30);
    // The test still owns both objects, so removing them neither destroys them nor resets their
    // progress. The next 30 frames pass without them: x stays at 50 and the clip at 30 calls.
    juggler().remove(t.get());
    juggler().remove(clip.get());
    frames(30);
    EXPECT_NEAR((*target)["x"], 50, 1e-9);
    EXPECT_EQ(clip->calls, 30);
    juggler().add(t);
    juggler().add(clip);
    frames(15);
    // 30 steps before the removal and 15 after make 45 of 60, so x is 75. Had the time away
    // counted, the tween would have finished already.
    EXPECT_NEAR((*target)["x"], 75, 1e-9);
    EXPECT_NEAR(clip->seconds, 45 / 60.0, 1e-9);
    frames(15);
    EXPECT_TRUE(t->isComplete());
    EXPECT_FALSE(juggler().contains(t.get()));
}

TEST_F(TweenTest, PurgeFromInsideAnUpdate) {
    auto a = std::make_shared<Props>();
    auto b = std::make_shared<Props>();
    std::weak_ptr<Props> bRef = b;
    bool aCompleted = false;
    int aUpdates = 0;
    juggler().tween(a, 0.5, {{"x", 100}},
                    {.onUpdate =
                         [&] {
                             // The purge happens in the tenth step, while the juggler is still
                             // going through its jobs and this callback belongs to one of them.
                             if (++aUpdates == 10) juggler().purge();
                         },
                     .onComplete = [&] { aCompleted = true; }});
    juggler().tween(b, 0.5, {{"x", 100}});
    auto clip = std::make_shared<Clock>();
    juggler().add(clip);
    // From here the tween is the only owner of b, so the weak pointer shows whether the purge let
    // the target go.
    b.reset();
    frames(10);
    // b and the clip came after a in the tenth step and were purged before their turn.
    EXPECT_TRUE(bRef.expired());
    EXPECT_EQ(clip->calls, 9);
    EXPECT_EQ(juggler().size(), 0u);
    frames(60);
    EXPECT_EQ(aUpdates, 10);
    EXPECT_FALSE(aCompleted);
    // 0.5 s is 30 steps, so ten of them leave x at 100 * 10 / 30, about 33.3. The purge neither
    // rewinds the value nor jumps to the end, and onComplete is not called.
    EXPECT_NEAR((*a)["x"], 100 * 10 / 30.0, 1e-9);
}

TEST_F(TweenTest, WhatIsScheduledRightAfterAPurgeSurvivesIt) {
    // A scene switch: purge everything from inside a delayed call, then schedule the new scene's fade.
    auto fadeTarget = std::make_shared<Props>();
    // Props starts alpha at 1, the very value the fade ends on. Without this line the last check
    // would hold even if the fade had been lost.
    fadeTarget->values["alpha"] = 0;
    int oldFired = 0;
    juggler().delayedCall(0.5, [&] {
        juggler().purge();
        juggler().tween(fadeTarget, 0.5, {{"alpha", 1}});
    });
    // Due in step 30 like the call above, but added later, so the purge takes it off before its
    // turn.
    juggler().delayedCall(0.5, [&] { ++oldFired; });
    frames(30);
    EXPECT_EQ(oldFired, 0);
    EXPECT_EQ(juggler().size(), 1u);
    frames(30);
    EXPECT_NEAR((*fadeTarget)["alpha"], 1, 1e-9);
}

TEST_F(TweenTest, RemoveTweensOfOneTarget) {
    auto a = std::make_shared<Props>();
    auto b = std::make_shared<Props>();
    juggler().tween(a, 1, {{"x", 100}});
    juggler().tween(a, 1, {{"y", 100}}, {.delay = 0.5});
    juggler().tween(b, 1, {{"x", 100}});
    auto call = juggler().delayedCall(1, [] {});
    EXPECT_TRUE(juggler().containsTweens(a.get()));
    frames(30);
    // Removal goes by target: both of a's tweens leave, including the one whose delay has only
    // just run out, while b's tween and the delayed call stay.
    juggler().removeTweens(a.get());
    EXPECT_FALSE(juggler().containsTweens(a.get()));
    EXPECT_TRUE(juggler().containsTweens(b.get()));
    EXPECT_TRUE(juggler().contains(call.get()));
    frames(30);
    // x stops halfway through its 1 s, at 50. The y tween had spent its 30 steps on the 0.5 s
    // delay, so y still has its first value.
    EXPECT_NEAR((*a)["x"], 50, 1e-9);
    EXPECT_EQ((*a)["y"], 0);
    EXPECT_EQ((*b)["x"], 100);
}

TEST_F(TweenTest, AJobMovesBetweenJugglersAndJugglersNest) {
    auto target = std::make_shared<Props>();
    auto inner = std::make_shared<Juggler>();
    auto t = juggler().tween(target, 1, {{"x", 100}});
    // Adding t here also takes it off the shared juggler. Otherwise both would advance it and it
    // would run at double speed.
    inner->add(t);
    EXPECT_FALSE(juggler().contains(t.get()));
    // A juggler can itself be scheduled, so each shared step now reaches t through inner, whose
    // own elapsed time comes to 1 s after 60 steps.
    juggler().add(inner);
    frames(60);
    // Completed on the inner juggler, which let it go.
    EXPECT_EQ((*target)["x"], 100);
    EXPECT_EQ(inner->size(), 0u);
    EXPECT_NEAR(inner->elapsedTime(), 1, 1e-9);
}

TEST_F(TweenTest, AThrowingObjectDoesNotStopTheOthers) {
    std::vector<std::string> reports;
    core::setErrorHook([&](std::exception_ptr e, std::string_view where) {
        reports.push_back(std::string(where) + ": " + core::describeError(e));
    });
    // Throws on every advance. It is reported in both frames, which shows that a failing object
    // stays scheduled instead of being dropped.
    struct Bad : core::Animatable {
        void advanceTime(double) override { throw std::runtime_error("clip broke"); }
    };
    juggler().add(std::make_shared<Bad>());
    juggler().repeatCall([] { throw std::runtime_error("call broke"); }, 1 / 60.0, 2);
    // Added last, so it gets its two calls only if the juggler carries on past both failures in
    // each step.
    auto clip = std::make_shared<Clock>();
    juggler().add(clip);
    frames(2);
    EXPECT_EQ(clip->calls, 2);
    // The label tells where the exception was caught: "juggler" for an object's own advance,
    // "delayedCall" for a scheduled function. The first failure of the repeated call does not
    // cancel its second pass.
    EXPECT_EQ(reports, (std::vector<std::string>{"juggler: clip broke", "delayedCall: call broke",
                                                 "juggler: clip broke", "delayedCall: call broke"}));
}

TEST_F(TweenTest, EndedJobsPutBackLeaveAndDestructorsMayCallBackIn) {
    auto target = std::make_shared<Props>();
    auto t = juggler().tween(target, 0.1, {{"x", 1}});
    auto call = juggler().delayedCall(0.1, [] {});
    frames(6);
    // Both jobs ended at 0.1 s, six steps in, and only the handles keep them. Putting them back
    // must not leave them in the juggler for good, so one more step clears them out.
    juggler().add(t);
    juggler().add(call);
    frames(1);
    EXPECT_EQ(juggler().size(), 0u);

    // Something whose destructor talks to the juggler that is letting it go.
    struct Clingy : core::Animatable {
        Juggler* j = nullptr;
        // Runs when the last owner lets go, so remove() gets the address of an object already
        // being destroyed, and add() changes the juggler in the middle of its own cleanup.
        ~Clingy() override {
            j->remove(this);
            j->add(std::make_shared<Clock>());
        }
        void advanceTime(double) override {}
    };
    // The first pass destroys Clingy through purge(), the second through the juggler's own
    // destructor, where the calls arrive while that juggler is going away.
    for (bool purge : {true, false}) {
        auto inner = std::make_unique<Juggler>();
        auto c = std::make_shared<Clingy>();
        c->j = inner.get();
        // Moving c makes the juggler its sole owner. A copy left here would put off the destructor
        // until after inner is gone, and j would dangle.
        inner->add(std::move(c));
        inner->add(std::make_shared<Clock>());
        if (purge) {
            inner->purge();
            EXPECT_EQ(inner->size(), 1u);  // what the destructor added
        }
        inner.reset();
    }
}
