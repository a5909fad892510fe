/*
 * Advances tweens and delayed calls by elapsed seconds, carrying time left over at the end of one
 * pass into the next. A tween counts up from minus its delay, reads its start values when it first
 * applies a ratio, and then writes eased values to its target. User callbacks run in the middle of
 * a step and may remove the job from its juggler, so each step keeps the job alive and checks its
 * owner after them. On the last pass the job leaves the juggler before its final callback runs.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"

namespace eng::tween {
namespace {

// Sums of 1/60 s steps miss round numbers by a few ulps; a pass that ends within this counts as ended.
constexpr double TIME_EPSILON = 1e-9;
// A zero-length pass still needs a length to divide by; it ends on the first advance.
constexpr double MIN_TOTAL_TIME = 0.0001;

// Blends each 8-bit channel on its own and drops bits above the low 24: 0x000000 to 0xFF8000 at
// 0.5 gives 0x804000. The clamp keeps an overshooting easing from spilling into a neighbouring
// channel.
double lerpColor(double from, double to, double ratio) {
    auto a = static_cast<std::uint32_t>(std::llround(from)) & 0xFFFFFFu;
    auto b = static_cast<std::uint32_t>(std::llround(to)) & 0xFFFFFFu;
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        double c = std::clamp(std::round(ca + (cb - ca) * ratio), 0.0, 255.0);
        out |= static_cast<std::uint32_t>(c) << shift;
    }
    return out;
}

double lerpAngle(double from, double to, double ratio) {
    // The short way round: the difference folded into [-pi, pi].
    double delta = std::remainder(to - from, 2 * std::numbers::pi);
    // The result isn't folded back: from 3 to -3 the delta is about 0.283, so the tween ends near
    // 3.283, the same direction as -3.
    return from + delta * ratio;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Job

Job::~Job() = default;

// The juggler drops its shared ownership here, so a caller that goes on using the job must hold
// it.
void Job::leaveJuggler() {
    if (_juggler) _juggler->jobFinished(*this);
}

// ---------------------------------------------------------------------------------------------------------
// Tween

Tween::Tween(std::shared_ptr<core::PropertyTarget> target, double seconds, TweenParams params)
    : _target(std::move(target)),
      _params(std::move(params)),
      _ease(&transition(_params.transition)),
      _totalTime(std::max(MIN_TOTAL_TIME, seconds)),
      _currentTime(-_params.delay),
      _delay(_params.delay) {
    if (!_target) throw std::invalid_argument("tween without a target");
}

void Tween::animate(std::string_view property, double endValue) {
    double probe = 0;
    if (!_target || !_target->getProperty(property, probe))
        throw std::invalid_argument("tween: unknown property " + std::string(property));
    auto kind = _target->propertyKind(property);
    auto it = std::find_if(_properties.begin(), _properties.end(),
                           [&](const Property& p) { return p.name == property; });
    if (it != _properties.end()) {
        // Naming a property again replaces its end value and keeps a start value already read.
        it->end = endValue;
        return;
    }
    _properties.push_back({std::string(property), kind, 0, endValue, false});
}

void Tween::animate(const Properties& properties) {
    for (const auto& [name, value] : properties) animate(name, value);
}

bool Tween::isComplete() const {
    // The repeat count is counted down to 1 as passes end; 0 is never counted down, so such a
    // tween doesn't complete.
    return _currentTime >= _totalTime && _params.repeatCount == 1;
}

double Tween::progress() const {
    return std::clamp(_currentTime / _totalTime, 0.0, 1.0);
}

void Tween::setDelay(double seconds) {
    // Time already waited still counts: with 0.4 s of a 1 s delay gone, a new delay of 2 moves the
    // clock from -0.6 to -1.6.
    if (_currentTime <= 0) _currentTime += _delay - seconds;
    _delay = seconds;
}

void Tween::setTransition(std::string_view name) {
    // Looked up first, so an unknown name throws before either field changes.
    _ease = &transition(name);
    _params.transition = name;
}

void Tween::applyRatio(double ratio) {
    if (!_target) return;
    double eased = (*_ease)(ratio);
    for (Property& p : _properties) {
        if (!p.started) {
            // Start values are read when the tween really starts, after its delay.
            _target->getProperty(p.name, p.start);
            p.started = true;
        }
        double value = 0;
        switch (p.kind) {
            case core::PropertyKind::Color:
                value = lerpColor(p.start, p.end, eased);
                break;
            case core::PropertyKind::Angle:
                value = lerpAngle(p.start, p.end, eased);
                break;
            case core::PropertyKind::Number:
                value = p.start + (p.end - p.start) * eased;
                break;
        }
        _target->setProperty(p.name, value);
    }
}

void Tween::advanceTime(double seconds) {
    // Held so that a callback releasing the last owner cannot pull the tween away mid-step.
    auto self = weak_from_this().lock();
    // Cleared on every way out of the step; while it is set, a purge leaves the target in place
    // for the code still running.
    struct Flag {
        bool& on;
        explicit Flag(bool& f) : on(f) { on = true; }
        ~Flag() { on = false; }
    } advancing(_advancing);
    // Without an owner at the start, as when advanced by hand, the check below never ends the
    // step.
    Juggler* const owner = this->owner();
    // A callback that takes the tween off its juggler (remove, removeTweens, purge) ends this step.
    auto leftOwner = [&] { return owner && this->owner() != owner; };
    auto call = [&](const std::function<void()>& fn) {
        if (fn) core::guard("tween", fn);
        return !leftOwner();
    };

    // Each turn handles at most one pass: at 0.9 of 1 s, an advance of 0.3 finishes the pass and,
    // if repeats remain, takes 0.2 into the next.
    while (seconds > 0 && !isComplete()) {
        double carry = 0;
        _currentTime += seconds;
        if (_currentTime <= TIME_EPSILON) {  // still waiting out the delay
            if (_currentTime > -TIME_EPSILON) _currentTime = 0;
            return;
        }
        if (_currentTime >= _totalTime - TIME_EPSILON) {
            carry = std::max(0.0, _currentTime - _totalTime);
            _currentTime = _totalTime;
        }
        seconds = carry;
        if (_cycle < 0) {
            _cycle = 0;
            if (!call(_params.onStart)) return;
        }
        const double ratio = _currentTime / _totalTime;
        // The cycle number counts finished passes, so odd ones run backwards and end on the start
        // values.
        const bool reversed = _params.repeatReverse && _cycle % 2 == 1;
        applyRatio(reversed ? 1 - ratio : ratio);
        if (!call(_params.onUpdate)) return;
        if (_currentTime < _totalTime) return;
        if (_params.repeatCount != 1) {
            _currentTime = 0;
            ++_cycle;
            // Counted down before onRepeat, which therefore sees the passes still to run.
            if (_params.repeatCount > 1) --_params.repeatCount;
            if (!call(_params.onRepeat)) return;
        } else {
            // Leaving first means onComplete finds the tween off its juggler and any chained tween
            // already added.
            leaveJuggler();
            if (_params.onComplete) core::guard("tween", _params.onComplete);
            _target.reset();
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// DelayedCall

DelayedCall::DelayedCall(std::function<void()> fn, double delaySeconds, int repeatCount)
    : _fn(std::move(fn)), _totalTime(std::max(MIN_TOTAL_TIME, delaySeconds)), _repeatCount(repeatCount) {}

bool DelayedCall::isComplete() const {
    return _repeatCount == 1 && _currentTime >= _totalTime;
}

void DelayedCall::advanceTime(double seconds) {
    auto self = weak_from_this().lock();
    Juggler* const owner = this->owner();
    while (seconds > 0 && !isComplete()) {
        _currentTime += seconds;
        if (_currentTime < _totalTime - TIME_EPSILON) return;
        // With an interval of 0.1 and endless repeats, an advance of 0.25 makes two calls and
        // leaves 0.05 on the clock.
        seconds = std::max(0.0, _currentTime - _totalTime);
        _currentTime = _totalTime;
        if (_repeatCount == 1) {
            leaveJuggler();
            if (_fn) core::guard("delayedCall", _fn);
            return;
        }
        if (_repeatCount > 1) --_repeatCount;
        // Reset before the call, so the function sees the next interval's state.
        _currentTime = 0;
        if (_fn) core::guard("delayedCall", _fn);
        // If the function took this call off its juggler, the remaining time is dropped.
        if (owner && this->owner() != owner) return;
    }
}

}  // namespace eng::tween
