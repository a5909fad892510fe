/*
 * Builds a drop-down column and switches it between open and closed. The constructor makes the two
 * switch buttons, measures the open one and adds the music and sound toggles through the same
 * addItem() that addButton() uses, so later items follow below them. open() and close() play the
 * click, swap the two buttons and set the visibility of the items.
 */
#include "game/obj/menu/VMenu.hpp"

#include "game/levels/etc/popup/PrimaryTexture.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace {
void playClick() {
    if (auto* s = SoundModerator::getInstance()) s->playAudio("Click");
}
}  // namespace

VMenu::VMenu() {
    // The open and close buttons keep their size while pressed.
    _menuOpenBtn = std::make_shared<eng::display::Button>(
        eng::display::ButtonParams{.upState = primaryTexture(OPEN_TEXTURE), .scaleWhenDown = 1});
    _menuOpenBtn->setName("openMenu");
    _menuCloseBtn = std::make_shared<eng::display::Button>(
        eng::display::ButtonParams{.upState = primaryTexture(CLOSE_TEXTURE), .scaleWhenDown = 1});
    _menuCloseBtn->setName("closeMenu");
    _menuCloseBtn->setVisible(false);
    // Read before the first addItem() call, which uses it as the column's step; fractions of a
    // unit are dropped.
    _buttonWidth = static_cast<int>(_menuOpenBtn->width());
    addChild(_menuOpenBtn);
    addChild(_menuCloseBtn);
    _menuOpenBtn->addEventListener("triggered", [this](eng::core::Event&) { open(); });
    _menuCloseBtn->addEventListener("triggered", [this](eng::core::Event&) { close(); });

    _musicBtn = std::make_shared<MusicButton>();
    _musicBtn->setName("musicButton");
    addItem(_musicBtn);
    _soundBtn = std::make_shared<SoundButton>();
    _soundBtn->setName("soundButton");
    addItem(_soundBtn);
}

eng::display::Button& VMenu::addButton(std::shared_ptr<eng::render::Texture> texture,
                                       std::function<void()> callBack) {
    auto button =
        std::make_shared<eng::display::Button>(eng::display::ButtonParams{.upState = std::move(texture)});
    button->addEventListener("triggered", [callBack = std::move(callBack)](eng::core::Event&) {
        if (callBack) callBack();
    });
    addItem(button);
    return *button;
}

// The button is counted before it is placed, so item 1 is already one step down: with a width of
// 60, the first three stand at y 70, 130 and 190. An item added while the menu is open shows at
// once.
void VMenu::addItem(std::shared_ptr<eng::display::Button> button) {
    _buttons.push_back(button);
    button->setPosition(0, static_cast<double>(_buttons.size()) * _buttonWidth + COLUMN_GAP);
    button->setVisible(_open);
    addChild(std::move(button));
}

void VMenu::open() {
    playClick();
    _open = true;
    _menuOpenBtn->setVisible(false);
    _menuCloseBtn->setVisible(true);
    showItems(true);
}

void VMenu::close() {
    playClick();
    _open = false;
    _menuOpenBtn->setVisible(true);
    _menuCloseBtn->setVisible(false);
    showItems(false);
}

void VMenu::showItems(bool shown) {
    for (const auto& b : _buttons) b->setVisible(shown);
}

}  // namespace game
