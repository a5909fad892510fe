/*
 * Plays a fight as a chain of callbacks. One second after init a tap spot appears; its tap runs
 * punches, the end of that animation shows a second spot for uppercut, and the end of that one
 * runs knockout, which arms the tap that leaves.
 */
#include "game/levels/level1/Level1Room2.hpp"

#include "game/levels/level1/BoxingRing.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

void Level1Room2::init() {
    Room::init();
    _ravud = lookup<GameDBAnimation>("ravud");
    _enemy = lookup<GameDBAnimation>("enemy");
    _soundModerator->playBackgroundMusic("Sefrin4");
    // The trophy door started the crowd; it is heard once, not looped.
    if (!_soundModerator->soundIsPlaying("BoxingCrowd1")) _soundModerator->playAudio("BoxingCrowd1");
    adoptLoop("BoxingCrowd1");
    boxing::swayCrowd(*this);
    _ravud->play("breath", 0);
    _enemy->play("breath", 0);
    eng::tween::juggler().delayedCall(1, [this] { _spot.showAt(*this, 376, 245, [this] { punches(); }); });
}

void Level1Room2::destroy() {
    Room::destroy();
    _spot.hide();
}

void Level1Room2::punches() {
    _ravud->play("punch", 2);
    boxing::soundsAt({{0.4, "Punch1"}, {0.9, "Punch1"}});
    // Only the enemy's animation carries the callback, so the chain moves on once although two
    // fighters play.
    _enemy->play("punch", 2, [this] {
        setChildIndex(_enemy.get(), numChildren() - 1);
        _spot.showAt(*this, 394, 324, [this] { uppercut(); });
    });
}

void Level1Room2::uppercut() {
    _ravud->play("uppercut", 1);
    _enemy->play("uppercut", 1, [this] { knockout(); });
    boxing::soundsAt({{0.4, "Punch2"}, {1.1, "FallOnFloor"}});
    // A separate call because the volume applies to a whole list of cues, and only this punch is
    // louder.
    boxing::soundsAt({{1, "Punch3"}}, 2);
}

void Level1Room2::knockout() {
    _ravud->play("final", 0);
    _enemy->play("final", 1);
    boxing::leaveOnTap(*this, {"ravud", "enemy"});
}

}  // namespace game
