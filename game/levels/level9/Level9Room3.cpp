/*
 * Plays a timed scene that needs no input: a 12 s boat tween carries the room and requests the
 * next one when it completes. What init() starts on the reflection and in the sound moderator,
 * destroy() takes back.
 */
#include "game/levels/level9/Level9Room3.hpp"

#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;

void Level9Room3::init() {
    Room::init();
    tw::juggler().tween(lookup("boat"), 12, {{"x", 0.75 * _width}},
                        {.onComplete = [this] { requestNextRoom(); }});
    auto ravud = lookup<GameDBAnimation>("boat/ravud");
    // The lambda holds its own pointer, so the animation still exists when the delay runs out.
    tw::juggler().delayedCall(0.6, [ravud] { ravud->play("shot", 1); });
    lookup<GameDBAnimation>("boat/ripple")->play("start", 0);
    _reflection = lookup<GameImage>("boat/reflection");
    _water = addDistortionTo(*_reflection);
    _soundModerator->playAudio("Lake");
    _soundModerator->playAudio("CameraFocusingShutter");
    objectiveDone("he_is_gone");  // as the room opens, before the scene has played
}

void Level9Room3::destroy() {
    Room::destroy();
    if (_reflection) removeDistortionFrom(*_reflection, _water);  // init may have stopped at a missing object
    // Both sounds were started by init() and could otherwise sound on into the next room.
    if (_soundModerator->soundIsPlaying("CameraFocusingShutter"))
        _soundModerator->stopAudio("CameraFocusingShutter");
    if (_soundModerator->soundIsPlaying("Lake")) _soundModerator->stopAudio("Lake");
}

}  // namespace game
