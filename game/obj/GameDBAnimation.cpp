/*
 * Shows a skeletal figure and runs callbacks as its animations start, loop and complete. The
 * constructor loads the texture and data, builds the armature and wraps it in a child display,
 * whose events feed three lists: completions, loop functions and start waiters. play() and
 * fadeIn() empty the completions before they start an animation, while nextPlay() puts its
 * follow-up in whichever list will fire next. After destroy() the display is null and the playback
 * methods start nothing.
 */
#include "game/obj/GameDBAnimation.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/core/core.hpp"
#include "game/obj/ColorProperty.hpp"
#include "game/obj/Kit.hpp"
#include "game/utils/ScreenSetup.hpp"

namespace game {

namespace sk = eng::skeleton;

GameDBAnimation::GameDBAnimation(const nlohmann::json& params, eng::assets::AssetManager* assetsIn) {
    eng::assets::AssetManager& assets = kit::assetsOr(assetsIn);
    skeletonName = kit::text(params, "name");
    const std::string armature = kit::text(params, "armature");
    // One name serves two assets: for "hero", "hero_tex" is fetched both as the texture and as its
    // JSON, and "hero_ske" is the skeleton.
    const std::string texName = skeletonName + "_tex";
    auto page = assets.getTexture(texName);
    if (!page)
        throw std::runtime_error("GameDBAnimation ::: Texture is null: " + texName + " for " + armature);
    auto ske = assets.getObject(skeletonName + "_ske");
    auto tex = assets.getObject(texName);
    if (!ske || !tex)
        throw std::runtime_error("GameDBAnimation ::: Skeleton data is null: " + skeletonName + " for " +
                                 armature);
    std::shared_ptr<const sk::SkeletonData> data;
    std::shared_ptr<const sk::TextureAtlas> atlas;
    try {
        data = sk::parseSkeleton(*ske);
        atlas = sk::parseAtlas(*tex, page, ScreenSetup::assetScale);
    } catch (const sk::SkeletonError& e) {
        throw std::runtime_error(std::string("GameDBAnimation ::: ") + e.what());
    }
    // Data without armatures leaves the name empty here, so that data->armatures.front() is not
    // called on an empty list.
    const std::string armatureName =
        !armature.empty() ? armature
                          : (data->armatures.empty() ? std::string() : data->armatures.front().name);
    // The detailed reason goes to the log only; the exception carries just the armature's name.
    std::string why;
    auto built = sk::buildArmature(data, atlas, armatureName, &why);
    if (!built) {
        eng::core::log("GameDBAnimation ::: " + why);
        throw std::runtime_error("Could Not Create Armature " + armatureName);
    }
    _display = std::make_shared<sk::ArmatureDisplay>(std::move(built));
    addChild(_display);
    _display->addEventListener(sk::AnimationEvent::COMPLETE, [this](eng::core::Event&) { onComplete(); });
    _display->addEventListener(sk::AnimationEvent::LOOP_COMPLETE, [this](eng::core::Event&) {
        // Runs over a copy, because a loop function may call setOnLoop() and change the list under
        // the iteration.
        auto loops = _loops;
        for (auto& fn : loops) fn();
    });
    _display->addEventListener(sk::AnimationEvent::START, [this](eng::core::Event&) {
        // Taken out before running, so each waiter fires for one start only, and one added
        // meanwhile waits for the next. The clear() is needed because a moved-from vector's
        // content is unspecified.
        auto waiters = std::move(_startWaiters);
        _startWaiters.clear();
        for (auto& fn : waiters) fn();
    });
    // Its own clock: the armature moves every frame the figure is on the stage, whatever the tween
    // scheduler's purges do.
    _frame = addEnterFrameListener([this](eng::display::EnterFrameEvent& e) {
        // The local pointer keeps the display alive through the call, even if a callback fired by
        // the advance calls destroy().
        if (auto d = _display) d->advanceTime(e.passedTime());
    });
    _tap =
        kit::attachTap(*this, true, [this](const eng::display::Touch&) { dispatchEventWith("triggered"); });
}

GameDBAnimation::~GameDBAnimation() = default;

std::uint64_t GameDBAnimation::addCompletion(std::function<void()> fn) {
    // Ids start at 1 and are not reused, so an old id cannot remove a newer callback.
    _completions.push_back({++_nextId, std::move(fn)});
    return _nextId;
}

void GameDBAnimation::removeCompletion(std::uint64_t id) {
    std::erase_if(_completions, [id](const Callback& c) { return c.id == id; });
}

void GameDBAnimation::onComplete() {
    // A callback may play again, which drops the others: run only those still registered.
    auto callbacks = _completions;
    for (auto& c : callbacks) {
        bool registered = false;
        // Compared by id, since two std::function objects cannot be compared. A callback added by
        // one that is running is not in the copy and waits for the next completion.
        for (auto& r : _completions) registered = registered || r.id == c.id;
        if (registered) c.fn();
    }
}

void GameDBAnimation::play(const std::string& name, int times, std::function<void()> onComplete) {
    // Must come before the start: callbacks of the animation being replaced should not fire for
    // the new one, and clearing later could also drop completions that start waiters have just
    // added.
    clearCompletions();
    _lastAnimationName = name;
    if (!_display) return;
    _display->armature().play(name, times);
    if (onComplete) addCompletion(std::move(onComplete));
}

void GameDBAnimation::fadeIn(const std::string& name, double fadeInTime, int times,
                             std::function<void()> onComplete) {
    clearCompletions();
    _lastAnimationName = name;
    if (!_display) return;
    _display->armature().fadeIn(name, fadeInTime, times);
    if (onComplete) addCompletion(std::move(onComplete));
}

void GameDBAnimation::nextPlay(const std::string& name, int times, std::function<void()> onComplete) {
    if (!_display) return;
    // Registers a completion that plays the named animation. It runs now if something is playing,
    // otherwise at the next start, so the follow-up then hangs on that animation's end.
    auto queue = [this, name, times, onComplete] {
        // The callback needs its own id, which exists only after addCompletion() has taken the
        // lambda. The shared box lets the id be filled in afterwards.
        auto id = std::make_shared<std::uint64_t>(0);
        *id = addCompletion([this, id, name, times, onComplete] {
            removeCompletion(*id);
            play(name, times, onComplete);
        });
    };
    if (_display->armature().isPlaying())
        queue();
    else
        _startWaiters.push_back(queue);
}

void GameDBAnimation::stop() {
    if (_display) _display->armature().stop();
}

void GameDBAnimation::setTimeScale(double scale) {
    if (_display) _display->armature().setTimeScale(scale);
}

void GameDBAnimation::setOnLoop(std::function<void()> fn) {
    if (fn)
        _loops.push_back(std::move(fn));
    else
        _loops.clear();
}

void GameDBAnimation::setColor(std::uint32_t rgb) {
    // Keeps the low 24 bits: 0xFF336699 is stored as 0x336699. The value is remembered even when
    // there is no armature left to tint.
    _color = rgb & 0xFFFFFF;
    if (!_display) return;
    for (auto& slot : _display->armature().slots())
        if (slot.isImage()) slot.setTint(_color);
}

void GameDBAnimation::destroy() {
    if (_tap) removeEventListener(_tap);
    if (_frame) removeEventListener(_frame);
    // Zeroed ids make a second call skip the removals above.
    _tap = _frame = 0;
    _completions.clear();
    _loops.clear();
    _startWaiters.clear();
    // The member is emptied first, so code that runs during the removal already sees no display,
    // while the local pointer keeps the object alive until it is done.
    if (auto d = std::move(_display)) removeChild(d.get(), true);
}

const eng::display::PropertyTable& GameDBAnimation::propertyTable() const {
    return colorPropertyTable<GameDBAnimation>();
}

}  // namespace game
