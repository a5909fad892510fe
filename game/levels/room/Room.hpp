#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "engine/tween/tween.hpp"

namespace eng::particles {
class ParticleSystem;
}

namespace game {

class HintSpot;
class ObjectiveManager;
class SoundModerator;

// Options of Room::tweenToTarget.
struct TweenToTargetParams {
    double delay = 0;
    std::function<void()> onComplete;  // after the last repetition; bind its arguments in
    std::string transition = "linear";
    int repetition = 1;  // 0: without end
    bool useAlpha = false;
};

// How a sound loop of a room ends when the room is destroyed.
enum class LoopEnd {
    Stop,     // stopped, when it plays
    FadeOut,  // faded to 0 over 2 s when it plays (over the next room's start), then stopped; a play a
              // new visit started meanwhile is left alone
    RunOn,    // left playing for the next room, which adopts it
    Shared,   // plays on only when the room is left for one of the rooms sharing it (they end or adopt
              // it); stopped, when it plays, any other way out
};
struct LoopParams {
    double volume = 1;
    bool guard = false;  // start only when the id is not already playing (inherited from the room before)
    LoopEnd end = LoopEnd::Stop;
    std::vector<int> sharedWith;  // LoopEnd::Shared: those rooms' numbers in the chapter
};

// The base of every chapter room: one screen of a chapter, built from its layout file. Level constructs it
// with (480, 768, "<level>_room<n>"), calls createRoom() (layout built, "roomCreated" sent before it
// returns), init() (which sends "roomInitialized" first), and destroy() once when the room is left; the
// scene then releases the room's display tree. Subclasses override init and destroy, calling the base first.
class Room : public eng::display::Sprite {
  public:
    using DisplayObject = eng::display::DisplayObject;

    Room(double width, double height, std::string roomName);
    ~Room() override;

    // -- life cycle (Level)
    void createRoom();
    virtual void init();
    virtual void destroy();
    virtual void tookCapture() {}
    virtual void proceedCapture() {}

    // -- hints: marks every hint target for 3 s; true when there was at least one.
    bool showHint();
    void removeHintSpots();
    // The search also marks object, which has no tap listener of its own (a key played by touches), on
    // the same terms as the others.
    void addHintTarget(const std::shared_ptr<DisplayObject>& object);
    const std::vector<std::shared_ptr<HintSpot>>& hintSpots() const { return _hintSpots; }

    // -- tweens for subclasses (public so scripts and tests can drive them)
    // Shakes element along x; it ends at x 0.
    void shake(DisplayObject& element, double intensity = 1, int repeat = 4);
    // Moves object to target's place, scale, skew and rotation (the shorter way), and its alpha when asked;
    // tints it towards target's tint, at once even when the motion waits; an untinted object starts as it
    // looks (a figure from white, an image at no tint strength). Returns {motion, colour or null}.
    // Throws "tween object or target is null." when either is missing.
    std::array<std::shared_ptr<eng::tween::Tween>, 2> tweenToTarget(
        const std::shared_ptr<DisplayObject>& object, const std::shared_ptr<DisplayObject>& target,
        double time, TweenToTargetParams params = {});
    static double getTweenTime(double speed, double distance);
    static double getSpeed(double stateTime, double stateMovement);

    // -- distortion for water and reflections
    std::shared_ptr<eng::render::Texture> addDistortionTo(DisplayObject& target);
    void removeDistortionFrom(DisplayObject& target, std::shared_ptr<eng::render::Texture>& texture);

    // -- progress
    void objectiveDone(std::string_view name);
    virtual void onCompleteLevel();
    void addToCompletedRooms();
    void requestRoom(int num, bool isCurrentCompleted);
    void requestNextRoom();
    void requestPrevRoom();

    // -- layout lookups: a direct child, or "container/child". The first match in display order wins.
    DisplayObject* findLayoutObject(std::string_view nameOrPath) const;
    // As find, but a missing object throws "<room> ::: layout object not found: <name>".
    DisplayObject& layoutObject(std::string_view nameOrPath) const;
    // Also checks the class: "<room> ::: layout object <name> is not a <class>" (the class's own name unless
    // what says otherwise).
    template <class T>
    T& layoutObjectAs(std::string_view nameOrPath, std::string_view what = {}) const {
        return *lookup<T>(nameOrPath, what);
    }
    // The checked lookup as the shared pointer that tweenToTarget, the talk engines and the juggler take.
    // Never null. Rooms look their objects up once, in init.
    template <class T = DisplayObject>
    std::shared_ptr<T> lookup(std::string_view nameOrPath, std::string_view what = {}) const {
        auto object = layoutObject(nameOrPath).sharedFromThis();
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (!typed) throwWrongClass(nameOrPath, what.empty() ? className(typeid(T)) : std::string(what));
        return typed;
    }
    // "game::GameImage" -> "GameImage".
    static std::string className(const std::type_info& type);

    // -- one-shot listeners: the step drops its own listener before it acts, so it cannot run twice.
    eng::core::ListenerId once(eng::core::EventDispatcher& target, std::string type,
                               std::function<void(eng::core::Event&)> fn);

    // -- what the room starts. The base destroy() releases all of it, latest first, so a room's own
    // destroy() only says what its script does beyond that. Anything may be released earlier by hand.

    // A runtime timer, not yet started; onTick at every tick, onComplete after the last. Released: stopped,
    // its listeners removed.
    std::shared_ptr<eng::core::Timer> addTimer(double delayMs, int repeatCount, std::function<void()> onTick,
                                               std::function<void()> onComplete = {});
    void removeTimer(const std::shared_ptr<eng::core::Timer>& timer);
    // A per-frame handler on the room, given the seconds since the last frame.
    eng::core::ListenerId addFrameHandler(std::function<void(double passedTime)> fn);
    // False when it was already gone (a handler may remove itself).
    bool removeFrameHandler(eng::core::ListenerId id);
    // A particle system of the room. Released: stopped with clearing, off the tween scheduler and the
    // display.
    std::shared_ptr<eng::particles::ParticleSystem> own(
        std::shared_ptr<eng::particles::ParticleSystem> system);
    // Anything with an idempotent destroy(): talk and chat engines, chat lists, text boxes, maps, rain.
    // Released: destroy() called, then the room lets it go.
    template <class T>
    requires requires(T& t) { t.destroy(); }
    std::shared_ptr<T> own(std::shared_ptr<T> thing) {
        if (thing) _owned.push_back({thing.get(), 0, [thing] { thing->destroy(); }, thing, &typeid(T)});
        return thing;
    }
    // What the room owns as a T (given to own() as one), oldest first.
    template <class T>
    std::vector<std::shared_ptr<T>> owned() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& o : _owned)
            if (o.type && *o.type == typeid(T)) found.push_back(std::static_pointer_cast<T>(o.thing));
        return found;
    }
    // Releases one owned object now (nothing when the room does not hold it).
    void release(const void* owned);

    // An ambient loop: plays until stopped.
    void playLoop(const std::string& id, LoopParams params = {});
    // A loop started by an earlier room that this room ends (or, with RunOn, stops looking after).
    void adoptLoop(const std::string& id, LoopEnd end = LoopEnd::Stop, std::vector<int> sharedWith = {});
    // Everything the room started and has not released yet: none once destroy() has run.
    std::size_t ownedCount() const { return _owned.size(); }

    const std::string& roomName() const { return _roomName; }
    const std::string& levelName() const { return _levelName; }
    int roomNumber() const { return _roomNumber; }
    int cheatCounter() const { return _cheatCounter; }

    // -- how the room was left, told by the scene just before destroy(): the number of the chapter's room
    // it goes to next (the room's own when it is built anew); 0 for any other way out (the scene ends).
    void leaveFor(int roomNumber) { _leftFor = roomNumber; }
    int leftFor() const { return _leftFor; }

    // "level3_room2" -> "level3"; -> 2 (0 when the name has no number).
    static std::string levelNameOf(std::string_view roomName);
    static int roomNumberOf(std::string_view roomName);

  protected:
    // Sends "roomInitialized"; rooms that must load first override it and send it themselves.
    virtual void dispatchInitializationEvent();

    double _width;
    double _height;
    SoundModerator* _soundModerator;
    std::string _levelName;

  private:
    void remember(const void* key, std::function<void()> releaser);
    [[noreturn]] void throwWrongClass(std::string_view nameOrPath, const std::string& what) const;
    void releaseOwned();
    void armCheat();
    void collectHintTargets(std::vector<DisplayObject*>& out);
    bool testHintTarget(DisplayObject& object, std::vector<DisplayObject*>& out);
    bool isToldHintTarget(const DisplayObject& object) const;
    void markHintTarget(DisplayObject& target);
    std::weak_ptr<Room> weakSelf();

    ObjectiveManager* _objectiveMan;
    std::string _roomName;
    int _roomNumber;
    int _cheatCounter = 0;
    int _leftFor = 0;
    std::vector<std::shared_ptr<HintSpot>> _hintSpots;
    // Objects that carry the search's own listener while their spots show; it goes with the spots, so a
    // finished step's object is not taken for a hint target later. The weak half tells a live object from
    // a new one made at the address of a freed one.
    struct HintListener {
        std::weak_ptr<DisplayObject> object;
        eng::core::ListenerId id = 0;
    };
    std::map<const DisplayObject*, HintListener> _hintListened;
    std::vector<std::weak_ptr<DisplayObject>> _toldHintTargets;
    struct Owned {
        const void* key;              // what release() finds it by; null for loops
        eng::core::ListenerId frame;  // a frame handler's handle, else 0
        std::function<void()> release;
        std::shared_ptr<void> thing;  // what own() was given, with its class
        const std::type_info* type = nullptr;
    };
    std::vector<Owned> _owned;
};

}  // namespace game
