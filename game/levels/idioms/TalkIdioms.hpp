// A talk engine that lives as long as the room: balloons in the room unless the params name a container.
#pragma once

#include <memory>

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/room/Room.hpp"

namespace game::idioms {

std::shared_ptr<TalkSystem> addTalk(Room& room, TalkSystemParams params);

}  // namespace game::idioms
