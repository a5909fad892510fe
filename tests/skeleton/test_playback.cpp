// Playback on the virtual clock: play counts, events, time scale, stop, fade-in.
#include <gtest/gtest.h>

#include "fixture.hpp"

using namespace eng::skeleton;
using eng::core::Clock;

namespace {

struct Recorded {
    std::string type, animation;
    int frame;  // the 1/60 s step it came in, from 1
};

class Playback : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::core::runtime().reset();
        events.clear();
        frame = 0;
        arm = fixture::figure();
        ASSERT_NE(arm, nullptr);
        arm->setEventSink([this](const AnimationEvent& e) {
            events.push_back({e.type, e.animationName, frame});
        });
    }
    // Steps the clock and the armature together, as the app loop does.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            eng::core::runtime().advance(Clock::FRAME_SECONDS);
            arm->advanceTime(Clock::FRAME_SECONDS);
        }
    }
    int count(const std::string& type) const {
        int n = 0;
        for (auto& e : events) n += e.type == type;
        return n;
    }
    double bodyY() { return arm->bone("body")->pose.y; }

    std::shared_ptr<Armature> arm;
    std::vector<Recorded> events;
    int frame = 0;
};

}  // namespace

TEST_F(Playback, PlayCountsAndEvents) {
    struct Case {
        const char* name;
        int times;     // given to play
        double scale;  // time scale
        int runFrames;
        int loops, completes;
        int completeFrame;  // -1: none
        bool playingAfter;
    };
    // "move" is 1 s long (10 frames at 10 fps) = 60 steps.
    const Case cases[] = {
        {"once", 1, 1, 120, 1, 1, 60, false},
        {"three times", 3, 1, 240, 3, 1, 180, false},
        {"the animation's own count", -1, 1, 120, 1, 1, 60, false},
        {"for ever", 0, 1, 600, 10, 0, -1, true},
        {"double speed", 2, 2, 120, 2, 1, 60, false},
        {"half speed", 1, 0.5, 150, 1, 1, 120, false},
        {"frozen", 1, 0, 120, 0, 0, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        arm->setTimeScale(c.scale);
        ASSERT_TRUE(arm->play("move", c.times));
        EXPECT_TRUE(arm->isPlaying());
        EXPECT_TRUE(events.empty());  // nothing until the clock moves
        run(c.runFrames);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front().type, "start");
        EXPECT_EQ(events.front().frame, 1);
        EXPECT_EQ(count("start"), 1);
        EXPECT_EQ(count("loopComplete"), c.loops);
        EXPECT_EQ(count("complete"), c.completes);
        if (c.completeFrame >= 0) {
            EXPECT_EQ(events.back().type, "complete");
            EXPECT_EQ(events.back().frame, c.completeFrame);
            EXPECT_EQ(events[events.size() - 2].type, "loopComplete");  // the last loop comes first
        }
        EXPECT_EQ(arm->isPlaying(), c.playingAfter);
        for (auto& e : events) EXPECT_EQ(e.animation, "move");
    }
}

TEST_F(Playback, LoopsComeOncePerPassEvenInOneBigStep) {
    arm->play("walk", 0);
    arm->advanceTime(3.5);
    EXPECT_EQ(count("loopComplete"), 3);
    EXPECT_NEAR(arm->currentTime(), 0.5, 1e-9);
    arm->play("move", 4);
    events.clear();
    arm->advanceTime(10);
    EXPECT_EQ(count("loopComplete"), 4);
    EXPECT_EQ(count("complete"), 1);
}

TEST_F(Playback, CompletedPlayRestsOnItsLastFrame) {
    arm->play("move", 1);
    run(30);
    EXPECT_NEAR(bodyY(), -60, 1e-9);  // halfway from -50 to -70
    run(60);
    EXPECT_NEAR(bodyY(), -70, 1e-9);
    EXPECT_FALSE(arm->isPlaying());
    EXPECT_EQ(arm->lastAnimationName(), "move");
}

TEST_F(Playback, StopKeepsThePoseAndPlayResumes) {
    arm->play("move", 1);
    run(15);
    const double y = bodyY();
    arm->stop();
    EXPECT_FALSE(arm->isPlaying());
    run(100);
    EXPECT_EQ(bodyY(), y);
    EXPECT_EQ(count("complete"), 0);

    ASSERT_TRUE(arm->play());  // no name: resume where it stopped
    EXPECT_TRUE(arm->isPlaying());
    run(45);
    EXPECT_EQ(count("complete"), 1);
    EXPECT_EQ(events.back().frame, 115 + 45);
    EXPECT_EQ(count("start"), 1);  // a resume is not a new start
}

TEST_F(Playback, PlayWithoutNameStartsTheDefaultAnimation) {
    ASSERT_TRUE(arm->play());
    EXPECT_EQ(arm->lastAnimationName(), "move");  // the first animation
    run(61);
    EXPECT_FALSE(arm->isPlaying());
    ASSERT_TRUE(arm->play());  // a completed play is not resumed: the default starts over
    EXPECT_TRUE(arm->isPlaying());
    EXPECT_EQ(arm->currentTime(), 0);
}

TEST_F(Playback, UnknownAnimationChangesNothing) {
    arm->play("walk", 0);
    run(10);
    EXPECT_FALSE(arm->play("nope", 1));
    EXPECT_FALSE(arm->fadeIn("nope", 1, 1));
    EXPECT_TRUE(arm->isPlaying());
    EXPECT_EQ(arm->lastAnimationName(), "walk");
}

TEST_F(Playback, ReplacingThePlayFromAnEventDropsTheRestOfItsEvents) {
    // A loop listener that starts another play must not see the old play's "complete" afterwards.
    arm->setEventSink([this](const AnimationEvent& e) {
        events.push_back({e.type, e.animationName, frame});
        if (e.type == std::string("loopComplete") && e.animationName == "move") arm->play("walk", 0);
    });
    arm->play("move", 1);
    run(61);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].type, "loopComplete");
    EXPECT_EQ(events[2].type, "start");
    EXPECT_EQ(events[2].animation, "walk");
    EXPECT_EQ(count("complete"), 0);

    // And a stop from an event ends the play's events too.
    events.clear();
    arm->setEventSink([this](const AnimationEvent& e) {
        events.push_back({e.type, e.animationName, frame});
        if (e.type == std::string("loopComplete")) arm->stop();
    });
    arm->play("move", 1);
    run(61);
    EXPECT_EQ(count("complete"), 0);
    EXPECT_FALSE(arm->isPlaying());
}

TEST_F(Playback, FadeInBlendsFromThePoseOnShow) {
    arm->play("move", 1);
    run(60);
    ASSERT_NEAR(bodyY(), -70, 1e-9);
    // "stand" holds body at setup y (-50) and x + 7; over 0.5 s the pose moves there linearly.
    ASSERT_TRUE(arm->fadeIn("stand", 0.5, 1));
    EXPECT_NEAR(bodyY(), -70, 1e-9);  // nothing moves before the clock
    run(15);
    EXPECT_NEAR(bodyY(), -60, 1e-9);
    EXPECT_NEAR(arm->bone("body")->pose.x, 3.5, 1e-9);
    run(15);
    EXPECT_NEAR(bodyY(), -50, 1e-9);
    EXPECT_NEAR(arm->bone("body")->pose.x, 9, 1e-9);  // "stand" reached its second key meanwhile
    // Colours fade too: "walk" takes body's alpha toward 0, "move" keeps it at 1.
    arm->play("walk", 0);
    run(30);
    EXPECT_NEAR(arm->slot("body")->color().alpha, 0.5, 1e-9);
    arm->fadeIn("move", 1, 1);
    run(30);
    EXPECT_NEAR(arm->slot("body")->color().alpha, 0.75, 1e-9);
}

TEST_F(Playback, TimeScaleAppliesToFades) {
    arm->play("move", 1);
    run(60);
    arm->setTimeScale(2);
    arm->fadeIn("stand", 0.5, 1);
    run(15);
    EXPECT_NEAR(bodyY(), -50, 1e-9);
}
