#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/events.hpp"

namespace eng::core {

// Anything advanced by a clock: tweens, delayed calls, frame clips, armatures.
class Animatable {
  public:
    virtual ~Animatable() = default;
    // seconds: the time passed since the last call.
    virtual void advanceTime(double seconds) = 0;
};

// How a tween interpolates a property: plainly, per red/green/blue channel of 0xRRGGBB, or the short
// way round the circle (radians).
enum class PropertyKind { Number, Color, Angle };

// Named numeric properties, so a tween can drive any object by property name.
class PropertyTarget {
  public:
    virtual ~PropertyTarget() = default;
    virtual PropertyKind propertyKind(std::string_view name) const { return PropertyKind::Number; }
    // Both return false for a name the object does not know.
    virtual bool getProperty(std::string_view name, double& value) const = 0;
    virtual bool setProperty(std::string_view name, double value) = 0;
};

// The one virtual clock. Only the app loop (or a test) advances it; nothing reads the wall clock.
class Clock {
  public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    double seconds() const { return _seconds; }
    // Milliseconds since start, as the runtime's millisecond timer reports them.
    std::int64_t millis() const { return static_cast<std::int64_t>(_seconds * 1000.0 + 1e-6); }
    std::uint64_t frames() const { return _frames; }

    void advance(double seconds) {
        _seconds += seconds;
        ++_frames;
    }

  private:
    double _seconds = 0;
    std::uint64_t _frames = 0;
};

// A seedable source, the same sequence on every machine (splitmix64).
class Random {
  public:
    explicit Random(std::uint64_t seed = 0x5eed) : _state(seed) {}
    void seed(std::uint64_t seed) { _state = seed; }
    std::uint64_t nextU64();
    // In [0, 1).
    double next();
    // Both ends included; lo > hi swaps them.
    int nextInt(int lo, int hi);

  private:
    std::uint64_t _state;
};

// A runtime timer: "timer" every delay ms, "timerComplete" after repeatCount ticks (0 = for ever).
// Runtime timers go on while the app is inactive and no purge of the tween scheduler stops them.
// The runtime holds a running timer alive; stop() lets it go.
class Timer : public EventDispatcher {
  public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";

    static std::shared_ptr<Timer> create(double delayMs, int repeatCount = 0);

    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();
    bool running() const { return _running; }
    int currentCount() const { return _count; }
    double delay() const { return _delayMs; }
    void setDelay(double ms) { _delayMs = ms; }
    int repeatCount() const { return _repeatCount; }
    void setRepeatCount(int n) { _repeatCount = n; }

    // Convenience: a listener for "timer" / "timerComplete".
    ListenerId onTick(std::function<void()> fn);
    ListenerId onComplete(std::function<void()> fn);

    Timer(double delayMs, int repeatCount) : _delayMs(delayMs), _repeatCount(repeatCount) {}

  private:
    friend class Runtime;
    double _delayMs;
    int _repeatCount;
    int _count = 0;
    bool _running = false;
    double _nextFireMs = 0;
    std::uint64_t _order = 0;
};

using TimeoutId = std::uint64_t;

// The application runtime as the game sees it: the clock, runtime timers and one-shot delays, the
// active flag of the app lifecycle ("activate" / "deactivate" events), and the random source.
// One instance for the process; tests call reset() between cases.
class Runtime : public EventDispatcher {
  public:
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";

    static Runtime& instance();

    Clock& clock() { return _clock; }
    const Clock& clock() const { return _clock; }
    Random& random() { return _random; }
    double nowMs() const { return _clock.seconds() * 1000.0; }

    // Advances the clock one step and fires the timers and one-shots that fall due, in time order.
    void advance(double seconds);

    // A one-shot runtime delay (not the tween scheduler's): runs while inactive, never purged.
    TimeoutId setTimeout(double delayMs, std::function<void()> fn);
    void clearTimeout(TimeoutId id);

    bool active() const { return _active; }
    // Sends "activate" / "deactivate" when the flag changes.
    void setActive(bool active);

    // Timers started and not yet stopped or done (a room's leak check reads it).
    std::size_t runningTimers() const { return _timers.size(); }

    // A fresh clock, no timers, the given seed, active.
    void reset(std::uint64_t seed = 0x5eed);

  private:
    friend class Timer;
    void schedule(const std::shared_ptr<Timer>& timer);
    void unschedule(Timer* timer);

    struct Timeout {
        double dueMs;
        std::uint64_t order;
        std::function<void()> fn;
    };

    Clock _clock;
    Random _random;
    bool _active = true;
    std::uint64_t _order = 0;
    std::vector<std::shared_ptr<Timer>> _timers;
    std::map<TimeoutId, Timeout> _timeouts;
    TimeoutId _nextTimeout = 0;
};

inline Runtime& runtime() {
    return Runtime::instance();
}

}  // namespace eng::core
