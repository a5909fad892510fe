#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/core.hpp"
#include "game/extensions/GameServicesExtension.hpp"
#include "game/utils/NativeEvent.hpp"

namespace game {

// "cloudSaveChange": data {type, stat, savedGames: [uniqueName...]}; the handles themselves ride here.
class CloudSaveEvent : public NativeEvent {
  public:
    CloudSaveEvent(std::string type, std::string stat, SavedGameList games = {});
    SavedGameList savedGames;
};

// The game's access to the platform game service, through an extension: none on desktops (nothing
// is supported, every call returns without effect, no event is ever sent), the local stand-in on
// "AND" and "IOS". Events (NativeEvent names) are sent on the instance itself and never bubble.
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
    // Where the stand-in keeps its players and saved games, under the storage folder.
    static constexpr const char* LOCAL_SERVICE_FOLDER = "gameServices";

    // The current run's manager.
    static GameServicesManager& instance();

    // The extension for this run; by default chosen at initialize() from the platform code.
    void setExtension(std::shared_ptr<GameServicesExtension> extension) { _extension = std::move(extension); }
    GameServicesExtension& extension();
    // The stand-in, when that is the extension in use.
    LocalGameServices* localServices();

    void initialize();
    bool isInitialized() const { return _initialized; }
    // A service was started this run.
    bool isSupported() const { return _serviceStarted; }
    void authenticate();
    void signOut();
    bool isUserAuthenticated();
    void achievementSetSteps(std::string_view key, int steps = 1);
    void unlockAchievement(std::string_view key);
    void loadSavedGames(bool forceReload = false);
    void openSavedGame(const SavedGameHandle& handle);
    void createSavedGames(std::string_view uniqueName, std::string_view data);
    void updateSavedGame(const SavedGameHandle& handle, std::string_view data);
    void deleteSavedGame(const SavedGameHandle& handle);

    // The service's achievement id of a chapter ("level1" to "level11"), empty for another key.
    std::string achievementId(std::string_view key) const;
    const std::string& playerName() const { return _playerName; }

  private:
    // The callback of a request, handled only while this manager lives: an answer that comes after the
    // manager's run ended is dropped, and one that comes in a later run never reaches that run's manager.
    template <class Handler>
    auto answer(Handler handle) {
        return [manager = weak_from_this(), handle = std::move(handle)](auto&&... outcome) {
            if (const auto alive = manager.lock()) handle(std::forward<decltype(outcome)>(outcome)...);
        };
    }
    void startService();
    void send(const std::string& type, const std::string& stat, SavedGameList games = {});
    void finishCreate(const SavedGameHandle& game, const std::string& text);

    std::shared_ptr<GameServicesExtension> _extension;
    std::map<std::string, std::string, std::less<>> _achievements;
    bool _initialized = false;
    bool _serviceStarted = false;
    std::string _playerName;
};

}  // namespace game
