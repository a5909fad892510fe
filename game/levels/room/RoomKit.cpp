#include "game/levels/room/RoomKit.hpp"

namespace game {

namespace {
std::shared_ptr<RoomKit>& slot() {
    static std::shared_ptr<RoomKit> kit = makeGameKit();
    return kit;
}
}  // namespace

const RoomKit::ClassTable& RoomKit::classes() const {
    static const ClassTable none;
    return none;
}

std::shared_ptr<eng::core::PropertyTarget> RoomKit::armatureColorTarget(DisplayObject& o) const {
    return std::static_pointer_cast<DisplayObject>(o.sharedFromThis());
}

RoomKit& RoomKit::current() {
    return *slot();
}

void RoomKit::install(std::shared_ptr<RoomKit> kit) {
    slot() = kit ? std::move(kit) : makeGameKit();
}

}  // namespace game
