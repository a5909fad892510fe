#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"

namespace eng::tween {

Juggler::~Juggler() {
    // Released from a moved-out list: a destructor that calls back in finds this juggler empty and whole.
    std::vector<Entry> entries = std::move(_entries);
    _entries.clear();
    for (Entry& e : entries)
        if (e.job) e.job->_juggler = nullptr;
    entries.clear();
}

std::vector<Juggler::Entry>::iterator Juggler::find(const core::Animatable* object) {
    return std::find_if(_entries.begin(), _entries.end(),
                        [object](const Entry& e) { return e.object && e.object.get() == object; });
}

bool Juggler::contains(const core::Animatable* object) const {
    return object && std::any_of(_entries.begin(), _entries.end(),
                                 [object](const Entry& e) { return e.object && e.object.get() == object; });
}

std::size_t Juggler::size() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.object != nullptr; }));
}

void Juggler::add(std::shared_ptr<core::Animatable> object) {
    if (!object || object.get() == this || contains(object.get())) return;
    Job* job = dynamic_cast<Job*>(object.get());
    if (job && job->_juggler) job->_juggler->remove(job);
    if (job) job->_juggler = this;
    _entries.push_back({std::move(object), job});
}

void Juggler::compact() {
    if (_advancing == 0) std::erase_if(_entries, [](const Entry& e) { return !e.object; });
}

void Juggler::remove(const core::Animatable* object) {
    auto it = find(object);
    if (it == _entries.end()) return;
    // Released only after the list is consistent again: its destructor may call back in.
    std::shared_ptr<core::Animatable> released = std::move(it->object);
    if (it->job) it->job->_juggler = nullptr;
    compact();
}

void Juggler::removeTweens(const core::PropertyTarget* target) {
    if (!target) return;
    std::vector<std::shared_ptr<core::Animatable>> released;
    for (Entry& e : _entries) {
        if (!e.object) continue;  // a hole left during an advance: its job may be gone
        auto* t = dynamic_cast<Tween*>(e.job);
        if (!t || t->target() != target) continue;
        t->_juggler = nullptr;
        released.push_back(std::move(e.object));
    }
    compact();
}

bool Juggler::containsTweens(const core::PropertyTarget* target) const {
    return target && std::any_of(_entries.begin(), _entries.end(), [target](const Entry& e) {
               if (!e.object) return false;
               auto* t = dynamic_cast<Tween*>(e.job);
               return t && t->target() == target;
           });
}

void Juggler::purge() {
    std::vector<std::shared_ptr<core::Animatable>> released;
    released.reserve(_entries.size());
    for (Entry& e : _entries) {
        if (!e.object) continue;
        if (e.job) {
            e.job->_juggler = nullptr;
            // A purged tween is over: it lets its target go even if someone still holds the tween.
            if (auto* t = dynamic_cast<Tween*>(e.job); t && !t->_advancing) t->_target.reset();
        }
        released.push_back(std::move(e.object));
    }
    compact();
}

void Juggler::jobFinished(Job& job) {
    std::shared_ptr<Tween> next;
    if (auto* t = dynamic_cast<Tween*>(&job)) next = t->nextTween();
    remove(&job);
    if (next) add(std::move(next));
}

std::shared_ptr<Tween> Juggler::tween(std::shared_ptr<core::PropertyTarget> target, double seconds,
                                      const Properties& properties, TweenParams params) {
    auto t = std::make_shared<Tween>(std::move(target), seconds, std::move(params));
    t->animate(properties);
    add(t);
    return t;
}

std::shared_ptr<DelayedCall> Juggler::delayedCall(double seconds, std::function<void()> fn) {
    auto call = std::make_shared<DelayedCall>(std::move(fn), seconds);
    add(call);
    return call;
}

std::shared_ptr<DelayedCall> Juggler::repeatCall(std::function<void()> fn, double interval, int repeatCount) {
    auto call = std::make_shared<DelayedCall>(std::move(fn), interval, repeatCount);
    add(call);
    return call;
}

void Juggler::advanceTime(double seconds) {
    _elapsed += seconds;
    ++_advancing;
    // Only what was here when the advance began; objects added meanwhile start next time.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count && i < _entries.size(); ++i) {
        std::shared_ptr<core::Animatable> object = _entries[i].object;  // survives its own removal
        if (!object) continue;
        core::guard("juggler", [&] { object->advanceTime(seconds); });
        // A job that had already ended when it was put back has nothing left to do here.
        Job* job = _entries.size() > i && _entries[i].object == object ? _entries[i].job : nullptr;
        if (job && job->isComplete() && job->_juggler == this) remove(job);
    }
    --_advancing;
    compact();
}

Juggler& juggler() {
    static Juggler instance;
    return instance;
}

}  // namespace eng::tween
