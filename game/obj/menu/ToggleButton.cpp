#include "game/obj/menu/ToggleButton.hpp"

#include <stdexcept>

#include "game/levels/etc/popup/PrimaryTexture.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/Shared.hpp"

namespace game {

ToggleButton::ToggleButton(std::shared_ptr<eng::render::Texture> texture1,
                           std::shared_ptr<eng::render::Texture> texture2)
    : Button(eng::display::ButtonParams{.upState = texture1}),
      _texture1(std::move(texture1)),
      _texture2(std::move(texture2)) {}

void ToggleButton::toggleTexture(int state) {
    if (state == 1)
        setUpState(_texture1);
    else if (state == 0)
        setUpState(_texture2);
    body().readjustSize();
}

// ---------------------------------------------------------------------------------------------------------

namespace {

// Without the audio service (tests of the display alone) the banks read as playing and taps change nothing.
bool musicMuted() {
    auto* s = SoundModerator::getInstance();
    return s && s->isMusicMuted();
}
bool soundMuted() {
    auto* s = SoundModerator::getInstance();
    return s && s->isSoundMuted();
}
void muteMusic(bool m) {
    if (auto* s = SoundModerator::getInstance()) s->muteAllMusics(m);
}
void muteSounds(bool m) {
    if (auto* s = SoundModerator::getInstance()) s->muteAllSounds(m);
}

const BankToggle::Bank MUSIC{"music_on_vbtn0000", "music_off_vbtn0000", "muteMusic", musicMuted, muteMusic};
const BankToggle::Bank SOUND{"sound_on_vbtn0000", "sound_off_vbtn0000", "muteSounds", soundMuted, muteSounds};

}  // namespace

BankToggle::BankToggle(const Bank& bank)
    : ToggleButton(primaryTexture(bank.onTexture), primaryTexture(bank.offTexture)), _bank(bank) {
    toggleTexture(_bank.isMuted() ? 0 : 1);
    addEventListener("triggered", [this](eng::core::Event&) { onTap(); });
}

void BankToggle::onTap() {
    // The click is played before the mute changes, so turning sounds off is still heard.
    if (auto* s = SoundModerator::getInstance()) s->playAudio("Click");
    const bool muted = !_bank.isMuted();
    _bank.mute(muted);
    toggleTexture(muted ? 0 : 1);
    try {
        Save::saveValue(_bank.saveKey, muted, Shared::SAVE_FILE);
    } catch (const std::exception& e) {
        // The bank stays as tapped; only the saved state is behind.
        eng::core::log(e.what());
    }
}

MusicButton::MusicButton() : BankToggle(MUSIC) {}

SoundButton::SoundButton() : BankToggle(SOUND) {}

}  // namespace game
