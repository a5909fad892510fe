/*
 * Simulates playback by moving each voice along the runtime clock without producing sound. A voice
 * is brought up to date whenever it is polled, paused, resumed or updated, by adding the time
 * since it was last touched. Results therefore depend on the clock and not on how often update()
 * runs.
 */
#include <algorithm>

#include "engine/audio/audio.hpp"

namespace eng::audio {

namespace {
double nowSeconds() {
    return core::runtime().clock().seconds();
}
}  // namespace

VoiceId FakeBackend::start(const std::shared_ptr<Sound>& sound, const PlayParams& params) {
    if (!sound || liveVoices() >= _maxVoices) return 0;
    Voice v;
    v.sound = sound;
    v.params = params;
    v.gain = params.volume;
    v.pan = params.pan;
    v.positionMs = params.startMs;
    v.lastSeconds = nowSeconds();
    // Ids count up from 1 and are not reused, so a released id cannot reach a newer voice.
    _voices.emplace_back(++_next, std::move(v));
    return _next;
}

FakeBackend::Voice* FakeBackend::find(VoiceId id) {
    for (auto& [vid, v] : _voices) {
        if (vid == id) return &v;
    }
    return nullptr;
}

// Does not advance the voice: the state is as of the last poll or update.
const FakeBackend::Voice* FakeBackend::voice(VoiceId id) const {
    for (auto& [vid, v] : _voices) {
        if (vid == id) return &v;
    }
    return nullptr;
}

void FakeBackend::setGain(VoiceId voice, double gain) {
    if (auto* v = find(voice)) v->gain = gain;
}

void FakeBackend::setPan(VoiceId voice, double pan) {
    if (auto* v = find(voice)) v->pan = pan;
}

void FakeBackend::advance(Voice& v) {
    const double now = nowSeconds();
    const double dtMs = (now - v.lastSeconds) * 1000.0;
    // Moved on even for a paused voice, so paused time is discarded and not added at resume.
    v.lastSeconds = now;
    if (v.paused || v.finished || dtMs <= 0) return;
    const double length = v.sound->lengthMs();
    if (length <= 0) {
        v.finished = true;
        return;
    }
    v.positionMs += dtMs;
    // With a length of 1000, two repeats and position 900, a step of 300 gives 200 in repeat 2; a
    // further 900 reaches 1100 and ends at 1000. The small tolerance absorbs rounding in the
    // summed steps.
    while (v.positionMs >= length - 1e-9) {
        if (v.params.repeats != FOREVER && v.repeat >= v.params.repeats) {
            v.positionMs = length;
            v.finished = true;
            return;
        }
        v.positionMs -= length;
        ++v.repeat;
    }
}

double FakeBackend::positionMs(VoiceId voice) {
    auto* v = find(voice);
    if (!v) return 0;
    advance(*v);
    return v->positionMs;
}

bool FakeBackend::finished(VoiceId voice) {
    auto* v = find(voice);
    if (!v) return true;
    advance(*v);
    return v->finished;
}

void FakeBackend::pause(VoiceId voice) {
    if (auto* v = find(voice)) {
        // Counts the time played up to now before the flag stops the voice.
        advance(*v);
        v->paused = true;
    }
}

void FakeBackend::resume(VoiceId voice) {
    if (auto* v = find(voice)) {
        // Must run while still paused, so that it only resets the time mark.
        advance(*v);
        v->paused = false;
    }
}

void FakeBackend::release(VoiceId voice) {
    std::erase_if(_voices, [voice](const auto& p) { return p.first == voice; });
}

void FakeBackend::update() {
    for (auto& [id, v] : _voices) advance(v);
}

}  // namespace eng::audio
