/*
 * Runs a fight as a chain of callbacks with no stage counter: exchange, dodge, hit, counter,
 * finish, bell. In the first four stages both fighters play an animation, the end of the enemy's
 * one shows the tap spot at a new place, and the tap calls the next stage. The next step thus
 * hangs on _enemy, not on _ravud, apart from the walk that opens the room.
 */
#include "game/levels/level1/Level1Room4.hpp"

#include "game/levels/level1/BoxingRing.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

void Level1Room4::init() {
    Room::init();
    _ravud = lookup<GameDBAnimation>("ravud");
    _enemy = lookup<GameDBAnimation>("enemy");
    boxing::swayCrowd(*this);
    _ravud->play("walk", 1, [this] { exchange(); });
    _enemy->play("breath", 0);
    // The crowd roars afresh for the second fight.
    if (_soundModerator->soundIsPlaying("BoxingCrowd1")) _soundModerator->stopAudio("BoxingCrowd1");
    _soundModerator->playAudio("BoxingCrowd1");
    adoptLoop("BoxingCrowd1");
}

void Level1Room4::exchange() {
    _enemy->play("attack", 1, [this] { _spot.showAt(*this, 236, 430, [this] { dodge(); }); });
    _ravud->play("attack1", 1);
}

void Level1Room4::dodge() {
    // The last index, such as 11 of 12 children, draws the enemy over ravud; counter() does the
    // same for ravud.
    setChildIndex(_enemy.get(), numChildren() - 1);
    _enemy->play("defence1", 1, [this] { _spot.showAt(*this, 208, 288, [this] { hit(); }); });
    _soundModerator->playAudio("Woosh2");
    _ravud->play("defence1", 1);
}

void Level1Room4::hit() {
    _enemy->play("attack2", 1, [this] { _spot.showAt(*this, 346, 462, [this] { counter(); }); });
    boxing::soundsAt({{0.5, "Punch3"}});
    _ravud->play("attack2", 1);
}

void Level1Room4::counter() {
    setChildIndex(_ravud.get(), numChildren() - 1);
    _enemy->play("attack3", 1, [this] { _spot.showAt(*this, 350, 260, [this] { finish(); }); });
    _ravud->play("attack3", 1);
    boxing::soundsAt({{0.8, "Woosh2"}});
}

void Level1Room4::finish() {
    // No tap is asked for here: the end of this animation rings the bell.
    _enemy->play("attack4", 1, [this] { bell(); });
    _ravud->play("attack4", 1);
    boxing::soundsAt({{0.5, "Punch4"}});
}

void Level1Room4::bell() {
    _enemy->play("stand2", 1);
    _ravud->play("stand2", 0);
    _soundModerator->playAudio("BoxingBell");
    boxing::leaveOnTap(*this, {"ravud", "enemy"});
}

}  // namespace game
