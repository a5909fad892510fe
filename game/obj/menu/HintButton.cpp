/*
 * Draws one texture twice, faint and in front, and turns a finished touch into an event.
 * setEnabled() and update() do not affect each other, so the owner has to call both to show a
 * cool-down.
 */
#include "game/obj/menu/HintButton.hpp"

namespace game {

HintButton::HintButton(std::shared_ptr<eng::render::Texture> texture) {
    _back = std::make_shared<eng::display::Image>(texture);
    _back->setAlpha(BACK_ALPHA);
    addChild(_back);
    _section = std::make_shared<eng::display::SectionImage>(std::move(texture), 1);
    addChild(_section);
    _touchListener = addTouchListener([this](eng::display::TouchEvent& e) { onTouch(e); });
}

HintButton::~HintButton() = default;

void HintButton::update(double ratio) {
    _section->setRatio(ratio);
}

void HintButton::setEnabled(bool enabled) {
    _enabled = enabled;
    setTouchable(enabled);
    _section->setAlpha(enabled ? 1.0 : COOLING_ALPHA);
}

void HintButton::onTouch(eng::display::TouchEvent& e) {
    const eng::display::Touch* t = e.getTouch(this, eng::display::TouchPhase::Ended);
    // _enabled is tested here as well, for a touch still in progress when the button was disabled.
    if (t && !t->cancelled && _enabled) dispatchEventWith("triggered");
}

void HintButton::destroy() {
    if (_touchListener) removeEventListener(_touchListener);
    _touchListener = 0;
}

}  // namespace game
