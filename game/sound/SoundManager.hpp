#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"

namespace game {

using SoundPtr = std::shared_ptr<eng::audio::Sound>;
using ChannelPtr = std::shared_ptr<eng::audio::Channel>;

// One bank of sounds: the registered sound of every id, and at most one tracked channel per id with its
// stored volume. Only SoundModerator creates and calls banks. Volumes 0..1 (passed on unclamped),
// durations in seconds, positions in whole milliseconds, repeat counts as eng::audio::FOREVER.
class SoundManager {
  public:
    using CompletionHandler = std::function<void(const ChannelPtr&)>;

    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    void addSound(const std::string& id, SoundPtr sound);
    bool soundIsAdded(const std::string& id) const;
    bool soundIsPlaying(const std::string& id) const;

    // Throws std::runtime_error for an id without sound data; nullptr when no channel is free.
    ChannelPtr playSound(const std::string& id, double volume = 1, int repetitions = 1, double panning = 0,
                         double position = 0, CompletionHandler onComplete = {});
    ChannelPtr playRandomSound(const std::vector<std::string>& ids, double volume = 1, int repetitions = 1,
                               double panning = 0);

    void pauseSound(const std::string& id);
    void pauseAllSounds();
    void resumeSound(const std::string& id);
    void resumeAllSounds();
    void stopSound(const std::string& id);
    void stopAllSounds();

    void setVolume(const std::string& id, double volume);
    void tweenVolume(const std::string& id, double volume, double duration);
    void crossFade(const std::string& fadeOutId, const std::string& fadeInId, double tweenDuration = 2,
                   double fadeInVolume = 1, int fadeInRepetitions = 1);

    void muteAll(bool mute = true);
    bool isMuted() const { return _isMuted; }

    // A play and its continuation after a pause share one number; a new play of the id gets a new one.
    // 0 when the id is not playing. The service uses it to stop what it faded and nothing newer.
    std::uint64_t playNumber(const std::string& id) const;
    // The tracked channel of an id, or nullptr.
    ChannelPtr channelOf(const std::string& id) const;
    // The stop of a fade-out: the id when it still holds that play and was not faded in again since (fadeIns:
    // its count of fade-ins when the fade-out began); else only the faded channel, unless it is the id's own.
    void stopFaded(const std::string& id, std::uint64_t play, const ChannelPtr& faded, std::uint64_t fadeIns);

  private:
    struct PlayingEntry {
        ChannelPtr channel;
        SoundPtr sound;
        double volume = 1;
        std::uint64_t play = 0;
        bool endless = false;
    };

    ChannelPtr startPlay(const std::string& id, double volume, int repetitions, double panning,
                         double position, CompletionHandler onComplete, std::uint64_t continuesPlay);
    void removeSoundFromDictionary(const ChannelPtr& channel);
    void repeatOnComplete(const ChannelPtr& channel);
    void resumeEntry(const std::string& id);
    void writeVolume(const ChannelPtr& channel, double volume) const;
    const std::string* idOfChannel(const ChannelPtr& channel) const;

    std::map<std::string, SoundPtr> sounds;
    std::map<std::string, PlayingEntry> currPlayingSounds;
    std::map<std::string, double> currSoundPositions;
    std::map<std::string, int> currSoundRepetitions;
    bool _isMuted = false;
    std::uint64_t _lastPlay = 0;
    std::map<std::string, std::uint64_t> _fadeIns;  // cross-fades to each id so far
    // Callbacks left on channels, tweens and timers hold this weakly, so they do nothing once the bank is
    // gone.
    std::shared_ptr<SoundManager*> _self;
};

}  // namespace game
