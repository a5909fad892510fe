/*
 * Turns calls for sign-in, achievements and cloud saves into requests to a platform extension, and
 * turns the answers into events. Initialization picks a service and raises the started flag; until
 * then each request returns before it reaches the extension. A save request sends a "start" event
 * once it is handed over, then "success" or "failure" when the callback runs. Callbacks go through
 * a wrapper that drops them once the manager is gone, which is why they can use its pointer
 * freely. Creating a save takes two requests but reports a single outcome.
 */
#include "game/levels/room/GameServicesManager.hpp"

#include "game/utils/Run.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/Util.hpp"

namespace game {

CloudSaveEvent::CloudSaveEvent(std::string type, std::string stat, SavedGameList games)
    : NativeEvent(CLOUD_SAVE_CHANGE, false, {{"type", std::move(type)}, {"stat", std::move(stat)}}),
      savedGames(std::move(games)) {
    // Without handles only a success goes on to build the name list: a load that finds no saves
    // carries an empty array, while "start" and a plain failure carry no savedGames key at all.
    if (savedGames.empty() && data()["stat"] != "success") return;
    nlohmann::json names = nlohmann::json::array();
    // A null handle becomes an empty name rather than being skipped, so the names keep the same
    // positions as the handles.
    for (const SavedGameHandle& g : savedGames) names.push_back(g ? g->uniqueName : "");
    // For create, update and delete the names are left out of the data, whatever the outcome.
    if (data()["type"] == "loadSave" || data()["type"] == "openSave") data()["savedGames"] = names;
}

GameServicesManager& GameServicesManager::instance() {
    return Run::instance<GameServicesManager>();
}

GameServicesExtension& GameServicesManager::extension() {
    // The choice is made on first use and then kept. An extension set beforehand wins over the
    // platform's, and because of this test the reference returned is never to a null pointer.
    if (!_extension) {
        const std::string& platform = Util::platform();
        if (platform == Util::PLATFORM_ANDROID || platform == Util::PLATFORM_IOS)
            _extension = std::make_shared<LocalGameServices>(Save::pathOf(LOCAL_SERVICE_FOLDER));
        else
            _extension = std::make_shared<NoGameServices>();
    }
    return *_extension;
}

LocalGameServices* GameServicesManager::localServices() {
    return dynamic_cast<LocalGameServices*>(&extension());
}

std::string GameServicesManager::achievementId(std::string_view key) const {
    // The map's transparent comparator lets a string_view be looked up without building a string.
    const auto it = _achievements.find(key);
    return it == _achievements.end() ? std::string() : it->second;
}

void GameServicesManager::initialize() {
    // Set before any check is made, the flag allows one attempt per manager: a later call does
    // nothing, even when the first found no usable service.
    if (_initialized) return;
    _initialized = true;
    // Ids of the service's console; one incremental achievement per chapter.
    for (int i = 1; i <= 11; ++i)
        _achievements["level" + std::to_string(i)] = "achievement_chapter_" + std::to_string(i);
    // The achievement ids are filled in before this point, so achievementId() answers even where
    // no service can start. For i = 10 the entry is "level10" to "achievement_chapter_10".
    GameServicesExtension& ext = extension();
    if (!ext.isSupported()) {
        eng::core::log("Game Services Are Not Supported");
        return;
    }
    const std::string& platform = Util::platform();
    if (platform == Util::PLATFORM_IOS) {
        eng::core::log("Apple Game Center is Available");
        startService();
    } else if (platform == Util::PLATFORM_ANDROID) {
        const int code = ext.playServicesAvailability();
        // Only code 0 starts the service. A recoverable error shows the extension's dialog and
        // leaves the service unstarted.
        if (code == 0) {
            eng::core::log("Google Play Services are Available");
            startService();
        } else if (ext.isUserRecoverableError(code)) {
            ext.showErrorDialog(code);
        } else {
            eng::core::log("Google Play Services aren't available on this device");
        }
    }
}

void GameServicesManager::startService() {
    GameServicesExtension& ext = extension();
    std::string kind;
    // Google is asked for first, so an extension that supports both kinds gets that one. If
    // neither is supported the flag stays false and requests remain without effect.
    if (ext.isServiceSupported(GameServicesExtension::KIND_GOOGLE))
        kind = GameServicesExtension::KIND_GOOGLE;
    else if (ext.isServiceSupported(GameServicesExtension::KIND_GAME_CENTER))
        kind = GameServicesExtension::KIND_GAME_CENTER;
    else
        return;
    // Requests are let through from here on, without waiting for the callback below, which only
    // logs.
    _serviceStarted = true;
    ext.initialiseService(
        kind, [] { eng::core::log("The platform has been initialised ready for sign in functions"); });
}

void GameServicesManager::send(const std::string& type, const std::string& stat, SavedGameList games) {
    CloudSaveEvent event(type, stat, std::move(games));
    dispatchEvent(event);
}

void GameServicesManager::authenticate() {
    if (!_serviceStarted) return;  // no service: no effect, as with no extension
    // The answer sets the player name before the success event goes out, so a listener can already
    // read playerName(). The attempt event follows the request, so whether it comes before the
    // outcome depends on when the extension answers.
    extension().signIn(answer([this](bool ok, const std::string& message) {
        if (!ok) {
            eng::core::log("Auth error occurred: " + message);
            dispatchEventWith(NativeEvent::SIGN_IN_FAILURE);
            return;
        }
        const auto player = extension().currentPlayer();
        // Who the player is stays out of the log.
        eng::core::log("signed in");
        // With no current player the stored name is empty, while the event carries a JSON null, so
        // listeners must accept both a string and null.
        _playerName = player ? player->displayName : std::string();
        dispatchEventWith(NativeEvent::SIGN_IN_SUCCESS, false,
                          {{"playerName", player ? nlohmann::json(player->displayName) : nlohmann::json()}});
    }));
    eng::core::log("> Sign In");
    dispatchEventWith(NativeEvent::SIGN_IN_ATTEMPT);
}

void GameServicesManager::signOut() {
    if (!_serviceStarted) return;  // no service: no effect, as with no extension
    extension().signOut(answer([this] {
        eng::core::log("Sign Out Success");
        dispatchEventWith(NativeEvent::SIGN_OUT_SUCCESS);
    }));
    eng::core::log("> Sign Out");
}

bool GameServicesManager::isUserAuthenticated() {
    // The flag is tested first, so the extension is not even created by this question when no
    // service was started.
    return _serviceStarted && extension().isSignedIn();
}

void GameServicesManager::achievementSetSteps(std::string_view key, int steps) {
    if (!_serviceStarted) return;  // no service: no effect, as with no extension
    const std::string id = achievementId(key);
    extension().setAchievementSteps(id, steps);
    eng::core::log("> Achievements set steps " + id + " " + std::to_string(steps));
}

void GameServicesManager::unlockAchievement(std::string_view key) {
    if (!_serviceStarted) return;  // no service: no effect, as with no extension
    const std::string id = achievementId(key);
    extension().unlockAchievement(id);
    eng::core::log("> Unlock Achievement " + id);
}

void GameServicesManager::loadSavedGames(bool forceReload) {
    if (!_serviceStarted) return;  // no service: no effect, as with no extension
    extension().loadSavedGames(forceReload,
                               answer([this](bool ok, const SavedGameList& games, const std::string& detail) {
                                   // The handles travel only with a success; the failure event has
                                   // an empty list and the reason goes to the log.
                                   if (ok) return send(TYPE_LOAD_SAVE, STAT_SUCCESS, games);
                                   eng::core::log("SAVED GAMES LOAD ERROR: " + detail);
                                   send(TYPE_LOAD_SAVE, STAT_FAILURE);
                               }));
    eng::core::log("> Load Saves");
    send(TYPE_LOAD_SAVE, STAT_START);
}

void GameServicesManager::openSavedGame(const SavedGameHandle& handle) {
    // This test comes before the service test, so a null handle is logged even where no service
    // runs. No event is sent for it.
    if (!handle) {
        eng::core::log("openSavedGame | saved game is NULL");
        return;
    }
    if (!_serviceStarted) return;  // no service: no effect, as with no extension
    extension().openSavedGame(
        handle, answer([this](OpenOutcome outcome, const SavedGameList& games, const std::string& detail) {
            // Every outcome other than Success is reported as the same failure, with only the log
            // holding the detail.
            if (outcome == OpenOutcome::Success) return send(TYPE_OPEN_SAVE, STAT_SUCCESS, games);
            eng::core::log("GAMES OPEN ERROR " + detail);
            send(TYPE_OPEN_SAVE, STAT_FAILURE);
        }));
    eng::core::log("> Open Save: " + handle->uniqueName);
    send(TYPE_OPEN_SAVE, STAT_START);
}

void GameServicesManager::createSavedGames(std::string_view uniqueName, std::string_view data) {
    // Creation runs in two steps: the service first makes an entry and returns its handle, then
    // finishCreate() fills it and saves it. The text is copied into the callback because the
    // caller's view may no longer be valid when the answer comes.
    if (!_serviceStarted) return;  // no service: no effect, as with no extension
    // Each create keeps its own text, so two creates in flight never swap contents.
    extension().createSavedGame(uniqueName,
                                answer([this, text = std::string(data)](bool ok, const SavedGameList& games,
                                                                        const std::string& detail) {
                                    // An ok answer still counts as a failure when the list is
                                    // empty or its first handle is null, since there would be
                                    // nothing to write the text into.
                                    if (ok && !games.empty() && games.front())
                                        return finishCreate(games.front(), text);
                                    eng::core::log("Error creating saved game: " +
                                                   (ok ? std::string("no saved game returned") : detail));
                                    send(TYPE_CREATE_SAVE, STAT_FAILURE);
                                }));
    eng::core::log("> Create Save: " + std::string(uniqueName));
    send(TYPE_CREATE_SAVE, STAT_START);
}

void GameServicesManager::finishCreate(const SavedGameHandle& game, const std::string& text) {
    // The handle is shared, so its other holders see the new text and description at once, before
    // the save is answered. No second "start" is sent, as createSavedGames() already sends one.
    game->data = text;
    game->description = "Game Save " + extension().localDateTime();
    // The text carries the player's name: only its size is logged.
    eng::core::log("create save success: " + std::to_string(text.size()) + " bytes");
    // The follow-up save reports the create's outcome: a failed save is a failed create.
    extension().saveSavedGame(game, answer([this](bool ok, const std::string& detail) {
                                  if (!ok) eng::core::log("Error creating saved game: " + detail);
                                  send(TYPE_CREATE_SAVE, ok ? STAT_SUCCESS : STAT_FAILURE);
                              }));
}

void GameServicesManager::updateSavedGame(const SavedGameHandle& handle, std::string_view data) {
    // A null handle is dropped without log or event. ObjectiveManager relies on this when it
    // passes on the cloud save handle without checking it.
    if (!handle) return;
    if (!_serviceStarted) return;  // no service: no effect, as with no extension
    // The text is stored in the shared handle before the request and is not rolled back: after a
    // failed save the handle still holds the new data.
    handle->data.assign(data);
    extension().saveSavedGame(handle, answer([this](bool ok, const std::string& detail) {
                                  if (ok)
                                      eng::core::log("SAVE SUCCESS");
                                  else
                                      eng::core::log("SAVE ERROR: " + detail);
                                  send(TYPE_UPDATE_SAVE, ok ? STAT_SUCCESS : STAT_FAILURE);
                              }));
    eng::core::log("> Update Save " + handle->uniqueName);
    send(TYPE_UPDATE_SAVE, STAT_START);
}

void GameServicesManager::deleteSavedGame(const SavedGameHandle& handle) {
    if (!handle) return;
    if (!_serviceStarted) return;  // no service: no effect, as with no extension
    // The error detail is ignored here, so a failed delete shows only in the event's "failure"
    // stat.
    extension().deleteSavedGame(handle, answer([this](bool ok, const std::string&) {
                                    send(TYPE_DELETE_SAVE, ok ? STAT_SUCCESS : STAT_FAILURE);
                                }));
    send(TYPE_DELETE_SAVE, STAT_START);
}

}  // namespace game
