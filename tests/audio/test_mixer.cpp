/*
 * Checks the mixer's rules on a fake back-end with time moved by hand, so no sound device is
 * involved and the numbers can be exact. The fixture installs the fake in the global mixer, and
 * frames() advances the runtime clock and updates the mixer; completions arrive during those
 * frames. Tests read state from the channels, and look through the backend pointer at what reached
 * the voices.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "tone.hpp"

using namespace eng;
using audio::Channel;
using audio::FakeBackend;
using audio::FOREVER;
using audio::PlayParams;

namespace {

// Starts each test with 32 fake voices. A test may call install() again in its body to start over
// with other limits.
class MixerTest : public ::testing::Test {
  protected:
    void SetUp() override { install(32); }
    void TearDown() override { audio::mixer().setBackend(nullptr); }

    void install(int voices, audio::MixerParams params = {}) {
        core::runtime().reset();
        auto fake = std::make_unique<FakeBackend>(voices);
        // Taken before the move gives the fake to the mixer. Each install() replaces the pointer,
        // so voices got from an earlier back-end must not be used after it.
        backend = fake.get();
        audio::mixer().setBackend(std::move(fake), params);
    }
    // Frames of 1/60 s, the mixer updated after each as the app loop does.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock goes first, so that the update works with the time at the end of this
            // frame.
            core::runtime().advance(core::Clock::FRAME_SECONDS);
            audio::mixer().update();
        }
    }

    FakeBackend* backend = nullptr;
};

struct Counter {
    int completions = 0;
    void watch(const std::shared_ptr<Channel>& c) {
        // The listener keeps a pointer to this counter, so the counter must outlive the last frame
        // in which the channel may complete.
        c->addEventListener(Channel::SOUND_COMPLETE, [this](core::Event&) { ++completions; });
    }
};

}  // namespace

TEST_F(MixerTest, CompletesOnceAfterTheLastRepeat) {
    // A 100 ms sound: frames of 1/60 s until the completion shows.
    struct Case {
        double startMs;
        int repeats;
        int framesBefore;  // still playing after these
        int framesAfter;   // completed after these
    };
    // A frame is 16.7 ms, so 100 ms is 6 frames. The checks stand one frame to either side, at 5
    // and 7, so rounding at the exact end does not matter. In the same way 50 + 100 ms is 9
    // frames, checked at 8 and 10.
    const Case cases[] = {
        {0, 1, 5, 7},    // 100 ms
        {50, 1, 2, 4},   // 50 ms left
        {0, 3, 17, 19},  // 300 ms
        {50, 2, 8, 10},  // 50 + 100 ms: later repeats start at 0
        {0, 0, 5, 7},    // a count below 1 plays once
    };
    for (const auto& c : cases) {
        install(32);
        auto ch = audio::mixer().play(audiotest::tone(100), {.startMs = c.startMs, .repeats = c.repeats});
        ASSERT_TRUE(ch);
        Counter counter;
        counter.watch(ch);
        frames(c.framesBefore);
        EXPECT_TRUE(ch->playing()) << c.startMs << " " << c.repeats;
        EXPECT_EQ(counter.completions, 0);
        frames(c.framesAfter - c.framesBefore);
        EXPECT_FALSE(ch->playing()) << c.startMs << " " << c.repeats;
        EXPECT_EQ(counter.completions, 1);
        // Another 500 ms, long enough to show a second completion or an extra repeat.
        frames(30);
        EXPECT_EQ(counter.completions, 1);
        EXPECT_EQ(audio::mixer().activeChannels(), 0);
    }
}

TEST_F(MixerTest, PositionFollowsTheClockWithinTheCurrentRepeat) {
    auto ch = audio::mixer().play(audiotest::tone(1000), {.startMs = 200, .repeats = FOREVER});
    EXPECT_DOUBLE_EQ(ch->position(), 200);
    frames(30);
    // 30 frames are 500 ms, and 200 + 500 = 700. The next 60 frames reach 1700, which is 700
    // within the second repeat.
    EXPECT_NEAR(ch->position(), 700, 1e-6);
    frames(60);
    EXPECT_NEAR(ch->position(), 700, 1e-6);  // wrapped once, to 0, and went on
    frames(60 * 60);
    EXPECT_TRUE(ch->playing());  // until stopped
}

TEST_F(MixerTest, StopSendsNoCompletionAndFreesTheChannel) {
    auto ch = audio::mixer().play(audiotest::tone(100));
    Counter counter;
    counter.watch(ch);
    frames(3);
    const double at = ch->position();
    ch->stop();
    ch->stop();  // idempotent
    // The sound was stopped at about 50 ms; 20 more frames go well past its natural end.
    frames(20);
    EXPECT_EQ(counter.completions, 0);
    EXPECT_FALSE(ch->playing());
    EXPECT_DOUBLE_EQ(ch->position(), at);
    EXPECT_EQ(backend->liveVoices(), 0);
    ch->setVolume(0.3);  // harmless on a stopped channel
    EXPECT_DOUBLE_EQ(ch->volume(), 0.3);
}

TEST_F(MixerTest, ChannelLimitRefusesPlaysUntilOneIsFree) {
    struct Case {
        int backendVoices;
        int mixerLimit;
        int granted;
    };
    // The smaller of the two limits decides: 4 of 32 voices, 2 voices under a limit of 32, then
    // both equal.
    for (const auto& c : {Case{32, 4, 4}, Case{2, 32, 2}, Case{3, 3, 3}}) {
        install(c.backendVoices, {.maxChannels = c.mixerLimit});
        std::vector<std::shared_ptr<Channel>> channels;
        for (int i = 0; i < c.granted + 2; ++i) channels.push_back(audio::mixer().play(audiotest::tone(100)));
        for (int i = 0; i < c.granted + 2; ++i) EXPECT_EQ(channels[i] != nullptr, i < c.granted) << i;
        channels[0]->stop();
        // Takes the one place that stop() freed. The returned channel is dropped at once but still
        // holds the place, so the next play is refused.
        EXPECT_TRUE(audio::mixer().play(audiotest::tone(100)));
        EXPECT_FALSE(audio::mixer().play(audiotest::tone(100)));
    }
    EXPECT_FALSE(audio::mixer().play(nullptr));
}

TEST_F(MixerTest, VolumeAndPanReachTheVoice) {
    auto ch = audio::mixer().play(audiotest::tone(100), {.volume = 2, .pan = -3});
    // The first play on a fresh fake gets voice 1. The pointer shows the live voice, so the later
    // setter calls are seen through it.
    const auto* v = backend->voice(1);
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(v->gain, 2);  // above 1 passes through
    EXPECT_DOUBLE_EQ(v->pan, -1);  // clamped
    EXPECT_DOUBLE_EQ(ch->pan(), -1);
    ch->setVolume(-1);
    ch->setPan(0.25);
    EXPECT_DOUBLE_EQ(v->gain, 0);
    EXPECT_DOUBLE_EQ(v->pan, 0.25);
    // The channel keeps the volume as it was set, and only the voice's gain is held at 0. Pan
    // differs: the channel itself reports the clamped value.
    EXPECT_DOUBLE_EQ(ch->volume(), -1);
}

TEST_F(MixerTest, PauseAllHoldsPositionsAndResumeAllGoesOn) {
    auto a = audio::mixer().play(audiotest::tone(1000));
    frames(12);  // 200 ms
    audio::mixer().pauseAll();
    auto b = audio::mixer().play(audiotest::tone(1000));  // a play while paused sounds at once
    // Two seconds pass: b plays its whole second while a stays at 200 ms.
    frames(120);
    EXPECT_NEAR(a->position(), 200, 1e-6);
    EXPECT_TRUE(a->playing());
    EXPECT_FALSE(b->playing());  // 1 s passed: it completed
    audio::mixer().resumeAll();
    frames(6);
    EXPECT_NEAR(a->position(), 300, 1e-6);
}

TEST_F(MixerTest, CompletionHandlerMayPlayAndStopChannels) {
    auto a = audio::mixer().play(audiotest::tone(50));
    auto b = audio::mixer().play(audiotest::tone(50));
    std::shared_ptr<Channel> next;
    int completions = 0;
    // a's handler stops b, which completed in the same frame: b still reports, a new play starts.
    a->addEventListener(Channel::SOUND_COMPLETE, [&](core::Event&) {
        ++completions;
        b->stop();
        next = audio::mixer().play(audiotest::tone(50));
    });
    b->addEventListener(Channel::SOUND_COMPLETE, [&](core::Event&) { ++completions; });
    // Both 50 ms sounds last 3 frames, so 4 frames complete them and leave the new one, which
    // started in the handler, still playing.
    frames(4);
    EXPECT_EQ(completions, 2);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->playing());
    EXPECT_EQ(audio::mixer().activeChannels(), 1);
}

TEST_F(MixerTest, ErrorInCompletionHandlerIsReportedAndTheLoopGoesOn) {
    std::string reported;
    core::setErrorHook([&](std::exception_ptr e, std::string_view) { reported = core::describeError(e); });
    auto a = audio::mixer().play(audiotest::tone(50));
    auto b = audio::mixer().play(audiotest::tone(50));
    Counter counter;
    a->addEventListener(Channel::SOUND_COMPLETE, [](core::Event&) { throw std::runtime_error("boom"); });
    counter.watch(b);
    frames(4);
    EXPECT_EQ(reported, "boom");
    // b ends in the same frame as a, so its completion must still arrive after a's handler has
    // thrown.
    EXPECT_EQ(counter.completions, 1);
    // The hook refers to the local string above, so it has to be cleared before the test returns.
    core::setErrorHook({});
}
