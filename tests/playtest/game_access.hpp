// Where the commands find the booted game: the root on the driver's stage, its scene and room.
#pragma once

#include "engine/display/display.hpp"
#include "game/core/Root.hpp"
#include "game/levels/room/Room.hpp"
#include "game/scenes/Level.hpp"

namespace playtest {

inline game::Root* gameRoot(const eng::display::Stage& stage) {
    for (const auto& child : stage.children())
        if (auto* r = dynamic_cast<game::Root*>(child.get())) return r;
    return nullptr;
}

inline game::Level* gameLevel(const eng::display::Stage& stage) {
    auto* root = gameRoot(stage);
    return root ? dynamic_cast<game::Level*>(root->activeScene()) : nullptr;
}

inline game::Room* gameRoom(const eng::display::Stage& stage) {
    auto* level = gameLevel(stage);
    return level ? level->currentRoom() : nullptr;
}

}  // namespace playtest
