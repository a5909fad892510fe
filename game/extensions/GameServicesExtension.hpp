#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/utils/SavedGame.hpp"

namespace game {

struct ServicePlayer {
    std::string id;
    std::string displayName;
    std::string alias;
};

// How an open ends; every outcome but Success is a failure with a detail.
enum class OpenOutcome { Success, Failed, Error, NotFound };

// The platform's game-service extension as the game uses it. Every request answers through its own
// callback, later (never inside the request), exactly once, so several requests of one kind can be
// outstanding and each learns its own outcome.
class GameServicesExtension {
  public:
    using Done = std::function<void(bool ok, const std::string& detail)>;
    using ListDone = std::function<void(bool ok, const SavedGameList& games, const std::string& detail)>;
    using OpenDone =
        std::function<void(OpenOutcome outcome, const SavedGameList& games, const std::string& detail)>;

    static constexpr const char* KIND_GOOGLE = "google:play:game:services";
    static constexpr const char* KIND_GAME_CENTER = "ios:game:center";

    virtual ~GameServicesExtension() = default;

    virtual bool isSupported() const = 0;
    // Android: 0 when Google Play services are available.
    virtual int playServicesAvailability() const = 0;
    virtual bool isUserRecoverableError(int code) const = 0;
    virtual void showErrorDialog(int code) = 0;
    virtual bool isServiceSupported(std::string_view kind) const = 0;
    // Starts the service with saved games enabled; onReady comes later.
    virtual void initialiseService(std::string_view kind, std::function<void()> onReady) = 0;

    virtual void signIn(Done done) = 0;
    virtual std::optional<ServicePlayer> currentPlayer() const = 0;
    // Only a success is reported.
    virtual void signOut(std::function<void()> onSuccess) = 0;
    virtual bool isSignedIn() const = 0;

    virtual void setAchievementSteps(std::string_view id, int steps) = 0;
    virtual void unlockAchievement(std::string_view id) = 0;

    virtual void loadSavedGames(bool forceReload, ListDone done) = 0;
    virtual void openSavedGame(const SavedGameHandle& game, OpenDone done) = 0;
    // The list's first entry is the new, empty game.
    virtual void createSavedGame(std::string_view uniqueName, ListDone done) = 0;
    // Writes the handle's data and description as they are.
    virtual void saveSavedGame(const SavedGameHandle& game, Done done) = 0;
    virtual void deleteSavedGame(const SavedGameHandle& game, Done done) = 0;

    // The device's local date and time, "yyyy-MM-dd HH:mm:ss".
    virtual std::string localDateTime() const = 0;
};

// No game service (desktops): nothing is supported and no request is ever answered.
class NoGameServices final : public GameServicesExtension {
  public:
    bool isSupported() const override { return false; }
    int playServicesAvailability() const override { return 1; }
    bool isUserRecoverableError(int) const override { return false; }
    void showErrorDialog(int) override {}
    bool isServiceSupported(std::string_view) const override { return false; }
    void initialiseService(std::string_view, std::function<void()>) override {}
    void signIn(Done) override {}
    std::optional<ServicePlayer> currentPlayer() const override { return std::nullopt; }
    void signOut(std::function<void()>) override {}
    bool isSignedIn() const override { return false; }
    void setAchievementSteps(std::string_view, int) override {}
    void unlockAchievement(std::string_view) override {}
    void loadSavedGames(bool, ListDone) override {}
    void openSavedGame(const SavedGameHandle&, OpenDone) override {}
    void createSavedGame(std::string_view, ListDone) override {}
    void saveSavedGame(const SavedGameHandle&, Done) override {}
    void deleteSavedGame(const SavedGameHandle&, Done) override {}
    std::string localDateTime() const override { return {}; }
};

// What the local stand-in is told to do. Operation names: "signIn", "load", "open", "create",
// "save", "delete".
struct LocalGameServicesScript {
    bool signInSucceeds = true;
    std::string signInError = "sign in cancelled";
    // A sign-in the device already holds (a silent sign-in on Android).
    bool signedInAtStart = false;
    ServicePlayer player{"local-player-1", "Local Player", "local"};
    double delayMs = 0;                    // every answer comes this much later (at least a frame)
    std::map<std::string, double> delays;  // per operation, instead of delayMs
    std::map<std::string, int> failNext;   // the next n requests of the operation fail
    int playServicesCode = 0;
    std::string startDateTime = "2026-01-01 00:00:00";  // the local time when the clock read 0
};

// A game service of our own that keeps the player, the achievements and the saved games in a folder:
//   player.json        the signed-in player ({id, displayName, alias}); absent when signed out
//   achievements.json  {id: {steps, unlocked}}
//   saves/<name>       a saved game's data; saves/<name>.description its description
// Answers come on runtime one-shots, so a test or a playtest decides when they arrive.
class LocalGameServices final : public GameServicesExtension {
  public:
    explicit LocalGameServices(std::filesystem::path folder, LocalGameServicesScript script = {});

    LocalGameServicesScript& script() { return _script; }
    const std::filesystem::path& folder() const { return _folder; }
    // Puts a saved game straight into the folder (tests, playtest).
    bool putSavedGame(std::string_view uniqueName, std::string_view data, std::string_view description = {});
    std::optional<std::string> savedGameData(std::string_view uniqueName) const;
    std::optional<std::string> savedGameDescription(std::string_view uniqueName) const;
    // {steps, unlocked} of an achievement; steps 0 and false when never touched.
    std::pair<int, bool> achievement(std::string_view id) const;
    // Requests handed over and not yet answered.
    int pending() const { return _pending; }

    bool isSupported() const override { return true; }
    int playServicesAvailability() const override { return _script.playServicesCode; }
    bool isUserRecoverableError(int code) const override { return code == 2; }
    void showErrorDialog(int code) override;
    bool isServiceSupported(std::string_view kind) const override;
    void initialiseService(std::string_view kind, std::function<void()> onReady) override;
    void signIn(Done done) override;
    std::optional<ServicePlayer> currentPlayer() const override;
    void signOut(std::function<void()> onSuccess) override;
    bool isSignedIn() const override;
    void setAchievementSteps(std::string_view id, int steps) override;
    void unlockAchievement(std::string_view id) override;
    void loadSavedGames(bool forceReload, ListDone done) override;
    void openSavedGame(const SavedGameHandle& game, OpenDone done) override;
    void createSavedGame(std::string_view uniqueName, ListDone done) override;
    void saveSavedGame(const SavedGameHandle& game, Done done) override;
    void deleteSavedGame(const SavedGameHandle& game, Done done) override;
    std::string localDateTime() const override;

  private:
    void later(const std::string& op, std::function<void()> fn);
    bool failsNow(const std::string& op);
    std::filesystem::path savePath(std::string_view uniqueName) const;
    SavedGameList list() const;
    void writeAchievement(std::string_view id, int steps, bool unlock);

    std::filesystem::path _folder;
    LocalGameServicesScript _script;
    std::string _kind;
    int _pending = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
