// The game's process-wide state as a new process has it, for the tools and tests that boot the game more
// than once in one process (the playtest `boot`, the start-up and frame benchmarks).
#pragma once

#include <filesystem>

#include "engine/services/services.hpp"
#include "game/core/RootShared.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/utils/Util.hpp"

namespace kest_test {

// Forgets the shared game state, the objectives and the services' records of an earlier boot, and points
// the next boot (in a run of its own) at these folders. Returns the runtime info for further settings.
inline game::RuntimeInfo& freshGame(const std::filesystem::path& install,
                                    const std::filesystem::path& storage) {
    game::RootShared::resetShared();
    game::ObjectiveManager::resetInstance();
    eng::services::Analytics::instance().reset();
    eng::services::Attribution::instance().reset();
    game::RuntimeInfo& info = game::Util::runtime();
    info.installFolder = install;
    info.storageFolder = storage;
    return info;
}

}  // namespace kest_test
