// Sound synthesis for the placeholder sounds: mono float buffers at one rate, seeded noise, a few
// filters and envelopes, and one builder per kind of effect. Same parameters and seed, same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contentgen.hpp"

namespace contentgen::synth {

inline constexpr int RATE = 32000;

using Buffer = std::vector<float>;

// splitmix64, seeded from a name so each sound has its own noise.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : _state(seed) {}
    static std::uint64_t seedOf(std::string_view name);
    std::uint64_t next();
    double uniform();  // [0, 1)
    double signedUnit() { return uniform() * 2 - 1; }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

  private:
    std::uint64_t _state;
};

// A biquad (RBJ cookbook).
class Biquad {
  public:
    static Biquad lowpass(double hz, double q = 0.707);
    static Biquad highpass(double hz, double q = 0.707);
    static Biquad bandpass(double hz, double q);
    float process(float x);
    // Takes another filter's coefficients and keeps this one's memory, for sweeps without clicks.
    void retune(const Biquad& other);

  private:
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

std::size_t samplesOf(double seconds);
// Adds src into dst at offset (samples), growing dst as needed.
void mixInto(Buffer& dst, const Buffer& src, std::size_t offset, double gain = 1);
// Scales to the given peak (0..1); silence stays silent.
void normalize(Buffer& b, double peak);
// Short fades at both ends so a cut never clicks.
void edgeFades(Buffer& b, double seconds = 0.004);
// Makes a loop seamless: the last `seconds` cross-fade into the start, and the buffer shortens by that.
void loopCrossFade(Buffer& b, double seconds);

// Frequency of a MIDI note (A4 = 69 = 440 Hz).
double midiHz(double midi);
// "A0", "Db4", "c5" (lower-case natural names too) to MIDI; Error on anything else.
int parseNote(std::string_view name);

// An effect from its description {"kind": ..., params}. Throws Error for an unknown kind.
Buffer effect(const std::string& id, const Json& desc);

// Sampled instrument notes at their true pitch: "piano" (decaying harmonics), "violin" (sustained, bowed)
// and "organ" (steady pipe-like). level 0..1 (dynamics).
Buffer instrumentNote(const std::string& timbre, int midi, double seconds, double level, Rng& rng);

// A calm looping tune from {"seconds", "bpm", "root", "mode", "progression", "lead"}.
Buffer music(const std::string& id, const Json& desc);

}  // namespace contentgen::synth
