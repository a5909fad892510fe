/*
 * Offers one sound service per run, which sends each request to the effects bank or the music bank
 * according to where the id is registered. Requests to play, stop, fade or change volume go
 * through route; if an id is not registered yet, lazyLoad fetches its file, SoundAdder registers
 * it and the same request is run again. Queries, muting, pausing and resuming go straight to the
 * banks and load nothing. The service also remembers one background track, so that a new one can
 * fade over it.
 */
#include "game/sound/SoundModerator.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/core.hpp"
#include "engine/tween/tween.hpp"
#include "game/sound/PrimarySoundAssets.hpp"
#include "game/sound/SoundAdder.hpp"
#include "game/utils/Run.hpp"
#include "game/utils/Shared.hpp"

namespace game {

namespace {

// The run's service (made on its first use, ended with the run: its channels play on untracked), its
// mute flags and the control installed in its place.
struct Held {
    SoundModerator* instance = nullptr;
    std::unique_ptr<SoundModerator> owned;
    bool mutes[2] = {false, false};
    std::shared_ptr<AudioControl> installed;
};

Held& held() {
    return Run::instance<Held>();
}

// Set by an exit handler registered after the mixer and the scheduler exist, so it runs before they are
// torn down: a pending stop released during that tear-down must not touch them.
bool g_exiting = false;

// An id becomes a file path: keep it inside "assets/audio".
bool isSafeId(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string orNull(const std::string& id) {
    return id.empty() ? "null" : id;
}

// The delayed stop of the background music lives on the tween scheduler. A purge drops it: then it runs
// at once instead of leaving the old music playing for ever.
class PendingStop {
  public:
    explicit PendingStop(std::function<void()> action) : _action(std::move(action)) {}
    PendingStop(const PendingStop&) = delete;
    PendingStop& operator=(const PendingStop&) = delete;
    ~PendingStop() {
        if (!g_exiting) eng::core::guard("sound", [this] { run(); });
    }
    void run() {
        if (!_action) return;
        // Taken out before the call so the action runs at most once: a later run, or the
        // destructor, finds nothing left. The explicit null is needed because a moved-from
        // std::function has no specified state.
        auto action = std::move(_action);
        _action = nullptr;
        action();
    }

  private:
    std::function<void()> _action;
};

std::shared_ptr<AudioControl>& installedControl() {
    return held().installed;
}

}  // namespace

SoundModerator::RunFlag::operator bool() const {
    return held().mutes[_which];
}

SoundModerator::RunFlag& SoundModerator::RunFlag::operator=(bool val) {
    held().mutes[_which] = val;
    return *this;
}

AudioControl& AudioControl::current() {
    // An installed control takes precedence, and the real service is then not created here.
    // Installing a null pointer brings the service back.
    if (auto& control = installedControl()) return *control;
    return *SoundModerator::getInstance();
}

void AudioControl::install(std::shared_ptr<AudioControl> control) {
    installedControl() = std::move(control);
}

SoundModerator* SoundModerator::getInstance() {
    Held& h = held();
    // The constructor itself fills h.instance, so a second object made while one is recorded
    // throws instead of replacing it.
    if (!h.instance) h.owned.reset(new SoundModerator());
    return h.instance;
}

SoundModerator::SoundModerator()
    : _assets(std::make_shared<PrimarySoundAssets>([] { return Shared::assetsPrimary; })),
      _self(std::make_shared<SoundModerator*>(this)) {
    Held& h = held();
    if (h.instance) throw std::runtime_error("This Class Should Be Instantiated Only Once!");
    h.instance = this;
    (void)eng::audio::mixer();
    (void)eng::tween::juggler();
    // A function-local static, so the handler is registered once per process even though each run
    // makes its own service.
    static const bool registered = std::atexit([] { g_exiting = true; }) == 0;
    (void)registered;
    PrimarySoundAssets::installDecoder();
    _musicMgr.muteAll(MUTE_MUSIC);
    _sndMgr.muteAll(MUTE_SOUND);
}

// Runs op at once when the ids are all registered in the same bank; keyId then picks that bank.
// Otherwise the whole list is loaded and the caller gets nullptr, since the sound starts later
// through replay. op may capture locals by reference because it is called before route returns,
// but replay outlives the caller's frame and must hold copies. An empty list loads nothing.
ChannelPtr SoundModerator::route(const std::vector<std::string>& ids, const std::string& keyId,
                                 const Operation& op, std::function<void()> replay) {
    const bool allSounds =
        std::all_of(ids.begin(), ids.end(), [&](auto& id) { return _soundIds.contains(id); });
    const bool allMusic =
        std::all_of(ids.begin(), ids.end(), [&](auto& id) { return _musicIds.contains(id); });
    if (!ids.empty() && !allSounds && !allMusic) {
        lazyLoad(ids, keyId, std::move(replay));
        return nullptr;
    }
    if (_soundIds.contains(keyId)) return op(_sndMgr);
    if (_musicIds.contains(keyId)) return op(_musicMgr);
    return nullptr;
}

void SoundModerator::lazyLoad(const std::vector<std::string>& ids, const std::string& keyId,
                              std::function<void()> replay) {
    for (const auto& id : ids) {
        if (!isSafeId(id)) {
            eng::core::log("SOUND MANAGER ::: unknown audio id [" + id + "]");
            return;
        }
    }
    if (!_assets) {
        eng::core::log("SOUND MANAGER ::: no primary assets to load [" + keyId + "] from");
        return;
    }
    std::vector<std::string> files;
    for (const auto& id : ids) files.push_back("assets/audio/" + id + ".mp3");
    std::weak_ptr<SoundModerator*> weakSelf = _self;
    auto onComplete = [weakSelf, ids, replay = std::move(replay)] {
        if (weakSelf.expired()) return;
        // Every id has to be registered before the replay; otherwise route would find one missing
        // and start loading again.
        for (const auto& id : ids) SoundAdder::addAudio(id);
        eng::core::guard("sound", replay);
    };
    // The loader says "<file>: <reason>"; a file that is there but does not decode is named as such.
    auto onError = [keyId](const std::string& message) {
        // A message without ": ", or one such as "x.mp3: cannot read the file", counts as a
        // missing file. Any other reason after the colon is reported as a decoding failure, with
        // the loader's message attached.
        const bool absent =
            message.find(": ") == std::string::npos || message.ends_with(": cannot read the file");
        const std::string text =
            absent ? "Sound " + keyId + " Not Found." : "Sound " + keyId + " cannot be decoded: " + message;
        eng::core::reportError(std::make_exception_ptr(std::runtime_error(text)), "sound");
    };
    _assets->load(files, std::move(onComplete), std::move(onError));
}

SoundManager* SoundModerator::bankOf(const std::string& id) {
    if (_soundIds.contains(id)) return &_sndMgr;
    if (_musicIds.contains(id)) return &_musicMgr;
    return nullptr;
}

ChannelPtr SoundModerator::playAudio(const std::string& idIn, double volume, int repetitions,
                                     double panning) {
    const std::string id = orNull(idIn);
    return route(
        {id}, id, [&](SoundManager& bank) { return bank.playSound(id, volume, repetitions, panning); },
        [id, volume, repetitions, panning] { getInstance()->playAudio(id, volume, repetitions, panning); });
}

ChannelPtr SoundModerator::playRandomAudio(const std::vector<std::string>& idsIn, double volume,
                                           int repetitions, double panning) {
    std::vector<std::string> ids;
    for (const auto& id : idsIn) ids.push_back(orNull(id));
    // The first id can stand for the list because route runs op only when all ids share a bank.
    // The bank draws among them, so all must be loaded although one is played.
    const std::string key = ids.empty() ? std::string() : ids.front();
    return route(
        ids, key, [&](SoundManager& bank) { return bank.playRandomSound(ids, volume, repetitions, panning); },
        [ids, volume, repetitions, panning] {
            getInstance()->playRandomAudio(ids, volume, repetitions, panning);
        });
}

void SoundModerator::stopAudio(const std::string& idIn) {
    const std::string id = orNull(idIn);
    if (_backgroundMusicID == id) _backgroundMusicID.clear();
    routeStop(id);
}

// After a load only the stop runs again, not the emptying of the slot.
void SoundModerator::routeStop(const std::string& id) {
    route(
        {id}, id,
        [&](SoundManager& bank) {
            bank.stopSound(id);
            return ChannelPtr();
        },
        [id] { getInstance()->routeStop(id); });
}

ChannelPtr SoundModerator::channelOf(const std::string& id) const {
    if (_soundIds.contains(id)) return _sndMgr.channelOf(id);
    if (_musicIds.contains(id)) return _musicMgr.channelOf(id);
    return nullptr;
}

// Asks only about registered ids: an unknown one gives false without loading its file, unlike the
// calls that go through route.
bool SoundModerator::soundIsPlaying(const std::string& id) const {
    if (_soundIds.contains(id)) return _sndMgr.soundIsPlaying(id);
    if (_musicIds.contains(id)) return _musicMgr.soundIsPlaying(id);
    return false;
}

// Being registered is not enough, as an id can be held with a null sound; the bank checks for
// that.
bool SoundModerator::hasAudio(const std::string& id) const {
    return (_soundIds.contains(id) && _sndMgr.soundIsAdded(id)) ||
           (_musicIds.contains(id) && _musicMgr.soundIsAdded(id));
}

void SoundModerator::setVolume(const std::string& idIn, double volume) {
    const std::string id = orNull(idIn);
    route(
        {id}, id,
        [&](SoundManager& bank) {
            bank.setVolume(id, volume);
            return ChannelPtr();
        },
        [id, volume] { getInstance()->setVolume(id, volume); });
}

void SoundModerator::tweenVolume(const std::string& idIn, double volume, double tweenDuration) {
    const std::string id = orNull(idIn);
    route(
        {id}, id,
        [&](SoundManager& bank) {
            bank.tweenVolume(id, volume, tweenDuration);
            return ChannelPtr();
        },
        [id, volume, tweenDuration] { getInstance()->tweenVolume(id, volume, tweenDuration); });
}

void SoundModerator::crossFade(const std::string& outIn, const std::string& inIn, double tweenDuration,
                               double fadeInVolume, int fadeInRepetitions) {
    const std::string out = orNull(outIn);
    const std::string in = orNull(inIn);
    // Run late, at the load of the faded-in id, the fade takes only the play of out it was asked for: a newer
    // play (a room left and opened again meanwhile) is not faded out and stopped.
    const std::uint64_t play = playOf(out);
    route(
        {in}, in,
        [&](SoundManager& bank) {
            bank.crossFade(out, in, tweenDuration, fadeInVolume, fadeInRepetitions);
            return ChannelPtr();
        },
        [out, in, tweenDuration, fadeInVolume, fadeInRepetitions, play] {
            SoundModerator* self = getInstance();
            // If out was play 3 when the fade was asked for and is now play 4, an empty id is
            // passed in its place. The fade-in still goes ahead, and the newer play of out is left
            // alone.
            const std::string faded = self->playOf(out) == play ? out : std::string();
            self->crossFade(faded, in, tweenDuration, fadeInVolume, fadeInRepetitions);
        });
}

// Each bank counts its plays separately, so numbers are comparable only for the same id. An id
// that is unregistered or not playing gives 0.
std::uint64_t SoundModerator::playOf(const std::string& id) const {
    if (_soundIds.contains(id)) return _sndMgr.playNumber(id);
    if (_musicIds.contains(id)) return _musicMgr.playNumber(id);
    return 0;
}

// A different track fades over the old one for 1 second if that is still playing, and otherwise
// just starts. Asking for the current track again does not restart it but sets its volume to 1.
// The slot is updated last because the fade needs the old id.
void SoundModerator::playBackgroundMusic(const std::string& id, double volume, int repetitions) {
    if (_backgroundMusicID.empty()) {
        playAudio(id, volume, repetitions);
    } else if (_backgroundMusicID != id) {
        if (soundIsPlaying(_backgroundMusicID)) {
            crossFade(_backgroundMusicID, id, 1, volume, repetitions);
        } else {
            playAudio(id, volume, repetitions);
        }
    } else {
        setVolume(id, 1);
    }
    _backgroundMusicID = id;
}

void SoundModerator::stopBackgroundMusic() {
    // Copied before the slot is emptied. With the slot free at once, music asked for during the
    // fade starts as a fresh play instead of a cross-fade.
    const std::string id = _backgroundMusicID;
    _backgroundMusicID.clear();
    if (!id.empty()) fadeOutAndStop(id, 1);
}

void SoundModerator::fadeOutAndStop(const std::string& id, double seconds) {
    if (!soundIsPlaying(id)) return;
    SoundManager* bank = bankOf(id);
    // bank cannot be null here, as soundIsPlaying is true only for a registered id. The number
    // recognises this play even after a pause moved it to another channel; the channel is kept for
    // the case where a newer play took over the id.
    const std::uint64_t play = bank->playNumber(id);
    ChannelPtr faded = bank->channelOf(id);
    tweenVolume(id, 0, seconds);
    std::weak_ptr<SoundModerator*> weakSelf = _self;
    // Shared so that copies of the scheduled callback refer to one action; when the last copy is
    // dropped unrun, its destructor does the stop.
    auto pending = std::make_shared<PendingStop>([weakSelf, id, play, faded] {
        if (auto self = weakSelf.lock()) (*self)->stopFaded(id, play, faded);
    });
    eng::tween::juggler().delayedCall(seconds, [pending] { pending->run(); });
}

// Stops what the fade faded: the id while it still holds that play (paused and resumed counts as the same),
// else only the faded channel, so a newer play of the id keeps playing.
void SoundModerator::stopFaded(const std::string& id, std::uint64_t play, const ChannelPtr& faded) {
    SoundManager* bank = bankOf(id);
    // If play 5 was faded and the id has since started play 6, the numbers differ and just the
    // faded channel is stopped. If they match, stopAudio also empties the background slot when it
    // names this id.
    if (bank && bank->playNumber(id) == play) {
        stopAudio(id);
    } else if (faded) {
        faded->stop();
    }
}

void SoundModerator::muteAllSounds(bool val) {
    _sndMgr.muteAll(val);
    MUTE_SOUND = val;
}

void SoundModerator::muteAllMusics(bool val) {
    _musicMgr.muteAll(val);
    MUTE_MUSIC = val;
}

void SoundModerator::muteAll(bool val) {
    muteAllSounds(val);
    muteAllMusics(val);
}

void SoundModerator::pauseAllAudios() {
    _sndMgr.pauseAllSounds();
    _musicMgr.pauseAllSounds();
}

void SoundModerator::resumeAllAudios() {
    _sndMgr.resumeAllSounds();
    _musicMgr.resumeAllSounds();
}

void SoundModerator::addSound(const std::string& id, SoundPtr sound) {
    _soundVec.push_back(id);
    // The id counts as registered even when sound is null, so route does not load it again and
    // playing it throws. Registering an id twice adds it to the vector again, while the set holds
    // it once.
    _soundIds.insert(id);
    _sndMgr.addSound(id, std::move(sound));
}

void SoundModerator::addMusic(const std::string& id, SoundPtr sound) {
    _musicVec.push_back(id);
    _musicIds.insert(id);
    _musicMgr.addSound(id, std::move(sound));
}

SoundPtr SoundModerator::primarySound(const std::string& id) const {
    return _assets ? _assets->getSound(id) : nullptr;
}

}  // namespace game
