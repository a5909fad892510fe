/*
 * Keeps clips in one vector split by _free: entries before it can be taken, and places from it on
 * are room for clips coming back. Taking lowers _free and giving back raises it, so initialize
 * must run first, and a clip given back after destroy() is refused.
 */
#include "game/levels/etc/MovieClipPool.hpp"

#include <algorithm>
#include <stdexcept>

#include "game/obj/Kit.hpp"

namespace game {

void MovieClipPool::initialize(unsigned maxPoolSize, unsigned growthValue, const std::string& prefix) {
    if (growthValue == 0)
        throw std::invalid_argument("MovieClipPool \"" + prefix + "\": a growth step of 0 could never grow");
    _frames = kit::frames(kit::assetsOr(_assets), prefix);
    _prefix = prefix;
    _growth = growthValue;
    _store.clear();
    for (unsigned i = 0; i < maxPoolSize; ++i) _store.push_back(make());
    _free = _store.size();
    _initialized = true;
}

std::shared_ptr<MovieClipPool::Clip> MovieClipPool::make() const {
    return std::make_shared<Clip>(_frames);
}

std::shared_ptr<MovieClipPool::Clip> MovieClipPool::getMovieClip() {
    if (!_initialized) throw std::logic_error("Pool Not Initialized.");
    if (_free == 0) {
        std::vector<std::shared_ptr<Clip>> fresh;
        for (unsigned i = 0; i < _growth; ++i) fresh.push_back(make());
        // The free clips must be the first entries, so new ones go in front: with 2 clips out and
        // a growth of 20, indexes 0 to 19 become free and 19 goes out next.
        _store.insert(_store.begin(), fresh.begin(), fresh.end());
        _free = _growth;
    }
    return _store[--_free];
}

void MovieClipPool::disposeMovieClip(std::shared_ptr<Clip> clip) {
    if (!clip) return;
    // A clip given back twice would take the place of one still out.
    const auto freeEnd = _store.begin() + static_cast<std::ptrdiff_t>(_free);
    if (_free >= _store.size() || std::find(_store.begin(), freeEnd, clip) != freeEnd)
        throw std::logic_error("MovieClipPool \"" + _prefix + "\": a clip came back that was not handed out");
    // The place filled need not be the one this clip left, since clips may return in any order.
    _store[_free++] = std::move(clip);
}

void MovieClipPool::destroy() {
    _store.clear();
    _free = 0;
    _initialized = false;
}

}  // namespace game
