/*
 * Two things run side by side here. A frame handler keeps scattering short-lived lights into
 * _lightBox, while a one-way chain leads from a delayed balloon through its tap and ravud's raise
 * animation to the capture button and arrow. The chain stops there, and the capture hooks take
 * over: proceedCapture() drops the arrow and tookCapture() arms the background as the exit.
 */
#include "game/levels/level1/Level1Room5.hpp"

#include "game/levels/idioms/AmbientIdioms.hpp"
#include "game/levels/idioms/StoryIdioms.hpp"
#include "game/levels/level1/BoxingRing.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameSimpleInteractive.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

void Level1Room5::init() {
    Room::init();
    _ravud = lookup<GameDBAnimation>("ravud");
    boxing::swayCrowd(*this, false);
    _lightBox = std::make_shared<eng::display::DisplayObjectContainer>();
    _lightBox->setTouchable(false);
    idioms::place(*this, _lightBox, {.above = "crowd1"});
    _flashes = addFrameHandler([this](double) { flashCameras(); });
    _ravud->play("breathe", 0);
    if (!_soundModerator->soundIsPlaying("BoxingCrowd1")) _soundModerator->playAudio("BoxingCrowd1");
    eng::tween::juggler().delayedCall(1, [this] { speak(); });
    idioms::setCaptureButtonVisible(*this, false);
}

void Level1Room5::destroy() {
    Room::destroy();
    objectiveDone("get_trophy");  // however the room is left
    _lights.clear();
    _flashes = 0;
}

// Each batch of flashes is seen for two frames; a new one comes every tenth frame.
void Level1Room5::flashCameras() {
    ++_frame;
    // Clearing must come before adding: frame 10 is both even and a tenth, so the list is emptied
    // first and the new batch stays until frame 12. The other way round, a batch would vanish in
    // the frame that made it.
    if (_frame % 2 == 0) {
        for (const auto& light : _lights) light->removeFromParent(true);
        _lights.clear();
    }
    if (_frame % 10 != 0) return;
    auto& random = eng::core::runtime().random();
    for (int i = random.nextInt(1, 3); i > 0; --i) {
        auto light = std::make_shared<GameImage>(nlohmann::json{{"textureName", "flash_light0000"}});
        light->setPivotX(light->width() / 2);
        light->setPivotY(light->height() / 2);
        light->setAlpha(0.5);
        light->setBlendMode(eng::render::blend::ADD);
        const double y = 350 + 200 * random.next();
        light->setPosition(480 * random.next(), y);
        // Lights higher up are smaller, as if farther off: y 350 gives 0.25, 450 gives 0.625 and
        // 550 gives 1.
        const double scale = 0.00375 * (y - 550) + 1;
        light->setScaleX(scale);
        light->setScaleY(scale);
        _lightBox->addChild(light);
        _lights.push_back(light);
    }
}

void Level1Room5::speak() {
    auto& rerav = layoutObjectAs<GameSimpleInteractive>("rerav");
    auto balloon = idioms::popStandaloneBalloon(*this, "pvwin1", {rerav.x(), rerav.y() - 500},
                                                {rerav.x(), rerav.y() - 300});
    balloon->setName("standaloneBalloon");
    // The balloon holds this listener, so a shared pointer in it would keep the balloon alive
    // through itself.
    once(*balloon, "triggered", [this, weak = std::weak_ptr(balloon)](eng::core::Event&) {
        if (auto b = weak.lock()) idioms::shrinkBalloon(b, {b->x(), b->y() + b->height() / 2});
        raise();
    });
}

void Level1Room5::raise() {
    _ravud->play("raise", 1, [this] { introduceCamera(); });
}

void Level1Room5::introduceCamera() {
    _ravud->setTouchable(false);
    _arrow = idioms::addCaptureArrow(*this);
    idioms::setCaptureButtonVisible(*this, true);
}

void Level1Room5::proceedCapture() {
    if (_arrow) _arrow->removeFromParent(true);
    _arrow.reset();
}

void Level1Room5::tookCapture() {
    // Further photos must not add a second exit listener to the background.
    if (_exitArmed) return;
    _exitArmed = true;
    once(layoutObject("bg"), "triggered", [this](eng::core::Event&) { requestRoom(1, true); });
}

}  // namespace game
