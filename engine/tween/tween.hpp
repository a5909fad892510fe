// engine/tween: the shared scheduler (Juggler) and what runs on it: tweens of named properties with named
// easings (cubic Béziers registered at run time too), delayed and repeated calls, and any core::Animatable
// such as frame clips and armatures. The scheduler waits while the app is inactive (the app loop does not
// advance it then) and is purged at every scene and room switch; runtime timers are core's, not this.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/runtime.hpp"

namespace eng::tween {

// ---------------------------------------------------------------------------------------------------------
// Easings ("transitions"): ratio 0..1 in, eased ratio out (back and elastic overshoot past 0..1).

using Transition = std::function<double(double ratio)>;

// Built in: "linear", "easeIn", "easeOut", "easeInOut", "easeInBack", "easeOutBack", "easeInOutBack",
// "easeInElastic", "easeOutElastic". Throws std::invalid_argument "unknown transition: <name>".
const Transition& transition(std::string_view name);
bool hasTransition(std::string_view name);
// Registers (or replaces) a named easing.
void registerTransition(std::string name, Transition fn);
// A CSS-style cubic Bézier from (0,0) to (1,1) with control points (x1,y1), (x2,y2); x1 and x2 must lie in
// 0..1 so that x grows monotonically (else std::invalid_argument). Solved for x to within 1e-6.
void registerBezier(std::string name, double x1, double y1, double x2, double y2);

// ---------------------------------------------------------------------------------------------------------

class Juggler;

// Something that ends by itself and then leaves the juggler it is on (tweens, delayed calls).
class Job : public core::Animatable, public std::enable_shared_from_this<Job> {
  public:
    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job() override;

    virtual bool isComplete() const = 0;

  protected:
    // Takes the job off its juggler (which then starts the tween chained after it, if any).
    void leaveJuggler();
    // The juggler holding this job, if any; it clears this when it lets go.
    Juggler* owner() const { return _juggler; }

  private:
    friend class Juggler;
    Juggler* _juggler = nullptr;  // the juggler holding this job, if any; it clears this when it lets go
};

class Tween;

struct TweenParams {
    std::string transition = "linear";
    double delay = 0;            // seconds before the tween starts (and reads its start values)
    int repeatCount = 1;         // passes; 0 = for ever
    bool repeatReverse = false;  // every second pass runs backwards
    // Callbacks run inside core::guard ("tween"); capture what they need. Capturing the tween's own
    // shared_ptr makes a cycle: capture a weak_ptr instead.
    std::function<void()> onStart;     // once, when the delay is over
    std::function<void()> onUpdate;    // after every advance that changed the properties
    std::function<void()> onRepeat;    // at the end of each pass but the last
    std::function<void()> onComplete;  // at the end of the last pass, after leaving the juggler
    std::shared_ptr<Tween> nextTween;  // added to the same juggler when this one completes there
};

// Property name and end value.
using Properties = std::vector<std::pair<std::string, double>>;

// Moves named properties of a target from the values they have when the tween starts to end values.
// The target is held by shared ownership while the tween runs and released when it completes.
class Tween final : public Job {
  public:
    // seconds: the length of one pass; 0 completes on the first advance.
    Tween(std::shared_ptr<core::PropertyTarget> target, double seconds, TweenParams params = {});

    // Adds a property to move; throws std::invalid_argument when the target does not know the name.
    void animate(std::string_view property, double endValue);
    void animate(const Properties& properties);

    void advanceTime(double seconds) override;
    bool isComplete() const override;

    // Null once the tween completed.
    core::PropertyTarget* target() const { return _target.get(); }
    double totalTime() const { return _totalTime; }
    // Seconds into the current pass (negative during the delay).
    double currentTime() const { return _currentTime; }
    // currentTime / totalTime, 0..1.
    double progress() const;
    double delay() const { return _delay; }
    // Before the tween started: moves its start by the difference.
    void setDelay(double seconds);
    int repeatCount() const { return _params.repeatCount; }
    void setRepeatCount(int count) { _params.repeatCount = count; }
    bool repeatReverse() const { return _params.repeatReverse; }
    void setRepeatReverse(bool on) { _params.repeatReverse = on; }
    void setTransition(std::string_view name);
    const std::string& transitionName() const { return _params.transition; }
    void setOnStart(std::function<void()> fn) { _params.onStart = std::move(fn); }
    void setOnUpdate(std::function<void()> fn) { _params.onUpdate = std::move(fn); }
    void setOnRepeat(std::function<void()> fn) { _params.onRepeat = std::move(fn); }
    void setOnComplete(std::function<void()> fn) { _params.onComplete = std::move(fn); }
    const std::shared_ptr<Tween>& nextTween() const { return _params.nextTween; }
    void setNextTween(std::shared_ptr<Tween> next) { _params.nextTween = std::move(next); }

  private:
    friend class Juggler;
    struct Property {
        std::string name;
        core::PropertyKind kind;
        double start;
        double end;
        bool started;
    };
    void applyRatio(double ratio);
    void finishPass(double overflow);

    std::shared_ptr<core::PropertyTarget> _target;
    TweenParams _params;
    const Transition* _ease;
    std::vector<Property> _properties;
    double _totalTime;
    double _currentTime;
    double _delay;
    int _cycle = -1;  // -1 before the start, then the number of passes done
    bool _advancing = false;
};

// Calls a function after a delay, once or repeatedly (repeatCount 0 = for ever).
class DelayedCall final : public Job {
  public:
    DelayedCall(std::function<void()> fn, double delaySeconds, int repeatCount = 1);

    void advanceTime(double seconds) override;
    bool isComplete() const override;

    double totalTime() const { return _totalTime; }
    double currentTime() const { return _currentTime; }
    int repeatCount() const { return _repeatCount; }
    void setRepeatCount(int count) { _repeatCount = count; }

  private:
    std::function<void()> _fn;
    double _totalTime;
    double _currentTime = 0;
    int _repeatCount;
};

// The scheduler. Objects advance in the order they were added; an object added during an advance starts
// with the next one. The juggler holds what it advances by shared ownership until it is removed, completes
// or the juggler is purged. Removing an object and adding it back keeps its progress.
class Juggler final : public core::Animatable {
  public:
    Juggler() = default;
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;
    ~Juggler() override;

    // Adding what is already here does nothing; a job on another juggler moves here.
    void add(std::shared_ptr<core::Animatable> object);
    void remove(const core::Animatable* object);
    bool contains(const core::Animatable* object) const;
    // Every tween of one target.
    void removeTweens(const core::PropertyTarget* target);
    bool containsTweens(const core::PropertyTarget* target) const;
    // Everything goes; safe from inside any callback of an object being advanced.
    void purge();

    // Conveniences that create, add and return the object.
    std::shared_ptr<Tween> tween(std::shared_ptr<core::PropertyTarget> target, double seconds,
                                 const Properties& properties, TweenParams params = {});
    std::shared_ptr<DelayedCall> delayedCall(double seconds, std::function<void()> fn);
    // fn every interval seconds, repeatCount times (0 = for ever); the first call after one interval.
    std::shared_ptr<DelayedCall> repeatCall(std::function<void()> fn, double interval, int repeatCount = 0);

    void advanceTime(double seconds) override;
    // Seconds this juggler has advanced in all.
    double elapsedTime() const { return _elapsed; }
    // Objects on the juggler now.
    std::size_t size() const;

  private:
    friend class Job;
    struct Entry {
        std::shared_ptr<core::Animatable> object;
        Job* job;
    };
    void jobFinished(Job& job);
    std::vector<Entry>::iterator find(const core::Animatable* object);
    void compact();

    std::vector<Entry> _entries;  // removed entries stay as holes until the outermost advance ends
    double _elapsed = 0;
    int _advancing = 0;
};

// The process-wide scheduler that the app loop advances while the app is active.
Juggler& juggler();

}  // namespace eng::tween
