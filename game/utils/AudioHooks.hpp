#pragma once

#include <functional>

namespace game {

// What the core asks of the audio service (mutes from the save file, pause and resume with the
// app). The audio service fills these when it is made; unset hooks do nothing and read false.
struct AudioHooks {
    std::function<void(bool)> muteAllMusics;
    std::function<void(bool)> muteAllSounds;
    std::function<bool()> isSoundMuted;
    std::function<bool()> isMusicMuted;
    std::function<void()> pauseAllAudios;
    std::function<void()> resumeAllAudios;
};

inline AudioHooks& audioHooks() {
    static AudioHooks hooks;
    return hooks;
}

}  // namespace game
