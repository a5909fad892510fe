// The audio service: lazy loads, routing to the two banks, the background-music slot, mutes, the app's
// pause and resume, and the guards on ids and fades.
#include "test_sound_fixture.hpp"

using namespace soundtest;
using game::SoundAdder;

namespace {

// Spells out the path the service must request for an id, so comparing it with the queue checks
// the folder and the extension as well as the id.
std::string file(const std::string& id) {
    return "assets/audio/" + id + ".mp3";
}

}  // namespace

// The first play finds no sound, returns no channel and asks for the file. The call is kept and
// runs again when the load finishes, so the caller has to fetch the channel later by id.
TEST_F(SoundTest, FirstPlayLoadsThenPlaysAndLaterPlaysReturnAChannel) {
    EXPECT_FALSE(moderator->playAudio("Click", 0.5));
    EXPECT_EQ(assets->queued, std::vector<std::string>{file("Click")});
    EXPECT_EQ(liveVoices(), 0);
    assets->finish();
    EXPECT_EQ(liveVoices(), 1);  // the replayed call
    EXPECT_TRUE(moderator->soundIsPlaying("Click"));
    EXPECT_TRUE(moderator->playAudio("Click"));
    // The queue is a record that finishing a load does not empty. It still holds one entry here,
    // so the later play found the sound registered and requested nothing.
    EXPECT_EQ(assets->queued.size(), 1u);
}

TEST_F(SoundTest, EveryRoutedCallLoadsAnUnknownId) {
    struct Case {
        const char* what;
        std::function<void(SoundModerator&)> call;
        std::vector<std::string> afterLoadLogs;
    };
    // Compared by equality, so the space before the closing bracket counts. The tween case logs
    // the same setVolume wording.
    const std::string notPlaying =
        "Sound Manager ::: setVolume: The sound (id = Bush ) is not currently playing";
    const Case cases[] = {
        {"stopAudio", [](SoundModerator& m) { m.stopAudio("Bush"); }, {}},
        {"setVolume", [](SoundModerator& m) { m.setVolume("Bush", 0.5); }, {notPlaying}},
        {"tweenVolume", [](SoundModerator& m) { m.tweenVolume("Bush", 0.5, 1); }, {notPlaying}},
    };
    for (const auto& c : cases) {
        // GoogleTest has already run SetUp once before the body. Running the pair by hand gives
        // each case a service that does not know Bush yet; otherwise the second case would find it
        // loaded and queue nothing.
        SetUp();
        c.call(*moderator);
        EXPECT_EQ(assets->queued, std::vector<std::string>{file("Bush")}) << c.what;
        // Drops whatever was logged up to the request, so the comparison below sees just the lines
        // of the call replayed at the load.
        logs.clear();
        assets->finish();
        EXPECT_EQ(logs, c.afterLoadLogs) << c.what;
        EXPECT_EQ(liveVoices(), 0) << c.what;
        TearDown();
    }
    // The last case tore its fixture down. This builds one for the remaining checks and for the
    // TearDown that GoogleTest runs after the body.
    SetUp();
    // soundIsPlaying never loads.
    EXPECT_FALSE(moderator->soundIsPlaying("Bush"));
    EXPECT_TRUE(assets->queued.empty());
}

// Requests for a sound still loading are not merged: each call queues its own load and is replayed
// by it. Both plays are finite, so the second does not stop the first and two voices sound.
TEST_F(SoundTest, TwoQuickCallsLoadTwiceAndEachRunsAtItsLoad) {
    moderator->playAudio("Trigger", 0.3);
    moderator->playAudio("Trigger", 0.6);
    EXPECT_EQ(assets->queued.size(), 2u);
    assets->finish();
    EXPECT_EQ(liveVoices(), 2);
}

TEST_F(SoundTest, GeneralIdsLoadTheirFileIntoTheirBank) {
    const auto& ids = SoundAdder::generalIds();
    ASSERT_EQ(ids.size(), 179u);
    // Every play is endless, so each id is still playing when the loop below reaches it.
    for (const auto& id : ids) moderator->playAudio(id, 1, FOREVER);
    EXPECT_EQ(assets->queued.size(), 179u);
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(assets->queued[i], file(ids[i]));
    // The replayed plays all sound at once and a play without a free channel returns none, so the
    // pool has to hold 179 voices. It is swapped in before the loads finish because the plays
    // start there.
    eng::audio::mixer().setBackend(std::make_unique<FakeBackend>(200), {.maxChannels = 200});
    assets->finish();
    moderator->muteAllMusics(true);
    int music = 0;
    for (const auto& id : ids) {
        ASSERT_TRUE(moderator->soundIsPlaying(id)) << id;
        // Only the seven music ids fall silent with the music bank.
        moderator->setVolume(id, 0.5);
        // This play asks for 0.5, so a channel that reads 0 can owe it only to the mute of its
        // bank. That tells which bank an id went to without looking inside the service.
        ChannelPtr ch = moderator->playAudio(id, 0.5);
        ASSERT_TRUE(ch) << id;
        if (ch->volume() == 0) ++music;
        EXPECT_EQ(ch->volume() == 0, SoundAdder::isMusic(id)) << id;
    }
    EXPECT_EQ(music, 7);
    EXPECT_TRUE(SoundAdder::isMusic("SorrySeemsToBe"));
}

TEST_F(SoundTest, RandomPlayLoadsTheWholeListAndPlaysOne) {
    preload({"Owl1", "Owl2"});
    // Forgets the preload's own requests, so the next comparison covers the random play alone.
    assets->queued.clear();
    // The whole list is requested, including the two owls already loaded, and the pick waits until
    // the loads are done. That is why no channel comes back yet.
    EXPECT_FALSE(moderator->playRandomAudio({"Owl1", "Owl2", "Cricket1"}));
    EXPECT_EQ(assets->queued, (std::vector<std::string>{file("Owl1"), file("Owl2"), file("Cricket1")}));
    assets->finish();
    EXPECT_EQ(liveVoices(), 1);
    // The three answers add up as 0 or 1 each. A sum of 1 shows that the single live voice belongs
    // to an id of the list and that the others were loaded without being played.
    const int playing = moderator->soundIsPlaying("Owl1") + moderator->soundIsPlaying("Owl2") +
                        moderator->soundIsPlaying("Cricket1");
    EXPECT_EQ(playing, 1);
    assets->queued.clear();
    EXPECT_FALSE(moderator->playRandomAudio({}));
    EXPECT_TRUE(assets->queued.empty());
}

// A list stands or falls together: one file that cannot be loaded cancels the random play. The
// error carries the first id of the list, here Cricket1, although the absent file is that of
// Cricket2.
TEST_F(SoundTest, LoadFailureRaisesNotFoundAndDropsTheCall) {
    assets->missing.insert(file("Cricket2"));
    moderator->playRandomAudio({"Cricket1", "Cricket2"});
    assets->finish();
    EXPECT_EQ(errors, std::vector<std::string>{"Sound Cricket1 Not Found."});
    EXPECT_FALSE(moderator->soundIsPlaying("Cricket1"));
    // A call without an id is the id "null".
    errors.clear();
    assets->missing.insert(file("null"));
    // No background music was requested in this test, so the slot has no id to hand over. The
    // tween still goes through the usual load and asks for the file of "null".
    moderator->tweenVolume(moderator->backgroundMusicID(), 0.3, 1);
    EXPECT_EQ(assets->queued.back(), file("null"));
    assets->finish();
    EXPECT_EQ(errors, std::vector<std::string>{"Sound null Not Found."});
}

// The id becomes part of a path, so it is checked before anything is queued. Unchecked,
// "../saveData" would give assets/audio/../saveData.mp3, which lies outside the audio folder, and
// "Click.mp3" would end in .mp3.mp3.
TEST_F(SoundTest, IdsFromDataStayInsideTheAudioFolder) {
    for (const char* id : {"../saveData", "a/b", "Click.mp3", " Click", "Ü", "x\\y"}) {
        logs.clear();
        EXPECT_FALSE(moderator->playAudio(id));
        EXPECT_TRUE(assets->queued.empty()) << id;
        EXPECT_EQ(logs,
                  std::vector<std::string>{"SOUND MANAGER ::: unknown audio id [" + std::string(id) + "]"});
    }
    // One refused id refuses the whole list: Owl1 is a valid id, yet it is not requested either.
    moderator->playRandomAudio({"Owl1", "../Owl2"});
    EXPECT_TRUE(assets->queued.empty());
}

// The fixture already holds the one instance, so the constructor has to throw.
TEST_F(SoundTest, SecondConstructionThrows) {
    try {
        SoundModerator second;
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "This Class Should Be Instantiated Only Once!");
    }
    // The failed construction must not have replaced the registered instance, since callers reach
    // the service through it.
    EXPECT_EQ(SoundModerator::getInstance(), moderator);
}

TEST_F(SoundTest, BackgroundMusicSlot) {
    preload({"Sefrin2", "Sefrin4"});
    // Asked at 0.5 with the slot empty: plays at 0.5; asked again at any volume: volume 1.
    moderator->playBackgroundMusic("Sefrin2", 0.5);
    ChannelPtr s2 = moderator->channelOf("Sefrin2");
    EXPECT_DOUBLE_EQ(s2->volume(), 0.5);
    EXPECT_EQ(moderator->backgroundMusicID(), "Sefrin2");
    moderator->playBackgroundMusic("Sefrin2", 0.3);
    // The same channel as before shows that the repeated request did not restart the music.
    EXPECT_EQ(moderator->channelOf("Sefrin2"), s2);
    EXPECT_DOUBLE_EQ(s2->volume(), 1);
    seconds(30);
    EXPECT_TRUE(s2->playing());  // until stopped
    // Another id while Sefrin2 plays: a one-second cross-fade, the slot changes at once.
    moderator->playBackgroundMusic("Sefrin4");
    EXPECT_EQ(moderator->backgroundMusicID(), "Sefrin4");
    ChannelPtr s4 = moderator->channelOf("Sefrin4");
    EXPECT_DOUBLE_EQ(s4->volume(), 0);
    seconds(0.5);
    EXPECT_GT(s4->volume(), 0.05);
    // Half-way through the rise to 1, a linear ramp would read about 0.5, so the upper bound
    // demands a slower start. A cubic ease-in gives 0.5 cubed, 0.125, which lies between the two
    // bounds.
    EXPECT_LT(s4->volume(), 0.5);
    EXPECT_LT(s2->volume(), 1);
    EXPECT_TRUE(s2->playing());
    // Brings the total to 1.05 seconds, just past the one-second fade, when the old music must be
    // stopped and not merely silent.
    seconds(0.55);
    EXPECT_FALSE(s2->playing());
    EXPECT_FALSE(moderator->soundIsPlaying("Sefrin2"));
    EXPECT_DOUBLE_EQ(s4->volume(), 1);
    seconds(60);
    EXPECT_TRUE(s4->playing());
    // stopAudio of the slot's id empties it; the next music starts without a fade.
    moderator->stopAudio("Sefrin4");
    EXPECT_EQ(moderator->backgroundMusicID(), "");
    moderator->playBackgroundMusic("Sefrin2", 0.7);
    EXPECT_DOUBLE_EQ(moderator->channelOf("Sefrin2")->volume(), 0.7);
    EXPECT_EQ(liveVoices(), 1);
}

TEST_F(SoundTest, BackgroundMusicWhileLoadingAndAfterItEnded) {
    // Has to be set before the load finishes. At 500 ms and one repeat, the music ends by itself
    // within the 0.6 seconds below.
    assets->lengthMs["Sefrin1"] = 500;
    moderator->playBackgroundMusic("Sefrin1", 1, 1);  // loading
    // The slot is filled at the request, not at the load, so the id can be read while nothing
    // sounds yet.
    EXPECT_EQ(moderator->backgroundMusicID(), "Sefrin1");
    assets->finish();
    seconds(0.6);  // ended by itself: the id stays in the slot
    EXPECT_EQ(moderator->backgroundMusicID(), "Sefrin1");
    EXPECT_FALSE(moderator->soundIsPlaying("Sefrin1"));
    // The slot still names Sefrin1, but that sound has ended. Whether to cross-fade depends on the
    // old id still playing, not on the slot being filled.
    moderator->playBackgroundMusic("Sefrin3");  // no fade: plays as soon as it is loaded
    assets->finish();
    EXPECT_EQ(liveVoices(), 1);
    EXPECT_EQ(moderator->backgroundMusicID(), "Sefrin3");
}

TEST_F(SoundTest, StopBackgroundMusicFadesThenStops) {
    preload({"Sefrin5"});
    moderator->playBackgroundMusic("Sefrin5");
    moderator->stopBackgroundMusic();
    EXPECT_EQ(moderator->backgroundMusicID(), "");
    // Together with the next step this brackets the one-second fade: still playing at 0.98
    // seconds, stopped at 1.03.
    seconds(0.98);
    EXPECT_TRUE(moderator->soundIsPlaying("Sefrin5"));
    seconds(0.05);
    EXPECT_FALSE(moderator->soundIsPlaying("Sefrin5"));
    EXPECT_EQ(liveVoices(), 0);
    // Slot empty, or its id not playing: only the slot changes.
    moderator->stopBackgroundMusic();
    moderator->playBackgroundMusic("Sefrin5");
    moderator->stopAudio("Sefrin5");
    // A plain play does not fill the slot that stopAudio has just emptied. The stop below
    // therefore finds no music to fade, and the loop outlives the two seconds in which a fade
    // would have ended.
    moderator->playAudio("Sefrin5", 1, FOREVER);
    moderator->stopBackgroundMusic();
    seconds(2);
    EXPECT_TRUE(moderator->soundIsPlaying("Sefrin5"));
}

TEST_F(SoundTest, StopBackgroundMusicFinishesItsStopAtAPurge) {
    preload({"Sefrin6"});
    moderator->playBackgroundMusic("Sefrin6");
    moderator->stopBackgroundMusic();
    seconds(0.4);
    // The fade is 0.4 seconds into its one second. A purge drops the tween, so the stop has to
    // happen right there, or the endless music would keep its voice with nothing left to end it.
    eng::tween::juggler().purge();  // a room switch
    EXPECT_FALSE(moderator->soundIsPlaying("Sefrin6"));
    EXPECT_EQ(liveVoices(), 0);
}

TEST_F(SoundTest, StopBackgroundMusicSparesANewerPlay) {
    preload({"Sefrin6"});
    moderator->playBackgroundMusic("Sefrin6");
    moderator->stopBackgroundMusic();
    seconds(0.5);
    moderator->playBackgroundMusic("Sefrin6");  // again, while the old one fades out
    EXPECT_EQ(liveVoices(), 1);                 // the endless faded channel was stopped by the new play
    // Now 1.5 seconds after the stop request, past the moment the first fade was due to end. The
    // stop belonged to the old channel and must not reach the new play of the same id.
    seconds(1);
    EXPECT_TRUE(moderator->soundIsPlaying("Sefrin6"));
    EXPECT_EQ(moderator->backgroundMusicID(), "Sefrin6");
    // A purge completes a stop that is still pending, so this also shows that none is left over
    // for the new play.
    eng::tween::juggler().purge();
    EXPECT_TRUE(moderator->soundIsPlaying("Sefrin6"));
}

// Sefrin1 and SorrySeemsToBe belong to the music bank, RainModerate to the sound bank. Each mute
// must silence its own bank, leave the other alone, and keep the static flags in step with the
// service.
TEST_F(SoundTest, MutesPerBank) {
    preload({"Sefrin1", "RainModerate", "SorrySeemsToBe"});
    moderator->playBackgroundMusic("Sefrin1", 0.8);
    ChannelPtr rain = moderator->playAudio("RainModerate", 0.6, FOREVER);
    ChannelPtr song = moderator->playAudio("SorrySeemsToBe", 0.9);
    moderator->muteAllMusics(true);
    EXPECT_DOUBLE_EQ(song->volume(), 0);
    EXPECT_DOUBLE_EQ(rain->volume(), 0.6);
    EXPECT_TRUE(moderator->isMusicMuted());
    EXPECT_TRUE(SoundModerator::MUTE_MUSIC);
    EXPECT_FALSE(SoundModerator::MUTE_SOUND);
    moderator->muteAllMusics(false);
    EXPECT_DOUBLE_EQ(song->volume(), 0.9);
    moderator->muteAllSounds(true);
    EXPECT_DOUBLE_EQ(rain->volume(), 0);
    EXPECT_DOUBLE_EQ(song->volume(), 0.9);
    moderator->muteAll(true);
    EXPECT_TRUE(moderator->isSoundMuted() && moderator->isMusicMuted());
    EXPECT_TRUE(SoundModerator::MUTE_SOUND && SoundModerator::MUTE_MUSIC);
    moderator->muteAll(false);
    // The sound bank was muted twice in a row, by itself and then with everything. The stored 0.6
    // has to survive that: a second mute that saved the current volume would bring back 0.
    EXPECT_DOUBLE_EQ(rain->volume(), 0.6);
}

TEST_F(SoundTest, PauseAndResumeAllWithTheApp) {
    preload({"Sefrin2", "Highway"});
    moderator->playBackgroundMusic("Sefrin2", 0.5);
    moderator->playAudio("Highway", 0.2, FOREVER);
    seconds(0.5);
    moderator->pauseAllAudios();
    // Pausing releases the voices but keeps the entries, so ids still count as playing and the
    // music slot keeps its id.
    EXPECT_EQ(liveVoices(), 0);
    EXPECT_TRUE(moderator->soundIsPlaying("Highway"));
    EXPECT_EQ(moderator->backgroundMusicID(), "Sefrin2");
    seconds(3);
    moderator->resumeAllAudios();
    EXPECT_EQ(liveVoices(), 2);
    // Both go on from where they stood, at volume 1, and the endless one stays endless.
    for (const char* id : {"Sefrin2", "Highway"}) {
        // Positions are in milliseconds: 0.5 seconds played gives 500, and the three paused
        // seconds add nothing. The tolerance of 1 leaves room for a resume position rounded down
        // to a whole millisecond.
        EXPECT_NEAR(moderator->channelOf(id)->position(), 500, 1) << id;
        EXPECT_DOUBLE_EQ(moderator->channelOf(id)->volume(), 1) << id;
    }
    seconds(10);
    EXPECT_TRUE(moderator->soundIsPlaying("Highway"));
    EXPECT_TRUE(moderator->soundIsPlaying("Sefrin2"));
}

// With both banks muted: paused sounds resume silent, and unmuting brings them back.
TEST_F(SoundTest, MutedBanksResumeSilentAndUnmuteBringsThemBack) {
    preload({"Sefrin2", "Highway"});
    moderator->playBackgroundMusic("Sefrin2", 0.5);
    moderator->playAudio("Highway", 0.2, FOREVER);
    moderator->muteAll(true);
    seconds(0.5);
    moderator->pauseAllAudios();
    seconds(1);
    moderator->resumeAllAudios();
    // A silent sound still occupies a voice, so the count shows that both were resumed despite the
    // mute.
    EXPECT_EQ(liveVoices(), 2);
    for (const char* id : {"Sefrin2", "Highway"})
        EXPECT_DOUBLE_EQ(moderator->channelOf(id)->volume(), 0) << id;
    // Resuming set the stored volume to 1 even while muted, so unmuting gives 1 for both and not
    // the 0.5 and 0.2 they were started with.
    moderator->muteAll(false);
    for (const char* id : {"Sefrin2", "Highway"})
        EXPECT_DOUBLE_EQ(moderator->channelOf(id)->volume(), 1) << id;
}

// Notes are not loaded on demand like the general ids. Their sounds must already be among the
// loaded assets when the set is registered, after which playing one queues nothing.
TEST_F(SoundTest, NoteSetsRegisterFromThePrimaryAssets) {
    for (const auto& id : SoundAdder::pianoNoteIds()) assets->loaded[id] = silence(200);
    assets->loaded.erase("Piano_mf_C8");  // a file missing from its folder
    SoundAdder::addPianoSounds();
    EXPECT_TRUE(logged("SOUND MANAGER WARNING ::: sound with id [Piano_mf_C8] is null"));
    EXPECT_TRUE(moderator->playAudio("Piano_ff_A0"));
    EXPECT_TRUE(assets->queued.empty());
    // Registering the set makes its ids known to the service even where the sound was null. The
    // play therefore goes straight to the bank, which throws, instead of starting a load.
    EXPECT_THROW(moderator->playAudio("Piano_mf_C8"), std::runtime_error);
    // A violin note before its set is registered is loaded as a general id and is not found.
    assets->missing.insert(file("Violin_fortissimo_A3"));
    EXPECT_FALSE(moderator->playAudio("Violin_fortissimo_A3"));
    assets->finish();
    EXPECT_EQ(errors, std::vector<std::string>{"Sound Violin_fortissimo_A3 Not Found."});
    for (const auto& id : SoundAdder::violinNoteIds()) assets->loaded[id] = silence(200);
    SoundAdder::addViolinSounds();
    SoundAdder::addViolinSounds();  // again: replaced, routing unchanged
    moderator->muteAllMusics(true);
    // The music bank is muted, so a volume of 0.5 shows that violin notes play through the sound
    // bank.
    EXPECT_DOUBLE_EQ(moderator->playAudio("Violin_fortissimo_A3", 0.5)->volume(), 0.5);
}

// Needs no fixture because the lists can be read without a service. They have gaps, so code must
// not build a note id from a pitch and assume it exists: Piano_ff_F6 and Piano_mf_B6 are absent.
// Black keys are spelled as flats, Gb6 and not a sharp.
TEST(SoundIds, NoteSetsAndTheirGaps) {
    const auto& piano = SoundAdder::pianoNoteIds();
    const auto& violin = SoundAdder::violinNoteIds();
    ASSERT_EQ(piano.size(), 166u);
    ASSERT_EQ(violin.size(), 60u);
    auto has = [](const std::vector<std::string>& v, const std::string& id) {
        return std::find(v.begin(), v.end(), id) != v.end();
    };
    struct Case {
        const char* id;
        bool inPiano;
        bool inViolin;
    };
    const Case cases[] = {
        {"Piano_ff_A0", true, false},           {"Piano_mf_A0", false, false},
        {"Piano_mf_Bb0", false, false},         {"Piano_mf_B0", true, false},
        {"Piano_mf_C8", true, false},           {"Piano_ff_C8", true, false},
        {"Piano_ff_F6", false, false},          {"Piano_mf_B6", false, false},
        {"Piano_ff_F7", false, false},          {"Piano_mf_B7", false, false},
        {"Piano_ff_E6", true, false},           {"Piano_ff_Gb6", true, false},
        {"Piano_ff_Ab2", true, false},          {"Piano_ff_C#4", false, false},
        {"Violin_fortissimo_C2", false, true},  {"Violin_fortissimo_B6", false, true},
        {"Violin_fortissimo_C7", false, false}, {"Violin_fortissimo_B1", false, false},
        {"Violin_fortissimo_A3", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(has(piano, c.id), c.inPiano) << c.id;
        EXPECT_EQ(has(violin, c.id), c.inViolin) << c.id;
    }
    EXPECT_EQ(piano.front(), "Piano_ff_A0");
    // The 84 ff notes fill indexes 0 to 83, so the mf notes start at 84. They make up the other 82
    // of the 166.
    EXPECT_EQ(piano[84], "Piano_mf_B0");
    EXPECT_EQ(violin.front(), "Violin_fortissimo_C2");
    // C2 to B6 is five full octaves, and 5 times 12 is the 60 checked above, so the violin set has
    // no gaps.
    EXPECT_EQ(violin.back(), "Violin_fortissimo_B6");
    EXPECT_EQ(std::count_if(piano.begin(), piano.end(), [](auto& s) { return s.starts_with("Piano_ff_"); }),
              84);
}

TEST_F(SoundTest, CoreControlReachesTheService) {
    game::AudioControl& hooks = game::AudioControl::current();
    // Core code reaches the audio through this interface. It must be the very object the fixture
    // holds, or the calls below would change one service and check another.
    ASSERT_EQ(&hooks, moderator);
    hooks.muteAllMusics(true);
    EXPECT_TRUE(moderator->isMusicMuted());
    EXPECT_TRUE(hooks.isMusicMuted());
    EXPECT_FALSE(hooks.isSoundMuted());
    hooks.muteAllSounds(true);
    EXPECT_TRUE(SoundModerator::MUTE_SOUND);
    preload({"Highway"});
    // Started while both banks are muted. Pause and resume are judged by the voice count, which a
    // mute does not change.
    moderator->playAudio("Highway", 1, FOREVER);
    hooks.pauseAllAudios();
    EXPECT_EQ(liveVoices(), 0);
    hooks.resumeAllAudios();
    EXPECT_EQ(liveVoices(), 1);
}

// A cross-fade into a sound still loading runs at the load; a room that was left and opened again meanwhile
// has started a new play of the faded-out loop, which the late fade must not touch.
TEST_F(SoundTest, CrossFadeAtItsLoadSparesANewerPlayOfTheFadedId) {
    preload({"SuperHeroLoop"});
    // Long enough that the sounds faded in, each played once, are still going when they are
    // checked, up to two seconds after their load.
    assets->lengthMs["SuperHeroEnd"] = assets->lengthMs["Applause1"] = 5000;
    moderator->playAudio("SuperHeroLoop", 1, FOREVER);
    moderator->crossFade("SuperHeroLoop", "SuperHeroEnd", 1);
    ASSERT_EQ(assets->pending.size(), 1u);  // "SuperHeroEnd" is loading
    // Stopping and replaying the loop gives its id a new channel while the fade waits for its
    // load. The fade has to remember which play it was asked to end, since the id alone now leads
    // to the wrong one.
    moderator->stopAudio("SuperHeroLoop");  // the room is left and opened again
    eng::tween::juggler().purge();
    ChannelPtr fresh = moderator->playAudio("SuperHeroLoop", 1, FOREVER);
    ASSERT_TRUE(fresh);
    assets->finish();
    EXPECT_TRUE(moderator->soundIsPlaying("SuperHeroEnd"));
    // Well past the one-second fade, so a fade or stop wrongly aimed at the new loop would show in
    // its channel, its playing state or its volume.
    seconds(2);
    EXPECT_EQ(moderator->channelOf("SuperHeroLoop"), fresh);
    EXPECT_TRUE(fresh->playing());
    EXPECT_NEAR(fresh->volume(), 1, 1e-9);
    ASSERT_TRUE(moderator->channelOf("SuperHeroEnd"));
    // The incoming sound still rises to full volume, although there was no longer a play to fade
    // out.
    EXPECT_NEAR(moderator->channelOf("SuperHeroEnd")->volume(), 1, 1e-9);

    // Nothing happened to the faded id during the load: the fade at the load fades it out and stops it.
    moderator->crossFade("SuperHeroLoop", "Applause1", 1);
    assets->finish();
    seconds(1.05);
    EXPECT_FALSE(moderator->soundIsPlaying("SuperHeroLoop"));
    EXPECT_TRUE(moderator->soundIsPlaying("Applause1"));
}
