// Calm looping tunes: a chord progression as a soft pad, a bass note on each bar, a plucked arpeggio and
// an optional slow melody. Whatever rings past the end is folded onto the start, so the loop is seamless.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "gen_sound_synth.hpp"

namespace contentgen::synth {

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;

const int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};
const int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};

// A scale degree (0-based, any integer) above the tonic, in semitones.
int degreeSemitones(const int* scale, int degree) {
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    return scale[degree - octave * 7] + 12 * octave;
}

Buffer padVoice(double hz, double seconds) {
    Buffer b(samplesOf(seconds));
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double env = std::min(1.0, t / 0.9) * std::min(1.0, std::max(0.0, (seconds - t) / 1.2));
        b[i] =
            static_cast<float>(env * (std::sin(TWO_PI * hz * t) + 0.25 * std::sin(TWO_PI * 2.003 * hz * t)));
    }
    return b;
}

class NoteCache {
  public:
    const Buffer& get(const std::string& timbre, int midi, double seconds, double level) {
        auto key =
            std::make_tuple(timbre, midi, static_cast<int>(seconds * 1000), static_cast<int>(level * 1000));
        auto it = _notes.find(key);
        if (it != _notes.end()) return it->second;
        Rng rng(Rng::seedOf(timbre) + static_cast<std::uint64_t>(midi));
        return _notes.emplace(key, instrumentNote(timbre, midi, seconds, level, rng)).first->second;
    }

  private:
    std::map<std::tuple<std::string, int, int, int>, Buffer> _notes;
};

}  // namespace

Buffer music(const std::string& id, const Json& desc) {
    Rng rng(Rng::seedOf(id));
    const double bpm = desc.value("bpm", 72.0);
    const int root = desc.value("root", 57);
    const int* scale = desc.value("mode", std::string("major")) == "minor" ? MINOR : MAJOR;
    const auto progression = desc.value("progression", std::vector<int>{0, 5, 3, 4});
    const double beat = 60.0 / bpm, bar = 4 * beat;
    const int n = static_cast<int>(progression.size());
    const int bars = std::max(n, static_cast<int>(std::lround(desc.value("seconds", 30.0) / bar / n)) * n);
    const std::size_t length = samplesOf(bars * bar);
    const bool lead = desc.value("lead", false);

    NoteCache notes;
    Buffer out(length);
    for (int b = 0; b < bars; ++b) {
        const int degree = progression[static_cast<std::size_t>(b % n)];
        const double start = b * bar;
        int chord[3];
        for (int k = 0; k < 3; ++k) chord[k] = root + degreeSemitones(scale, degree + 2 * k);
        for (int k = 0; k < 3; ++k)
            mixInto(out, padVoice(midiHz(chord[k] + 12), bar + 1.2), samplesOf(start), 0.12);
        mixInto(out, notes.get("piano", chord[0] - 12, 2.5, 0.6), samplesOf(start), 0.5);
        // Eighths up and down the chord, an octave above the pad.
        const int pattern[8] = {0, 1, 2, 3, 2, 1, 0, 1};
        for (int e = 0; e < 8; ++e) {
            const int k = pattern[e];
            const int midi = k == 3 ? chord[0] + 24 : chord[k] + 12;
            mixInto(out, notes.get("piano", midi, 1.2, 0.4), samplesOf(start + e * beat / 2), 0.3);
        }
        if (lead) {
            for (int h = 0; h < 2; ++h) {
                const int step = static_cast<int>(rng.uniform() * 3);
                const int midi = root + 24 + degreeSemitones(scale, degree + 2 * step);
                mixInto(out, notes.get("violin", midi, beat * 2, 0.5), samplesOf(start + h * 2 * beat), 0.35);
            }
        }
    }
    // Fold the ringing tail onto the start.
    for (std::size_t i = length; i < out.size(); ++i) out[i - length] += out[i];
    out.resize(length);
    normalize(out, desc.value("peak", 0.6));
    return out;
}

}  // namespace contentgen::synth
