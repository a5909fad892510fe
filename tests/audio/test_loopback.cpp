// The OpenAL back-end on the loopback device: rendered on demand, no sound card, deterministic.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.hpp"
#include "tone.hpp"

using namespace eng;
using audio::Channel;
using audio::OpenALBackend;

namespace {

constexpr int RATE = 44100;

struct Rms {
    double left = 0;
    double right = 0;
    // Averages the power of the two sides, not their levels: 0.3 and 0.3 give 0.3, while 0.4 and 0
    // give about 0.28.
    double both() const { return std::sqrt((left * left + right * right) / 2); }
};

// Opens a new loopback back-end for each test and installs it in the global mixer. Sound moves on
// only while render() pulls output, so a test decides exactly how much time passes.
class Loopback : public ::testing::Test {
  protected:
    void SetUp() override {
        core::runtime().reset();
        std::string error;
        auto b = OpenALBackend::open({.loopback = true, .sampleRate = RATE, .maxVoices = 8}, &error);
        // Where the loopback device cannot be opened the test is skipped, not failed; its body
        // does not run, so al is not used while null.
        if (!b) GTEST_SKIP() << error;
        // Taken before the move below, which hands ownership to the mixer. The pointer is for use
        // until TearDown takes the back-end out again.
        al = b.get();
        audio::mixer().setBackend(std::move(b));
    }
    void TearDown() override { audio::mixer().setBackend(nullptr); }

    // Renders ms of output in 10 ms blocks, updating the mixer between blocks as the frame loop does.
    Rms render(double ms) {
        // Whole blocks only: 55 ms renders 5 blocks. Pass at least 10, since with no blocks the
        // means below would divide zero by zero.
        const int blocks = static_cast<int>(ms / 10);
        const int frames = RATE / 100;
        // Interleaved stereo: 441 frames of two floats, left at even and right at odd indexes.
        std::vector<float> buf(static_cast<std::size_t>(frames) * 2);
        double l = 0, r = 0;
        for (int b = 0; b < blocks; ++b) {
            al->render(buf);
            for (int i = 0; i < frames; ++i) {
                l += buf[2 * i] * buf[2 * i];
                r += buf[2 * i + 1] * buf[2 * i + 1];
            }
            audio::mixer().update();
        }
        const double n = static_cast<double>(blocks) * frames;
        return {std::sqrt(l / n), std::sqrt(r / n)};
    }

    OpenALBackend* al = nullptr;
};

}  // namespace

TEST_F(Loopback, VolumeScalesTheOutput) {
    auto tone = audiotest::tone(2000);
    auto ch = audio::mixer().play(tone, {.repeats = audio::FOREVER});
    ASSERT_TRUE(ch);
    // Discards the first 50 ms, so the start of the sound does not lower the reference level.
    render(50);
    const double full = render(200).both();
    EXPECT_GT(full, 0.05);
    struct Case {
        double volume;
        double ratio;
    };
    for (const auto& c : {Case{0.5, 0.5}, Case{0.25, 0.25}, Case{0, 0}, Case{2, 2}}) {
        ch->setVolume(c.volume);
        render(50);  // let the gain settle
        // Compared with the level at volume 1, so the result does not depend on how loud the
        // device renders a centred mono sound.
        EXPECT_NEAR(render(200).both() / full, c.ratio, 0.03) << c.volume;
    }
}

TEST_F(Loopback, PanMovesTheSoundBetweenSpeakers) {
    struct Case {
        double pan;
        int side;  // -1 left louder, 0 equal, 1 right louder
    };
    for (const auto& c : {Case{-1, -1}, Case{0, 0}, Case{1, 1}, Case{0.5, 1}}) {
        auto ch = audio::mixer().play(audiotest::tone(2000), {.repeats = audio::FOREVER, .pan = c.pan});
        render(30);
        const Rms rms = render(200);
        if (c.side == 0) {
            EXPECT_NEAR(rms.left / rms.right, 1, 0.02);
        } else {
            const double louder = c.side < 0 ? rms.left : rms.right;
            const double softer = c.side < 0 ? rms.right : rms.left;
            // Half pan leaves more sound on the far side than full pan, so a smaller difference is
            // enough there.
            EXPECT_GT(louder, softer * (c.pan == 0.5 ? 1.2 : 2.0)) << c.pan;
        }
        // The sound repeats forever; left running, it would mix into the next case.
        ch->stop();
    }
}

TEST_F(Loopback, StartOffsetSkipsTheBeginning) {
    // 500 ms of silence, then tone: from 500 ms it sounds at once.
    auto sound = audiotest::tone(1000, 440, 0.5, 500);
    auto fromStart = audio::mixer().play(sound);
    EXPECT_LT(render(300).both(), 1e-4);
    fromStart->stop();
    auto fromMiddle = audio::mixer().play(sound, {.startMs = 500});
    EXPECT_GT(render(300).both(), 0.05);
    // 500 ms of offset plus 300 ms rendered; the tolerance is one and a half render blocks.
    EXPECT_NEAR(fromMiddle->position(), 800, 15);
}

TEST_F(Loopback, RepeatsSoundThenCompleteOnce) {
    auto ch = audio::mixer().play(audiotest::tone(100), {.repeats = 3});
    int completions = 0;
    ch->addEventListener(Channel::SOUND_COMPLETE, [&](core::Event&) { ++completions; });
    EXPECT_GT(render(280).both(), 0.05);  // three plays in a row, no gap
    EXPECT_EQ(completions, 0);
    // Three plays of 100 ms end at 300 ms. The first render stopped at 280 ms, this one goes on to
    // 320 ms, so the completion falls inside it.
    render(40);
    EXPECT_EQ(completions, 1);
    EXPECT_LT(render(100).both(), 1e-4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(audio::mixer().activeChannels(), 0);
}

TEST_F(Loopback, StopIsSilentAndSendsNothing) {
    auto ch = audio::mixer().play(audiotest::tone(200));
    int completions = 0;
    ch->addEventListener(Channel::SOUND_COMPLETE, [&](core::Event&) { ++completions; });
    render(50);
    ch->stop();
    // Renders past the 200 ms where the tone would have ended, so a completion sent in spite of
    // the stop would be counted.
    EXPECT_LT(render(300).both(), 1e-4);
    EXPECT_EQ(completions, 0);
}

TEST_F(Loopback, PauseAllHoldsThePositionAndResumeAllGoesOn) {
    auto ch = audio::mixer().play(audiotest::tone(1000));
    render(200);
    audio::mixer().pauseAll();
    const double at = ch->position();
    EXPECT_NEAR(at, 200, 15);
    EXPECT_LT(render(300).both(), 1e-4);
    EXPECT_NEAR(ch->position(), at, 1);
    audio::mixer().resumeAll();
    EXPECT_GT(render(200).both(), 0.05);
    EXPECT_NEAR(ch->position(), at + 200, 15);
}

TEST_F(Loopback, ChannelLimitOfTheDevice) {
    std::vector<std::shared_ptr<Channel>> channels;
    for (int i = 0; i < 8; ++i) channels.push_back(audio::mixer().play(audiotest::tone(100)));
    for (auto& c : channels) EXPECT_TRUE(c);
    EXPECT_FALSE(audio::mixer().play(audiotest::tone(100)));
    // The 100 ms tones run out and the updates between blocks free their voices. The vector still
    // holds the channels, so it is the end of the sound that frees a voice, not the release of the
    // handle.
    render(150);
    EXPECT_TRUE(audio::mixer().play(audiotest::tone(100)));
}
