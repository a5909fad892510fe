// The generated sounds in the install tree: every id has its file, notes sound at their pitch, and the
// service loads them through the real asset manager.
#include <cmath>
#include <numbers>

#include "engine/assets/assets.hpp"
#include "game/sound/PrimarySoundAssets.hpp"
#include "test_sound_fixture.hpp"

using namespace soundtest;
using game::SoundAdder;

namespace {

// The path comes from the build, so these tests need an install tree that already holds the
// generated sounds.
const std::filesystem::path INSTALL = KEST_INSTALL_DIR;

// A failed load is reported here and returned as null, so callers skip that sound and still check
// the others.
SoundPtr loadInstalled(const std::string& rel) {
    std::string error;
    auto s = eng::audio::loadSound(INSTALL / rel, &error);
    EXPECT_TRUE(s) << rel << ": " << error;
    return s;
}

double peak(const eng::audio::Sound& s) {
    int max = 0;
    // Widened to int first, as the magnitude of -32768 does not fit in 16 bits. Full scale gives
    // 1.0, and a sound with no samples gives 0.
    for (auto v : s.samples()) max = std::max(max, std::abs(static_cast<int>(v)));
    return max / 32768.0;
}

// Magnitude of one frequency over the first 0.6 s, Hann-windowed (Goertzel).
double magnitudeAt(const eng::audio::Sound& s, double hz) {
    const double w = 2 * std::numbers::pi * hz / s.sampleRate();
    const double k = 2 * std::cos(w);
    // At 44100 Hz this is 26460 frames; a shorter sound is measured whole, and an empty one skips
    // the loop and gives 0. The sum is not divided by n, so results compare only within one sound.
    const std::size_t n = std::min(s.frames(), static_cast<std::size_t>(s.sampleRate() * 0.6));
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The window fades both ends to zero, so the cut does not smear energy over the nearby
        // frequencies that centsOff compares.
        const double hann =
            0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        // Samples are interleaved, so stepping by the channel count reads the first channel only.
        const double s0 = hann * s.samples()[i * static_cast<std::size_t>(s.channels())] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2);
}

// The strongest frequency within 60 cents of hz, in cents from hz.
double centsOff(const eng::audio::Sound& s, double hz) {
    double best = 0, bestCents = 0;
    // 31 probes, 4 cents apart. The range stays below the 100 cents of a semitone, so a
    // neighbouring note is not taken for this one. Silence leaves the result at 0, which looks in
    // tune, so the caller also checks the peak.
    for (int c = -60; c <= 60; c += 4) {
        const double m = magnitudeAt(s, hz * std::pow(2.0, c / 1200.0));
        if (m > best) best = m, bestCents = c;
    }
    return bestCents;
}

// Turns the part after the last underscore into a MIDI number: "Piano_ff_A0" gives name "A" and
// octave 0, so 12 * (0 + 1) + 9 = 21. The octave must be a single digit and black keys are spelled
// as flats; other names give -1.
int midiOf(const std::string& id) {
    static const char* const names[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    const std::string pitch = id.substr(id.rfind('_') + 1);
    const std::string name = pitch.substr(0, pitch.size() - 1);
    for (int i = 0; i < 12; ++i) {
        if (name == names[i]) return 12 * (pitch.back() - '0' + 1) + i;
    }
    return -1;
}

}  // namespace

TEST(SoundContent, EveryGeneralIdHasAnAudibleFile) {
    for (const auto& id : SoundAdder::generalIds()) {
        auto s = loadInstalled("assets/audio/" + id + ".mp3");
        if (!s) continue;
        const double seconds = s->lengthMs() / 1000;
        // Music and effects have separate length bands, so a clip cut short or an effect that runs
        // on is caught by its kind.
        if (SoundAdder::isMusic(id)) {
            EXPECT_GE(seconds, 20) << id;
            EXPECT_LE(seconds, 60) << id;
        } else {
            EXPECT_GE(seconds, 0.05) << id;
            EXPECT_LE(seconds, 8) << id;
        }
        EXPECT_GT(peak(*s), 0.2) << id;
        EXPECT_EQ(s->channels(), 1) << id;
    }
}

TEST(SoundContent, NotesSoundAtTheirPitch) {
    struct Set {
        const std::vector<std::string>& ids;
        const char* folder;
    };
    for (const Set& set : {Set{SoundAdder::pianoNoteIds(), SoundAdder::PIANO_FOLDER},
                           Set{SoundAdder::violinNoteIds(), SoundAdder::VIOLIN_FOLDER}}) {
        for (std::size_t i = 0; i < set.ids.size(); ++i) {
            const std::string& id = set.ids[i];
            // The cheap check covers every note and stops the test at the first missing file; only
            // the slow decoding is sampled.
            ASSERT_TRUE(std::filesystem::exists(INSTALL / set.folder / (id + ".mp3"))) << id;
            // Every fifth note, both ends included, is decoded and measured.
            if (i % 5 != 0 && i + 1 != set.ids.size()) continue;
            auto s = loadInstalled(std::string(set.folder) + "/" + id + ".mp3");
            if (!s) continue;
            // Equal temperament from A4 = 69 = 440 Hz: A0 is 21, so 440 * 2^(-48/12) = 27.5 Hz.
            // The tolerance of 12 cents is three probe steps of centsOff.
            const double hz = 440 * std::pow(2.0, (midiOf(id) - 69) / 12.0);
            EXPECT_LE(std::abs(centsOff(*s, hz)), 12) << id << " at " << hz << " Hz";
            EXPECT_GT(peak(*s), 0.2) << id;
        }
    }
    // Counts every entry in the folder, so a stray file fails as well as a missing one. Adding or
    // removing piano files means changing this number.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(INSTALL / SoundAdder::PIANO_FOLDER),
                            std::filesystem::directory_iterator()),
              166);
}

// Replaces the fake assets of SoundTest with the real loader over the install tree; playback stays
// on the fake back-end.
class InstalledSoundTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        manager = std::make_shared<eng::assets::AssetManager>(
            eng::assets::AssetManagerParams{.installDir = INSTALL});
        // The lambda reads the member when called instead of keeping a copy, so a test can swap
        // the manager and the service follows.
        moderator->setAssets(std::make_shared<game::PrimarySoundAssets>([this] { return manager; }));
    }
    void load() {
        // The limit makes a load that never ends show up as a failed check instead of a hanging
        // test.
        for (int i = 0; i < 1000 && manager->isLoading(); ++i) manager->step();
    }
    std::shared_ptr<eng::assets::AssetManager> manager;
};

TEST_F(InstalledSoundTest, LazyLoadThroughTheAssetManager) {
    // The first call finds nothing loaded and returns no channel; it only starts the load, and the
    // sound begins once that completes.
    EXPECT_FALSE(moderator->playAudio("Click"));
    load();
    ASSERT_TRUE(moderator->soundIsPlaying("Click"));
    EXPECT_GT(moderator->channelOf("Click")->sound()->lengthMs(), 10);
    EXPECT_TRUE(manager->hasSound("Click"));
    // A missing file: the error, nothing registered, and a later call tries again.
    moderator->playAudio("NoSuchSound");
    load();
    EXPECT_EQ(errors, std::vector<std::string>{"Sound NoSuchSound Not Found."});
    EXPECT_FALSE(moderator->soundIsPlaying("NoSuchSound"));
    moderator->playAudio("NoSuchSound");
    // A new load shows that the failure was not remembered. It is then run to its end, so nothing
    // is pending when the manager is replaced; its error goes with the clear below.
    EXPECT_TRUE(manager->isLoading());
    load();

    // A file that is there but garbled is named, not called missing.
    const std::filesystem::path tree =
        std::filesystem::temp_directory_path() / ("kest_sound_" + std::to_string(::getpid()));
    std::string error;
    // The bytes are one repeated value with no MP3 frame in them. The process id in the folder
    // name keeps parallel runs apart.
    ASSERT_TRUE(
        eng::core::writeFileAtomic(tree / "assets/audio/Garbled.mp3", std::string(4096, '\x5A'), &error));
    manager =
        std::make_shared<eng::assets::AssetManager>(eng::assets::AssetManagerParams{.installDir = tree});
    errors.clear();
    moderator->playAudio("Garbled");
    load();
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 tests for a prefix; the decoder's own reason follows and is left open.
    EXPECT_EQ(errors[0].rfind("Sound Garbled cannot be decoded: assets/audio/Garbled.mp3: ", 0), 0u)
        << errors[0];
    std::filesystem::remove_all(tree);
}

TEST_F(InstalledSoundTest, PianoFolderRegistersItsNotes) {
    EXPECT_FALSE(manager->hasSound(SoundAdder::PIANO_MARKER));
    manager->enqueue(SoundAdder::PIANO_FOLDER);
    // The callback runs inside load(), once the whole folder is in, and registers the notes. That
    // is why playAudio below returns a channel at once, unlike the lazy load of a single sound.
    manager->loadQueue({.onComplete = [](int) { SoundAdder::addPianoSounds(); }});
    load();
    EXPECT_TRUE(manager->hasSound(SoundAdder::PIANO_MARKER));
    for (const char* id : {"Piano_ff_A0", "Piano_mf_B0", "Piano_mf_C8", "Piano_mf_E4"}) {
        ChannelPtr ch = moderator->playAudio(id);
        ASSERT_TRUE(ch) << id;
        // Stopped at once, so the notes do not pile up on the back-end's voices.
        ch->stop();
    }
    EXPECT_TRUE(errors.empty());
}
