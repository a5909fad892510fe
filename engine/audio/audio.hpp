// engine/audio: decoded sounds played on channels.
//   Sound    - decoded 16-bit PCM (MP3 through libmpg123)
//   Channel  - one play of a sound: volume, pan, position, stop, one "soundComplete" after its last repeat
//   Mixer    - the channels of the process, their limit, pause/resume of all; completions are polled in
//              update(), which the app loop calls once a frame, so they arrive on the main loop
//   Backend  - what actually makes sound: FakeBackend (virtual clock, for logic tests) or OpenALBackend
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/core.hpp"

namespace eng::audio {

// A repeat count of this plays a sound until it is stopped.
inline constexpr int FOREVER = 2147483647;

// Decoded audio: interleaved signed 16-bit samples, 1 or 2 channels.
class Sound {
  public:
    Sound(int sampleRate, int channels, std::vector<std::int16_t> samples);

    int sampleRate() const { return _sampleRate; }
    int channels() const { return _channels; }
    // Sample frames (one sample per channel each).
    std::size_t frames() const { return _samples.size() / static_cast<std::size_t>(_channels); }
    double lengthMs() const { return 1000.0 * static_cast<double>(frames()) / _sampleRate; }
    const std::vector<std::int16_t>& samples() const { return _samples; }

    // A back-end's copy of the data (an OpenAL buffer), made on first play and dropped with the sound.
    struct BackendData {
        virtual ~BackendData() = default;
    };
    mutable std::shared_ptr<BackendData> backendData;

  private:
    int _sampleRate;
    int _channels;
    std::vector<std::int16_t> _samples;
};

// nullptr on failure, with the reason in *error when given.
std::shared_ptr<Sound> decodeMp3(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
std::shared_ptr<Sound> loadSound(const std::filesystem::path& file, std::string* error = nullptr);

struct PlayParams {
    // Where the first play starts, in milliseconds; later repeats start at 0.
    double startMs = 0;
    // Plays in a row: 1 once, FOREVER until stopped. Values below 1 count as 1.
    int repeats = 1;
    // 0 silent, 1 full; values above 1 amplify (the back-end may clip). Negative counts as 0.
    double volume = 1;
    // -1 left, 0 centre, 1 right.
    double pan = 0;
};

using VoiceId = std::uint64_t;

// One voice per channel. Ids are never 0; every call after release() of an id is ignored.
class Backend {
  public:
    virtual ~Backend() = default;
    // How many voices may sound at once.
    virtual int maxVoices() const = 0;
    // 0 when no voice could be made.
    virtual VoiceId start(const std::shared_ptr<Sound>& sound, const PlayParams& params) = 0;
    virtual void setGain(VoiceId voice, double gain) = 0;
    virtual void setPan(VoiceId voice, double pan) = 0;
    // Within the current repeat, in milliseconds.
    virtual double positionMs(VoiceId voice) = 0;
    // True once the last repeat has ended.
    virtual bool finished(VoiceId voice) = 0;
    virtual void pause(VoiceId voice) = 0;
    virtual void resume(VoiceId voice) = 0;
    // Silences the voice and frees it.
    virtual void release(VoiceId voice) = 0;
    // Once a frame, before the voices are polled.
    virtual void update() {}
};

class Mixer;

// One play of a sound. The mixer holds it until it ends or is stopped; a holder may keep it longer,
// and then it reads as stopped.
class Channel : public core::EventDispatcher {
  public:
    // Sent once, from Mixer::update(), when the last repeat has ended. Never after stop().
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

    double volume() const { return _volume; }
    double pan() const { return _pan; }
    void setVolume(double volume);
    void setPan(double pan);
    // Within the current repeat, in milliseconds; where it stood when it ended or stopped.
    double position() const;
    void stop();
    // True from the play until it completes or is stopped (also while paused).
    bool playing() const { return _voice != 0; }
    const std::shared_ptr<Sound>& sound() const { return _sound; }

    Channel(Mixer& mixer, std::shared_ptr<Sound> sound, VoiceId voice, const PlayParams& params);

  private:
    friend class Mixer;
    Mixer* _mixer;
    std::shared_ptr<Sound> _sound;
    VoiceId _voice;
    double _volume;
    double _pan;
    mutable double _lastPosition = 0;
    bool _paused = false;
};

struct MixerParams {
    // Channels that may play at once; a play beyond it yields none.
    int maxChannels = 32;
};

// The channels of the process. One instance, reached through mixer(); it starts on a FakeBackend, so
// nothing makes a sound until the app installs the OpenAL back-end.
class Mixer {
  public:
    static Mixer& instance();

    // Stops every channel (no completions) and takes the new back-end.
    void setBackend(std::unique_ptr<Backend> backend, MixerParams params = {});
    Backend& backend() { return *_backend; }

    // nullptr when the sound is null or no channel is free.
    std::shared_ptr<Channel> play(const std::shared_ptr<Sound>& sound, const PlayParams& params = {});
    // Polls the back-end: channels whose last repeat ended leave the mixer and send "soundComplete".
    void update();

    // Pauses every channel playing now; resumeAll() lets them go on from where they stood.
    void pauseAll();
    void resumeAll();
    bool paused() const { return _paused; }

    int activeChannels() const { return static_cast<int>(_channels.size()); }
    int maxChannels() const;

  private:
    friend class Channel;
    Mixer();
    void release(Channel& channel);

    std::unique_ptr<Backend> _backend;
    MixerParams _params;
    std::vector<std::shared_ptr<Channel>> _channels;
    bool _paused = false;
};

inline Mixer& mixer() {
    return Mixer::instance();
}

// Plays nothing; voices advance with the virtual clock, so a test can read positions and completions
// exactly. State is readable for assertions.
class FakeBackend : public Backend {
  public:
    struct Voice {
        std::shared_ptr<Sound> sound;
        PlayParams params;
        double gain = 1;
        double pan = 0;
        // Within the current repeat.
        double positionMs = 0;
        // Repeats begun so far (1 during the first).
        int repeat = 1;
        bool paused = false;
        bool finished = false;
        double lastSeconds = 0;
    };

    explicit FakeBackend(int maxVoices = 32) : _maxVoices(maxVoices) {}

    int maxVoices() const override { return _maxVoices; }
    VoiceId start(const std::shared_ptr<Sound>& sound, const PlayParams& params) override;
    void setGain(VoiceId voice, double gain) override;
    void setPan(VoiceId voice, double pan) override;
    double positionMs(VoiceId voice) override;
    bool finished(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void release(VoiceId voice) override;
    void update() override;

    // nullptr for an unknown or released voice.
    const Voice* voice(VoiceId id) const;
    int liveVoices() const { return static_cast<int>(_voices.size()); }

  private:
    Voice* find(VoiceId id);
    void advance(Voice& v);

    int _maxVoices;
    VoiceId _next = 0;
    std::vector<std::pair<VoiceId, Voice>> _voices;
};

struct OpenALParams {
    // Render on demand through ALC_SOFT_loopback instead of opening a sound card (tests).
    bool loopback = false;
    // Loopback output rate; the output is stereo float.
    int sampleRate = 44100;
    int maxVoices = 32;
};

// OpenAL Soft. Mono sounds are panned by source position, stereo ones by their stereo angles.
class OpenALBackend : public Backend {
  public:
    // nullptr (with *error) when no device or context could be made.
    static std::unique_ptr<OpenALBackend> open(const OpenALParams& params = {}, std::string* error = nullptr);
    ~OpenALBackend() override;

    int maxVoices() const override;
    VoiceId start(const std::shared_ptr<Sound>& sound, const PlayParams& params) override;
    void setGain(VoiceId voice, double gain) override;
    void setPan(VoiceId voice, double pan) override;
    double positionMs(VoiceId voice) override;
    bool finished(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void release(VoiceId voice) override;
    void update() override;

    // Loopback only: renders frames of interleaved stereo float into out (size 2 × frames).
    void render(std::span<float> out);

    struct Impl;

  private:
    explicit OpenALBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// The app's start: the OpenAL back-end on the default device into the mixer. Without a device the mixer
// stays on its silent fake back-end and a line is logged; returns whether a device opened. Put the
// back-end down with mixer().setBackend(nullptr) before the process exits.
bool useDefaultDevice(const OpenALParams& params = {});

}  // namespace eng::audio
