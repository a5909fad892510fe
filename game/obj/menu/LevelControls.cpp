/*
 * Creates the controls over a level, hands them to the host and passes their taps back to it.
 * Positions derive from one another, so the menu comes first, then the hint button, then the two
 * arrows. A hint that was really shown disables the hint button and starts _hintTimer, whose ticks
 * move the button's sweep and whose completion enables it again. What the arrows show is read from
 * the host in checkArrows(), which has to run again whenever that state changes.
 */
#include "game/obj/menu/LevelControls.hpp"

#include "game/levels/etc/popup/PrimaryTexture.hpp"
#include "game/levels/room/Room.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/Shared.hpp"

namespace game {

namespace {

// The fill area's edges in design units: left, top, right.
struct Edges {
    double left, top, right;
};
Edges fillEdges() {
    // The fill area is centred on the original one. If it is 200 units wider, left is -100 and
    // right lies 100 past the original width.
    const double left = (Shared::ORIGINAL_WIDTH - Shared::fillWidth()) / 2;
    const double top = (Shared::ORIGINAL_HEIGHT - Shared::fillHeight()) / 2;
    return {left, top, Shared::ORIGINAL_WIDTH - left};
}

std::shared_ptr<eng::display::Button> makeButton(const char* texture, const char* name) {
    auto b = std::make_shared<eng::display::Button>(
        eng::display::ButtonParams{.upState = primaryTexture(texture)});
    b->setName(name);
    return b;
}

void onTriggered(eng::display::DisplayObject& object, std::function<void()> fn) {
    object.addEventListener("triggered", [fn = std::move(fn)](eng::core::Event&) { fn(); });
}

}  // namespace

LevelControls::LevelControls(LevelControlsHost& level) : _level(level) {
    const Edges e = fillEdges();
    _vMenu = std::make_shared<VMenu>();
    _vMenu->setName("vMenu");
    _vMenu->setPosition(e.left + 10, e.top + 8);
    _level.addControl(_vMenu);
    _vMenu->addButton(primaryTexture("restart_vbtn0000"), [this] { onTapRestart(); }).setName("restart");
    _vMenu->addButton(primaryTexture("home_vbtn0000"), [this] { _level.gotoHome(); }).setName("home");
    addButtons();
    // Needs the arrow buttons that addButtons() has just made.
    checkArrows();

    // Only prepared here; it does not run until a hint has been shown.
    _hintTimer = eng::core::Timer::create(HINT_TICK_MS, HINT_TICKS);
    _tickListener = _hintTimer->onTick([this] { updateHintButton(); });
    _completeListener = _hintTimer->onComplete([this] { enableHintButton(); });
}

void LevelControls::addButtons() {
    const Edges e = fillEdges();
    const double y = _vMenu->y();
    // The capture button sits right of the menu; the photo capture makes it there.
    _level.setCaptureButtonPlace(_vMenu->x() + _vMenu->width() + 10, y);

    _hintButton = std::make_shared<HintButton>(primaryTexture("hint_vbtn0000"));
    _hintButton->setName("hintButton");
    // The row is built inward from the right edge. With right = 1000 and buttons 60 wide, hint
    // sits at 932, forward at 864 and backward at 796.
    _hintButton->setPosition(e.right - _hintButton->width() - 8, y);
    onTriggered(*_hintButton, [this] { onTapHint(); });

    _forwardBtn = makeButton("forward_vbtn0000", "forwardBtn");
    _forwardBtn->setPosition(_hintButton->x() - _forwardBtn->width() - 8, y);
    onTriggered(*_forwardBtn, [this] { onTapNextRoom(); });

    _backwardBtn = makeButton("back_vbtn0000", "backwardBtn");
    _backwardBtn->setPosition(_forwardBtn->x() - _backwardBtn->width() - 8, y);
    onTriggered(*_backwardBtn, [this] { onTapPrevRoom(); });

    for (const auto& control : {std::static_pointer_cast<eng::display::DisplayObject>(_hintButton),
                                std::static_pointer_cast<eng::display::DisplayObject>(_forwardBtn),
                                std::static_pointer_cast<eng::display::DisplayObject>(_backwardBtn)})
        _level.addControl(control);
}

LevelControls::~LevelControls() {
    release();
}

void LevelControls::release() {
    // The timer's callbacks hold a raw this, so it is stopped and both are removed before this
    // object can go. The reset lets a second call skip the block.
    if (_hintTimer) {
        _hintTimer->stop();
        _hintTimer->removeEventListener(_tickListener);
        _hintTimer->removeEventListener(_completeListener);
        _hintTimer.reset();
    }
    if (_hintButton) _hintButton->destroy();
    for (const auto& control : {std::static_pointer_cast<eng::display::DisplayObject>(_vMenu),
                                std::static_pointer_cast<eng::display::DisplayObject>(_hintButton),
                                std::static_pointer_cast<eng::display::DisplayObject>(_forwardBtn),
                                std::static_pointer_cast<eng::display::DisplayObject>(_backwardBtn)})
        if (control) control->removeFromParent(true);
}

void LevelControls::checkHUD() {
    _vMenu->setVisible(true);
    _hintButton->setVisible(true);
    // Only ever switches the arrows on. With neither direction open, the host's earlier setting
    // stays.
    if (_level.forwardEnabled() || _level.backEnabled()) _level.setArrowsVisible(true);
    checkArrows();
}

void LevelControls::checkArrows() {
    // Enabling is decided per direction but visibility is shared, so at a dead end the disabled
    // arrow still shows beside the other.
    _forwardBtn->setEnabled(_level.forwardEnabled());
    _backwardBtn->setEnabled(_level.backEnabled());
    _forwardBtn->setVisible(_level.arrowsVisible());
    _backwardBtn->setVisible(_level.arrowsVisible());
}

void LevelControls::onTapHint() {
    Room* room = _level.currentRoom();
    // With no room, or when the room shows no hint, no cool-down starts and the button stays
    // usable.
    if (!room || !room->showHint()) return;
    _hintButton->setEnabled(false);
    // Sets the count back before starting, so a second cool-down begins from an empty sweep and
    // not from the finished run.
    _hintTimer->reset();
    _hintTimer->start();
}

void LevelControls::updateHintButton() {
    // The cast keeps the fraction: halfway through the ticks the ratio is 0.5, where whole-number
    // division would give 0.
    _hintButton->update(static_cast<double>(_hintTimer->currentCount()) / HINT_TICKS);
}

void LevelControls::enableHintButton() {
    _hintButton->setEnabled(true);
    // Sets the full picture itself, so the result does not depend on whether the last tick or the
    // completion is handled first.
    _hintButton->update(1);
}

void LevelControls::onTapPrevRoom() {
    _level.onArrowTapped(false);
}

void LevelControls::onTapNextRoom() {
    _level.onArrowTapped(true);
}

void LevelControls::onTapRestart() {
    if (auto* s = SoundModerator::getInstance()) s->playAudio("Click");
    // The menu is closed before the host restarts the room, and no member is used after that call.
    _vMenu->close();
    _level.restartRoom();
}

}  // namespace game
