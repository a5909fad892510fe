/*
 * Carries the game from one scene to the next and owns what outlives a single scene. start
 * prepares the asset sets, the save data, the language and the fade quad, then opens the Menu
 * without a fade. Later a scene request fades to black, showScene ends the old scene and loads the
 * new one's folders, addNewScene builds it, and its START_SCENE event makes onStartScene lift the
 * black. _isChangingScene is held while the folders load, and requests that reach showScene
 * meanwhile are dropped. Delayed callbacks that use the root hold _alive weakly and do nothing
 * once it has expired.
 */
#include "game/core/Root.hpp"

#include <stdexcept>

#include "engine/services/services.hpp"
#include "engine/tween/tween.hpp"
#include "game/core/CloudSync.hpp"
#include "game/core/RootText.hpp"
#include "game/core/SceneFiles.hpp"
#include "game/levels/room/GameServicesManager.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/texts/TextBox.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/NativeEvent.hpp"
#include "game/utils/ScreenSetup.hpp"
#include "game/utils/Util.hpp"

namespace game {
namespace {

eng::tween::TweenParams ease(const char* transition, std::function<void()> onComplete = nullptr) {
    return {.transition = transition, .onComplete = std::move(onComplete)};
}

constexpr double FADE_IN_SECONDS = 1.0;   // to black
constexpr double FADE_OUT_SECONDS = 0.5;  // back to the new scene
constexpr double INPUT_DELAY_MS = 500;    // debug digits

// Without these the Menu shows nothing to tap, and without the Menu there is no game.
const std::vector<std::string>& menuFiles() {
    static const std::vector<std::string> files = {
        "assets/sceneMenu/{0}x/menu.xml", "assets/sceneMenu/{0}x/menu.png",
        "assets/sceneMenu/skeletonData/db_menu_ske.json", "assets/sceneMenu/skeletonData/db_menu_tex.json",
        "assets/sceneMenu/skeletonData/db_menu_tex.png"};
    return files;
}

}  // namespace

Root::Root() {
    setName("root");
    Shared::newSaveData = &RootShared::initSaveData;  // the screens' new game writes through the root
}

// The callbacks test whether the flag has expired, not its value; that happens when the members
// are released after this body.
Root::~Root() {
    *_alive = false;
}

void Root::registerBlendAndEasing() {
    using eng::render::BlendFactor;
    eng::render::blend::registerMode("overlay", BlendFactor::DstColor, BlendFactor::DstAlpha);
    eng::tween::registerBezier("depthMove", 0.27, 0.4, 0.74, 0.95);
}

void Root::fit() {
    eng::display::Stage* s = stage();
    // Off the stage, scale and fill size stay as they were, so the root must be on the stage
    // before start sizes the fade quad from them.
    if (!s) return;
    const Fit f = fitDesignBox(s->stageWidth(), s->stageHeight(), ORIGINAL_WIDTH, ORIGINAL_HEIGHT);
    setScale(f.scale);
    setPosition(f.x, f.y);
    fillWidth() = f.fillWidth;
    fillHeight() = f.fillHeight;
}

void Root::start(std::shared_ptr<eng::assets::AssetManager> assets) {
    if (_started) return;
    _started = true;
    registerBlendAndEasing();
    fit();
    assetsPrimary = std::move(assets);
    // The scene set takes over the primary set's parameters, or the defaults without one, and then
    // gets its own scale; ScreenSetup::assetScale must be settled by now.
    eng::assets::AssetManagerParams params =
        assetsPrimary ? assetsPrimary->params() : eng::assets::AssetManagerParams{};
    params.scale = ScreenSetup::assetScale;
    params.verbose = false;
    assetsScene = std::make_shared<eng::assets::AssetManager>(params);
    GameServicesManager::instance().initialize();
    _cloudSync = std::make_unique<CloudSync>(*this);
    _cloudSync->start();
    defineSupportedLanguages();
    // The hook is set just for this one read. It runs when a save was found, uses _cloudSync made
    // above, and on a first run it is not called.
    onSignInStart = [this](const nlohmann::json& saved) { _cloudSync->signInStart(saved); };
    readSaveDataAtStart();
    onSignInStart = nullptr;
    // Comes after the save is read, because that is where defaultLanguage gets its value.
    startLanguage(supportedLanguages(), defaultLanguage());
    // The quad is 10 units larger than the fill area and centred on the design box by its pivot,
    // so it overlaps 5 units on each side: a fill width of 1000 gives a width of 1010 and a pivot
    // of 505.
    _fadeQuad = std::make_shared<eng::display::Quad>(fillWidth() + 10, fillHeight() + 10, 0x000000);
    _fadeQuad->setName("fadeQuad");
    _fadeQuad->setPivotX((fillWidth() + 10) / 2);
    _fadeQuad->setPivotY((fillHeight() + 10) / 2);
    _fadeQuad->setPosition(ORIGINAL_WIDTH / 2, ORIGINAL_HEIGHT / 2);
    _loadingText = makeLoadingText();
    std::weak_ptr<eng::assets::AssetManager> primary = assetsPrimary;
    auto texture = [primary](const std::string& name) -> std::shared_ptr<eng::render::Texture> {
        auto set = primary.lock();
        return set ? set->getTexture(name) : nullptr;
    };
    _cloudSync->createIndicator(texture("cloud_save_progress0000"), texture);
    addEventListener(MyEvent::REQUEST_SCENE, [this](eng::core::Event& e) { onRequestScene(e.data()); });
    _inputTimer = eng::core::Timer::create(INPUT_DELAY_MS, 1);
    std::weak_ptr<bool> alive = _alive;
    _inputTimer->onComplete([this, alive] {
        if (!alive.expired()) onDebugInput();
    });
    switchAtOnce({{"scene", "Menu"}});
    if (_loadingText) {
        _loadingText->setAlpha(0);
        addChild(_loadingText);
        eng::tween::juggler().tween(_loadingText, 1.0, {{"alpha", 1}}, ease("easeOut"));
    }
}

void Root::destroy() {
    if (_cloudSync) _cloudSync->destroy();
    // Otherwise digits typed just before the end could still switch the scene when the timer
    // fires.
    if (_inputTimer) _inputTimer->stop();
    // The game ends the scene as a switch would, so a room lets go of what it owns (a talk engine holds its
    // room: only the room's destroy breaks that).
    endActiveScene();
}

void Root::endActiveScene() {
    if (!_activeScene) return;
    // The juggler is shared, so this also cuts tweens the root itself started; a tween meant to
    // survive a switch has to be scheduled after this call.
    eng::tween::juggler().purge();  // whatever the old scene scheduled ends with it
    if (_startSceneListener) _activeScene->removeEventListener(_startSceneListener);
    _startSceneListener = 0;
    // Moving the pointer out first means code run by destroy sees no active scene, while the local
    // keeps the object alive until it is off the display list.
    std::shared_ptr<Scene> old = std::move(_activeScene);
    old->destroy();
    old->removeFromParent(true);
}

// The order of the install folders matters: showScene takes the first as the scaled one and the
// second as the skeleton data. "Level" with "level8" gives assets/sceneLevel/level8/{0}x, its
// skeletonData folder and the storage folder captures. Other scene names, such as "Options", give
// empty lists and are built without loading.
Root::SceneFolders Root::foldersFor(const std::string& scene, const std::string& levelName) {
    if (scene == "Level") {
        SceneFolders f{
            {"assets/sceneLevel/" + levelName + "/{0}x", "assets/sceneLevel/" + levelName + "/skeletonData"},
            {}};
        if (levelName == "level8") f.storage.push_back("captures");
        return f;
    }
    if (scene == "Menu" || scene == "Credits" || scene == "Gallery") {
        SceneFolders f{{"assets/scene" + scene + "/{0}x", "assets/scene" + scene + "/skeletonData"}, {}};
        if (scene == "Gallery") f.storage.push_back("captures");
        return f;
    }
    return {};
}

void Root::onRequestScene(const nlohmann::json& data) {
    if (!_fadeQuad) return;
    addChild(_fadeQuad);  // on top
    _fadeQuad->setAlpha(0);
    // The request is copied into the callback, since it is needed a full fade later, when the
    // event that brought it is over.
    std::weak_ptr<bool> alive = _alive;
    eng::tween::juggler().tween(_fadeQuad, FADE_IN_SECONDS, {{"alpha", 1}},
                                ease("easeOut", [this, alive, data] {
                                    if (!alive.expired()) showScene(data);
                                }));
    showLoadingText();
}

void Root::showLoadingText() {
    if (auto box = std::dynamic_pointer_cast<TextBox>(_loadingText)) box->destroy();  // its timers stop
    if (_loadingText) _loadingText->removeFromParent(true);
    _loadingText = makeLoadingText();
    if (!_loadingText) return;
    _loadingText->setAlpha(0);
    addChild(_loadingText);
    eng::tween::juggler().tween(_loadingText, 1.0, {{"alpha", 1}}, ease("easeOut"));
}

// With no quad put on the display list, onStartScene finds nothing to fade out.
void Root::switchAtOnce(const nlohmann::json& data) {
    showScene(data);
}

void Root::showScene(const nlohmann::json& data) {
    if (_isChangingScene) {
        ++_droppedRequests;
        eng::core::log("ROOT ::: scene request dropped during a switch: " + data.dump());
        return;
    }
    _isChangingScene = true;
    // The old scene goes before its asset set is purged below, so it is not left on display with
    // its textures gone.
    endActiveScene();
    const std::string scene = data.value("scene", "");
    const std::string levelName = data.value("levelName", "");
    const SceneFolders folders = foldersFor(scene, levelName);
    eng::services::Analytics::instance().addDesignEvent("OpenScene:" + scene);
    // Nothing is purged on this path, so the scene set keeps what the previous scene loaded.
    if (folders.install.empty() && folders.storage.empty()) {
        addNewScene(scene, data);
        return;
    }
    assetsScene->purge();
    for (const std::string& p : folders.install) assetsScene->enqueue(p, eng::assets::Root::Install);
    for (const std::string& p : folders.storage) assetsScene->enqueue(p, eng::assets::Root::Storage);
    std::weak_ptr<bool> alive = _alive;
    // Shared by both callbacks: onError collects the messages and onComplete reads them after this
    // function has returned.
    auto failed = std::make_shared<std::vector<std::string>>();
    eng::assets::LoadCallbacks callbacks;
    callbacks.onComplete = [this, alive, scene, data, folders, failed](int) {
        if (alive.expired()) return;
        std::vector<std::string> damaged = *failed;
        if (folders.install.size() == 2) {
            const int scale = ScreenSetup::assetScale;
            for (std::string& line :
                 sceneFiles::damaged(*assetsScene, folders.install[1], folders.install[0], scale))
                damaged.push_back(std::move(line));
            if (scene == "Menu")
                for (std::string& line : sceneFiles::missing(menuFiles(), scale))
                    damaged.push_back(std::move(line));
        }
        // A damaged Menu stops here with no scene on display, and the flag is cleared so a later
        // request can run. Other scenes are still built and are handed the list of damaged files.
        if (scene == "Menu" && !damaged.empty()) {
            _isChangingScene = false;
            if (onStartFailure) onStartFailure(damaged);
            return;
        }
        addNewScene(scene, data, std::move(damaged));
    };
    callbacks.onError = [failed](const std::string& message) {
        eng::core::log("Error while loading _assetsScene: " + message);
        failed->push_back(message);
    };
    assetsScene->loadQueue(std::move(callbacks));
}

void Root::addNewScene(const std::string& sceneName, const nlohmann::json& data,
                       std::vector<std::string> damagedFiles) {
    // Cleared before the scene is built, so a switch asked for from within init is not dropped.
    _isChangingScene = false;
    std::shared_ptr<eng::display::DisplayObject> object = createSceneObject(sceneName);
    std::shared_ptr<Scene> scene = std::dynamic_pointer_cast<Scene>(object);
    if (!scene) throw std::invalid_argument("Invalid scene: " + sceneName);
    scene->setSceneName(sceneName);
    scene->setDamagedFiles(std::move(damagedFiles));
    _activeScene = scene;
    _activeSceneData = data;
    // Index 0 puts the scene beneath the fade quad and the loading text. The listener is added
    // before init, so a START_SCENE raised inside init is heard.
    addChildAt(scene, 0);
    _startSceneListener =
        scene->addEventListener(MyEvent::START_SCENE, [this](eng::core::Event&) { onStartScene(); });
    // For the Menu with a failure handler, an exception from init becomes a start failure;
    // otherwise it goes on to the caller.
    if (sceneName != "Menu" || !onStartFailure) {
        scene->init(ORIGINAL_WIDTH, ORIGINAL_HEIGHT, data);
        return;
    }
    try {
        scene->init(ORIGINAL_WIDTH, ORIGINAL_HEIGHT, data);
    } catch (const std::exception& e) {
        onStartFailure({std::string("the Menu cannot be built: ") + e.what()});
    }
}

void Root::onStartScene() {
    if (_loadingText) _loadingText->removeFromParent();
    if (_activeScene && _startSceneListener) _activeScene->removeEventListener(_startSceneListener);
    _startSceneListener = 0;
    // After switchAtOnce the quad is usually not on display, and there is nothing to lift.
    if (!_fadeQuad || !_fadeQuad->parent()) return;
    std::weak_ptr<eng::display::Quad> quad = _fadeQuad;
    eng::tween::juggler().tween(_fadeQuad, FADE_OUT_SECONDS, {{"alpha", 0}}, ease("easeIn", [quad] {
                                    if (auto q = quad.lock()) q->removeFromParent();
                                }));
}

// Back and Escape act by scene: the Menu asks before leaving, Options, Credits and Gallery return
// to the Menu, and a Level steps back a room. With no scene on desktop the Menu is opened
// directly, though showScene drops that while a load is running.
void Root::onKey(int keyCode) {
    if (keyCode == KEY_BACK || keyCode == KEY_ESCAPE) {
        const std::string scene = _activeScene ? _activeScene->sceneName() : "";
        if (scene == "Menu")
            _activeScene->addExitConfirmation();
        else if (scene == "Options" || scene == "Credits" || scene == "Gallery")
            dispatchEventWith(MyEvent::REQUEST_SCENE, false, {{"scene", "Menu"}});
        else if (scene == "Level")
            _activeScene->gotoPrevVisitedRoom();
        else if (!_activeScene && Util::isDesktop())
            switchAtOnce({{"scene", "Menu"}});
        return;
    }
    if (!Util::runtime().isDebugger || keyCode < 48 || keyCode > 58) return;
    // Digits gather until the timer runs out, and each new one restarts it: codes 49 and 50 typed
    // within half a second become "12".
    _inputStr += std::to_string(keyCode - 48);
    _inputTimer->reset();
    _inputTimer->start();
}

void Root::onDebugInput() {
    // A moved-from string has no specified content, hence the explicit clear. With input "12" a
    // Level adds room 12 and the Menu opens level12, while "0" opens the Gallery from any scene.
    const std::string input = std::move(_inputStr);
    _inputStr.clear();
    const std::string scene = _activeScene ? _activeScene->sceneName() : "";
    if (input == "0")
        switchAtOnce({{"scene", "Gallery"}});
    else if (scene == "Level")
        _activeScene->addRoom(std::stoi(input));
    else if (scene == "Menu")
        switchAtOnce({{"scene", "Level"}, {"levelName", "level" + input}});
}

}  // namespace game
