/*
 * Drives timers and one-shot delays from a virtual clock, one advance() call at a time.
 * Timer::start() hands the timer to the Runtime singleton, which lists it beside a map of
 * timeouts. advance() moves the clock, then picks the earliest due entry from both collections,
 * again and again, until nothing is due. Entries take a number from one shared counter when
 * scheduled, and that number settles ties. Callbacks run through guard(), so one that throws does
 * not end the loop.
 */
#include "engine/core/runtime.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"

namespace eng::core {

std::uint64_t Random::nextU64() {
    std::uint64_t z = (_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Random::next() {
    // Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53, so the
    // largest result is 1 - 2^-53 and never 1.
    return static_cast<double>(nextU64() >> 11) * (1.0 / 9007199254740992.0);
}

int Random::nextInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    // Widened to 64 bits so the full int range, a span of 2^32, does not overflow. For 3 and 5 the
    // span is 3 and the offsets are 0 to 2.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
    return static_cast<int>(lo + static_cast<std::int64_t>(nextU64() % span));
}

std::shared_ptr<Timer> Timer::create(double delayMs, int repeatCount) {
    return std::make_shared<Timer>(delayMs, repeatCount);
}

void Timer::start() {
    if (_running) return;
    // A timer that has used up its repeat count stays stopped until reset() clears the count.
    if (_repeatCount > 0 && _count >= _repeatCount) return;
    _running = true;
    _nextFireMs = Runtime::instance().nowMs() + _delayMs;
    Runtime::instance().schedule(std::static_pointer_cast<Timer>(shared_from_this()));
}

void Timer::stop() {
    if (!_running) return;
    _running = false;
    Runtime::instance().unschedule(this);
}

void Timer::reset() {
    stop();
    _count = 0;
}

ListenerId Timer::onTick(std::function<void()> fn) {
    return addEventListener(TIMER, [fn = std::move(fn)](Event&) { fn(); });
}

ListenerId Timer::onComplete(std::function<void()> fn) {
    return addEventListener(TIMER_COMPLETE, [fn = std::move(fn)](Event&) { fn(); });
}

Runtime& Runtime::instance() {
    static Runtime r;
    return r;
}

void Runtime::schedule(const std::shared_ptr<Timer>& timer) {
    timer->_order = ++_order;
    _timers.push_back(timer);
}

void Runtime::unschedule(Timer* timer) {
    std::erase_if(_timers, [timer](const std::shared_ptr<Timer>& t) { return t.get() == timer; });
}

TimeoutId Runtime::setTimeout(double delayMs, std::function<void()> fn) {
    TimeoutId id = ++_nextTimeout;
    _timeouts.emplace(id, Timeout{nowMs() + delayMs, ++_order, std::move(fn)});
    return id;
}

void Runtime::clearTimeout(TimeoutId id) {
    _timeouts.erase(id);
}

void Runtime::setActive(bool active) {
    if (_active == active) return;
    _active = active;
    dispatchEventWith(active ? ACTIVATE : DEACTIVATE);
}

void Runtime::reset(std::uint64_t seed) {
    // Clears the flags directly, because stop() would erase from _timers while this loop walks it.
    // The timeout counter is not reset, so an id from before cannot match a later timeout.
    for (auto& t : _timers) t->_running = false;
    _timers.clear();
    _timeouts.clear();
    _clock = Clock{};
    _random.seed(seed);
    _active = true;
    removeAllEventListeners();
}

void Runtime::advance(double seconds) {
    _clock.advance(seconds);
    // The small tolerance lets a timer fire when summed frame times land a hair below its due
    // time.
    const double now = nowMs() + 1e-6;
    // Fire everything due, earliest first; a callback may start or stop timers and add timeouts.
    for (;;) {
        double bestDue = std::numeric_limits<double>::infinity();
        std::uint64_t bestOrder = 0;
        std::shared_ptr<Timer> timer;
        TimeoutId timeout = 0;
        for (auto& t : _timers) {
            if (t->_nextFireMs < bestDue || (t->_nextFireMs == bestDue && t->_order < bestOrder)) {
                bestDue = t->_nextFireMs;
                bestOrder = t->_order;
                timer = t;
            }
        }
        for (auto& [id, to] : _timeouts) {
            if (to.dueMs < bestDue || (to.dueMs == bestDue && to.order < bestOrder)) {
                bestDue = to.dueMs;
                bestOrder = to.order;
                timer.reset();
                timeout = id;
            }
        }
        if (bestDue > now) break;
        if (timeout) {
            // Moved out and erased before the call, so the callback can clear its own id or add
            // timeouts while it runs.
            auto fn = std::move(_timeouts.at(timeout).fn);
            _timeouts.erase(timeout);
            guard("timeout", fn);
            continue;
        }
        // A zero or negative delay would never catch up; fire once per step at most.
        timer->_nextFireMs += std::max(timer->_delayMs, 1e-3);
        // A positive delay counts from the last due time, so a 10 ms timer fires five times in a
        // 50 ms step without drifting.
        if (timer->_delayMs <= 0) timer->_nextFireMs = std::max(timer->_nextFireMs, now + 1e-3);
        ++timer->_count;
        const bool last = timer->_repeatCount > 0 && timer->_count >= timer->_repeatCount;
        // Stopped before the last tick goes out, so a handler may reset and start the timer again.
        // The local pointer keeps it alive.
        if (last) timer->stop();
        guard("timer", [&] { timer->dispatchEventWith(Timer::TIMER); });
        if (last) guard("timer", [&] { timer->dispatchEventWith(Timer::TIMER_COMPLETE); });
    }
}

}  // namespace eng::core
