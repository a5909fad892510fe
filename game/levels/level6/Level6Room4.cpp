/*
 * Plays a chain of taps in which each step arms the next: kick on the door, lookInside on rerav,
 * runToSwitch on the dark background, switchOn on rerav again, and a last tap on him to leave the
 * room. The later taps are armed only after a delay or a finished move, so a tap made too early
 * does nothing. The steps share the animation, the light images and the kick count.
 */
#include "game/levels/level6/Level6Room4.hpp"

#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;

void Level6Room4::init() {
    Room::init();
    _dark = lookup<GameImage>("bg_home1");
    _lit = lookup<GameImage>("bg_home2");
    _lit->setVisible(false);
    _bathroomDark = lookup<GameLight>("bathroom_light1");
    _bathroomLit = lookup<GameLight>("bathroom_light2");
    // Neither light may catch taps meant for the door, the background or rerav.
    _bathroomDark->setTouchable(false);
    _bathroomLit->setTouchable(false);
    _bathroomLit->setVisible(false);
    _door = lookup<GameImage>("home_door");
    _door->addEventListener("triggered", [this](eng::core::Event&) { kick(); });
    _rerav = lookup<GameDBAnimation>("rerav_at_door");
    _rerav->play("at_door", 0);
    playLoop("RainModerate", {.volume = 0.2});
}

// The count goes up first, so kick 1 plays KICKS[0] and kick 3 plays KICKS[2]. The first two kicks
// end after the shake; the third goes on to open the door.
void Level6Room4::kick() {
    ++_kicks;
    static const char* const KICKS[] = {"DoorKick1", "DoorKick2", "DoorKick3"};
    _soundModerator->playAudio(KICKS[_kicks - 1]);
    shake(*this, 0.5);
    if (_kicks < 3) return;
    _soundModerator->playAudio("DoorBreak");
    _soundModerator->setVolume("RainModerate", 0.5);
    // KICKS has three entries, so a fourth kick must not get in: it would read past the end.
    _door->removeEventListeners("triggered");
    tweenToTarget(_door, lookup("door_target"), 0.5, {.transition = "easeOut"});
    _rerav->play("flash", 1);
    objectiveDone("break_the_door");
    tw::juggler().delayedCall(
        1, [this] { once(*_rerav, "triggered", [this](eng::core::Event&) { lookInside(); }); });
}

void Level6Room4::lookInside() {
    _rerav->removeEventListeners("triggered");
    _bathroomDark->setVisible(false);
    _bathroomLit->setVisible(true);
    _soundModerator->playAudio("StressSuspense");
    tw::juggler().delayedCall(
        1, [this] { once(*_dark, "triggered", [this](eng::core::Event&) { runToSwitch(); }); });
}

void Level6Room4::runToSwitch() {
    _dark->removeEventListeners("triggered");
    _bathroomDark->setVisible(true);
    _bathroomLit->setVisible(false);
    // The last index draws him in front of the room's other children for the run.
    setChildIndex(_rerav.get(), numChildren() - 1);
    _rerav->play("start", 1, [this] { _rerav->play("run", 0); });
    _soundModerator->playAudio("RunInterior");
    // The move starts together with the start animation, not after it; the animation's callback
    // changes to run on the way.
    tweenToTarget(_rerav, lookup("rerav_target"), 2, {.onComplete = [this] {
                      _rerav->play("at_door", 0);
                      once(*_rerav, "triggered", [this](eng::core::Event&) { switchOn(); });
                  }});
}

void Level6Room4::switchOn() {
    objectiveDone("turn_on_light");
    _rerav->removeEventListeners("triggered");
    _rerav->play("wall_switch", 1, [this] {
        _soundModerator->playAudio("Chime1");
        _soundModerator->playAudio("LightSwitchOn");
        _rerav->play("drop_phone", 1, [this] {
            _rerav->play("stand", 0);
            _soundModerator->playAudio("CellphoneDrop");
        });
        _rerav->setColor(0xB3C1DB);
        _lit->setVisible(true);
        // Timed from the end of wall_switch, not of drop_phone, so the way out does not depend on
        // how long the phone takes to fall.
        tw::juggler().delayedCall(
            1, [this] { once(*_rerav, "triggered", [this](eng::core::Event&) { requestNextRoom(); }); });
    });
}

}  // namespace game
