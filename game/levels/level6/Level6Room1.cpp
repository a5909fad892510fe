/*
 * Runs a driving scene from a frame handler and touches. Two guided taps steer the hero car to
 * slot 2 and then slot 0; the second also starts the traffic and turns on free steering. The
 * traffic manager reports back by events: a new wave speeds up the road, and an accident ends the
 * steering. When the hero car has then left the picture at the bottom, frame asks for the next
 * room.
 */
#include "game/levels/level6/Level6Room1.hpp"

#include <cmath>

#include "engine/core/core.hpp"
#include "game/levels/etc/StreetObjectManager.hpp"
#include "game/obj/GameCar.hpp"
#include "game/obj/GameScrollingBG.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

namespace tw = eng::tween;

void Level6Room1::init() {
    Room::init();
    _hero = std::make_shared<GameCar>(layoutObjectAs<GameCarTemplate>("rerav_car"), 0);
    _hero->setPosition(_width / 2, _height - 200);
    addChild(_hero);
    _road = lookup<GameScrollingBG>("street_pattern1");
    idioms::slideTitles(*this, {"title", "date"}, 1024, 8);

    // The hero must exist by now, as the manager is given it, and sharedFromThis needs the room to
    // be owned by a shared_ptr already.
    _traffic = std::make_shared<StreetObjectManager>(
        std::static_pointer_cast<eng::display::DisplayObjectContainer>(sharedFromThis()), _width, _height,
        _hero);
    _traffic->setTemplates(
        {lookup<GameCarTemplate>("car_template1"), lookup<GameCarTemplate>("car_template2"),
         lookup<GameCarTemplate>("car_template3"), lookup<GameCarTemplate>("car_template4"),
         lookup<GameCarTemplate>("car_template5")});
    _traffic->addEventListener(StreetObjectManager::CHANGE_WAVE,
                               [this](eng::core::Event& e) { onWave(e.data()["waveNumber"].get<int>()); });
    _crash = _traffic->addEventListener(StreetObjectManager::CAR_ACCIDENT, [this](eng::core::Event& e) {
        crash(static_cast<CarAccidentEvent&>(e).car());
    });

    _spot.showAt(*this, _traffic->getSlotX(2), _hero->y() + 50, [this] { firstTap(); });
    addFrameHandler([this](double) { frame(); });

    _soundModerator->playBackgroundMusic("Sefrin4", 0.5);
    // Faded out over the next room's start, then stopped, unless a new visit has started it again.
    playLoop("Highway", {.end = LoopEnd::FadeOut});
}

void Level6Room1::destroy() {
    Room::destroy();
    // crash sets _touch to 0, so a listener it has removed is not removed again here.
    if (_touch) removeEventListener(_touch);
    _spot.hide();
    _traffic->removeAllEventListeners();
}

void Level6Room1::firstTap() {
    steer(_traffic->getSlotX(2), 1);
    _spot.showAt(*this, _traffic->getSlotX(0), _hero->y() + 50, [this] { secondTap(); });
}

void Level6Room1::secondTap() {
    steer(_traffic->getSlotX(0), 1);
    _traffic->kickOff();
    _touch = addTouchListener([this](eng::display::TouchEvent& e) { onTouch(e); });
}

void Level6Room1::onTouch(eng::display::TouchEvent& e) {
    using eng::display::TouchPhase;
    const auto* touch = e.getTouch(this, TouchPhase::Began);
    if (!touch) touch = e.getTouch(this, TouchPhase::Moved);
    if (!touch) return;
    const eng::core::Point p = touch->getLocation(this);
    const double d = std::trunc(std::hypot(p.x - _hero->x(), p.y - _hero->y()));
    // Longer ways take more time and later waves less: 300 away takes 2 seconds at wave 0 and 1
    // second at wave 1.
    steer(std::trunc(p.x), d / (150.0 * (_currentWave + 1)));
}

void Level6Room1::steer(double x, double t) {
    // x picks a lane, not a spot: in a width of 900, 250 gives lane 0, 450 lane 1 and 700 lane 2.
    const int lane = x < _width / 3 ? 0 : x < 2 * _width / 3 ? 1 : 2;
    const double laneX = _traffic->getSlotX(lane);
    // A drag calls steer again and again; the lock keeps the sounds at least 0.2 seconds apart.
    if (!_steeringSoundLock) {
        _soundModerator->playRandomAudio({"Steering1", "Steering2", "Steering3", "Steering4"});
        _steeringSoundLock = true;
        tw::juggler().delayedCall(0.2, [this] { _steeringSoundLock = false; });
    }
    tw::juggler().removeTweens(_hero.get());
    tw::juggler().tween(_hero, t, {{"x", laneX}}, {.transition = "easeOut"});
    // 1 to the right, -1 to the left, and 0 when already in the lane, which gives no lean. Leaning
    // takes a quarter of t and straightening the rest, so both end with the sideways move.
    const double sign = (laneX > _hero->x()) - (laneX < _hero->x());
    auto back = std::make_shared<tw::Tween>(_hero, 3 * t / 4, tw::TweenParams{.transition = "easeOutBack"});
    back->animate("rotation", 0);
    tw::juggler().tween(_hero, t / 4, {{"rotation", 0.1 * sign}},
                        {.transition = "easeOut", .nextTween = back});
}

void Level6Room1::onWave(int wave) {
    _currentWave = wave;
    // _frameCount is not reset between waves, so later ones add more: 0.3 at frame 1500, 0.6 at
    // frame 3000.
    _road->setSpeed(_road->speed() + _frameCount / 5000.0);
}

void Level6Room1::crash(const std::shared_ptr<GameCar>& car) {
    _traffic->removeEventListener(_crash);
    // A further touch would steer again and straighten the crashed car.
    removeEventListener(_touch);
    _touch = 0;
    car->speed *= 2;
    _hero->speed = car->speed;
    for (const auto& c : {car, _hero}) {
        tw::juggler().removeTweens(c.get());
        const double turn = 0.5 - eng::core::runtime().random().next();
        tw::juggler().tween(c, 0.5, {{"rotation", turn}}, {.transition = "easeOut"});
    }
    _soundModerator->stopBackgroundMusic();
    _soundModerator->playAudio("Crash");
}

void Level6Room1::frame() {
    ++_frameCount;
    _traffic->update();
    _hero->update();
    // The handler can run again after the request, so _finished keeps it to a single one.
    if (_hero->y() > _height + _hero->height() && !_finished) {
        _finished = true;
        requestNextRoom();
    }
}

}  // namespace game
