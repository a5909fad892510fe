// One more start of the game in a process that starts it more than once (the playtest `boot`, the start-up
// and frame benchmarks): a run of its own, as a new process has it.
#pragma once

#include <filesystem>

#include "engine/services/services.hpp"
#include "game/utils/Run.hpp"
#include "game/utils/Util.hpp"

namespace kest_test {

// While it lives the game's single instances are this start's; the services' records of an earlier start
// are forgotten and the start is pointed at these folders. runtime() takes further settings.
class FreshGame {
  public:
    FreshGame(const std::filesystem::path& install, const std::filesystem::path& storage) {
        eng::services::Analytics::instance().reset();
        eng::services::Attribution::instance().reset();
        game::RuntimeInfo& info = game::Util::runtime();
        info.installFolder = install;
        info.storageFolder = storage;
    }
    game::RuntimeInfo& runtime() { return game::Util::runtime(); }

  private:
    game::Run _run;
};

}  // namespace kest_test
