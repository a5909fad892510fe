#pragma once

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/display/display.hpp"
#include "engine/tween/tween.hpp"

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
    const std::vector<std::shared_ptr<HintSpot>>& hintSpots() const { return _hintSpots; }

    // -- tweens for subclasses (public so scripts and tests can drive them)
    // Shakes element along x; it ends at x 0.
    void shake(DisplayObject& element, double intensity = 1, int repeat = 4);
    // Moves object to target's place, scale, skew and rotation (the shorter way), and its alpha when asked;
    // tints it towards target's tint, at once even when the motion waits. Returns {motion, colour or null}.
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
    // Also checks the class: "<room> ::: layout object <name> is not a <what>".
    template <class T>
    T& layoutObjectAs(std::string_view nameOrPath, std::string_view what = "the expected class") const {
        auto* o = dynamic_cast<T*>(&layoutObject(nameOrPath));
        if (!o)
            throw std::runtime_error(_roomName + " ::: layout object " + std::string(nameOrPath) +
                                     " is not a " + std::string(what));
        return *o;
    }

    const std::string& roomName() const { return _roomName; }
    const std::string& levelName() const { return _levelName; }
    int roomNumber() const { return _roomNumber; }
    int cheatCounter() const { return _cheatCounter; }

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
    void armCheat();
    void collectHintTargets(std::vector<DisplayObject*>& out);
    bool testHintTarget(DisplayObject& object, std::vector<DisplayObject*>& out);
    void markHintTarget(DisplayObject& target);
    std::weak_ptr<Room> weakSelf();

    ObjectiveManager* _objectiveMan;
    std::string _roomName;
    int _roomNumber;
    int _cheatCounter = 0;
    std::vector<std::shared_ptr<HintSpot>> _hintSpots;
    std::unordered_set<const DisplayObject*> _hintListened;
};

}  // namespace game
