#pragma once

#include <memory>
#include <string>

#include "engine/display/display.hpp"

namespace game {

// A button with two faces: state 1 shows texture1 (on), state 0 texture2 (off). Starts on texture1.
class ToggleButton : public eng::display::Button {
  public:
    ToggleButton(std::shared_ptr<eng::render::Texture> texture1,
                 std::shared_ptr<eng::render::Texture> texture2);

    // Any other state keeps the face; the size follows the face in every case.
    void toggleTexture(int state);
    const std::shared_ptr<eng::render::Texture>& texture1() const { return _texture1; }
    const std::shared_ptr<eng::render::Texture>& texture2() const { return _texture2; }

  private:
    std::shared_ptr<eng::render::Texture> _texture1, _texture2;
};

// The mute toggles of one audio bank. Each shows the bank's state when made; a tap plays "Click", flips
// the bank's mute, shows the new state and writes it under its key of "saveData.json".
class BankToggle : public ToggleButton {
  public:
    struct Bank {
        const char* onTexture;
        const char* offTexture;
        const char* saveKey;
        bool (*isMuted)();
        void (*mute)(bool);
    };
    explicit BankToggle(const Bank& bank);

    void onTap();

  private:
    Bank _bank;
};

class MusicButton : public BankToggle {
  public:
    MusicButton();
};

class SoundButton : public BankToggle {
  public:
    SoundButton();
};

}  // namespace game
