#include "game/utils/Run.hpp"

#include <algorithm>

namespace game {
namespace {

Run* innermost = nullptr;

}  // namespace

Run::Run() : _outer(innermost), _stacked(true) {
    innermost = this;
}

Run::Run(Process) {}

Run::~Run() {
    // Latest first, one at a time: an instance that ends may still reach the ones made before it, and
    // whatever it makes on the way ends too.
    while (!_instances.empty()) {
        std::shared_ptr<void> last = std::move(_instances.back().object);
        _instances.pop_back();
        last.reset();
    }
    if (!_stacked) return;
    if (innermost == this) {
        innermost = _outer;
        return;
    }
    // Ended out of order: take it out of the chain where it stands.
    for (Run* r = innermost; r; r = r->_outer)
        if (r->_outer == this) {
            r->_outer = _outer;
            break;
        }
}

Run& Run::current() {
    if (innermost) return *innermost;
    // Never ended: the process's instances are left to its exit, where nothing tears them down in an
    // order they did not expect.
    static Run* process = new Run(Process{});
    return *process;
}

const Run::Entry* Run::find(const void* key) const {
    const auto it = std::find_if(_instances.begin(), _instances.end(),
                                 [key](const Entry& entry) { return entry.key == key; });
    return it == _instances.end() ? nullptr : &*it;
}

}  // namespace game
