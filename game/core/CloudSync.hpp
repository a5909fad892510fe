#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "game/levels/room/GameServicesManager.hpp"

namespace game {

// The root's side of the cloud copy of the progress: the sign-in start, finding or creating the saved
// game "saveData", the restore question and the restore, and the small cloud indicator.
class CloudSync {
  public:
    static constexpr const char* CLOUD_SAVE_NAME = "saveData";
    static constexpr double POLL_DELAY_MS = 1000;
    static constexpr int POLL_REPEATS = 10;
    static constexpr double INDICATOR_PROGRESS_MS = 4000;
    static constexpr double INDICATOR_RESULT_MS = 750;

    // What the current run did with the cloud copy; it outlives a root (the graphic-quality restart).
    struct Session {
        bool signedInAtCurrentSession = false;
        bool createdSaveAtCurrentSession = false;
        bool retrievedAtCurrentSession = false;
        bool autoSignIn = false;
        // The cloud copy was asked for already: a second answer of a load (a sign-in by hand overlapping
        // the poll's) opens nothing more, so the restore question comes once.
        bool openedAtCurrentSession = false;
    };
    static Session& session();

    // root: where the popup and the indicator go and where the restore asks for the Menu.
    explicit CloudSync(eng::display::Sprite& root);
    ~CloudSync();

    // Arms the handlers on the game services.
    void start();
    // The sign-in start, given the save data read at start.
    void signInStart(const nlohmann::json& saved);
    // Makes the indicator (needs the fill area and the primary textures).
    void createIndicator(std::shared_ptr<eng::render::Texture> progress,
                         std::function<std::shared_ptr<eng::render::Texture>(const std::string&)> textures);
    // Drops the handlers and the timers.
    void destroy();

    eng::display::Image* indicator() const { return _cloudSaveIndicator.get(); }
    // The texture name the indicator shows now.
    const std::string& indicatorTexture() const { return _indicatorTexture; }
    eng::core::Timer* pollTimer() const { return _silentSignInCheckTimer.get(); }
    eng::display::DisplayObject* question() const { return _question.get(); }

  private:
    void onSignInSuccess(const nlohmann::json& data);
    void onSignInAttempt();
    void onCloudSaveChange(const CloudSaveEvent& event);
    void onCloudSaveLoaded(const SavedGameList& games);
    // False when the opened copy is refused.
    bool onCloudSaveOpened(const SavedGameList& games);
    void onConfirmRetrieve();
    void showIndicator(const std::string& type, const std::string& stat);
    void stopPoll();

    eng::display::Sprite& _root;
    std::vector<eng::core::ListenerId> _listeners;
    eng::core::ListenerId _signInListener = 0;
    std::shared_ptr<eng::core::Timer> _silentSignInCheckTimer;
    std::string _cloudSaveGameRetrieveData;
    std::shared_ptr<eng::display::Image> _cloudSaveIndicator;
    std::function<std::shared_ptr<eng::render::Texture>(const std::string&)> _textures;
    std::string _indicatorTexture;
    std::shared_ptr<eng::core::Timer> _cloudIndicatorTimer;
    std::shared_ptr<eng::display::DisplayObject> _question;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
