// Placeholder effects, one builder per kind. Each id's noise is seeded from the id, and a small per-id
// pitch shift keeps sounds of one kind apart.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "gen_sound_synth.hpp"

namespace contentgen::synth {

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;

// Settings of one effect as its builder sees them. Both references must outlive the object. `rng`
// is shared and advances even through a `const Params&`, so adding, removing or reordering a draw
// in a builder changes the random values after it.
struct Params {
    const Json& desc;
    Rng& rng;
    double shift;  // per-id pitch factor, about 0.9..1.1

    // The fallback stands in only for a missing key; a present key holding text makes the JSON
    // library throw instead of falling back.
    double num(const char* key, double fallback) const {
        return desc.contains(key) ? desc.at(key).get<double>() : fallback;
    }
    bool flag(const char* key) const { return desc.value(key, false); }
    std::string text(const char* key, const char* fallback) const {
        return desc.value(key, std::string(fallback));
    }
};

double timeOf(std::size_t i) {
    return static_cast<double>(i) / RATE;
}

// A decaying sine with a pitch glide from hz to hz * glide.
Buffer tone(double hz, double seconds, double decay, double glide = 1, double attack = 0.002) {
    Buffer b(samplesOf(seconds));
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i), r = t / seconds;
        phase += TWO_PI * hz * std::pow(glide, r) / RATE;
        b[i] = static_cast<float>(std::min(1.0, t / attack) * std::exp(-decay * t) * std::sin(phase));
    }
    return b;
}

// Filtered noise with an exponential decay.
Buffer burst(Rng& rng, double seconds, double decay, Biquad filter, double attack = 0.001) {
    Buffer b(samplesOf(seconds));
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        b[i] = filter.process(static_cast<float>(rng.signedUnit())) *
               static_cast<float>(std::min(1.0, t / attack) * std::exp(-decay * t));
    }
    return b;
}

// Noise through a band-pass whose centre follows centre(t) and whose level follows level(t).
Buffer shapedNoise(Rng& rng, double seconds, double q, const std::function<double(double)>& centre,
                   const std::function<double(double)>& level) {
    Buffer b(samplesOf(seconds));
    Biquad f = Biquad::bandpass(centre(0), q);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        // The centre is followed in steps of 64 samples, while the level is evaluated at every
        // sample. A centre function that changes faster than those steps is not tracked.
        if (i % 64 == 0) f.retune(Biquad::bandpass(centre(t), q));
        b[i] = f.process(static_cast<float>(rng.signedUnit())) * static_cast<float>(level(t));
    }
    return b;
}

// Each click is a noise burst over a shorter tone, placed `gap` seconds after the start of the one
// before. The high-pass sits at 0.6 of the tone: 2500 Hz, before the shift, gives a 1500 Hz
// cutoff.
Buffer click(const Params& p) {
    Buffer out;
    const int count = static_cast<int>(p.num("count", 1));
    const double gap = p.num("gap", 0.12);
    const double hz = p.num("hz", 2500) * p.shift;
    for (int i = 0; i < count; ++i) {
        Buffer c = burst(p.rng, 0.05, 90, Biquad::highpass(hz * 0.6));
        mixInto(c, tone(hz, 0.03, 160), 0, 0.6);
        mixInto(out, c, samplesOf(i * gap));
    }
    // Mixing silence in at the current end lengthens the buffer by 0.03 s, so the sound does not
    // stop right at the last click's tail.
    mixInto(out, Buffer(samplesOf(0.03)), out.size());
    return out;
}

// Keystrokes at random gaps of 0.06 to 0.16 s, about 0.11 s on average, so the default 1.6 s holds
// roughly 14. Each stroke draws its own band and loudness, and the per-id shift plays no part.
Buffer typing(const Params& p) {
    const double seconds = p.num("seconds", 1.6);
    Buffer out(samplesOf(seconds));
    // Stopping 0.06 s before the end leaves room for a whole 0.04 s stroke, so the result keeps
    // the length asked for.
    for (double t = 0.02; t < seconds - 0.06; t += p.rng.range(0.06, 0.16)) {
        Buffer c = burst(p.rng, 0.04, 120, Biquad::bandpass(p.rng.range(1800, 3200), 1.5));
        mixInto(out, c, samplesOf(t), p.rng.range(0.5, 1));
    }
    return out;
}

// Plays `notes` in turn; the key is required and its absence throws. A number is one frequency in
// Hz, an array is a chord, and an empty array is a rest, since nothing is mixed into its zeroed
// buffer. Frequencies are used as written, without the per-id shift.
Buffer beeps(const Params& p) {
    Buffer out;
    // The description gives milliseconds, but from here on both values are seconds: the default
    // 150 becomes 0.15.
    const double ms = p.num("ms", 150) / 1000, gap = p.num("gap", 60) / 1000;
    const bool square = p.text("wave", "sine") == "square";
    std::size_t at = 0;
    for (const auto& note : p.desc.at("notes")) {
        std::vector<double> freqs;
        if (note.is_array()) {
            for (const auto& f : note) freqs.push_back(f.get<double>());
        } else {
            freqs.push_back(note.get<double>());
        }
        Buffer b(samplesOf(ms));
        for (double f : freqs) {
            // A square wave is approximated by its odd harmonics 1, 3, 5 and 7 at levels 1/k; a
            // sine runs the loop once with k = 1.
            for (int k = 1; k <= (square ? 7 : 1); k += 2)
                mixInto(b, tone(f * k, ms, 3, 1, 0.004), 0, 1.0 / k);
        }
        // The tone has only decayed to about 0.64 of its level after 0.15 s, so without this fade
        // each note would end in a click.
        edgeFades(b, 0.006);
        mixInto(out, b, at);
        // The gap counts from the end of a note: with the defaults, notes start at 0, 0.21 and
        // 0.42 s.
        at += samplesOf(ms + gap);
    }
    return out;
}

// Builds one strike from several partials and then layers copies of it. Strikes ring over each
// other, because the default spacing of 0.35 s is far shorter than the 1.5 s ring; the last one
// extends the result beyond `seconds`.
Buffer bell(const Params& p) {
    const double hz = p.num("hz", 880) * p.shift, seconds = p.num("seconds", 1.5);
    const int strikes = static_cast<int>(p.num("strikes", 1));
    // Pairs of frequency ratio to `hz` and level.
    const double ratios[][2] = {{0.5, 0.5}, {1, 1},      {1.19, 0.4}, {1.5, 0.3},
                                {2.0, 0.5}, {2.74, 0.3}, {4.07, 0.2}};
    Buffer one;
    for (const auto& r : ratios) {
        if (hz * r[0] < 12000)
            mixInto(one, tone(hz * r[0], seconds, 2.5 / seconds * (0.6 + r[0] * 0.4)), 0, r[1]);
    }
    Buffer out;
    const double every = p.num("every", 0.35);
    // Later strikes are softer: 1, then 0.83, then 0.71.
    for (int i = 0; i < strikes; ++i) mixInto(out, one, samplesOf(i * every), 1.0 / (1 + 0.2 * i));
    return out;
}

// Each step is a low thump falling to 0.6 of its pitch, with `crunch` setting the level of the
// noise on top. Pitch, loudness and a delay of up to 0.02 s are drawn per step so that a walk does
// not sound mechanical.
Buffer steps(const Params& p) {
    Buffer out;
    const int count = static_cast<int>(p.num("count", 1));
    const double gap = p.num("gap", 0.45), hz = p.num("hz", 95) * p.shift, crunch = p.num("crunch", 0.3);
    for (int i = 0; i < count; ++i) {
        Buffer s = tone(hz * p.rng.range(0.9, 1.1), 0.18, 28, 0.6);
        mixInto(s, burst(p.rng, 0.12, 30, Biquad::bandpass(p.num("noiseHz", 900), 0.8)), 0, crunch);
        mixInto(out, s, samplesOf(i * gap + p.rng.range(0, 0.02)), p.rng.range(0.75, 1));
    }
    mixInto(out, Buffer(samplesOf(0.05)), out.size());
    return out;
}

// A short noise burst for the break, followed by `pings` high tones scattered over the first 60%
// of the duration.
Buffer glass(const Params& p) {
    const double seconds = p.num("seconds", 0.9);
    const int pings = static_cast<int>(p.num("pings", 14));
    Buffer out = burst(p.rng, std::min(seconds, 0.25), 14, Biquad::highpass(3000), 0.0005);
    for (int i = 0; i < pings; ++i) {
        const double at = p.rng.range(0, seconds * 0.6);
        // A ping lasts only until the common end: one starting at 0.5 s of 0.9 s gets 0.4 s.
        Buffer ping = tone(p.rng.range(2500, 7000) * p.shift, seconds - at, p.rng.range(6, 14));
        mixInto(out, ping, samplesOf(at), p.rng.range(0.1, 0.35));
    }
    // Reversal comes after all the mixing, so the whole sound swells up to the break and ends on
    // it.
    if (p.flag("reverse")) std::reverse(out.begin(), out.end());
    return out;
}

// Two separate sounds: `scrape` returns early with a noise band wavering 30% around `hz`, and
// ignores `count` and `gap`. Otherwise each strike is three tones plus a tick of noise.
Buffer metal(const Params& p) {
    const double seconds = p.num("seconds", 0.6), hz = p.num("hz", 1700) * p.shift;
    if (p.flag("scrape")) {
        return shapedNoise(
            p.rng, seconds, 8, [&](double t) { return hz * (1 + 0.3 * std::sin(TWO_PI * 3 * t)); },
            [&](double t) { return std::min(1.0, t / 0.05) * std::min(1.0, (seconds - t) / 0.1); });
    }
    Buffer out;
    const int count = static_cast<int>(p.num("count", 1));
    for (int i = 0; i < count; ++i) {
        Buffer ping = tone(hz, seconds, 7);
        // The upper partials are not whole multiples of `hz`, which is what makes the ring
        // metallic, and they die away faster than the base tone.
        mixInto(ping, tone(hz * 2.76, seconds, 11), 0, 0.5);
        mixInto(ping, tone(hz * 5.4, seconds, 16), 0, 0.25);
        mixInto(ping, burst(p.rng, 0.02, 200, Biquad::highpass(2000)), 0, 0.5);
        // Repeats after the first are quieter, at 0.6, and overlap it because every ping lasts the
        // full `seconds`.
        mixInto(out, ping, samplesOf(i * p.num("gap", 0.09)), i == 0 ? 1 : 0.6);
    }
    return out;
}

// Either a slide, noise rising from 500 to 1400 Hz, or a creak; both swell and die as half a sine
// over `seconds`. An optional thud is laid over either one.
Buffer door(const Params& p) {
    const double seconds = p.num("seconds", 0.9), hz = p.num("hz", 170) * p.shift;
    Buffer out;
    if (p.flag("slide")) {
        out = shapedNoise(
            p.rng, seconds, 1.2, [&](double t) { return 500 + 900 * t / seconds; },
            [&](double t) { return std::sin(std::numbers::pi * t / seconds); });
    } else {
        // A creak: a buzzy tone whose pitch wobbles as the hinge sticks.
        out.resize(samplesOf(seconds));
        double phase = 0;
        Biquad f = Biquad::bandpass(hz * 6, 2);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = timeOf(i);
            // The two wobbles together keep the pitch between 0.65 and 1.35 times `hz`, so 170 Hz
            // moves within about 110 to 230 Hz.
            phase +=
                TWO_PI * hz * (1 + 0.25 * std::sin(TWO_PI * 2.3 * t) + 0.1 * std::sin(TWO_PI * 7 * t)) / RATE;
            // Turns the running phase into a sawtooth from -1 to 1.
            const double saw = std::fmod(phase / TWO_PI, 1.0) * 2 - 1;
            out[i] = f.process(static_cast<float>(saw)) *
                     static_cast<float>(std::sin(std::numbers::pi * t / seconds));
        }
    }
    if (p.flag("thud")) {
        Buffer thud = tone(70, 0.3, 18, 0.7);
        mixInto(thud, burst(p.rng, 0.2, 25, Biquad::lowpass(500)), 0, 0.6);
        // By default the thud lands at 85% of the movement, at 0.765 s of 0.9 s, and its 0.3 s
        // tail makes the result longer than `seconds`.
        mixInto(out, thud, p.flag("thudFirst") ? 0 : samplesOf(seconds * 0.85), 1.4);
    }
    return out;
}

Buffer hit(const Params& p) {
    const double seconds = p.num("seconds", 0.35), hz = p.num("hz", 130) * p.shift;
    // Dividing by `seconds` gives every length the same fall, to e^-10 at the end, while the pitch
    // drops from 130 to 52 Hz with the defaults.
    Buffer out = tone(hz, seconds, 10 / seconds, 0.4);
    mixInto(out, burst(p.rng, seconds * 0.5, 30, Biquad::lowpass(p.num("noiseHz", 1500))), 0,
            p.num("noise", 0.6));
    if (p.flag("crack")) mixInto(out, burst(p.rng, 0.15, 20, Biquad::highpass(2500)), 0, 0.5);
    if (p.flag("boom")) {
        // The tail is three times as long as the hit and sets the final length: 0.35 s grows to
        // 1.05 s.
        Buffer tail = burst(p.rng, seconds * 3, 1.5 / seconds, Biquad::lowpass(250), 0.01);
        mixInto(out, tail, 0, 0.8);
    }
    return out;
}

// Formants (Hz) of a few vowels.
const std::map<char, std::array<double, 3>> VOWELS = {
    {'a', {800, 1150, 2900}}, {'e', {400, 1600, 2700}}, {'i', {350, 1700, 2700}},
    {'o', {450, 800, 2830}},  {'u', {325, 700, 2530}},
};

// Speaks one syllable per letter of `vowels` by sending a pulse train with some noise through
// three band-passes tuned to that vowel. A letter outside the table, a space included, throws. A
// contour name not tested below leaves the pitch flat.
Buffer voice(const Params& p) {
    const std::string vowels = p.text("vowels", "a");
    const double syllable = p.num("syllable", 0.35), gap = p.num("gap", 0.08);
    const double f0 = p.num("f0", 230) * p.shift, breathy = p.num("breathy", 0.15);
    const std::string contour = p.text("contour", "flat");
    Buffer out;
    for (std::size_t s = 0; s < vowels.size(); ++s) {
        auto it = VOWELS.find(vowels[s]);
        if (it == VOWELS.end()) throw Error("unknown vowel in " + vowels);
        // Made anew for each syllable, so no ringing carries over from the vowel before.
        Biquad f1 = Biquad::bandpass(it->second[0], 6), f2 = Biquad::bandpass(it->second[1], 8),
               f3 = Biquad::bandpass(it->second[2], 10);
        Buffer syl(samplesOf(syllable));
        double phase = 0;
        for (std::size_t i = 0; i < syl.size(); ++i) {
            const double t = timeOf(i), r = t / syllable;
            double pitch = f0;
            // Over a syllable, 230 Hz rises to 345 or falls to 161; "sob" adds a 6 Hz waver of 15%
            // to a slide down by a fifth.
            if (contour == "rise") pitch *= 1 + 0.5 * r;
            if (contour == "fall") pitch *= 1 - 0.3 * r;
            if (contour == "sob") pitch *= 1 + 0.15 * std::sin(TWO_PI * 6 * t) - 0.2 * r;
            // Phase counts cycles here, not radians, so its fraction is directly the position
            // within one pulse period.
            phase += pitch / RATE;
            const double pulse = std::fmod(phase, 1.0) < 0.08 ? 1.0 : 0.0;  // glottal pulses
            const double src = pulse + breathy * p.rng.signedUnit();
            const double env = std::sin(std::numbers::pi * std::min(1.0, r));
            const auto x = static_cast<float>(src);
            syl[i] = static_cast<float>(env * (f1.process(x) + 0.7 * f2.process(x) + 0.3 * f3.process(x)));
        }
        mixInto(out, syl, samplesOf(s * (syllable + gap)));
    }
    return out;
}

// The level is the absolute value of a sine, giving one swell every 1/rate seconds: 1.25 s at the
// default 0.8. The power of 1.5 deepens the pauses between swells, turning a level of 0.5 into
// about 0.35.
Buffer breath(const Params& p) {
    const double seconds = p.num("seconds", 2), rate = p.num("rate", 0.8), hz = p.num("hz", 1000);
    return shapedNoise(
        p.rng, seconds, 1.0, [&](double t) { return hz * (1 + 0.2 * std::sin(TWO_PI * rate * t)); },
        [&](double t) { return std::pow(std::abs(std::sin(std::numbers::pi * rate * t)), 1.5); });
}

Buffer rustle(const Params& p) {
    const double seconds = p.num("seconds", 0.8), hz = p.num("hz", 3000) * p.shift;
    std::vector<double> gains;
    // The gains are drawn before the noise starts, as the level callback must give a fixed value
    // for each stretch of time.
    for (int i = 0; i < 64; ++i) gains.push_back(p.rng.range(0.2, 1));
    return shapedNoise(
        p.rng, seconds, 0.7, [&](double) { return hz; },
        [&](double t) {
            // Each gain is held for 1/63 of the duration, about 13 ms at 0.8 s, and the jumps
            // between them make the crackle. The clamp below keeps the index inside the 64
            // entries.
            const auto k = static_cast<std::size_t>(t / seconds * 63.0);
            return gains[std::min<std::size_t>(k, 63)] * std::sin(std::numbers::pi * t / seconds);
        });
}

// A steady noise bed with short, high drops scattered over it. `drops` is the average number per
// second: the random factor averages 1, so 25 puts them about 0.04 s apart.
Buffer rain(const Params& p) {
    const double seconds = p.num("seconds", 4), drops = p.num("drops", 25);
    Buffer out = shapedNoise(
        p.rng, seconds, 0.5, [&](double) { return p.num("hz", 2500); }, [](double) { return 0.35; });
    for (double t = 0; t < seconds - 0.05; t += p.rng.range(0.2, 1.8) / drops) {
        mixInto(out, tone(p.rng.range(1500, 5000), 0.04, 90), samplesOf(t), p.rng.range(0.05, 0.25));
    }
    return out;
}

// A slowly wavering noise bed, plus optional swishes that sweep from 600 to 1400 Hz.
Buffer water(const Params& p) {
    const double seconds = p.num("seconds", 3), swishes = p.num("swishes", 0);
    Buffer out = shapedNoise(
        p.rng, seconds, 1.5, [&](double t) { return 400 + 150 * std::sin(TWO_PI * 0.7 * t); },
        [&](double t) { return 0.5 + 0.3 * std::sin(TWO_PI * 0.4 * t); });
    for (int i = 0; i < static_cast<int>(swishes); ++i) {
        // Spreads the swishes evenly: three in 3 s start at 0.2, 1.2 and 2.2 s. With the default
        // of 0 the loop never runs, so the division is not reached.
        const double at = (i + 0.2) * seconds / swishes, len = 0.6;
        mixInto(out,
                shapedNoise(
                    p.rng, len, 1.2, [&](double t) { return 600 + 800 * t / len; },
                    [&](double t) { return std::sin(std::numbers::pi * t / len); }),
                samplesOf(at), 1.2);
    }
    return out;
}

// A murmur of several noise bands, each swelling at its own rate and from its own point in the
// cycle so that they do not pulse together. Dividing by `voices` keeps the sum in proportion to
// the constant 200 Hz rumble under it.
Buffer crowd(const Params& p) {
    const double seconds = p.num("seconds", 4);
    const int voices = static_cast<int>(p.num("voices", 8));
    Buffer out(samplesOf(seconds));
    for (int v = 0; v < voices; ++v) {
        const double hz = p.rng.range(350, 1400), rate = p.rng.range(2, 5), offset = p.rng.uniform();
        mixInto(out,
                shapedNoise(
                    p.rng, seconds, 4,
                    [&](double t) { return hz * (1 + 0.2 * std::sin(TWO_PI * rate * 0.3 * t)); },
                    [&](double t) { return 0.5 + 0.5 * std::sin(TWO_PI * (rate * t + offset)); }),
                0, 1.0 / voices);
    }
    mixInto(
        out,
        shapedNoise(
            p.rng, seconds, 0.7, [](double) { return 200.0; }, [&](double) { return p.num("rumble", 0.3); }),
        0);
    return out;
}

// Separate claps at random gaps averaging 1/density seconds, 25 ms by default, so neighbouring
// 0.03 s claps overlap.
Buffer applause(const Params& p) {
    const double seconds = p.num("seconds", 2.5), density = p.num("density", 40);
    Buffer out(samplesOf(seconds));
    for (double t = 0; t < seconds - 0.05; t += p.rng.range(0.3, 1.7) / density) {
        // Claps grow louder over the first 0.2 s and thin out in level over the last 0.6 s; the
        // shorter distance to either edge decides.
        const double fade = std::min(1.0, std::min(t / 0.2, (seconds - t) / 0.6));
        mixInto(out, burst(p.rng, 0.03, 150, Biquad::bandpass(p.rng.range(900, 2500), 1.2)), samplesOf(t),
                fade * p.rng.range(0.4, 1));
    }
    return out;
}

// `howl` narrows the band: 0 gives a broad rush at Q 1.5, 1 a whistling Q of 7.5. Pitch and level
// drift at different slow rates, so gusts do not line up with changes in tone.
Buffer wind(const Params& p) {
    const double seconds = p.num("seconds", 4), hz = p.num("hz", 500) * p.shift, howl = p.num("howl", 0);
    Buffer out = shapedNoise(
        p.rng, seconds, 1.5 + howl * 6,
        [&](double t) { return hz * (1 + 0.5 * std::sin(TWO_PI * 0.23 * t)); },
        [&](double t) { return 0.6 + 0.4 * std::sin(TWO_PI * 0.17 * t + 1); });
    return out;
}

// The centre moves geometrically, so it covers equal musical steps in equal time: halfway from 300
// to 2500 Hz it is near 866, not 1400. Only the starting pitch takes the per-id shift.
Buffer whoosh(const Params& p) {
    const double seconds = p.num("seconds", 0.6), from = p.num("from", 300) * p.shift, to = p.num("to", 2500);
    return shapedNoise(
        p.rng, seconds, p.num("q", 2), [&](double t) { return from * std::pow(to / from, t / seconds); },
        [&](double t) { return std::pow(std::sin(std::numbers::pi * t / seconds), 2); });
}

// "wail" glides from `low` up to `high` and back within each period; any other style holds `high`
// for the first half and `low` for the second. Pitches are taken unshifted.
Buffer siren(const Params& p) {
    const double seconds = p.num("seconds", 3), lo = p.num("low", 650), hi = p.num("high", 900);
    const double period = p.num("period", 1.0);
    const bool wail = p.text("style", "two-tone") == "wail";
    Buffer out(samplesOf(seconds));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i), cycle = std::fmod(t / period, 1.0);
        const double hz =
            wail ? lo + (hi - lo) * (0.5 - 0.5 * std::cos(TWO_PI * cycle)) : (cycle < 0.5 ? hi : lo);
        // Accumulating the phase keeps the wave continuous where the two-tone pitch jumps, which
        // would otherwise click.
        phase += TWO_PI * hz / RATE;
        out[i] = static_cast<float>(0.7 * std::sin(phase) + 0.2 * std::sin(3 * phase));
    }
    return out;
}

// A low-passed sawtooth with some noise, whose pitch is `hz` times a factor chosen by `rev`; an
// unknown value runs steadily. There is no envelope here, so the ends are left to effect().
Buffer engine(const Params& p) {
    const double seconds = p.num("seconds", 2.5), idle = p.num("hz", 45) * p.shift;
    const std::string rev = p.text("rev", "steady");
    Buffer out(samplesOf(seconds));
    Biquad lp = Biquad::lowpass(900);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i), r = t / seconds;
        double k = 1;
        // Accelerating takes 45 Hz to 112.5 Hz. Starting wavers between 0.2 and 0.8 of idle for
        // 0.6 s, then jumps to 1.6 and settles back towards 1.
        if (rev == "accelerate") k = 1 + 1.5 * r;
        if (rev == "start")
            k = t < 0.6 ? 0.5 + 0.3 * std::sin(TWO_PI * 9 * t) : 1 + 0.6 * std::exp(-(t - 0.6) * 3);
        phase += TWO_PI * idle * k / RATE;
        const double saw = std::fmod(phase / TWO_PI, 1.0) * 2 - 1;
        out[i] = lp.process(static_cast<float>(saw + 0.3 * p.rng.signedUnit()));
    }
    return out;
}

Buffer screech(const Params& p) {
    const double seconds = p.num("seconds", 1.2), hz = p.num("hz", 1900) * p.shift;
    Buffer out = tone(hz, seconds, 0.8, 0.8, 0.03);
    mixInto(out, tone(hz * 1.51, seconds, 1.2, 0.8, 0.03), 0, 0.4);
    // whoosh() reads the same description, so `seconds` applies to both layers when given; when it
    // is absent the whoosh uses its own default of 0.6 s under 1.2 s of tone.
    mixInto(out, whoosh(p), 0, 0.5);
    return out;
}

// Two steady tones an octave apart with a trace of noise, ramped over 0.3 s at both ends. The
// optional clunk and ding are added on top, outside that envelope.
Buffer hum(const Params& p) {
    const double seconds = p.num("seconds", 2), hz = p.num("hz", 110) * p.shift;
    Buffer out(samplesOf(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double env = std::min(1.0, std::min(t / 0.3, (seconds - t) / 0.3));
        out[i] = static_cast<float>(env * (std::sin(TWO_PI * hz * t) + 0.5 * std::sin(TWO_PI * 2 * hz * t) +
                                           0.05 * p.rng.signedUnit()));
    }
    if (p.flag("clunk")) {
        Buffer c = tone(80, 0.25, 20, 0.6);
        mixInto(c, burst(p.rng, 0.1, 40, Biquad::lowpass(1200)), 0, 0.8);
        // Starting 0.3 s before the end lets the 0.25 s clunk finish inside the hum.
        mixInto(out, c, p.flag("clunkFirst") ? 0 : samplesOf(seconds - 0.3), 1.5);
    }
    if (p.flag("ding")) mixInto(out, tone(1320, 1.0, 3.5), samplesOf(seconds * 0.4), 0.8);
    return out;
}

// Calls at random gaps averaging 1/rate seconds, 0.4 s by default. A bird's call is one tone
// gliding up by 1.3 to 1.8 times; a cricket's is four 25 ms pulses started 35 ms apart. The loop
// stops 0.3 s early so that the last call fits.
Buffer chirps(const Params& p) {
    const double seconds = p.num("seconds", 2.5), hz = p.num("hz", 4500) * p.shift, rate = p.num("rate", 2.5);
    const bool bird = p.text("style", "cricket") == "bird";
    Buffer out(samplesOf(seconds));
    for (double t = 0.05; t < seconds - 0.3; t += p.rng.range(0.6, 1.4) / rate) {
        Buffer c;
        if (bird) {
            c = tone(hz, 0.09, 10, p.rng.range(1.3, 1.8), 0.01);
        } else {
            // A cricket's chirp: a few fast pulses of one high tone.
            for (int k = 0; k < 4; ++k) mixInto(c, tone(hz, 0.025, 60, 1, 0.003), samplesOf(k * 0.035));
        }
        mixInto(out, c, samplesOf(t), p.rng.range(0.5, 1));
    }
    return out;
}

Buffer hoot(const Params& p) {
    const int count = static_cast<int>(p.num("count", 2));
    const double hz = p.num("hz", 380) * p.shift;
    Buffer out;
    for (int i = 0; i < count; ++i) {
        // The last hoot is lower, about 350 Hz after 380, which closes the phrase; with a count of
        // 1 the only hoot is the low one.
        Buffer h = tone(hz * (i == count - 1 ? 0.92 : 1), 0.45, 1.5, 0.95, 0.08);
        // The tone still has about half its level after 0.45 s, so the long fade is what ends the
        // hoot softly.
        edgeFades(h, 0.12);
        mixInto(out, h, samplesOf(i * 0.6));
    }
    return out;
}

// A sustained chord: `root` is a MIDI note number and `chord` lists semitones above it. The
// default 57 with 0, 3, 7 is A minor on 220 Hz before the shift.
Buffer pad(const Params& p) {
    const double seconds = p.num("seconds", 3), root = p.num("root", 57), pulse = p.num("pulse", 0);
    std::vector<double> chord = {0, 3, 7};
    if (p.desc.contains("chord")) chord = p.desc.at("chord").get<std::vector<double>>();
    Buffer out(samplesOf(seconds));
    // The defaults scale with the length: 3 s fades in over 1.05 s and out over the last 1.2 s.
    const double attack = p.num("attack", seconds * 0.35), release = p.num("release", seconds * 0.4);
    for (double interval : chord) {
        const double hz = midiHz(root + interval) * p.shift;
        // Drawn once per chord note and applied only to the second harmonic, up to 0.3% off, so it
        // drifts slowly against the others instead of standing still.
        const double detune = p.rng.range(0.997, 1.003);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = timeOf(i);
            const double env = std::min(1.0, std::min(t / attack, (seconds - t) / release));
            const double trem = pulse > 0 ? 0.6 + 0.4 * std::sin(TWO_PI * pulse * t) : 1;
            const double v = std::sin(TWO_PI * hz * t) + 0.3 * std::sin(TWO_PI * 2 * hz * detune * t) +
                             0.15 * std::sin(TWO_PI * 3 * hz * t);
            out[i] += static_cast<float>(env * trem * v / static_cast<double>(chord.size()));
        }
    }
    return out;
}

// The note comes from the id, not the description: whatever follows the last underscore, or the
// entire id if there is none. The per-id shift is left out, so the notes stay in tune with each
// other.
Buffer organId(const std::string& id, const Params& p) {
    const std::string note = id.substr(id.rfind('_') + 1);
    return instrumentNote("organ", parseNote(note), p.num("seconds", 1.6), 1, p.rng);
}

using Builder = Buffer (*)(const Params&);
// A new kind needs a function of this signature and an entry here. "organ" is not listed because
// its builder also needs the id.
const std::map<std::string, Builder> BUILDERS = {
    {"click", click},     {"typing", typing}, {"beeps", beeps},       {"bell", bell},   {"steps", steps},
    {"glass", glass},     {"metal", metal},   {"door", door},         {"hit", hit},     {"voice", voice},
    {"breath", breath},   {"rustle", rustle}, {"rain", rain},         {"water", water}, {"crowd", crowd},
    {"wind", wind},       {"whoosh", whoosh}, {"applause", applause}, {"siren", siren}, {"engine", engine},
    {"screech", screech}, {"hum", hum},       {"chirps", chirps},     {"hoot", hoot},   {"pad", pad},
};

}  // namespace

// Builds the effect called `id`: seeds the generator, picks the builder by `kind`, then finishes
// the raw buffer. Builders may mix layers to any level, because the peak is set here. A missing
// `kind` is read as empty text and throws like an unknown one.
Buffer effect(const std::string& id, const Json& desc) {
    Rng rng(Rng::seedOf(id));
    // The shift is the first number drawn, before any builder runs. An 880 Hz bell lands between
    // about 810 and 950 Hz.
    const Params p{desc, rng, rng.range(0.92, 1.08)};
    const std::string kind = desc.value("kind", std::string());
    Buffer b;
    if (kind == "organ") {
        b = organId(id, p);
    } else {
        auto it = BUILDERS.find(kind);
        if (it == BUILDERS.end()) throw Error(id + ": unknown sound kind \"" + kind + "\"");
        b = it->second(p);
    }
    // The cross-fade comes before normalizing because it changes the samples the peak is measured
    // on.
    if (desc.value("loop", false)) loopCrossFade(b, 0.3);
    normalize(b, desc.value("peak", 0.7));
    // Loops skip this: fading the ends to silence would put a dip at every repeat.
    if (!desc.value("loop", false)) edgeFades(b);
    return b;
}

}  // namespace contentgen::synth
