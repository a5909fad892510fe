/*
 * Plays sounds through OpenAL, on the default output device or on a loopback device that mixes
 * into a caller's buffer. open() sets up the device and context, start() gives a sound its own
 * source as a voice, and later calls look that voice up by id and ignore an unknown one. Samples
 * are uploaded once and cached on the sound for later voices. Voices with many repeats need
 * regular update() calls to refill their queue, and a voice keeps its slot until release().
 */
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/audio/audio.hpp"

namespace eng::audio {

namespace {

// Finite repeats are queued a few at a time and topped up in update().
constexpr int QUEUE_BATCH = 8;
constexpr float MAX_GAIN = 16.0f;

// An OpenAL buffer tied to the back-end that made it: once that back-end is gone its device freed the
// buffer, and a later device may reuse the name, so only a live owner deletes it.
struct ALBuffer : Sound::BackendData {
    ALuint id = 0;
    // Stays empty until the buffer name has been generated, so destroying a half-built ALBuffer
    // deletes nothing.
    std::weak_ptr<int> owner;
    ~ALBuffer() override {
        if (!owner.expired()) alDeleteBuffers(1, &id);
    }
};

struct Voice {
    ALuint source = 0;
    std::shared_ptr<Sound> sound;
    ALuint buffer = 0;
    int remaining = 0;  // repeats not yet queued
    bool paused = false;
};

}  // namespace

struct OpenALBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int maxVoices = 32;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    VoiceId next = 0;
    std::map<VoiceId, Voice> voices;

    ~Impl() {
        // OpenAL refuses to delete a buffer that a source still uses, so the sources go first.
        // Clearing the voices may free a sound and its buffer, which needs the token and context
        // still in place. Once the token is gone, surviving sounds skip their own delete.
        for (auto& [id, v] : voices) alDeleteSources(1, &v.source);
        voices.clear();
        token.reset();
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    Voice* find(VoiceId id) {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }

    ALuint bufferFor(const Sound& sound) {
        // The cast gives null when no OpenAL buffer is cached, and the token comparison turns down
        // one made by another back-end.
        auto* data = dynamic_cast<ALBuffer*>(sound.backendData.get());
        if (data && data->owner.lock() == token) return data->id;
        auto buf = std::make_shared<ALBuffer>();
        alGetError();
        alGenBuffers(1, &buf->id);
        if (alGetError() != AL_NO_ERROR) return 0;
        // Set before the upload, so a failed alBufferData still deletes the name when buf goes out
        // of scope.
        buf->owner = token;
        const auto& s = sound.samples();
        alBufferData(buf->id, sound.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
                     static_cast<ALsizei>(s.size() * sizeof(std::int16_t)), sound.sampleRate());
        if (alGetError() != AL_NO_ERROR) return 0;
        sound.backendData = buf;
        return buf->id;
    }

    void queue(Voice& v, int count) {
        for (int i = 0; i < count && v.remaining > 0; ++i, --v.remaining) {
            alSourceQueueBuffers(v.source, 1, &v.buffer);
        }
    }
};

std::unique_ptr<OpenALBackend> OpenALBackend::open(const OpenALParams& params, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->loopback = params.loopback;
    impl->maxVoices = std::max(1, params.maxVoices);
    auto failed = [&](const char* what) {
        if (error) *error = what;
        return nullptr;
    };
    std::vector<ALCint> attrs = {ALC_MONO_SOURCES, impl->maxVoices, ALC_STEREO_SOURCES, impl->maxVoices};
    if (params.loopback) {
        impl->device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (!impl->device) return failed("no OpenAL loopback device");
        if (!alcIsRenderFormatSupportedSOFT(impl->device, params.sampleRate, ALC_STEREO_SOFT,
                                            ALC_FLOAT_SOFT)) {
            return failed("loopback format not supported");
        }
        // Plain stereo panning, no HRTF or limiter, so rendered levels follow the gains exactly.
        attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                   ALC_FLOAT_SOFT, ALC_FREQUENCY, params.sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                                   ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    } else {
        impl->device = alcOpenDevice(nullptr);
        if (!impl->device) return failed("no OpenAL device");
    }
    attrs.push_back(0);
    impl->context = alcCreateContext(impl->device, attrs.data());
    if (!impl->context || !alcMakeContextCurrent(impl->context)) return failed("no OpenAL context");
    alDistanceModel(AL_NONE);
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

OpenALBackend::OpenALBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
OpenALBackend::~OpenALBackend() = default;

int OpenALBackend::maxVoices() const {
    return _impl->maxVoices;
}

VoiceId OpenALBackend::start(const std::shared_ptr<Sound>& sound, const PlayParams& params) {
    // Finished voices count towards the limit until they are released.
    if (!sound || static_cast<int>(_impl->voices.size()) >= _impl->maxVoices) return 0;
    Voice v;
    v.sound = sound;
    v.buffer = _impl->bufferFor(*sound);
    if (!v.buffer) return 0;
    alGetError();
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    // The default maximum gain is 1, which would cap louder volumes.
    alSourcef(v.source, AL_MAX_GAIN, MAX_GAIN);
    if (params.repeats == FOREVER) {
        // A looping voice has its buffer attached directly and leaves remaining at 0, so update()
        // passes over it.
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(v.buffer));
        alSourcei(v.source, AL_LOOPING, AL_TRUE);
    } else {
        v.remaining = params.repeats;
        _impl->queue(v, QUEUE_BATCH);
    }
    // Ids begin at 1, which leaves 0 to report failure.
    VoiceId id = ++_impl->next;
    _impl->voices.emplace(id, v);
    setGain(id, params.volume);
    setPan(id, params.pan);
    const auto frame = static_cast<ALint>(params.startMs * sound->sampleRate() / 1000.0);
    alSourcei(v.source, AL_SAMPLE_OFFSET, std::clamp<ALint>(frame, 0, static_cast<ALint>(sound->frames())));
    alSourcePlay(v.source);
    // An OpenAL error stays pending until it is read, so this one test covers the settings above
    // as well as the play call.
    if (alGetError() != AL_NO_ERROR) {
        release(id);
        return 0;
    }
    return id;
}

void OpenALBackend::setGain(VoiceId voice, double gain) {
    if (auto* v = _impl->find(voice))
        alSourcef(v->source, AL_GAIN, static_cast<float>(std::clamp(gain, 0.0, 16.0)));
}

void OpenALBackend::setPan(VoiceId voice, double pan) {
    auto* v = _impl->find(voice);
    if (!v) return;
    const double p = std::clamp(pan, -1.0, 1.0);
    constexpr double HALF_PI = std::numbers::pi / 2;
    // Mono: the source moves on a unit circle around the listener, with -z straight ahead. Pan 0
    // gives (0, 0, -1), pan 0.5 about (0.71, 0, -0.71), pan 1 gives (1, 0, 0).
    if (v->sound->channels() == 1) {
        const double a = p * HALF_PI;
        alSource3f(v->source, AL_POSITION, static_cast<float>(std::sin(a)), 0.0f,
                   static_cast<float>(-std::cos(a)));
        return;
    }
    // Stereo: both speakers' angles (counter-clockwise, left positive) move towards the side.
    const double toward = p > 0 ? -HALF_PI : HALF_PI;
    // At t = 0 the speakers stand at +30 and -30 degrees, at t = 1 both are at the side. Pan 0.5
    // gives 15 - 45 = -30 and -15 - 45 = -60 degrees.
    const double t = std::abs(p);
    const double left = std::numbers::pi / 6 * (1 - t) + toward * t;
    const double right = -std::numbers::pi / 6 * (1 - t) + toward * t;
    const ALfloat angles[2] = {static_cast<ALfloat>(left), static_cast<ALfloat>(right)};
    alSourcefv(v->source, AL_STEREO_ANGLES, angles);
}

double OpenALBackend::positionMs(VoiceId voice) {
    auto* v = _impl->find(voice);
    if (!v) return 0;
    ALint offset = 0;
    alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
    // The offset counts from the head of the queue, which may hold several plays, so the remainder
    // is the place within the current one. With 44100 frames at 44100 Hz, offset 66150 gives
    // 22050, or 500 ms. The minimum of 1 avoids dividing by zero.
    const auto frames = static_cast<ALint>(std::max<std::size_t>(1, v->sound->frames()));
    return 1000.0 * (offset % frames) / v->sound->sampleRate();
}

bool OpenALBackend::finished(VoiceId voice) {
    auto* v = _impl->find(voice);
    if (!v) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // A source that ran dry with repeats left is not finished, because update() will start it
    // again.
    return state == AL_STOPPED && v->remaining == 0;
}

void OpenALBackend::pause(VoiceId voice) {
    if (auto* v = _impl->find(voice)) {
        v->paused = true;
        alSourcePause(v->source);
    }
}

void OpenALBackend::resume(VoiceId voice) {
    // The paused check matters because alSourcePlay on a playing source starts it over from the
    // beginning.
    if (auto* v = _impl->find(voice); v && v->paused) {
        v->paused = false;
        alSourcePlay(v->source);
    }
}

void OpenALBackend::release(VoiceId voice) {
    auto it = _impl->voices.find(voice);
    if (it == _impl->voices.end()) return;
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    _impl->voices.erase(it);
}

void OpenALBackend::update() {
    for (auto& [id, v] : _impl->voices) {
        if (v.remaining == 0) continue;
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        // Played buffers are swapped for at most as many new ones, so the queue stays within
        // QUEUE_BATCH. With 20 repeats, start() queues 8 and leaves 12; if 3 have played by now, 3
        // more go in and 9 remain.
        for (ALint i = 0; i < processed; ++i) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.source, 1, &b);
        }
        _impl->queue(v, processed);
        // Starved between two updates: go on with the next repeat.
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // Pausing has no effect on a stopped source, so a paused voice can be in the stopped state
        // here; resume() then plays it.
        if (state == AL_STOPPED && !v.paused) alSourcePlay(v.source);
    }
}

void OpenALBackend::render(std::span<float> out) {
    if (!_impl->loopback || out.size() < 2) return;
    // A frame is a left and a right float, so 512 floats make 256 frames.
    alcRenderSamplesSOFT(_impl->device, out.data(), static_cast<ALCsizei>(out.size() / 2));
}

bool useDefaultDevice(const OpenALParams& params) {
    std::string error;
    // Asks for real output whatever params.loopback says; on failure the mixer's back-end is not
    // replaced.
    auto backend = OpenALBackend::open({.loopback = false, .maxVoices = params.maxVoices}, &error);
    if (!backend) {
        core::log("AUDIO ::: no sound output: " + error);
        return false;
    }
    mixer().setBackend(std::move(backend), {.maxChannels = params.maxVoices});
    return true;
}

}  // namespace eng::audio
