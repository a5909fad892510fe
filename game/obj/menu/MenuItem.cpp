/*
 * Builds a menu door from layered display parts and switches them together between closed and
 * open. create() constructs the object and then runs build(), which makes the parts and gives the
 * dust to the shared juggler; opening and closing rely on it. setActive() starts the clips,
 * figure, fades and dust as one set. Naming the target level adds its picture, if there is art for
 * it, and a tick once the level is completed.
 */
#include "game/obj/menu/MenuItem.hpp"

#include <cmath>
#include <numbers>

#include "engine/particles/particles.hpp"
#include "engine/tween/tween.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/obj/Kit.hpp"
#include "game/utils/ColorFilter.hpp"
#include "game/utils/Shared.hpp"

namespace game {

namespace tw = eng::tween;

namespace {

constexpr double CLIP_FPS = 60;
constexpr int DUST_CAPACITY = 250;

// Missing assets leave a default config or a null texture, but a system is returned in every case,
// so open() and close() can use it without a null check.
std::shared_ptr<eng::particles::ParticleSystem> makeDust() {
    eng::particles::ParticleConfig config;
    std::shared_ptr<eng::render::Texture> texture;
    if (auto& primary = Shared::assetsPrimary) {
        if (auto xml = primary->getXml("particle_dust")) config = eng::particles::parseConfig(*xml);
        texture = primary->getTexture("dust_particle0000");
    }
    auto dust = std::make_shared<eng::particles::ParticleSystem>(config, texture);
    dust->setCapacity(DUST_CAPACITY);
    return dust;
}

}  // namespace

std::shared_ptr<MenuItem> MenuItem::create(const std::string& animationName, const std::string& shadowName) {
    std::shared_ptr<MenuItem> item(new MenuItem(animationName, shadowName));
    item->build();
    return item;
}

MenuItem::MenuItem(std::string animationName, std::string shadowName)
    : _animationName(std::move(animationName)), _shadowName(std::move(shadowName)) {}

MenuItem::~MenuItem() {
    // The juggler shares ownership of the dust, so without this it could go on advancing it after
    // the door is gone. After destroy() the pointer is already null.
    if (_dust) tw::juggler().remove(_dust.get());
}

void MenuItem::build() {
    setAtlasName();
    auto& assets = kit::sceneAssets();

    // The whole height of the screen above and below the door takes the tap.
    _hit = std::make_shared<GameQuad>(nlohmann::json{{"width", 100}, {"height", 1000}, {"color", 0xFFFFFF}});
    // Unseen, but there for touches: with the pivot at its middle and y at -200, the quad covers x
    // from -50 to 50 and y from -700 to 300 around the item's origin.
    _hit->setAlpha(0);
    _hit->setPivotX(50);
    _hit->setPivotY(500);
    _hit->setPosition(0, -200);
    _hitListener =
        _hit->addEventListener("triggered", [this](eng::core::Event&) { dispatchEventWith("triggered"); });
    addChild(_hit);

    // The wall stands on the item's origin; the floor lies in front of it.
    _wall = std::make_shared<ReversibleMovieClip>(kit::frames(assets, "menu_item_wall"), CLIP_FPS);
    _floor =
        std::make_shared<ReversibleMovieClip>(kit::frames(assets, "menu_item_floor_third_center"), CLIP_FPS);
    // The hit column is the lowest child, so the clips, figure and shadow above it are untouchable
    // and let taps through. Without looping, each clip rests at its end, open or closed.
    for (auto* clip : {_wall.get(), _floor.get()}) {
        clip->setLoop(false);
        clip->setTouchable(false);
    }
    // No pivots: the art carries its own placement in its frame offsets (the wall stands on the origin, the
    // floor and the shadow lie centred in front of it), so replaced art drops in without moving.
    addChild(_wall);
    addChild(_floor);

    _animation =
        std::make_shared<GameDBAnimation>(nlohmann::json{{"name", _atlasName}, {"armature", _animationName}});
    _filter = std::make_shared<ColorFilter>();
    _filter->setTintColor(DEFAULT_COLOR);
    _animation->setFilter(_filter);
    _animation->setTouchable(false);
    _animation->play("idle", 0);
    addChild(_animation);

    _shadow = std::make_shared<eng::display::Image>(kit::texture(assets, _shadowName));
    _shadow->setVisible(false);
    _shadow->setTouchable(false);
    addChild(_shadow);

    _dust = makeDust();
    _dust->setEmitterX(0);
    // Centred halfway up the wall and spread by half its size each way, the dust spans all of it:
    // for a wall 200 high, y runs from -200 to 0.
    _dust->setEmitterY(-_wall->height() * 0.5);
    _dust->setEmitterXVariance(_wall->width() * 0.5);
    _dust->setEmitterYVariance(_wall->height() * 0.5);
    addChild(_dust);
    tw::juggler().add(_dust);

    setX(x());
}

double MenuItem::leanAngle(double x) {
    return (x - 240) * 0.35 * std::numbers::pi / 180;
}

void MenuItem::setX(double x) {
    DisplayObject::setX(x);
    if (!_floor) return;
    // A shear along the floor's depth: a point (u, v) shows at (u + tan * v, v + 5).
    const double t = std::tan(leanAngle(x));
    _floor->setTransformationMatrix({1, 0, t, 1, 0, 5});
    // Each placement also puts the floor back on its first frame, so place an item before opening
    // it.
    _floor->setCurrentFrame(0);
    _shadow->setTransformationMatrix({1, 0, t, 1, 0, 5});
}

void MenuItem::setActive(bool active) {
    if (active == _isActive) return;
    _isActive = active;
    active ? open() : close();
}

void MenuItem::playClips(bool forward) {
    for (ReversibleMovieClip* clip : {_wall.get(), _floor.get()}) {
        tw::juggler().remove(clip);
        // Flips a clip only when its present direction differs from the wanted one; an
        // unconditional flip would play the first opening backwards.
        if (clip->isReversed() == forward) clip->reverseFrames();
        clip->play();
    }
    tw::juggler().add(_wall);
    tw::juggler().add(_floor);
}

void MenuItem::open() {
    playClips(true);
    _animation->play("menu", 0);
    // A close still running is dropped first. Otherwise its tween would pull the tint back, and
    // its shadow fade would end by hiding the shadow just shown.
    tw::juggler().removeTweens(_filter.get());
    tw::juggler().tween(_filter, 0.3, {{"tintColor", double(bgTint)}}, {.transition = "easeIn"});
    tw::juggler().removeTweens(_shadow.get());
    _shadow->setVisible(true);
    _shadow->setAlpha(0);
    tw::juggler().tween(_shadow, 0.5, {{"alpha", 1}}, {.transition = "easeIn"});
    // close() does not bring the tick back; that takes a call to showStatus().
    hideStatus();
    _dust->start();
}

void MenuItem::close() {
    playClips(false);
    _animation->play("idle", 0);
    tw::juggler().removeTweens(_filter.get());
    tw::juggler().tween(_filter, 0.3, {{"tintColor", double(DEFAULT_COLOR)}});
    tw::juggler().removeTweens(_shadow.get());
    std::weak_ptr<eng::display::Image> shadow = _shadow;
    tw::juggler().tween(_shadow, 0.3, {{"alpha", 0}}, {.onComplete = [shadow] {
                            if (auto s = shadow.lock()) s->setVisible(false);
                        }});
    _dust->stop(true);
}

void MenuItem::playAnimation() {
    _animation->play("menu", 1);
}

void MenuItem::setStatusPosition(int x, int y) {
    _statusX = x;
    _statusY = y;
}

void MenuItem::setTargetLevelName(std::string name) {
    _targetLevelName = std::move(name);
    showPicture();
    updateStatus();
}

// The chapter's picture hangs over its door, when the scene's art has one ("door_picture_level3_0000");
// like the wall, it carries its own place in its frame offsets.
void MenuItem::showPicture() {
    if (_picture) _picture->removeFromParent();
    _picture.reset();
    const std::string name = "door_picture_" + _targetLevelName + "_0000";
    auto& assets = kit::sceneAssets();
    if (!_wall || !assets.hasTexture(name)) return;
    _picture = std::make_shared<eng::display::Image>(assets.getTexture(name));
    _picture->setTouchable(false);
    // One place above the wall keeps the picture behind the floor, figure and shadow.
    addChildAt(_picture, getChildIndex(_wall.get()) + 1);
}

void MenuItem::updateStatus() {
    if (!ObjectiveManager::getInstance().isLevelCompleted(_targetLevelName)) return;
    if (_completeIcon) _completeIcon->removeFromParent();
    _completeIcon =
        std::make_shared<eng::display::Image>(kit::texture(kit::sceneAssets(), "complete_tick0000"));
    _completeIcon->setPivotY(_completeIcon->height());
    _completeIcon->setPosition(_statusX, _statusY);
    addChild(_completeIcon);
}

void MenuItem::showStatus() {
    if (!_completeIcon) return;
    // A hide still running would otherwise win over this show, or the other way round.
    tw::juggler().removeTweens(_completeIcon.get());
    tw::juggler().tween(_completeIcon, 0.5, {{"alpha", 1}}, {.transition = "easeIn"});
}

void MenuItem::hideStatus() {
    if (!_completeIcon) return;
    tw::juggler().removeTweens(_completeIcon.get());
    tw::juggler().tween(_completeIcon, 0.25, {{"alpha", 0}}, {.transition = "easeOut"});
}

// Once the parts are dropped, setX() only moves the item, and showStatus() and hideStatus() return
// at once. The item must not be opened or closed after this.
void MenuItem::destroy() {
    if (_hit && _hitListener) _hit->removeEventListener(_hitListener);
    _hitListener = 0;
    if (_hit) _hit->destroy();
    if (_animation) _animation->destroy();
    if (_dust) {
        tw::juggler().remove(_dust.get());
        _dust->removeFromParent(true);
    }
    if (_wall) tw::juggler().remove(_wall.get());
    if (_floor) tw::juggler().remove(_floor.get());
    _wall.reset();
    _floor.reset();
    _animation.reset();
    _shadow.reset();
    _picture.reset();
    _completeIcon.reset();
    _dust.reset();
}

}  // namespace game
