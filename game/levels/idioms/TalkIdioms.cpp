/*
 * Fills in the room itself as the container when none is given, before the params are moved into
 * the engine.
 */
#include "game/levels/idioms/TalkIdioms.hpp"

namespace game::idioms {

std::shared_ptr<TalkSystem> addTalk(Room& room, TalkSystemParams params) {
    if (!params.container)
        params.container =
            std::static_pointer_cast<eng::display::DisplayObjectContainer>(room.sharedFromThis());
    return room.own(std::make_shared<TalkSystem>(std::move(params)));
}

}  // namespace game::idioms
