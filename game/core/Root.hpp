#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/app.hpp"
#include "engine/assets/assets.hpp"
#include "engine/display/display.hpp"
#include "game/core/RootShared.hpp"
#include "game/scenes/Scene.hpp"

namespace game {

class LanguageLoader;
class CloudSync;

// The game root: owns the shared asset sets, the fade quad, the loading text and the active scene,
// and switches scenes behind the black fade when "requestScene" reaches it.
class Root : public eng::display::Sprite, public RootShared {
  public:
    static constexpr int KEY_BACK = eng::app::KEY_BACK;
    static constexpr int KEY_ESCAPE = eng::app::KEY_ESCAPE;

    Root();
    ~Root() override;

    // Once per root, with the loaded primary assets (Main calls it after the splash).
    void start(std::shared_ptr<eng::assets::AssetManager> assets);
    // At the end of the game and before the graphic-quality restart: drops the game-service listeners and
    // ends the active scene.
    void destroy();
    // Fits the design box into the stage: position, uniform scale and the fill area.
    void fit();
    // A key press of the stage (Main forwards them).
    void onKey(int keyCode);

    Scene* activeScene() const { return _activeScene.get(); }
    // The request the active scene was made for ({scene, levelName}).
    const nlohmann::json& activeSceneData() const { return _activeSceneData; }
    bool isChangingScene() const { return _isChangingScene; }
    eng::display::DisplayObject* fadeQuad() const { return _fadeQuad.get(); }
    eng::display::DisplayObject* loadingText() const { return _loadingText.get(); }
    // Requests dropped because a switch was running (tests and the log).
    int droppedRequests() const { return _droppedRequests; }
    // Told when the Menu's own files are missing or damaged (one line a file): the game cannot go on.
    std::function<void(const std::vector<std::string>& lines)> onStartFailure;
    // The cloud copy's sync, from start on.
    CloudSync* cloudSync() const { return _cloudSync.get(); }

    // Registers the blend mode "overlay" and the easing "depthMove" (idempotent).
    static void registerBlendAndEasing();
    // The asset folders a scene loads: install-folder paths, then storage-folder ones.
    struct SceneFolders {
        std::vector<std::string> install;
        std::vector<std::string> storage;
    };
    static SceneFolders foldersFor(const std::string& scene, const std::string& levelName);

  private:
    // Purges the scheduler, destroys the active scene and takes it off the display list.
    void endActiveScene();
    void onRequestScene(const nlohmann::json& data);
    void showScene(const nlohmann::json& data);
    void addNewScene(const std::string& sceneName, const nlohmann::json& data,
                     std::vector<std::string> damagedFiles = {});
    void onStartScene();
    void showLoadingText();
    void onDebugInput();
    void switchAtOnce(const nlohmann::json& data);

    std::shared_ptr<Scene> _activeScene;
    nlohmann::json _activeSceneData;
    eng::core::ListenerId _startSceneListener = 0;
    bool _isChangingScene = false;
    bool _started = false;
    int _droppedRequests = 0;
    std::shared_ptr<eng::display::Quad> _fadeQuad;
    std::shared_ptr<eng::display::DisplayObject> _loadingText;
    std::shared_ptr<eng::core::Timer> _inputTimer;
    std::string _inputStr;
    std::unique_ptr<CloudSync> _cloudSync;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
