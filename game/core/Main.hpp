#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/assets/assets.hpp"
#include "game/core/Root.hpp"

namespace game {

// What Main needs of the application runtime: the stage, the screen in pixels, the viewport and the
// key handler. app/ and the tests fill it from the frame loop.
struct MainHost {
    eng::display::Stage* stage = nullptr;
    std::weak_ptr<eng::display::Stage> stageAlive;  // Main lets go of the host once it expires
    std::function<int()> screenWidth;               // pixels
    std::function<int()> screenHeight;              // pixels
    std::function<void(const eng::core::Rect&)> setViewPort;
    std::function<void(std::function<void(int)>)> setKeyHandler;
    std::function<void()> quit;  // ends the frame loop
    // The game cannot go on (a primary asset is missing or broken): tell the player the text and end
    // the run with a failure status. Empty: only logged.
    std::function<void(const std::string& message)> fatal;
    // Also told of every uncaught error (the test driver's collector); may be empty.
    eng::core::ErrorHook alsoOnError;
};

// The application's entry: configures the services, reads the device settings, shows the splash
// logos for at least 1 s while the primary assets load, then starts the root. It pauses and resumes
// the game with the app, reports uncaught errors and rebuilds the display on a graphic-quality change.
class Main {
  public:
    static constexpr const char* LOGO_PUBLISHER = "logo_publisher";
    static constexpr const char* LOGO_DEVELOPER = "logo_kestlow";

    explicit Main(MainHost host);
    ~Main();
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    Root* root() const { return _root.get(); }
    bool rootStarted() const { return _rootStarted; }
    // Game-clock ms at which the last primary-asset load completed (-1 before).
    double primaryLoadedMs() const { return _primaryLoadedMs; }
    const std::vector<int>& graphicQuality() const { return _graphicQuality; }
    // The logos on the overlay while the splash runs (null once the root has started).
    eng::display::DisplayObject* publisherLogo() const { return _publisherLogo.get(); }
    eng::display::DisplayObject* developerLogo() const { return _developerLogo.get(); }

    // The uncaught-error report: error objects once per error id at severity 5, error events at 4,
    // anything else at 3 (tests call it directly).
    void uncaughtError(std::exception_ptr error, std::string_view where);

  private:
    void setupAnalytics();
    void startAttribution();
    void kickOff();
    void createGame(const std::vector<int>& scales, bool withSplash);
    void loadAssets(int scale, std::function<void(std::shared_ptr<eng::assets::AssetManager>)> done);
    void initLoadingScreen();
    std::shared_ptr<eng::display::Image> getLogo(const std::string& name);
    void checkSplashTimer();
    void animateSplashScreen();
    void fade(const std::shared_ptr<eng::display::DisplayObject>& logo, bool in, std::function<void()> next);
    void startRoot();
    // Folders, failed files and named assets the primary set cannot do without; empty when complete.
    std::vector<std::string> missingPrimaryAssets(const eng::assets::AssetManager& assets, int scale) const;
    void startFailure(const std::vector<std::string>& lines);
    void onChangeQuality(const nlohmann::json& data);
    void onDeactivate();
    void onActivate();

    MainHost _host;
    std::shared_ptr<Root> _root;
    std::shared_ptr<eng::assets::AssetManager> _primary;
    std::vector<int> _graphicQuality;
    std::shared_ptr<eng::core::Timer> _splashTimer;
    std::shared_ptr<eng::core::Timer> _fadeTimer;
    eng::core::TimeoutId _holdTimeout = 0;
    std::shared_ptr<eng::display::Sprite> _overlay;
    std::shared_ptr<eng::display::Image> _publisherLogo;
    std::shared_ptr<eng::display::Image> _developerLogo;
    double _primaryLoadedMs = -1;
    bool _rootStarted = false;
    bool _soundIsTemporaryMuted = false;
    bool _musicIsTemporaryMuted = false;
    bool _audioPaused = false;  // paused at deactivation, not yet resumed
    std::unordered_set<int> _errorIDs;
    std::vector<eng::core::ListenerId> _runtimeListeners;
    eng::core::ListenerId _qualityListener = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// An error the game raises with an id of its own; every other error object counts as id 0.
class IdentifiedError : public std::runtime_error {
  public:
    IdentifiedError(int errorID, const std::string& message)
        : std::runtime_error(message), _errorID(errorID) {}
    int errorID() const { return _errorID; }

  private:
    int _errorID;
};

// An error event (as opposed to an error object): reported every time, at severity 4.
class ErrorEvent {
  public:
    explicit ErrorEvent(std::string text) : _text(std::move(text)) {}
    const std::string& text() const { return _text; }

  private:
    std::string _text;
};

}  // namespace game

#include "engine/app/app.hpp"
namespace game {
inline MainHost hostOf(eng::app::Application& app) {
    MainHost h;
    h.stage = &app.stage();
    h.stageAlive = app.stagePtr();
    h.screenWidth = [&app] { return app.screenWidth(); };
    h.screenHeight = [&app] { return app.screenHeight(); };
    h.setViewPort = [&app](const eng::core::Rect& r) { app.setViewPort(r); };
    h.setKeyHandler = [&app](std::function<void(int)> fn) { app.setKeyHandler(std::move(fn)); };
    h.quit = [&app] { app.quit(); };
    return h;
}
}  // namespace game
