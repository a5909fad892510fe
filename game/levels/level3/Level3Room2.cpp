/*
 * Brings an elevator to its floor and lets the passenger out. When the floor counter finishes,
 * openDoors() parts the doors; stepOut() needs both open doors and a tap on her, in either order,
 * and is called by whichever comes second. arrive() swaps the inside figure for the outside one,
 * shuts the doors and makes the sign the way to the next room.
 */
#include "game/levels/level3/Level3Room2.hpp"

#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {
constexpr double DOOR_TRAVEL = 100;  // design units each door slides aside
}  // namespace

void Level3Room2::init() {
    Room::init();
    _inside = lookup<GameDBAnimation>("vozoded_come_out_of_elevator");
    _outside = lookup<GameDBAnimation>("vozoded_stand_out_of_elevator");
    _sign = lookup<GameImage>("management_sign");
    _right = lookup<GameImage>("door_elevator/door_elevator_right");
    _left = lookup<GameImage>("door_elevator/door_elevator_left");
    // The layout places are kept because moveDoors() measures from them; reading the doors'
    // current x instead would add up over moves.
    _rightX = _right->x();
    _leftX = _left->x();
    auto doors = lookup<eng::display::DisplayObjectContainer>("door_elevator");
    eng::render::MaskParams opaque;
    opaque.alphaThreshold = 1;
    doors->setMask(std::make_shared<GameImage>(nlohmann::json{{"textureName", "mask_door0000"}}), opaque);
    lookup("management_text")->setTouchable(false);
    _inside->hintPosRatioX = 0.5;
    _inside->hintPosRatioY = 0.35;
    _inside->play("stand", 0);
    // She takes a tap from the start; one that comes before the doors stand open waits for them.
    once(*_inside, "triggered", [this](Event&) {
        // The tap is remembered even when the doors are shut; the opening callback then finds it.
        // As the listener fires once, she steps out once.
        _wantsOut = true;
        if (_doorsOpen) stepOut();
    });
    _outside->setVisible(false);
    _soundModerator->setVolume("Sefrin2", 1);
    auto counter = lookup<GameMovieClip>("number_elevator");
    // The listener is in place before the counter plays, and the clip advances because it is added
    // to the juggler.
    once(*counter, "complete", [this](Event&) { openDoors(); });
    counter->play();
    tw::juggler().add(counter);
}

void Level3Room2::openDoors() {
    lookup("elevator_arrow")->setVisible(false);
    _soundModerator->playAudio("ElevatorDing");
    _soundModerator->playAudio("ElevatorDoorOpen");
    moveDoors(DOOR_TRAVEL, [this] {
        _doorsOpen = true;
        if (_wantsOut) stepOut();
    });
}

void Level3Room2::stepOut() {
    _inside->play("walk", 0);
    // The hidden outside figure serves as the walk's target, so the later swap happens in the same
    // place.
    tweenToTarget(_inside, _outside, 2, {.onComplete = [this] { arrive(); }});
    _soundModerator->playAudio("WoodenStep1", 1, 2);
}

void Level3Room2::arrive() {
    // three blinks, back at the start
    tw::juggler().tween(_sign, 0.25, {{"alpha", 0.2}}, {.repeatCount = 6, .repeatReverse = true});
    // The outside figure is shown before the inside one is hidden, so she is not missing in
    // between.
    _outside->setVisible(true);
    _outside->play("stand_side", 1);
    _inside->setVisible(false);
    _soundModerator->playAudio("ElevatorDoorClose");
    // Zero apart sends both doors back to their layout places.
    moveDoors(0);
    // Listening starts here, so a tap on the sign before she is out does nothing.
    once(*_sign, "triggered", [this](Event&) {
        objectiveDone("go_to_waiting_room");
        requestNextRoom();
    });
}

void Level3Room2::moveDoors(double apart, std::function<void()> onOpen) {
    // Moves under way are dropped first, so an opening and a closing cannot pull at the same door.
    tw::juggler().removeTweens(_right.get());
    tw::juggler().removeTweens(_left.get());
    tw::juggler().tween(_left, 1, {{"x", _leftX - apart}}, {.transition = "easeInOut"});
    // Both doors take one second, so the callback sits on the right one alone and runs once.
    tw::juggler().tween(_right, 1, {{"x", _rightX + apart}},
                        {.transition = "easeInOut", .onComplete = std::move(onOpen)});
}

}  // namespace game
