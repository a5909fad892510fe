#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/core.hpp"

namespace game {

// Reusable objects of one class, so that play creates and frees nothing. The pool keeps every object it
// made for its whole life and never shrinks; it hands out the one given back (or made) last.
template <class T>
class Pool {
  public:
    using Make = std::function<std::shared_ptr<T>()>;

    void initialize(int maxPoolSize, int growthValue, Make make) {
        _growth = std::max(1, growthValue);
        _make = std::move(make);
        for (int i = 0; i < maxPoolSize; ++i) create();
    }

    std::shared_ptr<T> getObject() {
        if (!_make) throw std::runtime_error("Pool Not Initialized.");
        if (_free.empty()) {
            for (int i = 0; i < _growth; ++i) {
                create();
                eng::core::log(">>>> not enough object in pool");
            }
        }
        std::shared_ptr<T> object = std::move(_free.back());
        _free.pop_back();
        return object;
    }

    // A second return of the same object is ignored: it would be handed out twice.
    void disposeObject(const std::shared_ptr<T>& object) {
        if (!object || std::find(_free.begin(), _free.end(), object) != _free.end()) return;
        if (std::find(_all.begin(), _all.end(), object) == _all.end()) return;
        _free.push_back(object);
    }

    std::size_t size() const { return _all.size(); }
    std::size_t freeCount() const { return _free.size(); }

  private:
    void create() {
        auto object = _make();
        _all.push_back(object);
        _free.push_back(std::move(object));
    }

    int _growth = 1;
    Make _make;
    std::vector<std::shared_ptr<T>> _all;
    std::vector<std::shared_ptr<T>> _free;
};

}  // namespace game
