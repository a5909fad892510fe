/*
 * Wraps one skeletal animation and runs its tap response: the inner animation's "triggered" leads
 * to onTap(), which plays the reaction and returns to the idle loop when that completes. The inner
 * animation exists until destroy(), and the methods that use it afterwards check for null first.
 */
#include "game/obj/GameSimpleInteractive.hpp"

#include <cmath>

#include "game/obj/ColorProperty.hpp"
#include "game/obj/Kit.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

GameSimpleInteractive::GameSimpleInteractive(const nlohmann::json& params,
                                             eng::assets::AssetManager* assets) {
    _animation = std::make_shared<GameDBAnimation>(params, assets);
    addChild(_animation);
    _tap = _animation->addEventListener("triggered", [this](eng::core::Event&) { onTap(); });
    _animation->play("default", 0);
    if (kit::has(params, "sound")) _sound = kit::text(params, "sound");
}

void GameSimpleInteractive::onTap() {
    // The name of the last animation serves as the busy flag, so no separate state is kept.
    if (!_animation || _animation->lastAnimationName() == "move") return;
    // The callback is handed to this same animation, so it captures a plain pointer; an owning one
    // could keep the animation alive through itself.
    GameDBAnimation* anim = _animation.get();
    anim->play("move", 1, [anim] { anim->play("default", 0); });
    if (_sound) SoundModerator::getInstance()->playAudio(*_sound);
}

void GameSimpleInteractive::setColor(std::uint32_t rgb) {
    if (_animation) _animation->setColor(rgb);
}

void GameSimpleInteractive::destroy() {
    if (!_animation) return;
    // The tap listener captures this, so it is removed before the animation is torn down.
    _animation->removeEventListeners("triggered");
    _animation->destroy();
    removeChild(_animation.get(), true);
    _animation.reset();
}

const eng::display::PropertyTable& GameSimpleInteractive::propertyTable() const {
    return colorPropertyTable<GameSimpleInteractive>();
}

}  // namespace game
