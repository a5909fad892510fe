/*
 * Plays a scene as a chain in which a tap or a finished tween arms the next step. The picture
 * opens the balloon, a tap on the balloon widens the slit and brings _rerav in, two taps on the
 * figures lead to the closing, and a last tap leaves the room. The steps share the balloon, the
 * slit and the image behind it, and they depend on their order: _slit exists only after uncover()
 * and _rerav only after widen().
 */
#include "game/levels/level3/Level3Room7.hpp"

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;
using eng::core::Event;

namespace {
constexpr double SLIT_OPEN = 30, SLIT_BREATH = 40;  // design units wide
constexpr double SHRINK_SCALE = 0.05;
constexpr eng::core::Point SHRINK_POINT{204, 366};  // the picture on the wall
}  // namespace

void Level3Room7::init() {
    Room::init();
    _memory = idioms::MemoryBalloon::lookUp(*this);
    _image = lookup<GameDBAnimation>("image_memory");
    _vozoded = lookup<GameDBAnimation>("vozoded_watching_wall_memory");
    _overlay = lookup("pink_overlay_light");
    _overlay->setAlpha(0);
    tw::juggler().tween(_overlay, 2, {{"alpha", 1}});
    _memory.hide();
    _vozoded->hintPosRatioX = 0.5;
    _vozoded->hintPosRatioY = 0.3;
    _vozoded->play("stand", 0);
    // Kept out of reach until uncover() shows it and widen() lets it take taps, so its single move
    // can't be spent before the slit is wide.
    _image->setVisible(false);
    _image->setTouchable(false);
    // The memory moves once, at its first tap.
    once(*_image, "triggered", [this](Event&) { _image->play("move", 1); });
    _soundModerator->tweenVolume("Sefrin2", 0, 1);
    _soundModerator->playAudio("Memories");
    auto picture = lookup<GameImage>("picture");
    once(*picture, "triggered", [this](Event&) { openMemory(); });
}

void Level3Room7::openMemory() {
    lookup("picture")->removeEventListeners("triggered");
    _memory.open(*this, [this] { uncover(); });
}

// The memory shows through a slit that opens a little and breathes.
void Level3Room7::uncover() {
    _image->setVisible(true);
    // The pivot is the middle of the quad, 1 of its 2 units, so a tween of the width opens the
    // slit evenly to both sides.
    _slit = std::make_shared<eng::display::Quad>(2, 1.5 * _memory.balloon->height());
    _slit->setPivotX(1);
    _slit->setPivotY(_slit->height() / 2);
    // The bounds are taken in the image's own space, because the mask is placed there. Left edge
    // plus half the width finds the middle wherever the image has its origin.
    const auto local = _image->getBounds(_image.get());
    _slit->setPosition(local.x + local.width / 2, local.y + local.height / 2);
    _image->setMask(_slit);
    tw::juggler().tween(_slit, 0.2, {{"width", SLIT_OPEN}},
                        {.transition = "easeInOut", .onComplete = [this] {
                             tw::juggler().tween(
                                 _slit, 0.5, {{"width", SLIT_BREATH}},
                                 {.transition = "easeInOut", .repeatCount = 0, .repeatReverse = true});
                         }});
    once(*_memory.balloon, "triggered", [this](Event&) { widen(); });
}

void Level3Room7::widen() {
    _memory.balloon->removeEventListeners("triggered");
    // The tween that still drives the width has to go first, or it would work against the one
    // below.
    tw::juggler().removeTweens(_slit.get());
    // The mask ends wider than the balloon: a balloon 200 wide gives 300, with 150 on each side of
    // the middle.
    tw::juggler().tween(_slit, 0.5, {{"width", 1.5 * _memory.balloon->width()}}, {.transition = "easeInOut"});
    _image->setTouchable(true);
    _rerav = lookup<GameDBAnimation>("rerav_come_in_office");
    _rerav->hintPosRatioX = 0.5;
    _rerav->hintPosRatioY = 0.3;
    _rerav->play("walk", 0);
    // The walk animation starts at once, but the move waits a second and then takes two, so
    // visitorArrives() runs about three seconds after the tap.
    tweenToTarget(_rerav, lookup("target1"), 2, {.delay = 1, .onComplete = [this] { visitorArrives(); }});
}

void Level3Room7::visitorArrives() {
    _rerav->play("amazed", 1, [this] { _rerav->play("stand", 0); });
    // Armed while the amazed animation is still running, so the player need not wait for its end.
    once(*_rerav, "triggered", [this](Event&) { visitorSteps(); });
}

void Level3Room7::visitorSteps() {
    _rerav->play("walk", 0);
    _rerav->removeEventListeners("triggered");
    tweenToTarget(_rerav, lookup("target2"), 1.5, {.onComplete = [this] {
                      _rerav->play("turn_right", 1, [this] { _rerav->fadeIn("turn_left", 0, 1); });
                      once(*_vozoded, "triggered", [this](Event&) { faceHim(); });
                  }});
}

void Level3Room7::faceHim() {
    _vozoded->removeEventListeners("triggered");
    _vozoded->play("turn_right", 1, [this] {
        _vozoded->play("stop", 0);
        _rerav->play("stand", 1);
    });
    // The closing starts together with the turn, not after it.
    closeMemory();
}

// The slit shuts, the balloon shrinks into the picture and the clouds fold back, all at once.
void Level3Room7::closeMemory() {
    tw::juggler().removeTweens(_slit.get());
    // The balloon starts to shrink only when the slit has shut, so awaken() comes about half a
    // second after this call, while the clouds fold from the first moment.
    tw::juggler().tween(_slit, 0.25, {{"width", 0}},
                        {.transition = "easeInOut", .onComplete = [this] {
                             tw::juggler().tween(
                                 _memory.balloon, 0.25,
                                 {{"scaleX", SHRINK_SCALE},
                                  {"scaleY", SHRINK_SCALE},
                                  {"x", SHRINK_POINT.x},
                                  {"y", SHRINK_POINT.y}},
                                 {.transition = "easeInOut", .onComplete = [this] { awaken(); }});
                         }});
    _memory.foldClouds();
}

void Level3Room7::awaken() {
    _memory.balloon->removeFromParent();
    _image->removeEventListeners("triggered");
    _image->setTouchable(false);
    // The sound may have run out by itself while the player lingered, hence the check.
    if (_soundModerator->soundIsPlaying("Memories")) _soundModerator->stopAudio("Memories");
    _soundModerator->playAudio("Reawaken");
    tw::juggler().tween(_overlay, 0.5, {{"alpha", 0}}, {.onComplete = [this] {
                            // The quad is added only after the overlay has faded, so an impatient
                            // tap can't cut the fade short.
                            auto quad = idioms::addTapQuad(*this);
                            once(*quad, "triggered", [this](Event&) {
                                objectiveDone("visit_rerav");
                                requestNextRoom();
                            });
                        }});
}

}  // namespace game
