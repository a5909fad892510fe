/*
 * Gives a screen of the game its common behaviour: building, progress reports, object lookup,
 * tweens, hints and distortion. Timers, frame handlers, particle systems and sound loops each
 * enter the list _owned with a closure that ends them, and destroy() runs those closures from the
 * newest to the oldest. Progress goes to the objective and game services managers, while
 * navigation leaves as events. Hints keep separate state, the spots and the listeners that dismiss
 * them, which removeHintSpots() empties together. Shared loops read _leftFor only when released,
 * so leaveFor() has to precede destroy().
 */
#include "game/levels/room/Room.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/image/image.hpp"
#include "engine/particles/particles.hpp"
#include "game/levels/dialogue/SpeechBalloon.hpp"
#include "game/levels/etc/HintSpot.hpp"
#include "game/levels/room/GameServicesManager.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/levels/room/RoomMakerNew.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/Kit.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/ColorFilter.hpp"
#include "game/utils/MyEvent.hpp"

namespace game {

using eng::display::DisplayObject;
using eng::display::DisplayObjectContainer;
namespace tw = eng::tween;

// Members initialise in the order the class declares them: _levelName is taken from the parameter
// before it is moved into _roomName, and _roomNumber then reads the member. Reordering the
// declarations could make one of them parse a moved-from or unbuilt string.
Room::Room(double width, double height, std::string roomName)
    : _width(width),
      _height(height),
      _soundModerator(SoundModerator::getInstance()),
      _levelName(levelNameOf(roomName)),
      _objectiveMan(&ObjectiveManager::getInstance()),
      _roomName(std::move(roomName)),
      _roomNumber(roomNumberOf(_roomName)) {}

Room::~Room() = default;

// Without an underscore find gives npos, and substr then returns the whole name.
std::string Room::levelNameOf(std::string_view roomName) {
    return std::string(roomName.substr(0, roomName.find('_')));
}

// Reads only the second underscore-separated part, and only when it starts with "room".
// "cave_room12_b" gives the part "room12" and so 12, "cave_room7b" stops at the b and gives 7, and
// "cave_hall3" gives 0.
int Room::roomNumberOf(std::string_view roomName) {
    const auto first = roomName.find('_');
    if (first == std::string_view::npos) return 0;
    std::string_view part = roomName.substr(first + 1);
    part = part.substr(0, part.find('_'));
    if (part.rfind("room", 0) != 0) return 0;
    int n = 0;
    for (const char c : part.substr(4)) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The room must already be held by a shared_ptr. Delayed calls and listeners on other objects take
// this weak handle, so they neither keep the room alive nor touch it once it is gone.
std::weak_ptr<Room> Room::weakSelf() {
    return std::static_pointer_cast<Room>(sharedFromThis());
}

// ---------------------------------------------------------------------------------------------------------
// Life cycle

void Room::createRoom() {
    // The maker is a local that dies when this method returns, so its event is passed on as the
    // room's own for outside listeners.
    RoomMakerNew maker(_roomName, *this);
    maker.addEventListener(MyEvent::ROOM_CREATED,
                           [this](eng::core::Event&) { dispatchEventWith(MyEvent::ROOM_CREATED); });
    maker.init();
}

void Room::init() {
    dispatchInitializationEvent();
    armCheat();
}

void Room::dispatchInitializationEvent() {
    dispatchEventWith(MyEvent::ROOM_INITIALIZED);
}

void Room::armCheat() {
    auto cheat = getChildByName("cheat");
    // Only a GameQuad with this name is armed; a room without one simply has no shortcut. Alpha 0
    // hides it while its listener stays attached.
    if (!cheat || !dynamic_cast<GameQuad*>(cheat.get())) return;
    cheat->setAlpha(0);
    cheat->addEventListener("triggered", [this](eng::core::Event&) {
        // Testing for exactly 10 completes the level once: the eleventh trigger and later ones
        // only raise the counter.
        if (++_cheatCounter == 10) onCompleteLevel();
    });
}

void Room::destroy() {
    // Iterates over a copy, since removeChild changes the room's child list during the loop.
    const auto kids = children();
    for (const auto& child : kids) {
        auto* selfPlaying = dynamic_cast<kit::SelfPlaying*>(child.get());
        if (!selfPlaying) continue;
        selfPlaying->destroy();
        removeChild(child.get(), true);
    }
    _hintSpots.clear();
    releaseOwned();
}

// ---------------------------------------------------------------------------------------------------------
// What the room starts

void Room::remember(const void* key, std::function<void()> releaser) {
    // The frame handle 0 marks an entry that is not a frame handler. The entry has no type either,
    // so owned() passes over it.
    _owned.push_back({key, 0, std::move(releaser)});
}

// Null returns at once because loops and frame handlers are stored under a null key; otherwise the
// search would end whichever of them came first.
void Room::release(const void* owned) {
    if (!owned) return;
    const auto it =
        std::find_if(_owned.begin(), _owned.end(), [owned](const Owned& o) { return o.key == owned; });
    if (it == _owned.end()) return;
    // The closure is moved out and its entry erased before it runs, so a closure that changes
    // _owned cannot invalidate the iterator, and a nested release of the same key finds nothing.
    auto releaser = std::move(it->release);
    _owned.erase(it);
    releaser();
}

void Room::releaseOwned() {
    // A releaser may release something else itself; take one at a time.
    while (!_owned.empty()) {
        // Popping before the call keeps the list consistent for nested releases. Whatever a
        // closure adds to the list is released by this same loop.
        auto releaser = std::move(_owned.back().release);
        _owned.pop_back();
        releaser();
    }
}

eng::core::ListenerId Room::once(eng::core::EventDispatcher& target, std::string type,
                                 std::function<void(eng::core::Event&)> fn) {
    // The id exists only after addEventListener returns, yet the listener needs it to remove
    // itself. Both share this heap cell, which is filled in by the assignment below.
    auto id = std::make_shared<eng::core::ListenerId>(0);
    *id = target.addEventListener(std::move(type), [id, fn = std::move(fn)](eng::core::Event& e) {
        e.currentTarget()->removeEventListener(*id);
        fn(e);
    });
    return *id;
}

std::shared_ptr<eng::core::Timer> Room::addTimer(double delayMs, int repeatCount,
                                                 std::function<void()> onTick,
                                                 std::function<void()> onComplete) {
    auto timer = eng::core::Timer::create(delayMs, repeatCount);
    if (onTick) timer->onTick(std::move(onTick));
    if (onComplete) timer->onComplete(std::move(onComplete));
    // The closure holds the timer, so the room keeps it alive until release, even after its last
    // tick. A finished timer therefore still counts in ownedCount().
    remember(timer.get(), [timer] {
        timer->stop();
        timer->removeAllEventListeners();
    });
    return timer;
}

void Room::removeTimer(const std::shared_ptr<eng::core::Timer>& timer) {
    release(timer.get());
}

eng::core::ListenerId Room::addFrameHandler(std::function<void(double)> fn) {
    const auto id =
        addEnterFrameListener([fn = std::move(fn)](eng::display::EnterFrameEvent& e) { fn(e.passedTime()); });
    // Stored under a null key, so release() cannot find it; removeFrameHandler() matches it by id
    // instead.
    _owned.push_back({nullptr, id, [this, id] { removeEventListener(id); }});
    return id;
}

bool Room::removeFrameHandler(eng::core::ListenerId id) {
    const auto it =
        std::find_if(_owned.begin(), _owned.end(), [id](const Owned& o) { return o.frame == id; });
    // The entry is dropped without running its closure, because the next line removes the listener
    // itself and needs the result. Pass only ids from addFrameHandler(), as other entries carry 0
    // in frame.
    if (it != _owned.end()) _owned.erase(it);
    return removeEventListener(id);
}

std::shared_ptr<eng::particles::ParticleSystem> Room::own(
    std::shared_ptr<eng::particles::ParticleSystem> system) {
    if (!system) return system;
    // The closure's copy of the pointer keeps the system alive through all three steps, even if
    // the scheduler and the display held the last other references.
    remember(system.get(), [system] {
        system->stop(true);
        tw::juggler().remove(system.get());
        system->removeFromParent();
    });
    return system;
}

void Room::playLoop(const std::string& id, LoopParams params) {
    // Without guard the loop is started even when the id already plays. With it, a loop inherited
    // from the previous room goes on unbroken and this room only takes over ending it.
    if (!params.guard || !_soundModerator->soundIsPlaying(id))
        _soundModerator->playAudio(id, params.volume, eng::audio::FOREVER);
    adoptLoop(id, params.end, std::move(params.sharedWith));
}

void Room::adoptLoop(const std::string& id, LoopEnd end, std::vector<int> sharedWith) {
    // Nothing is remembered for RunOn, so destroy() leaves the sound alone and ownedCount() does
    // not include it.
    if (end == LoopEnd::RunOn) return;
    remember(nullptr, [this, id, end, shared = std::move(sharedWith)] {
        if (end == LoopEnd::FadeOut) return _soundModerator->fadeOutAndStop(id, 2);
        // The destination is looked up at release time, not when the loop was adopted. With
        // sharedWith {2, 3}, leaving for room 3 keeps the loop playing, while leaving for room 5,
        // or with _leftFor at 0, stops it.
        if (end == LoopEnd::Shared && std::find(shared.begin(), shared.end(), _leftFor) != shared.end())
            return;
        if (_soundModerator->soundIsPlaying(id)) _soundModerator->stopAudio(id);
    });
}

std::string Room::className(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be freed with free, after the
    // text has been copied into name. On failure the raw type name is used, and freeing null does
    // nothing.
    char* plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : type.name();
    std::free(plain);
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

void Room::throwWrongClass(std::string_view nameOrPath, const std::string& what) const {
    throw std::runtime_error(_roomName + " ::: layout object " + std::string(nameOrPath) + " is not a " +
                             what);
}

// ---------------------------------------------------------------------------------------------------------
// Progress

void Room::objectiveDone(std::string_view name) {
    _objectiveMan->updateObjective(name, _levelName, 1);
}

void Room::addToCompletedRooms() {
    _objectiveMan->onRoomComplete(_roomName);
    // The room number serves as the achievement's step count, so completing room 4 sets 4 steps
    // rather than adding one.
    GameServicesManager::instance().achievementSetSteps(_levelName, _roomNumber);
}

// Progress is recorded before the events go out. The last call still reads _levelName, so handlers
// of these events must not destroy the room synchronously.
void Room::onCompleteLevel() {
    addToCompletedRooms();
    dispatchEventWith(MyEvent::LEVEL_COMPLETE, true);
    dispatchEventWith(MyEvent::REQUEST_SCENE, true, {{"scene", "Menu"}});
    GameServicesManager::instance().unlockAchievement(_levelName);
}

void Room::requestRoom(int num, bool isCurrentCompleted) {
    if (isCurrentCompleted) addToCompletedRooms();
    dispatchEventWith(MyEvent::REQUEST_ROOM, false, {{"roomNumber", num}});
}

void Room::requestNextRoom() {
    addToCompletedRooms();
    dispatchEventWith(MyEvent::REQUEST_NEXT_ROOM);
}

void Room::requestPrevRoom() {
    dispatchEventWith(MyEvent::REQUEST_PREV_ROOM);
}

// ---------------------------------------------------------------------------------------------------------
// Lookups

DisplayObject* Room::findLayoutObject(std::string_view nameOrPath) const {
    // Walks one path segment per turn, so "box/shelf/cup" works to any depth. A missing segment,
    // or a middle one that is not a container, yields null. The result is a raw pointer that the
    // display tree owns; it is not valid after the object is removed and freed.
    const DisplayObjectContainer* in = this;
    while (true) {
        const auto slash = nameOrPath.find('/');
        auto found = in->getChildByName(nameOrPath.substr(0, slash));
        if (!found || slash == std::string_view::npos) return found.get();
        in = dynamic_cast<const DisplayObjectContainer*>(found.get());
        if (!in) return nullptr;
        nameOrPath = nameOrPath.substr(slash + 1);
    }
}

DisplayObject& Room::layoutObject(std::string_view nameOrPath) const {
    if (auto* o = findLayoutObject(nameOrPath)) return *o;
    throw std::runtime_error(_roomName + " ::: layout object not found: " + std::string(nameOrPath));
}

// ---------------------------------------------------------------------------------------------------------
// Tweens

void Room::shake(DisplayObject& element, double intensity, int repeat) {
    auto target = element.sharedFromThis();
    auto& j = tw::juggler();
    j.tween(target, 0.05, {{"x", -7 * intensity}}, {.transition = "easeInOut"});
    j.tween(target, 0.05, {{"x", 7 * intensity}},
            {.transition = "easeInOut", .repeatCount = repeat, .repeatReverse = true});
    // The return to x 0 waits until the swing is over: with the default repeat of 4, the swing
    // takes 4 x 0.05 = 0.2 s and the return starts at 0.4 s.
    j.tween(target, 0.05, {{"x", 0}}, {.delay = 0.1 * repeat});
}

std::array<std::shared_ptr<tw::Tween>, 2> Room::tweenToTarget(const std::shared_ptr<DisplayObject>& object,
                                                              const std::shared_ptr<DisplayObject>& target,
                                                              double time, TweenToTargetParams params) {
    if (!object || !target) throw std::runtime_error("tween object or target is null.");
    auto& j = tw::juggler();
    // The target's values are read once, here; if the target moves later, the object still goes to
    // the old place.
    tw::Properties motion = {{"x", target->x()},
                             {"y", target->y()},
                             {"scaleX", target->scaleX()},
                             {"scaleY", target->scaleY()},
                             {"skewX", target->skewX()},
                             {"skewY", target->skewY()},
                             {"rotation", target->rotation()}};
    if (params.useAlpha) motion.emplace_back("alpha", target->alpha());
    auto moveTween = j.tween(object, time, motion,
                             {.transition = params.transition,
                              .delay = params.delay,
                              .repeatCount = params.repetition,
                              .onComplete = std::move(params.onComplete)});

    // The colour part has three routes: a figure tweens its own colour, an untinted image the
    // strength of a new tint, and a tinted image the colour of its tint. If none applies,
    // colorTarget stays null and so does the second returned tween.
    auto* figure = dynamic_cast<kit::Figure*>(object.get());
    std::shared_ptr<eng::core::PropertyTarget> colorTarget;
    const char* property = "color";
    double endValue = 0;
    // An object without a tint starts from how it looks, never from black: a figure from white (its
    // colour multiplies), an image from the target's tint at no strength, growing to a full tint.
    auto armatureFromWhite = [&] {
        // A colour of 0 counts as not tinted here, so it is replaced by white before the tween
        // reads its start value.
        if (figure->color() == 0) figure->setColor(0xFFFFFF);
        colorTarget = object;
    };
    if (const auto tint = tintOf(*target)) {
        endValue = *tint;
        if (figure) {
            armatureFromWhite();
        } else if (!tintOf(*object)) {
            // The filter has to be set first, since tintTarget() on the next line takes the
            // tween's target from it. The tint has its final colour from the start and only its
            // strength runs from 0 to 1.
            object->setFilter(makeTint(*tint, 0));
            colorTarget = tintTarget(*object);
            property = "tintAmount";
            endValue = 1;
        } else {
            colorTarget = tintTarget(*object);
            property = "tintColor";
        }
    } else if (const auto* targetFigure = dynamic_cast<const kit::Figure*>(target.get());
               figure && targetFigure && targetFigure->color() != 0) {
        endValue = targetFigure->color();
        armatureFromWhite();
    }
    std::shared_ptr<tw::Tween> colorTween;
    if (colorTarget)
        colorTween = j.tween(colorTarget, time, {{property, endValue}},
                             {.transition = params.transition, .repeatCount = params.repetition});
    return {moveTween, colorTween};
}

// The absolute value lets distance or speed be negative: -120 at speed 60 gives 2 s. Speed must
// not be 0.
double Room::getTweenTime(double speed, double distance) {
    return std::abs(distance / speed);
}

// Keeps the sign of the movement: -300 in 2 s gives -150, which getTweenTime() accepts as a speed.
double Room::getSpeed(double stateTime, double stateMovement) {
    return stateMovement / stateTime;
}

// ---------------------------------------------------------------------------------------------------------
// Hints

bool Room::testHintTarget(DisplayObject& object, std::vector<DisplayObject*>& out) {
    // The result says whether the object may be considered at all, not whether it was added. A
    // plain container without a listener returns true and adds nothing, which lets
    // collectHintTargets() still look inside it.
    const auto* hintable = dynamic_cast<const kit::Hintable*>(&object);
    const bool eligible = !dynamic_cast<const kit::SelfPlaying*>(&object) && object.name() != "cheat" &&
                          object.touchable() && object.visible() && !(hintable && hintable->dontHint);
    if (eligible && (object.hasEventListener("triggered") || object.hasEventListener(MyEvent::SELECT) ||
                     isToldHintTarget(object)))
        out.push_back(&object);
    return eligible;
}

bool Room::isToldHintTarget(const DisplayObject& object) const {
    // Compares through lock(), so an expired entry yields null and never matches a new object at
    // the same address.
    return std::any_of(
        _toldHintTargets.begin(), _toldHintTargets.end(),
        [&object](const std::weak_ptr<DisplayObject>& t) { return t.lock().get() == &object; });
}

void Room::addHintTarget(const std::shared_ptr<DisplayObject>& object) {
    if (object) _toldHintTargets.push_back(object);
}

void Room::collectHintTargets(std::vector<DisplayObject*>& out) {
    for (const auto& child : children()) {
        // An ineligible container hides its children as well: nothing inside an invisible or
        // untouchable box is marked. The search goes one level below the room's own children and
        // no deeper.
        if (!testHintTarget(*child, out)) continue;
        auto* box = dynamic_cast<DisplayObjectContainer*>(child.get());
        if (!box) continue;
        for (const auto& inner : box->children()) testHintTarget(*inner, out);
    }
}

void Room::markHintTarget(DisplayObject& target) {
    auto& listened = _hintListened[&target];
    // A fresh entry and one whose object has died both look expired, so both get a new listener.
    // An object already listened to is not given a second one.
    if (listened.object.expired()) {
        listened.object = target.sharedFromThis();
        // Listens for the event the object really uses. SELECT is chosen only when it is the sole
        // one of the two; an object added by addHintTarget() with neither falls to "triggered".
        const char* type = target.hasEventListener(MyEvent::SELECT) && !target.hasEventListener("triggered")
                               ? MyEvent::SELECT
                               : "triggered";
        listened.id = target.addEventListener(type, [self = weakSelf()](eng::core::Event&) {
            if (auto room = self.lock()) room->removeHintSpots();
        });
    }
    // A balloon's marker goes on the balloon itself, not on its shaft or number circle.
    const auto* balloon = dynamic_cast<const SpeechBalloon*>(&target);
    // Bounds are taken in the room's coordinates because the spot becomes a child of the room,
    // wherever the target sits in the tree.
    const auto bounds = balloon ? balloon->getBalloonBounds(this) : target.getBounds(this);
    auto spot = std::make_shared<HintSpot>();
    spot->setName("hintSpot");  // found by name in walkthroughs
    spot->setTouchable(false);
    addChild(spot);
    _hintSpots.push_back(spot);
    const auto* ratio = dynamic_cast<const kit::HintPlaced*>(&target);
    // Both ratios must be non-zero to count, otherwise the spot goes to the centre. For bounds at
    // x 100 and width 60, a ratio of 0.25 gives x 115 and the centre is 130.
    if (ratio && ratio->hintPosRatioX != 0 && ratio->hintPosRatioY != 0)
        spot->setPosition(bounds.x + bounds.width * ratio->hintPosRatioX,
                          bounds.y + bounds.height * ratio->hintPosRatioY);
    else
        spot->setPosition(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
    spot->heartbeat();
    tw::juggler().delayedCall(3, [self = weakSelf()] {
        if (auto room = self.lock()) room->removeHintSpots();
    });
}

bool Room::showHint() {
    // Old marks go first: their listeners would otherwise make an object pass the listener test in
    // testHintTarget() merely because it was marked before.
    removeHintSpots();
    std::vector<DisplayObject*> targets;
    collectHintTargets(targets);
    // Marking starts only after the search has finished, since each mark adds a child to the room
    // and would disturb the loop over its children.
    for (auto* target : targets) markHintTarget(*target);
    return !targets.empty();
}

void Room::removeHintSpots() {
    while (!_hintSpots.empty()) {
        auto spot = std::move(_hintSpots.back());
        _hintSpots.pop_back();
        // The heartbeat animation is taken off the scheduler before the spot leaves the display,
        // so no tween goes on driving a removed spot.
        tw::juggler().removeTweens(spot.get());
        spot->removeFromParent(true);
    }
    // The map is emptied before any listener is removed, and the explicit clear is needed because
    // a moved-from map has no guaranteed content. Objects that died meanwhile fail to lock and are
    // skipped.
    auto listened = std::move(_hintListened);
    _hintListened.clear();
    for (const auto& [key, entry] : listened)
        if (auto object = entry.object.lock()) object->removeEventListener(entry.id);
}

// ---------------------------------------------------------------------------------------------------------
// Distortion

std::shared_ptr<eng::render::Texture> Room::addDistortionTo(DisplayObject& target) {
    // Sizes are cut to whole pixels, and the noise is made at least 1 x 1 so that an empty target
    // still gives a valid bitmap.
    const int w = static_cast<int>(target.width());
    const int h = static_cast<int>(target.height());
    eng::image::PerlinParams noise;
    noise.baseX = 200;
    noise.baseY = 20;
    noise.octaves = 2;
    noise.seed = 5;
    noise.stitch = true;
    const eng::image::Bitmap tile = eng::image::perlinNoise(std::max(w, 1), std::max(h, 1), noise);
    // The same stitched tile is stacked twice, so a window one tile high can slide down the map
    // without meeting a seam. The first copy returns the position where the second begins.
    eng::image::Bitmap map(tile.width, tile.height * 2);
    const auto lower = std::copy(tile.pixels.begin(), tile.pixels.end(), map.pixels.begin());
    std::copy(tile.pixels.begin(), tile.pixels.end(), lower);
    auto texture = eng::render::Texture::fromBitmap(std::move(map), 1);

    auto filter = std::make_shared<eng::render::DisplacementMapFilter>();
    filter->map = texture;
    filter->componentX = filter->componentY = eng::render::DisplacementMapFilter::Red;
    filter->scaleX = 20;
    filter->scaleY = 5;
    target.setFilter(filter);
    const double height = h;
    // The offset lives inside the listener and grows by 10 per second. At height 100 the map point
    // moves from -100 to about 0; an offset of 100.2 then drops to 0.2, which shows the same noise
    // because the two halves are equal.
    target.addEnterFrameListener([filter, height, offset = 0.0](eng::display::EnterFrameEvent& e) mutable {
        if (offset > height)
            offset -= height;
        else
            offset += e.passedTime() * 10;
        filter->mapPoint.y = offset - height;
    });
    return texture;
}

void Room::removeDistortionFrom(DisplayObject& target, std::shared_ptr<eng::render::Texture>& texture) {
    // Removes all enterFrame listeners of the target, not just the scrolling one, so any other
    // frame handler on it has to be added again.
    target.removeEventListeners("enterFrame");
    if (texture) texture->source()->releaseBitmap();
    // The parameter is a reference, so this clears the caller's own pointer, and a second call
    // with it skips the bitmap release.
    texture.reset();
}

}  // namespace game
