#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/core.hpp"

namespace game {

// One cloud saved game of the platform's game service: a unique name, its data and a description.
struct SavedGame {
    std::string uniqueName;
    std::string data;
    std::string description;
};
using SavedGameHandle = std::shared_ptr<SavedGame>;

// The game's access to the platform game service. On Linux there is no service: nothing is
// supported, every call returns without effect and no event is ever sent. Events (NativeEvent
// names) are sent on the instance itself and never bubble.
class GameServicesManager : public eng::core::EventDispatcher {
  public:
    static constexpr const char* TYPE_LOAD_SAVE = "loadSave";
    static constexpr const char* TYPE_OPEN_SAVE = "openSave";
    static constexpr const char* TYPE_CREATE_SAVE = "createSave";
    static constexpr const char* TYPE_UPDATE_SAVE = "updateSave";
    static constexpr const char* TYPE_DELETE_SAVE = "deleteSave";
    static constexpr const char* STAT_START = "start";
    static constexpr const char* STAT_SUCCESS = "success";
    static constexpr const char* STAT_FAILURE = "failure";

    static GameServicesManager& instance();

    void initialize();
    bool isSupported() const { return false; }
    void authenticate() {}
    void signOut() {}
    bool isUserAuthenticated() const { return false; }
    void achievementSetSteps(std::string_view key, int steps = 1) {}
    void unlockAchievement(std::string_view key) {}
    void loadSavedGames(bool forceReload = false) {}
    void openSavedGame(const SavedGameHandle& handle);
    void createSavedGames(std::string_view uniqueName, std::string_view data) {}
    void updateSavedGame(const SavedGameHandle& handle, std::string_view data) {}

  private:
    bool _initialized = false;
};

}  // namespace game
