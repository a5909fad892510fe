/*
 * Plays a farewell in three taps: the first on _rerav starts the hug, the second ends it, and one
 * on _taxi drives off to the next room. The second and third are armed only when the animation
 * before them has finished, so an early tap does nothing. The walk between release and waving runs
 * by itself.
 */
#include "game/levels/level4/Level4Room3.hpp"

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/Shared.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

void Level4Room3::init() {
    Room::init();
    _rerav = own(lookup<GameDBAnimation>("rerav"));
    _purple = own(lookup<GameQuad>("purple_layer"));
    _taxi = own(lookup<GameImage>("taxi"));
    _rerav->play("stand", 1);
    _rerav->hintPosRatioX = 0.5;
    _rerav->hintPosRatioY = 0.3;
    once(*_rerav, "triggered", [this](Event&) { hug(); });
    // Keeps the layer from taking taps meant for the figure or the taxi.
    _purple->setTouchable(false);
    idioms::addConeDust(*this, {.cone = "street_light_mask", .preset = 2, .layoutMask = true});
}

void Level4Room3::hug() {
    _rerav->play("take", 1, [this] {
        _soundModerator->playAudio("KissSmall");
        once(*_rerav, "triggered", [this](Event&) { release(); });
    });
    objectiveDone("kiss_rerav");
    _soundModerator->playAudio("HugCloth1");
}

void Level4Room3::release() {
    _rerav->play("release", 1, [this] { walkOff(); });
    _rerav->setTouchable(false);
    _soundModerator->playAudio("HugCloth2");
    playLoop("QuietStreet");
}

void Level4Room3::walkOff() {
    tw::juggler().delayedCall(1, [this] { _soundModerator->playAudio("CarIgnite"); });
    tw::juggler().tween(_purple, 3, {{"alpha", 0}});
    // The goal is counted from where the figure stands: from 200, 400 it goes to 180, 650. The
    // wave starts when the "go" animation ends, whether or not these four seconds are over.
    tw::juggler().tween(_rerav, 4,
                        {{"scaleX", 0.6}, {"scaleY", 0.6}, {"x", _rerav->x() - 20}, {"y", _rerav->y() + 250}},
                        {.transition = "easeInOut"});
    _rerav->play("go", 1, [this] { wave(); });
}

void Level4Room3::wave() {
    _rerav->play("bye", 0);
    once(*_taxi, "triggered", [this](Event&) { leave(); });
    tw::juggler().tween(lookup("car_cross_by"), 2, {{"x", 600}});
}

void Level4Room3::leave() {
    _soundModerator->stopAudio("CarIgnite");
    _soundModerator->playAudio("CarMove");
    // The easing draws the taxi back a little before it speeds away.
    tw::juggler().tween(_taxi, 2, {{"x", Shared::fillWidth()}},
                        {.transition = "easeInBack", .onComplete = [this] { requestNextRoom(); }});
}

}  // namespace game
