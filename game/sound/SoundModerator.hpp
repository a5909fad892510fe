#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/sound/SoundManager.hpp"

namespace game {

// The primary assets as the audio service sees them. The root installs an adapter of its primary asset
// manager at start, and again when it rebuilds them.
class SoundAssets {
  public:
    virtual ~SoundAssets() = default;
    // Queues install-folder files ("assets/audio/Click.mp3") for the primary assets and loads them. Later,
    // on the main loop, onError follows for a file that failed and onComplete when the load is done.
    virtual void load(const std::vector<std::string>& files, std::function<void()> onComplete,
                      std::function<void(const std::string& file)> onError) = 0;
    // nullptr when no sound of that name is loaded.
    virtual SoundPtr getSound(const std::string& name) const = 0;
};

// What the start-up and the save data drive of the audio service: the mutes, pause and resume with the app.
class AudioControl {
  public:
    virtual ~AudioControl() = default;
    virtual void muteAllSounds(bool val) = 0;
    virtual void muteAllMusics(bool val) = 0;
    virtual bool isSoundMuted() const = 0;
    virtual bool isMusicMuted() const = 0;
    virtual void pauseAllAudios() = 0;
    virtual void resumeAllAudios() = 0;

    // The control in use: the audio service's own unless another was installed.
    static AudioControl& current();
    // Null goes back to the audio service.
    static void install(std::shared_ptr<AudioControl> control);
};

// The one audio service: every effect and music by audio id, in the sound bank or the music bank, each
// with its own mute; an id no bank knows is loaded from "assets/audio/<id>.mp3" at its first use and the
// call carried out then. Keeps the background-music slot. An empty id stands for a call without one
// ("null"). Ids that would be loaded must be [A-Za-z0-9_]+; anything else is logged and dropped.
class SoundModerator final : public AudioControl {
  public:
    // A class-wide flag of the run: false at its start, like the run's other single instances.
    class RunFlag {
      public:
        explicit constexpr RunFlag(int which) : _which(which) {}
        operator bool() const;
        RunFlag& operator=(bool val);

      private:
        int _which;
    };
    // The last states given to muteAllSounds / muteAllMusics.
    static inline RunFlag MUTE_SOUND{0};
    static inline RunFlag MUTE_MUSIC{1};

    // The run's service, made on the first call.
    static SoundModerator* getInstance();
    // Throws "This Class Should Be Instantiated Only Once!" when an instance exists.
    SoundModerator();
    SoundModerator(const SoundModerator&) = delete;
    SoundModerator& operator=(const SoundModerator&) = delete;

    // These return none while the id is still loading; the call then runs when the load completes.
    ChannelPtr playAudio(const std::string& id, double volume = 1, int repetitions = 1, double panning = 0);
    ChannelPtr playRandomAudio(const std::vector<std::string>& ids, double volume = 1, int repetitions = 1,
                               double panning = 0);
    void stopAudio(const std::string& id);
    // Playing or paused; false for an unregistered id, which is not loaded.
    bool soundIsPlaying(const std::string& id) const;
    // Registered in a bank with a sound (an id registered without one would throw when played).
    bool hasAudio(const std::string& id) const;
    void setVolume(const std::string& id, double volume);
    void tweenVolume(const std::string& id, double volume, double tweenDuration);
    void crossFade(const std::string& fadeOutId, const std::string& fadeInId, double tweenDuration = 2,
                   double fadeInVolume = 1, int fadeInRepetitions = 1);

    void playBackgroundMusic(const std::string& id, double volume = 1, int repetitions = eng::audio::FOREVER);
    void stopBackgroundMusic();
    // Fades the id to 0 over the seconds, then stops that play; a newer play of the id started meanwhile
    // plays on. Nothing when it is not playing.
    void fadeOutAndStop(const std::string& id, double seconds);
    // Empty when the slot is empty.
    const std::string& backgroundMusicID() const { return _backgroundMusicID; }

    void muteAllSounds(bool val) override;
    void muteAllMusics(bool val) override;
    void muteAll(bool val);
    bool isSoundMuted() const override { return _sndMgr.isMuted(); }
    bool isMusicMuted() const override { return _musicMgr.isMuted(); }

    void pauseAllAudios() override;
    void resumeAllAudios() override;

    void addSound(const std::string& id, SoundPtr sound);
    void addMusic(const std::string& id, SoundPtr sound);

    // The primary assets the lazy loads go to: the root's assetsPrimary unless replaced.
    void setAssets(std::shared_ptr<SoundAssets> assets) { _assets = std::move(assets); }
    SoundPtr primarySound(const std::string& id) const;

    // The tracked channel of a registered id, or nullptr (for tests and tools).
    ChannelPtr channelOf(const std::string& id) const;

  private:
    using Operation = std::function<ChannelPtr(SoundManager&)>;
    ChannelPtr route(const std::vector<std::string>& ids, const std::string& keyId, const Operation& op,
                     std::function<void()> replay);
    void lazyLoad(const std::vector<std::string>& ids, const std::string& keyId,
                  std::function<void()> replay);
    SoundManager* bankOf(const std::string& id);
    void routeStop(const std::string& id);
    void stopFaded(const std::string& id, std::uint64_t play, const ChannelPtr& faded);
    // The play number of the id in its bank; 0 when it does not play.
    std::uint64_t playOf(const std::string& id) const;

    SoundManager _sndMgr;
    SoundManager _musicMgr;
    std::vector<std::string> _soundVec;
    std::vector<std::string> _musicVec;
    std::set<std::string> _soundIds;
    std::set<std::string> _musicIds;
    std::string _backgroundMusicID;
    std::shared_ptr<SoundAssets> _assets;
    std::shared_ptr<SoundModerator*> _self;
};

}  // namespace game
