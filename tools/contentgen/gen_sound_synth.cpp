// Primitives and instrument notes for the placeholder sounds.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "gen_sound_synth.hpp"

namespace contentgen::synth {

// Turns a note request into mono samples: a MIDI number becomes a frequency, one timbre function
// adds up sine waves under an envelope, and the result is scaled to its level and faded at the
// edges. Noise comes from the caller's Rng, whose state moves on with each draw, so the order and
// number of draws decide the samples. Filters carry memory from sample to sample and must be fed
// in time order. The buffer helpers work in place, and some of them change the buffer's length.
constexpr double TWO_PI = 2 * std::numbers::pi;

// The unsigned char loop variable makes bytes above 127 hash alike whether plain char is signed or
// not. Changing either constant changes the noise of every sound seeded by name.
std::uint64_t Rng::seedOf(std::string_view name) {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ULL;
    return h;
}

std::uint64_t Rng::next() {
    std::uint64_t z = (_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    // The shift keeps 53 bits, as many as a double holds exactly, and the divisor is 2^53. The
    // largest result is therefore just below 1, so music() can use uniform() * 3 as an index from
    // 0 to 2.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

Biquad Biquad::lowpass(double hz, double q) {
    Biquad f;
    // The clamp keeps the frequency between 10 and 14400 Hz at this RATE, below the 16000 Hz limit
    // where the formulas stop making sense. The divisor q must not be zero.
    const double w = TWO_PI * std::clamp(hz, 10.0, RATE * 0.45) / RATE;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    // Dividing by a0 here lets process() leave that term out.
    f.b0 = (1 - c) / 2 / a0;
    f.b1 = (1 - c) / a0;
    f.b2 = (1 - c) / 2 / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

Biquad Biquad::highpass(double hz, double q) {
    Biquad f;
    const double w = TWO_PI * std::clamp(hz, 10.0, RATE * 0.45) / RATE;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    f.b0 = (1 + c) / 2 / a0;
    f.b1 = -(1 + c) / a0;
    f.b2 = (1 + c) / 2 / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

Biquad Biquad::bandpass(double hz, double q) {
    Biquad f;
    const double w = TWO_PI * std::clamp(hz, 10.0, RATE * 0.45) / RATE;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    // With b1 zero and b2 the negative of b0, a constant input is cancelled, while the centre
    // frequency passes at gain 1.
    f.b0 = alpha / a0;
    f.b1 = 0;
    f.b2 = -alpha / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

float Biquad::process(float x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value must move before the newer one overwrites it. The history stays in double,
    // and only the returned sample is rounded to float.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return static_cast<float>(y);
}

void Biquad::retune(const Biquad& other) {
    b0 = other.b0;
    b1 = other.b1;
    b2 = other.b2;
    a1 = other.a1;
    a2 = other.a2;
}

std::size_t samplesOf(double seconds) {
    // Rounds to the nearest sample, and a negative duration gives 0. For example, 0.002 s is 64
    // samples.
    return static_cast<std::size_t>(std::max(0.0, seconds) * RATE + 0.5);
}

void mixInto(Buffer& dst, const Buffer& src, std::size_t offset, double gain) {
    // Growing rather than cutting off lets music() collect notes that ring past its end and fold
    // them back.
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += static_cast<float>(src[i] * gain);
}

void normalize(Buffer& b, double peak) {
    float max = 0;
    for (float v : b) max = std::max(max, std::abs(v));
    // Leaves a near-silent buffer alone, which also avoids dividing by zero.
    if (max < 1e-9f) return;
    const auto k = static_cast<float>(peak / max);
    for (float& v : b) v *= k;
}

void edgeFades(Buffer& b, double seconds) {
    // Half the length at most, so the two fades never overlap. With n at 0 the loop is skipped and
    // nothing is divided by it.
    const std::size_t n = std::min(samplesOf(seconds), b.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const auto g = static_cast<float>(i) / static_cast<float>(n);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

void loopCrossFade(Buffer& b, double seconds) {
    // At i = 0 the new start equals b[keep], the sample that used to follow the new last one, so
    // playback runs on across the wrap. The cap of a third keeps the tail clear of the start being
    // written.
    const std::size_t n = std::min(samplesOf(seconds), b.size() / 3);
    const std::size_t keep = b.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        // Equal-power: the tail fades out over the start fading in.
        b[i] = static_cast<float>(b[i] * std::sin(t * std::numbers::pi / 2) +
                                  b[keep + i] * std::cos(t * std::numbers::pi / 2));
    }
    b.resize(keep);
}

double midiHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Splits the trailing digits off as the octave, so "Db4" becomes "Db" and 4, giving 12 * 5 + 1 =
// 61. Only the first letter is upper-cased, so "db4" works and "DB4" throws.
int parseNote(std::string_view name) {
    static const char* const names[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    if (digits == 0 || digits == name.size()) throw Error("bad note name: " + std::string(name));
    std::string letter(name.substr(0, digits));
    letter[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
    const int octave = std::stoi(std::string(name.substr(digits)));
    for (int i = 0; i < 12; ++i) {
        if (letter == names[i]) return 12 * (octave + 1) + i;
    }
    throw Error("bad note name: " + std::string(name));
}

// ---------------------------------------------------------------------------------------------------------
// Instruments

namespace {

Buffer piano(double hz, double seconds, double level, Rng& rng) {
    Buffer out(samplesOf(seconds));
    // Higher strings ring shorter; softer touches have fewer upper partials.
    const double decay = 1.2 + hz / 350.0;
    const double brightness = 0.6 + 0.8 * level;
    const double inharm = 0.0004;
    std::vector<double> partialHz, partialAmp, partialDecay, phase;
    for (int k = 1; k <= 24; ++k) {
        // Partials are stretched slightly above whole multiples, more so as k rises. Since f grows
        // with k, the first one over the limit ends the loop.
        const double f = k * hz * std::sqrt(1 + inharm * k * k);
        if (f > 12000) break;
        partialHz.push_back(f);
        // A higher level flattens the fall-off: level 0.6 gives brightness 1.08 and amplitudes of
        // k^-1.12, level 0.4 gives k^-1.28.
        partialAmp.push_back(std::pow(static_cast<double>(k), -(2.2 - brightness)));
        partialDecay.push_back(decay * (1 + 0.35 * (k - 1)));
        phase.push_back(rng.uniform() * TWO_PI);
    }
    Biquad hammer = Biquad::bandpass(std::min(hz * 4, 6000.0), 1.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        // Random phases mean the sum rarely starts at zero, so a 4 ms ramp hides the jump.
        const double attack = std::min(1.0, t / 0.004);
        double v = 0;
        for (std::size_t p = 0; p < partialHz.size(); ++p) {
            v += partialAmp[p] * std::exp(-partialDecay[p] * t) *
                 std::sin(TWO_PI * partialHz[p] * t + phase[p]);
        }
        // Noise is drawn only during the first 20 ms, after all the phases. Moving or adding draws
        // would change the samples for a given seed.
        const double knock =
            t < 0.02 ? hammer.process(static_cast<float>(rng.signedUnit())) * (1 - t / 0.02) : 0;
        out[i] = static_cast<float>(attack * v + 0.3 * knock);
    }
    return out;
}

Buffer violin(double hz, double seconds, double level, Rng& rng) {
    Buffer out(samplesOf(seconds));
    Biquad body1 = Biquad::bandpass(450, 1.2), body2 = Biquad::bandpass(2800, 1.5);
    Biquad bow = Biquad::bandpass(std::min(hz * 3, 7000.0), 2.0);
    const double vibratoDepth = 0.004, vibratoRate = 5.5;
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double attack = std::min(1.0, t / 0.08);
        const double release = std::min(1.0, (seconds - t) / 0.15);
        // Vibrato grows in after the attack, as a player's does.
        const double vib = 1 + vibratoDepth * std::min(1.0, t / 0.3) * std::sin(TWO_PI * vibratoRate * t);
        // The phase is accumulated because the frequency varies. Multiplying the varying frequency
        // by t instead would make the pitch swing grow as the note goes on.
        phase += TWO_PI * hz * vib / RATE;
        double v = 0;
        for (int k = 1; k <= 16; ++k) {
            if (k * hz > 11000) break;
            v += std::sin(k * phase) / k;  // a band-limited sawtooth: the bowed string's slip-stick wave
        }
        const double noise = bow.process(static_cast<float>(rng.signedUnit())) * 0.08;
        const double x = (v + noise) * attack * std::max(0.0, release);
        out[i] = static_cast<float>(0.6 * x + 0.5 * body1.process(static_cast<float>(x)) +
                                    0.4 * body2.process(static_cast<float>(x)));
    }
    (void)level;
    return out;
}

Buffer organ(double hz, double seconds) {
    Buffer out(samplesOf(seconds));
    // Each pair is a multiple of the pitch and its amplitude, so the first sounds an octave below
    // the note. At 2000 Hz the multiples 6 and 8 fail the limit below and drop out.
    const double stops[][2] = {{0.5, 0.5}, {1, 1}, {2, 0.6}, {3, 0.3}, {4, 0.35}, {6, 0.15}, {8, 0.2}};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double env = std::min(1.0, t / 0.05) * std::min(1.0, std::max(0.0, (seconds - t) / 0.25));
        double v = 0;
        for (const auto& s : stops) {
            if (s[0] * hz < 12000) v += s[1] * std::sin(TWO_PI * s[0] * hz * t);
        }
        out[i] = static_cast<float>(env * v);
    }
    return out;
}

}  // namespace

// The raw timbres differ widely in loudness, so scaling to 0.9 * level makes them comparable:
// level 0.6 peaks at 0.54. For the piano, level also shapes the tone. The edge fades come last and
// can only lower samples, so that peak is not exceeded.
Buffer instrumentNote(const std::string& timbre, int midi, double seconds, double level, Rng& rng) {
    const double hz = midiHz(midi);
    Buffer b;
    if (timbre == "piano") {
        b = piano(hz, seconds, level, rng);
    } else if (timbre == "violin") {
        b = violin(hz, seconds, level, rng);
    } else if (timbre == "organ") {
        b = organ(hz, seconds);
    } else {
        throw Error("unknown timbre: " + timbre);
    }
    normalize(b, 0.9 * level);
    edgeFades(b, 0.002);
    return b;
}

}  // namespace contentgen::synth
