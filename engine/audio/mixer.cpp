/*
 * Keeps the list of playing channels in step with the back-end's voices. A play starts a voice and
 * wraps it in a channel; stopping or completing goes through one release step that frees the
 * voice, zeroes the channel's id and drops it from the list. A zero id marks a channel as ended,
 * and its setters then only store values.
 */
#include <algorithm>

#include "engine/audio/audio.hpp"

namespace eng::audio {

Sound::Sound(int sampleRate, int channels, std::vector<std::int16_t> samples)
    : _sampleRate(std::max(1, sampleRate)),
      _channels(std::clamp(channels, 1, 2)),
      _samples(std::move(samples)) {}

Channel::Channel(Mixer& mixer, std::shared_ptr<Sound> sound, VoiceId voice, const PlayParams& params)
    : _mixer(&mixer), _sound(std::move(sound)), _voice(voice), _volume(params.volume), _pan(params.pan) {}

void Channel::setVolume(double volume) {
    _volume = volume;
    if (_voice) _mixer->backend().setGain(_voice, std::max(0.0, volume));
}

void Channel::setPan(double pan) {
    _pan = std::clamp(pan, -1.0, 1.0);
    if (_voice) _mixer->backend().setPan(_voice, _pan);
}

// Remembers each reading, since the voice cannot be asked once it is released. Code that ends a
// channel calls this first.
double Channel::position() const {
    if (_voice) _lastPosition = _mixer->backend().positionMs(_voice);
    return _lastPosition;
}

void Channel::stop() {
    if (!_voice) return;
    position();
    _mixer->release(*this);
}

Mixer& Mixer::instance() {
    static Mixer m;
    return m;
}

Mixer::Mixer() : _backend(std::make_unique<FakeBackend>()) {}

// The old channels must stop while their own back-end still exists. Each stop removes the front
// entry, which is what ends the loop.
void Mixer::setBackend(std::unique_ptr<Backend> backend, MixerParams params) {
    while (!_channels.empty()) _channels.front()->stop();
    _backend = backend ? std::move(backend) : std::make_unique<FakeBackend>();
    _params = params;
    _paused = false;
}

int Mixer::maxChannels() const {
    return std::min(_params.maxChannels, _backend->maxVoices());
}

std::shared_ptr<Channel> Mixer::play(const std::shared_ptr<Sound>& sound, const PlayParams& params) {
    if (!sound || activeChannels() >= maxChannels()) return nullptr;
    PlayParams p = params;
    p.repeats = std::max(1, p.repeats);
    p.startMs = std::clamp(p.startMs, 0.0, sound->lengthMs());
    p.pan = std::clamp(p.pan, -1.0, 1.0);
    PlayParams forBackend = p;
    // The channel keeps the volume as given while the back-end gets the floored one: -0.5 reads
    // back as -0.5 but plays at 0.
    forBackend.volume = std::max(0.0, p.volume);
    VoiceId voice = _backend->start(sound, forBackend);
    if (!voice) return nullptr;
    auto channel = std::make_shared<Channel>(*this, sound, voice, p);
    _channels.push_back(channel);
    return channel;
}

// This may drop the last reference and destroy the channel, so callers must not use it afterwards
// unless they hold their own.
void Mixer::release(Channel& channel) {
    _backend->release(channel._voice);
    channel._voice = 0;
    channel._paused = false;
    std::erase_if(_channels, [&](const std::shared_ptr<Channel>& c) { return c.get() == &channel; });
}

void Mixer::update() {
    _backend->update();
    // Collect first: a completion handler may play or stop channels.
    std::vector<std::shared_ptr<Channel>> ended;
    for (auto& c : _channels) {
        if (_backend->finished(c->_voice)) ended.push_back(c);
    }
    // All ended channels are released before any event goes out, so a handler for the first
    // already finds every freed slot available to play().
    for (auto& c : ended) {
        if (!c->playing()) continue;
        c->position();
        release(*c);
    }
    for (auto& c : ended) {
        core::guard("sound", [&] { c->dispatchEventWith(Channel::SOUND_COMPLETE); });
    }
}

// A channel started after this call is not paused, and resumeAll() skips it because its own flag
// is unset.
void Mixer::pauseAll() {
    if (_paused) return;
    _paused = true;
    for (auto& c : _channels) {
        if (c->_paused) continue;
        c->_paused = true;
        _backend->pause(c->_voice);
    }
}

void Mixer::resumeAll() {
    if (!_paused) return;
    _paused = false;
    for (auto& c : _channels) {
        if (!c->_paused) continue;
        c->_paused = false;
        _backend->resume(c->_voice);
    }
}

}  // namespace eng::audio
