/*
 * Plays the registered sounds of one bank and tracks the current channel of each playing id. New
 * plays, resumes and repeats all go through startPlay, which writes the entry that the volume,
 * mute, pause, stop and fade calls later look up by id. A pause keeps that entry so the id can
 * carry on under the same play number, while a stop or a normal completion removes it. Muting
 * changes what the channels get and leaves the stored volumes alone.
 */
#include "game/sound/SoundManager.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/core/core.hpp"
#include "engine/tween/tween.hpp"

namespace game {

namespace {

using eng::audio::Channel;

// The volume of one channel as a tween property; every write centres the pan.
class ChannelVolume : public eng::core::PropertyTarget {
  public:
    explicit ChannelVolume(ChannelPtr channel) : _channel(std::move(channel)) {}
    bool getProperty(std::string_view name, double& value) const override {
        if (name != "volume") return false;
        value = _channel->volume();
        return true;
    }
    bool setProperty(std::string_view name, double value) override {
        if (name != "volume") return false;
        _channel->setVolume(value);
        _channel->setPan(0);
        return true;
    }

  private:
    ChannelPtr _channel;
};

void logNotPlaying(const std::string& id) {
    eng::core::log("Sound Manager ::: setVolume: The sound (id = " + id + " ) is not currently playing");
}

}  // namespace

SoundManager::SoundManager() : _self(std::make_shared<SoundManager*>(this)) {}

SoundManager::~SoundManager() {
    // Drops the handle before the members are destroyed: a callback that locks its weak copy from
    // here on gets nothing and does nothing.
    _self.reset();
}

// A null sound is logged but still stored; soundIsAdded then answers false and startPlay throws
// for the id. Adding an id again changes later plays, while a playing entry keeps its own sound.
void SoundManager::addSound(const std::string& id, SoundPtr sound) {
    if (!sound) eng::core::log("SOUND MANAGER WARNING ::: sound with id [" + id + "] is null");
    sounds[id] = std::move(sound);
}

bool SoundManager::soundIsAdded(const std::string& id) const {
    auto it = sounds.find(id);
    return it != sounds.end() && it->second;
}

bool SoundManager::soundIsPlaying(const std::string& id) const {
    return currPlayingSounds.contains(id);
}

ChannelPtr SoundManager::playSound(const std::string& id, double volume, int repetitions, double panning,
                                   double position, CompletionHandler onComplete) {
    return startPlay(id, volume, repetitions, panning, position, std::move(onComplete), 0);
}

// continuesPlay is 0 for a new play, else the number of the play being carried on. A given
// onComplete replaces the default clean-up, so the entry stays for that handler to deal with.
ChannelPtr SoundManager::startPlay(const std::string& id, double volume, int repetitions, double panning,
                                   double position, CompletionHandler onComplete,
                                   std::uint64_t continuesPlay) {
    auto found = sounds.find(id);
    if (found == sounds.end() || !found->second) {
        throw std::runtime_error("The sound you are trying to play (" + id +
                                 ") is not in the Sound Manager. Try adding it to the Sound Manager first.");
    }
    SoundPtr sound = found->second;
    ChannelPtr channel = eng::audio::mixer().play(
        sound, {.startMs = std::floor(position), .repeats = repetitions, .volume = volume, .pan = panning});
    // resumeEntry passes a handler together with a count of 1; storing that 1 would lose the full
    // count that repeatOnComplete reads when the remainder ends.
    if (!onComplete) currSoundRepetitions[id] = repetitions;
    if (!channel) return nullptr;

    // The listener's id is known only once addEventListener returns, yet the callback needs it to
    // remove itself, so both share this holder. The channel is captured weakly, as a strong copy
    // inside its own listener would form a cycle.
    auto listener = std::make_shared<eng::core::ListenerId>(0);
    std::weak_ptr<SoundManager*> weakSelf = _self;
    std::weak_ptr<Channel> weakChannel = channel;
    *listener = channel->addEventListener(Channel::SOUND_COMPLETE,
                                          [weakSelf, weakChannel, listener, onComplete](eng::core::Event&) {
                                              ChannelPtr ch = weakChannel.lock();
                                              if (!ch) return;
                                              ch->removeEventListener(*listener);
                                              auto self = weakSelf.lock();
                                              if (!self) return;
                                              if (onComplete) {
                                                  onComplete(ch);
                                              } else {
                                                  (*self)->removeSoundFromDictionary(ch);
                                              }
                                          });
    // writeVolume centres the pan, so the wanted panning has to be set after it.
    writeVolume(channel, _isMuted ? 0 : volume);
    channel->setPan(panning);

    // The entry keeps the requested volume even while muted, for unmuting to restore. Numbers
    // start at 1 because 0 means not playing: a first play gets 1, keeps it through pause and
    // resume, and the next new play gets 2.
    PlayingEntry entry{channel, sound, volume, continuesPlay ? continuesPlay : ++_lastPlay,
                       repetitions == eng::audio::FOREVER};
    auto old = currPlayingSounds.find(id);
    if (old != currPlayingSounds.end()) {
        // An endless channel left untracked could never be stopped again.
        if (old->second.endless && old->second.channel != channel) old->second.channel->stop();
        // A replaced channel that is not endless plays out untracked. Its completion then matches
        // no entry, so the newer play of the id stays recorded.
        old->second = std::move(entry);
    } else {
        currPlayingSounds.emplace(id, std::move(entry));
    }
    return channel;
}

ChannelPtr SoundManager::playRandomSound(const std::vector<std::string>& ids, double volume, int repetitions,
                                         double panning) {
    if (ids.empty()) return nullptr;
    const double r = eng::core::runtime().random().next();
    // With three ids, a draw of 0.5 gives 1.5, floored to index 1; the min below keeps a draw of 1
    // from indexing past the end.
    const auto index = static_cast<std::size_t>(std::floor(r * static_cast<double>(ids.size())));
    return playSound(ids[std::min(index, ids.size() - 1)], volume, repetitions, panning);
}

const std::string* SoundManager::idOfChannel(const ChannelPtr& channel) const {
    for (const auto& [id, entry] : currPlayingSounds) {
        if (entry.channel == channel) return &id;
    }
    return nullptr;
}

void SoundManager::removeSoundFromDictionary(const ChannelPtr& channel) {
    const std::string* found = idOfChannel(channel);
    if (!found) return;
    // Copied, because the first erase destroys the key that found points to and two more maps
    // still need it.
    const std::string id = *found;
    currPlayingSounds.erase(id);
    currSoundPositions.erase(id);
    currSoundRepetitions.erase(id);
}

void SoundManager::repeatOnComplete(const ChannelPtr& channel) {
    const std::string* found = idOfChannel(channel);
    if (!found) return;
    const std::string id = *found;
    const int repetitions = currSoundRepetitions.contains(id) ? currSoundRepetitions.at(id) : 1;
    eng::core::log("SOUND MANAGER ::: repeatOnComplete " + id + " " + std::to_string(repetitions));
    startPlay(id, 1, repetitions, 0, 0, {}, currPlayingSounds.at(id).play);
}

void SoundManager::pauseSound(const std::string& id) {
    auto it = currPlayingSounds.find(id);
    if (it == currPlayingSounds.end()) return;
    currSoundPositions[id] = it->second.channel->position();
    it->second.channel->stop();
}

void SoundManager::pauseAllSounds() {
    for (const auto& [id, entry] : currPlayingSounds) {
        currSoundPositions[id] = entry.channel->position();
        entry.channel->stop();
    }
}

// Starts a new channel at the saved position, or at 0 if none was saved. It passes on the old play
// number, so a fade-out begun before the pause still recognises the play when its timer fires.
void SoundManager::resumeEntry(const std::string& id) {
    const std::uint64_t play = currPlayingSounds.at(id).play;
    const double position = currSoundPositions.contains(id) ? currSoundPositions.at(id) : 0;
    const int repetitions = currSoundRepetitions.contains(id) ? currSoundRepetitions.at(id) : 1;
    if (repetitions > 1) {
        std::weak_ptr<SoundManager*> weakSelf = _self;
        startPlay(
            id, 1, 1, 0, position,
            [weakSelf](const ChannelPtr& ch) {
                if (auto self = weakSelf.lock()) (*self)->repeatOnComplete(ch);
            },
            play);
    } else {
        startPlay(id, 1, 1, 0, position, {}, play);
    }
}

void SoundManager::resumeSound(const std::string& id) {
    eng::core::log("SOUND MANAGER ::: resume sound " + id);
    if (currPlayingSounds.contains(id)) resumeEntry(id);
}

void SoundManager::resumeAllSounds() {
    std::vector<std::string> ids;
    for (const auto& [id, entry] : currPlayingSounds) ids.push_back(id);
    for (const auto& id : ids) resumeSound(id);
}

void SoundManager::stopSound(const std::string& id) {
    auto it = currPlayingSounds.find(id);
    if (it == currPlayingSounds.end()) return;
    // Keeps the channel alive past the erase, so stop runs when the bank no longer lists the id.
    ChannelPtr channel = it->second.channel;
    currPlayingSounds.erase(it);
    currSoundPositions.erase(id);
    currSoundRepetitions.erase(id);
    channel->stop();
}

void SoundManager::stopAllSounds() {
    std::vector<std::string> ids;
    for (const auto& [id, entry] : currPlayingSounds) ids.push_back(id);
    for (const auto& id : ids) stopSound(id);
}

void SoundManager::writeVolume(const ChannelPtr& channel, double volume) const {
    channel->setVolume(volume);
    channel->setPan(0);
}

void SoundManager::setVolume(const std::string& id, double volume) {
    auto it = currPlayingSounds.find(id);
    if (it == currPlayingSounds.end()) return logNotPlaying(id);
    // Under mute, setting 0.4 sends 0 to the channel but stores 0.4, which muteAll(false) then
    // writes.
    writeVolume(it->second.channel, _isMuted ? 0 : volume);
    it->second.volume = volume;
}

void SoundManager::tweenVolume(const std::string& id, double volume, double duration) {
    auto it = currPlayingSounds.find(id);
    if (it == currPlayingSounds.end()) return logNotPlaying(id);
    const double target = _isMuted ? 0 : volume;
    eng::tween::juggler().tween(std::make_shared<ChannelVolume>(it->second.channel), duration,
                                {{"volume", target}}, {.transition = "easeIn"});
    // Stored at once, not when the tween ends, so unmuting during the fade writes the fade's end
    // value.
    it->second.volume = volume;
}

void SoundManager::crossFade(const std::string& fadeOutId, const std::string& fadeInId, double tweenDuration,
                             double fadeInVolume, int fadeInRepetitions) {
    // An id that is already playing is not restarted and fades from its present volume. The count
    // below rises either way, telling a pending stop of this id that it was wanted again.
    if (!soundIsPlaying(fadeInId)) playSound(fadeInId, 0, fadeInRepetitions, 0);
    ++_fadeIns[fadeInId];
    tweenVolume(fadeOutId, 0, tweenDuration);
    tweenVolume(fadeInId, fadeInVolume, tweenDuration);
    if (!soundIsPlaying(fadeOutId)) return;
    // A runtime one-shot, not the tween scheduler: it runs while the app is inactive and no purge stops it.
    std::weak_ptr<SoundManager*> weakSelf = _self;
    // Number and channel are both recorded now, since the id may be resumed on another channel or
    // played anew before the timer fires. The timer counts milliseconds, so a fade of 2 seconds
    // waits 2000.
    const std::uint64_t play = playNumber(fadeOutId);
    ChannelPtr faded = channelOf(fadeOutId);
    const std::uint64_t fadeIns = _fadeIns[fadeOutId];
    eng::core::runtime().setTimeout(tweenDuration * 1000, [weakSelf, fadeOutId, play, faded, fadeIns] {
        if (auto self = weakSelf.lock()) (*self)->stopFaded(fadeOutId, play, faded, fadeIns);
    });
}

void SoundManager::stopFaded(const std::string& id, std::uint64_t play, const ChannelPtr& faded,
                             std::uint64_t fadeIns) {
    // Faded back in meanwhile (A to B and back to A within the fade): the id plays on.
    const bool askedAgain = _fadeIns[id] != fadeIns;
    // Fading A to B records count 0 for A, and fading back raises it to 1. The first timer then
    // finds 1 against 0 and, as A still has the same channel, stops nothing. Had A been played
    // anew instead, only the old channel would stop.
    if (playNumber(id) == play && !askedAgain) {
        stopSound(id);
    } else if (faded && faded != channelOf(id)) {
        faded->stop();
    }
}

void SoundManager::muteAll(bool mute) {
    for (const auto& [id, entry] : currPlayingSounds) writeVolume(entry.channel, mute ? 0 : entry.volume);
    _isMuted = mute;
}

std::uint64_t SoundManager::playNumber(const std::string& id) const {
    auto it = currPlayingSounds.find(id);
    return it == currPlayingSounds.end() ? 0 : it->second.play;
}

ChannelPtr SoundManager::channelOf(const std::string& id) const {
    auto it = currPlayingSounds.find(id);
    return it == currPlayingSounds.end() ? nullptr : it->second.channel;
}

}  // namespace game
