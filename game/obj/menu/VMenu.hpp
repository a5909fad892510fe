#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/display/display.hpp"
#include "game/obj/menu/ToggleButton.hpp"

namespace game {

// The in-level drop-down menu: an open and a close button at its origin, one shown at a time, and a
// column of items below them (music, sound, then what addButton appends), shown only while open.
class VMenu : public eng::display::Sprite {
  public:
    static constexpr const char* OPEN_TEXTURE = "open_menu_vbtn0000";
    static constexpr const char* CLOSE_TEXTURE = "close_menu_vbtn0000";
    static constexpr double COLUMN_GAP = 10;  // design units between the open button's row and item 1

    VMenu();

    // The next item of the column, hidden until the menu opens; its "triggered" calls callBack.
    eng::display::Button& addButton(std::shared_ptr<eng::render::Texture> texture,
                                    std::function<void()> callBack);
    // Both play "Click".
    void open();
    void close();
    bool isOpen() const { return _open; }

    eng::display::Button& openButton() const { return *_menuOpenBtn; }
    eng::display::Button& closeButton() const { return *_menuCloseBtn; }
    MusicButton& musicButton() const { return *_musicBtn; }
    SoundButton& soundButton() const { return *_soundBtn; }
    const std::vector<std::shared_ptr<eng::display::Button>>& buttons() const { return _buttons; }
    // The open button's width: the column's step.
    int buttonWidth() const { return _buttonWidth; }

  private:
    void addItem(std::shared_ptr<eng::display::Button> button);
    void showItems(bool shown);

    std::shared_ptr<eng::display::Button> _menuOpenBtn, _menuCloseBtn;
    std::shared_ptr<MusicButton> _musicBtn;
    std::shared_ptr<SoundButton> _soundBtn;
    std::vector<std::shared_ptr<eng::display::Button>> _buttons;
    int _buttonWidth = 0;
    bool _open = false;
};

}  // namespace game
