/*
 * Runs two frame-driven effects, falling streaks and splashes, on a shared base that pairs a clip
 * pool with a list of the clips now in use. Each update() counts a frame, takes new clips when the
 * count reaches a multiple of the gap, then walks the active list and gives finished clips back.
 * Streaks are moved by update() itself, while splashes are advanced by the juggler and only
 * checked here. After destroy() the pool is closed, so a later spawn throws.
 */
#include "game/levels/etc/RainParticleSystem.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/tween/tween.hpp"

namespace game {

namespace {
double random01() {
    return eng::core::runtime().random().next();
}
}  // namespace

PooledClipEffect::PooledClipEffect(std::shared_ptr<eng::display::DisplayObjectContainer> container,
                                   unsigned size, const std::string& prefix,
                                   eng::assets::AssetManager* assets)
    : _container(container), _pool(assets) {
    if (!container) throw std::invalid_argument("the \"" + prefix + "\" effect needs a container");
    _pool.initialize(size, GROWTH, prefix);
}

PooledClipEffect::~PooledClipEffect() {
    destroy();
}

// Streaks and splashes already out keep their place; the new limits count for later spawns and for
// the bottom test of the rain.
void PooledClipEffect::setBounds(int topLimit, int bottomLimit, int leftLimit, int rightLimit) {
    _top = topLimit;
    _bottom = bottomLimit;
    _left = leftLimit;
    _right = rightLimit;
}

// The gap is the divisor of a remainder in update(), so 0 must never get through.
int PooledClipEffect::checkedGap(int gap, const char* owner, const char* name) {
    if (gap < 1)
        throw std::invalid_argument(std::string(owner) + ": " + name + " must be at least 1, not " +
                                    std::to_string(gap));
    return gap;
}

std::shared_ptr<eng::display::MovieClip> PooledClipEffect::take() {
    auto clip = _pool.getMovieClip();
    _active.push_back(clip);
    // The container is held weakly: once it is gone, clips are still taken and tracked but shown
    // nowhere.
    if (auto container = _container.lock()) container->addChild(clip);
    clip->setTouchable(false);
    return clip;
}

void PooledClipEffect::giveBack(std::size_t index) {
    auto clip = std::move(_active[index]);
    // Erasing keeps the others in order, oldest first, but shifts down those behind, so loops that
    // call this run from the back.
    _active.erase(_active.begin() + static_cast<std::ptrdiff_t>(index));
    clip->removeFromParent();
    // A pooled clip must not go on playing off screen.
    eng::tween::juggler().remove(clip.get());
    _pool.disposeMovieClip(std::move(clip));
}

void PooledClipEffect::destroy() {
    for (const auto& clip : _active) {
        clip->removeFromParent();
        eng::tween::juggler().remove(clip.get());
    }
    // The clips are off the display and the juggler by now, as the pool's destroy() requires.
    _active.clear();
    _pool.destroy();
}

RainParticleSystem::RainParticleSystem(std::shared_ptr<eng::display::DisplayObjectContainer> container,
                                       unsigned size, eng::assets::AssetManager* assets)
    : PooledClipEffect(std::move(container), size, "rain_part", assets) {}

void RainParticleSystem::setSpawnGap(int gap) {
    _spawnGap = checkedGap(gap, "RainParticleSystem", "spawnGap");
}

std::shared_ptr<eng::display::MovieClip> RainParticleSystem::takeStreak() {
    auto streak = take();
    streak->setRotation(ANGLE);
    streak->setPosition(_left + (_right - _left) * random01(), _top);
    const int count = streak->numFrames();
    const int frame = static_cast<int>(std::floor(random01() * count));
    streak->setCurrentFrame(frame);
    // Later frames are fainter: of 4 frames, frame 0 gets alpha 1 and frame 2 gets 1 - 0.5 * 2 / 4
    // = 0.75.
    streak->setAlpha(1 - 0.5 * frame / count);
    return streak;
}

void RainParticleSystem::init(int num) {
    std::vector<std::shared_ptr<eng::display::MovieClip>> taken;
    for (int i = 0; i < num; ++i) taken.push_back(takeStreak());
    for (const auto& streak : taken) {
        // x is drawn in its own statement because the order in which call arguments are evaluated
        // is not fixed; this keeps the random sequence the same everywhere.
        const double x = _left + (_right - _left) * random01();
        streak->setPosition(x, _top + (_bottom - _top) * random01());
    }
}

void RainParticleSystem::update() {
    ++_frameCounter;
    if (_frameCounter % _spawnGap == 0)
        for (int i = 0; i < intensity; ++i) takeStreak();
    // At speed 20 this is about -3.1 across and 19.8 down, so a streak crosses a height of 768 in
    // 39 updates. Streaks spawned in this update move at once too.
    const double dx = std::cos(ANGLE) * speed, dy = std::sin(ANGLE) * speed;
    for (std::size_t i = _active.size(); i-- > 0;) {
        auto& streak = *_active[i];
        streak.setPosition(streak.x() + dx, streak.y() + dy);
        if (streak.y() >= _bottom) giveBack(i);
    }
}

DropParticleSystem::DropParticleSystem(std::shared_ptr<eng::display::DisplayObjectContainer> container,
                                       unsigned size, eng::assets::AssetManager* assets)
    : PooledClipEffect(std::move(container), size, "drop_part", assets) {}

void DropParticleSystem::setAppearGap(int gap) {
    _appearGap = checkedGap(gap, "DropParticleSystem", "appearGap");
}

void DropParticleSystem::update() {
    ++_frameCounter;
    if (_frameCounter % _appearGap == 0) {
        for (int i = 0; i < intensity; ++i) {
            auto splash = take();
            splash->setFps(FPS);
            splash->setLoop(true);
            const double x = _left + (_right - _left) * random01();
            splash->setPosition(x, _top + (_bottom - _top) * random01());
            // A reused clip was given back on its last frame; without the rewind the loop below
            // would return it in this same update.
            splash->setCurrentFrame(0);
            eng::tween::juggler().add(splash);  // already there: nothing changes
        }
    }
    // Because splashes loop, one whose last frame falls between two updates plays on until an
    // update does catch it there.
    for (std::size_t i = _active.size(); i-- > 0;)
        if (_active[i]->currentFrame() == _active[i]->numFrames() - 1) giveBack(i);
}

}  // namespace game
