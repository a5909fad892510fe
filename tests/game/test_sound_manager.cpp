// One bank on the fake back-end: tracking, volumes and mutes, pan, pause and resume, cross-fade.
#include "test_sound_fixture.hpp"

using namespace soundtest;
using game::SoundManager;

namespace {

class BankTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        bank.addSound("A", silence(1000));
        bank.addSound("B", silence(1000));
        bank.addSound("C", silence(1000));
        bank.addSound("Short", silence(100));
    }
    SoundManager bank;
};

}  // namespace

TEST_F(BankTest, PlayingTwiceTracksOnlyTheSecond) {
    ChannelPtr first = bank.playSound("A");
    frames(30);
    ChannelPtr second = bank.playSound("A");
    EXPECT_EQ(liveVoices(), 2);
    EXPECT_EQ(bank.channelOf("A"), second);
    frames(36);  // the first ends: the second's entry stays
    EXPECT_FALSE(first->playing());
    EXPECT_TRUE(bank.soundIsPlaying("A"));
    bank.stopSound("A");
    EXPECT_FALSE(second->playing());
    EXPECT_FALSE(bank.soundIsPlaying("A"));
}

TEST_F(BankTest, CompletionEndsTheEntry) {
    ChannelPtr ch = bank.playSound("Short", 1, 3);
    frames(17);
    EXPECT_TRUE(bank.soundIsPlaying("Short"));
    frames(2);
    EXPECT_FALSE(bank.soundIsPlaying("Short"));
    EXPECT_FALSE(ch->playing());
}

TEST_F(BankTest, ErrorsAndRefusals) {
    bank.addSound("Null", nullptr);
    EXPECT_TRUE(logged("SOUND MANAGER WARNING ::: sound with id [Null] is null"));
    EXPECT_FALSE(bank.soundIsAdded("Null"));
    for (const char* id : {"Null", "Unknown"}) {
        try {
            bank.playSound(id);
            ADD_FAILURE() << id;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("The sound you are trying to play (") + id +
                                                 ") is not in the Sound Manager. Try adding it to the Sound "
                                                 "Manager first.");
        }
        EXPECT_FALSE(bank.soundIsPlaying(id));
    }
    // No free channel: none, and the earlier entry stays.
    eng::audio::mixer().setBackend(std::make_unique<FakeBackend>(1));
    ChannelPtr a = bank.playSound("A", 0.3);
    EXPECT_FALSE(bank.playSound("A", 0.8));
    EXPECT_EQ(bank.channelOf("A"), a);
    // Volume of an id that is not playing: the line, nothing else.
    logs.clear();
    bank.setVolume("B", 0.5);
    bank.tweenVolume("B", 0.5, 1);
    EXPECT_EQ(logs, std::vector<std::string>(
                        2, "Sound Manager ::: setVolume: The sound (id = B ) is not currently playing"));
}

TEST_F(BankTest, MutesKeepTheStoredVolume) {
    struct Case {
        const char* what;
        std::function<void(SoundManager&)> whileMuted;
        double unmuted;
    };
    const Case cases[] = {
        {"play while muted", [](SoundManager& b) { b.playSound("A", 0.7); }, 0.7},
        {"set volume while muted",
         [](SoundManager& b) {
             b.playSound("A", 0.7);
             b.setVolume("A", 0.5);
         },
         0.5},
        {"tween while muted",
         [](SoundManager& b) {
             b.playSound("A", 0.7, FOREVER);
             b.tweenVolume("A", 0.4, 0.5);
         },
         0.4},
    };
    for (const auto& c : cases) {
        SoundManager b;
        b.addSound("A", silence(1000));
        b.muteAll(true);
        c.whileMuted(b);
        frames(40);
        ASSERT_TRUE(b.channelOf("A")) << c.what;
        EXPECT_DOUBLE_EQ(b.channelOf("A")->volume(), 0) << c.what;
        b.muteAll(false);
        EXPECT_DOUBLE_EQ(b.channelOf("A")->volume(), c.unmuted) << c.what;
        b.muteAll(true);
        EXPECT_DOUBLE_EQ(b.channelOf("A")->volume(), 0) << c.what;
        EXPECT_TRUE(b.isMuted());
    }
}

TEST_F(BankTest, PanOnlyAtStart) {
    struct Case {
        const char* what;
        std::function<void(SoundManager&)> write;
    };
    const Case cases[] = {
        {"setVolume", [](SoundManager& b) { b.setVolume("A", 0.5); }},
        {"tweenVolume", [](SoundManager& b) { b.tweenVolume("A", 0.5, 0.1); }},
        {"mute", [](SoundManager& b) { b.muteAll(true); }},
        {"unmute", [](SoundManager& b) { b.muteAll(false); }},
    };
    for (const auto& c : cases) {
        SoundManager b;
        b.addSound("A", silence(1000));
        ChannelPtr ch = b.playSound("A", 1, 1, -0.5);
        EXPECT_DOUBLE_EQ(ch->pan(), -0.5);
        c.write(b);
        frames(2);
        EXPECT_DOUBLE_EQ(ch->pan(), 0) << c.what;
    }
}

TEST_F(BankTest, TweenRunsOnTheChannelItStartedOnWithEaseIn) {
    ChannelPtr first = bank.playSound("A", 1, FOREVER);
    bank.tweenVolume("A", 0, 1);
    EXPECT_DOUBLE_EQ(bank.channelOf("A")->volume(), 1);
    seconds(0.5);
    EXPECT_NEAR(first->volume(), 0.875, 0.02);  // easeIn (cubic): an eighth of the way at half time
    ChannelPtr second = bank.playSound("A", 1, FOREVER);
    seconds(0.6);
    EXPECT_DOUBLE_EQ(second->volume(), 1);
    // A purge leaves the volume reached.
    bank.tweenVolume("A", 0, 1);
    seconds(0.5);
    eng::tween::juggler().purge();
    const double reached = second->volume();
    seconds(1);
    EXPECT_DOUBLE_EQ(second->volume(), reached);
    EXPECT_GT(reached, 0.5);
}

TEST_F(BankTest, PauseAndResume) {
    struct Case {
        const char* what;
        double length;
        double volume;
        int repeats;
        double pauseAt;
        // Seconds after the resume when the id is still playing and when it has ended (-1: never).
        double stillAt;
        double endedAt;
    };
    const Case cases[] = {
        {"endless at 0.2", 1, 0.2, FOREVER, 0.3, 60, -1},
        {"once", 1, 0.6, 1, 0.25, 0.7, 0.8},
        // The rest of the interrupted play, then the whole count again from the beginning.
        {"99 times", 0.1, 1, 99, 0.15, 0.05 + 9.85, 0.05 + 9.95},
    };
    for (const auto& c : cases) {
        SoundManager b;
        b.addSound("X", silence(c.length * 1000));
        b.playSound("X", c.volume, c.repeats);
        seconds(c.pauseAt);
        const double at = b.channelOf("X")->position();
        b.pauseSound("X");
        EXPECT_FALSE(b.channelOf("X")->playing()) << c.what;
        seconds(5);  // paused: still counts as playing, never completes
        EXPECT_TRUE(b.soundIsPlaying("X")) << c.what;
        b.resumeSound("X");
        EXPECT_TRUE(logged("SOUND MANAGER ::: resume sound X"));
        ChannelPtr resumed = b.channelOf("X");
        EXPECT_NEAR(resumed->position(), std::floor(at), 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(resumed->volume(), 1) << c.what;
        seconds(c.stillAt);
        EXPECT_TRUE(b.soundIsPlaying("X")) << c.what;
        if (c.endedAt > 0) {
            seconds(c.endedAt - c.stillAt);
            EXPECT_FALSE(b.soundIsPlaying("X")) << c.what;
        }
        b.stopSound("X");
        EXPECT_FALSE(b.soundIsPlaying("X"));
    }
    // A paused id is removed by stopSound.
    bank.playSound("A");
    bank.pauseAllSounds();
    bank.stopSound("A");
    bank.resumeAllSounds();
    EXPECT_FALSE(bank.soundIsPlaying("A"));
}

TEST_F(BankTest, ResumeAllRestartsUnpausedEntriesFromTheirLastPause) {
    ChannelPtr endless = bank.playSound("A", 0.5, FOREVER);
    ChannelPtr finite = bank.playSound("B", 0.5, 1);
    seconds(0.5);
    bank.resumeAllSounds();
    // Never paused: both restart from 0; the endless one is not left running untracked.
    EXPECT_FALSE(endless->playing());
    EXPECT_TRUE(finite->playing());
    EXPECT_NEAR(bank.channelOf("A")->position(), 0, 1e-9);
    EXPECT_EQ(liveVoices(), 3);
}

TEST_F(BankTest, CrossFade) {
    ChannelPtr a = bank.playSound("A", 1, FOREVER);
    bank.crossFade("A", "B", 1, 0.8, FOREVER);
    ChannelPtr b = bank.channelOf("B");
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(b->volume(), 0);
    seconds(0.98);
    EXPECT_TRUE(a->playing());
    seconds(0.05);
    EXPECT_FALSE(a->playing());
    EXPECT_FALSE(bank.soundIsPlaying("A"));
    EXPECT_NEAR(b->volume(), 0.8, 1e-9);
    // To an id that already plays: not restarted, tweened from where it stands.
    bank.crossFade("C", "B", 1, 0.2);
    EXPECT_EQ(bank.channelOf("B"), b);
    EXPECT_TRUE(logged("Sound Manager ::: setVolume: The sound (id = C ) is not currently playing"));
    seconds(1.1);
    EXPECT_NEAR(b->volume(), 0.2, 1e-9);
    EXPECT_TRUE(b->playing());
}

TEST_F(BankTest, CrossFadeStopRunsWhileInactiveAndAfterAPurge) {
    bank.playSound("A", 1, FOREVER);
    bank.crossFade("A", "B", 2);
    eng::core::runtime().setActive(false);
    seconds(1);
    eng::tween::juggler().purge();
    seconds(1.05);
    EXPECT_FALSE(bank.soundIsPlaying("A"));
}

TEST_F(BankTest, CrossFadeStopsWhatItFaded) {
    // A new play of the faded id during the fade is not stopped; the faded channel is.
    bank.addSound("Long", silence(5000));
    ChannelPtr old = bank.playSound("Long", 1, 1);
    bank.crossFade("Long", "B", 1);
    seconds(0.5);
    ChannelPtr fresh = bank.playSound("Long", 1, FOREVER);
    EXPECT_TRUE(old->playing());
    seconds(0.6);
    EXPECT_FALSE(old->playing());
    EXPECT_TRUE(fresh->playing());
    EXPECT_TRUE(bank.soundIsPlaying("Long"));
    // Paused and resumed in between: still the same play, so it is stopped.
    bank.crossFade("Long", "C", 1);
    seconds(0.3);
    bank.pauseAllSounds();
    bank.resumeAllSounds();
    seconds(0.8);
    EXPECT_FALSE(bank.soundIsPlaying("Long"));
}

// A to B and back to A within the fade: A plays on at full volume and B goes.
TEST_F(BankTest, CrossFadeBackWithinTheFadeSparesTheIdAskedAgain) {
    ChannelPtr a = bank.playSound("A", 1, FOREVER);
    bank.crossFade("A", "B", 1, 1, FOREVER);
    seconds(0.4);
    bank.crossFade("B", "A", 1, 1, FOREVER);
    EXPECT_EQ(bank.channelOf("A"), a);
    seconds(0.7);  // the first fade's stop is due
    EXPECT_TRUE(a->playing());
    EXPECT_TRUE(bank.soundIsPlaying("A"));
    seconds(0.4);
    EXPECT_FALSE(bank.soundIsPlaying("B"));
    EXPECT_NEAR(a->volume(), 1, 1e-9);
    // Faded out again later, with no new request: now it stops.
    bank.crossFade("A", "C", 1);
    seconds(1.05);
    EXPECT_FALSE(bank.soundIsPlaying("A"));
}

TEST_F(BankTest, ANewPlayReplacingAnEndlessOneStopsIt) {
    struct Case {
        int repeats;
        bool oldPlaysOn;
    };
    for (const auto& c : {Case{FOREVER, false}, Case{1, true}, Case{99, true}}) {
        SoundManager b;
        b.addSound("A", silence(1000));
        ChannelPtr first = b.playSound("A", 1, c.repeats);
        ChannelPtr second = b.playSound("A");
        EXPECT_EQ(first->playing(), c.oldPlaysOn) << c.repeats;
        EXPECT_TRUE(second->playing());
        b.stopSound("A");
    }
}

TEST_F(BankTest, RandomPlayIsUniform) {
    std::map<std::string, int> counts;
    const std::vector<std::string> ids = {"A", "B", "C"};
    for (int i = 0; i < 3000; ++i) {
        ChannelPtr ch = bank.playRandomSound(ids);
        for (const auto& id : ids) {
            if (bank.channelOf(id) == ch) ++counts[id];
        }
        ch->stop();
    }
    for (const auto& id : ids) EXPECT_NEAR(counts[id], 1000, 90) << id;
    EXPECT_FALSE(bank.playRandomSound({}));
}
