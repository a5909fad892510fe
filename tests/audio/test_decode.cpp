/*
 * Makes sine tones in memory, encodes them to MP3 with LAME and checks that the engine's decoder
 * gives back their rate, channel count, length and pitch. encodeMp3 supplies the input and
 * zeroCrossingsUp measures the pitch of the result, so no sound files are needed. The other tests
 * give the decoder bytes that are not MP3, and load an encoded tone through a temporary file.
 */
#include <gtest/gtest.h>
#include <lame/lame.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio.hpp"
#include "tone.hpp"

using namespace eng;

namespace {

// Encodes mono or stereo PCM as CBR MP3 with the LAME tag, as the content tool does.
std::vector<std::uint8_t> encodeMp3(const eng::audio::Sound& sound, int kbps) {
    lame_global_flags* gf = lame_init();
    lame_set_in_samplerate(gf, sound.sampleRate());
    lame_set_out_samplerate(gf, sound.sampleRate());
    lame_set_num_channels(gf, sound.channels());
    lame_set_mode(gf, sound.channels() == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(gf, kbps);
    lame_init_params(gf);
    std::vector<std::int16_t> left, right;
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        left.push_back(sound.samples()[i * sound.channels()]);
        // For mono the offset is 1 - 1 = 0, so right repeats left; for stereo it picks the second
        // sample of the frame.
        right.push_back(sound.samples()[i * sound.channels() + sound.channels() - 1]);
    }
    // LAME asks for 1.25 bytes per sample plus 7200; the second 7200 leaves room for the flush.
    // One second at 44100 Hz gives 55125 + 14400 = 69525 bytes.
    std::vector<std::uint8_t> out(sound.frames() * 5 / 4 + 7200 * 2);
    int n = lame_encode_buffer(gf, left.data(), right.data(), static_cast<int>(left.size()), out.data(),
                               static_cast<int>(out.size()));
    n += lame_encode_flush(gf, out.data() + n, static_cast<int>(out.size()) - n);
    out.resize(static_cast<std::size_t>(n));
    std::vector<std::uint8_t> tag(8192);
    // The tag records totals that are known only after the flush. LAME held its place with a blank
    // first frame, so the copy below overwrites that frame and shifts no audio.
    const auto tagSize = lame_get_lametag_frame(gf, tag.data(), tag.size());
    std::copy_n(tag.begin(), std::min(tagSize, out.size()), out.begin());
    lame_close(gf);
    return out;
}

// Upward crossings with hysteresis, so coding noise near zero does not count.
int zeroCrossingsUp(const eng::audio::Sound& s, std::size_t from, std::size_t to) {
    int n = 0;
    bool low = false;
    for (std::size_t i = from; i < to; ++i) {
        const int v = s.samples()[i * static_cast<std::size_t>(s.channels())];
        // A crossing counts only after the signal has been below -3000. A half-scale tone swings
        // to about 16383 both ways, so a cycle gives one count.
        if (v < -3000) low = true;
        if (low && v > 3000) {
            ++n;
            low = false;
        }
    }
    return n;
}

}  // namespace

TEST(Decode, Mp3KeepsRateChannelsLengthAndPitch) {
    struct Case {
        int rate;
        int channels;
        int kbps;
        double hz;
    };
    for (const auto& c : {Case{44100, 1, 64, 440}, Case{32000, 1, 48, 261.63}, Case{44100, 2, 128, 1000}}) {
        auto mono = audiotest::tone(1000, c.hz, 0.5, 0, c.rate);
        std::vector<std::int16_t> pcm;
        // Interleaves by writing each mono sample once per channel, so both stereo sides are
        // equal.
        for (auto v : mono->samples()) pcm.insert(pcm.end(), static_cast<std::size_t>(c.channels), v);
        eng::audio::Sound source(c.rate, c.channels, pcm);
        std::string error;
        auto decoded = audio::decodeMp3(encodeMp3(source, c.kbps), &error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(decoded->sampleRate(), c.rate);
        EXPECT_EQ(decoded->channels(), c.channels);
        // Gapless decoding: the encoder's delay and padding are cut (the tag needs a first frame of 180 bytes
        // or more: at least 48 kbit/s at 32 kHz).
        EXPECT_NEAR(decoded->lengthMs(), 1000, 2) << c.rate;
        const std::size_t f = decoded->frames();
        // The middle eight tenths of a one-second tone last 0.8 s, which keeps the edges out of
        // the count. 440 Hz gives about 352 crossings, and 352 / 0.8 = 440.
        EXPECT_NEAR(zeroCrossingsUp(*decoded, f / 10, f * 9 / 10) / 0.8, c.hz, 3) << c.hz;
    }
}

TEST(Decode, RejectsWhatIsNotMp3) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}}, {"text", {'h', 'e', 'l', 'l', 'o'}}, {"zeros", std::vector<std::uint8_t>(4096)}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(audio::decodeMp3(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::string error;
    EXPECT_FALSE(audio::loadSound("/nonexistent/x.mp3", &error));
    EXPECT_NE(error.find("x.mp3"), std::string::npos);
}

TEST(Decode, LoadSoundReadsAFile) {
    const auto file =
        std::filesystem::temp_directory_path() / ("kest_audio_decode_" + std::to_string(::getpid()) + ".mp3");
    const auto bytes = encodeMp3(*audiotest::tone(300), 64);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadSound opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto s = audio::loadSound(file);
    // Removed before the assertion, because a failing ASSERT_TRUE leaves the test at once and the
    // file would stay behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->lengthMs(), 300, 2);
}
