/*
 * Leads from a first tap on ravud to the end of the level in a fixed chain: walk, atDoor, openDoor
 * and a last tap. Each step arms his next tap when its own movement is done, so tapping him in
 * between does nothing. The lit door and the shadow answer taps on the side, without moving the
 * chain on.
 */
#include "game/levels/level5/Level5Room4.hpp"

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameSimpleInteractive.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {
constexpr double DOOR_OPENS = 1;
}  // namespace

void Level5Room4::init() {
    Room::init();
    _ravud = lookup<GameDBAnimation>("ravud");
    _door = lookup<GameLight>("door_of_bathroom");
    _litDoor = lookup<GameImage>("door_of_bathroom_turn_on");
    _red = lookup<GameLight>("bg_red_outside_bathroom");
    _shadow = lookup<GameImage>("light_and_shadow");
    _hanger = lookup<GameSimpleInteractive>("coat_hanger");

    _ravud->play("stand", 0);
    _ravud->hintPosRatioX = 0.5;
    _ravud->hintPosRatioY = 0.3;
    once(*_ravud, "triggered", [this](Event&) { walk(); });
    _red->setAlpha(0);
    _shadow->setAlpha(0);
    // The listener is set here, but the shadow takes no taps until openDoor fades it in.
    _shadow->setTouchable(false);
    _shadow->addEventListener("triggered", [this](Event&) { shadow(); });
    _litDoor->addEventListener("triggered", [this](Event&) { glow(); });
    _soundModerator->tweenVolume("Sefrin1", 1, 2);
    _hanger->setColor(0x272585);
}

void Level5Room4::walk() {
    idioms::startFootsteps(*_ravud, "walk", "WoodenStep4", {.timeScale = 1.5});  // stays till the end
    tweenToTarget(_ravud, lookup("ravud_target"), 13,
                  {.onComplete = [this] { atDoor(); }, .transition = "depthMove"});
}

void Level5Room4::atDoor() {
    // With the lit door gone, glow can no longer be set off while the real door opens.
    _litDoor->removeFromParent();
    _ravud->play("stand", 0);
    idioms::stopFootsteps(*_ravud);
    once(*_ravud, "triggered", [this](Event&) { openDoor(); });
}

void Level5Room4::openDoor() {
    _soundModerator->playAudio("DoorOpen2");
    _shadow->setTouchable(true);
    // All five changes last DOOR_OPENS, so the picture turns red as one. The last tap is armed
    // when this tween ends, so the level cannot finish with the door half open.
    tw::juggler().tween(_red, DOOR_OPENS, {{"alpha", 1}}, {.onComplete = [this] {
                            once(*_ravud, "triggered", [this](Event&) {
                                objectiveDone("goto_bathroom");
                                onCompleteLevel();
                            });
                        }});
    tw::juggler().tween(_shadow, DOOR_OPENS, {{"alpha", 1}});
    tw::juggler().tween(_door, DOOR_OPENS, {{"alpha", 0}});
    tw::juggler().tween(_ravud, DOOR_OPENS, {{"color", 0x260001}});
    tw::juggler().tween(_hanger, DOOR_OPENS, {{"color", 0x770007}});
}

void Level5Room4::glow() {
    _litDoor->dontHint = true;
    _soundModerator->playAudio("LightSwitchOn", 0.5);
    // A fade still running from an earlier tap would pull the alpha down against the new one.
    tw::juggler().removeTweens(_litDoor.get());
    _litDoor->setAlpha(1);
    tw::juggler().tween(_litDoor, 1, {{"alpha", 0}}, {.transition = "easeIn"});
}

void Level5Room4::shadow() {
    // A tap while the sound still plays is ignored, so copies of it do not pile up.
    if (!_soundModerator->soundIsPlaying("Help")) _soundModerator->playAudio("Help");
}

}  // namespace game
