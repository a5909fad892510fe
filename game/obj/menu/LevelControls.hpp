#pragma once

#include <memory>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "game/obj/menu/HintButton.hpp"
#include "game/obj/menu/VMenu.hpp"

namespace game {

class Room;

// What the controls drive: the chapter scene they sit on (Level is one).
class LevelControlsHost {
  public:
    virtual ~LevelControlsHost() = default;
    // Puts a control on top of the scene.
    virtual void addControl(std::shared_ptr<eng::display::DisplayObject> control) = 0;
    virtual Room* currentRoom() const = 0;
    virtual bool forwardEnabled() const = 0;
    virtual bool backEnabled() const = 0;
    virtual bool arrowsVisible() const = 0;
    virtual void setArrowsVisible(bool visible) = 0;
    virtual void onArrowTapped(bool forward) = 0;
    virtual void restartRoom() = 0;
    virtual void gotoHome() = 0;
    // Where the photo capture puts its button (design units).
    virtual void setCaptureButtonPlace(double x, double y) = 0;
};

// The row of controls a chapter shows over its room, against the top edge of the fill area: the menu on
// the left (music, sound, restart, home), the hint button and the forward and back arrows on the right,
// and the hint's 20 s cool-down on a runtime timer that room changes do not stop. One per Level scene,
// owned by the scene; the photo capture adds its own button at the place the controls leave for it.
class LevelControls {
  public:
    static constexpr double HINT_TICK_MS = 20;
    static constexpr int HINT_TICKS = 1000;

    explicit LevelControls(LevelControlsHost& level);
    ~LevelControls();
    LevelControls(const LevelControls&) = delete;
    LevelControls& operator=(const LevelControls&) = delete;

    // At every room build: show the menu and the hint button, and the arrows when either is enabled.
    void checkHUD();
    void onTapHint();
    void updateHintButton();
    void enableHintButton();
    void onTapPrevRoom();
    void onTapNextRoom();
    void onTapRestart();
    // The arrows follow the scene's enabled and visible flags.
    void checkArrows();

    VMenu& vMenu() const { return *_vMenu; }
    HintButton& hintButton() const { return *_hintButton; }
    eng::display::Button& forwardBtn() const { return *_forwardBtn; }
    eng::display::Button& backwardBtn() const { return *_backwardBtn; }
    eng::core::Timer& hintTimer() const { return *_hintTimer; }

  private:
    void addButtons();
    void release();

    LevelControlsHost& _level;
    std::shared_ptr<VMenu> _vMenu;
    std::shared_ptr<HintButton> _hintButton;
    std::shared_ptr<eng::display::Button> _forwardBtn, _backwardBtn;
    std::shared_ptr<eng::core::Timer> _hintTimer;
    eng::core::ListenerId _tickListener = 0, _completeListener = 0;
};

}  // namespace game
