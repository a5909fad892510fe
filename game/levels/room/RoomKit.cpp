/*
 * Keeps one table from layout class names to factories, copied from the kit at first use;
 * registerClass() overrides an entry, and an empty factory restores the kit's.
 */
#include "game/levels/room/RoomKit.hpp"

namespace game {

namespace {
RoomKit::ClassTable& table() {
    static RoomKit::ClassTable classes = RoomKit::kitClasses();
    return classes;
}
}  // namespace

const RoomKit::ClassTable& RoomKit::classes() {
    return table();
}

void RoomKit::registerClass(const std::string& name, Factory factory) {
    if (factory) {
        table()[name] = std::move(factory);
        return;
    }
    const auto own = kitClasses().find(name);
    // A name the kit does not know is erased instead, so lookups no longer find it.
    if (own != kitClasses().end())
        table()[name] = own->second;
    else
        table().erase(name);
}

}  // namespace game
