/*
 * Brings the game up and owns its root display object. The constructor prepares the services,
 * reads the graphic quality, puts a root on the stage and loads the primary assets while logos
 * cover it. The root starts once the assets have loaded whole and the splash has run its course; a
 * load with something missing ends in startFailure instead. A change of quality throws the root
 * away and goes through createGame again without the splash. Callbacks that can outlast the object
 * carry a weak pointer to _alive and do nothing once it has expired.
 */
#include "game/core/Main.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/image/image.hpp"
#include "engine/particles/particles.hpp"
#include "engine/services/services.hpp"
#include "engine/text/text.hpp"
#include "game/core/RootShared.hpp"
#include "game/core/SceneFiles.hpp"
#include "game/core/SystemData.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/scenes/Level.hpp"
#include "game/sound/PrimarySoundAssets.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/NativeEvent.hpp"
#include "game/utils/NativeStage.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/ScreenSetup.hpp"
#include "game/utils/Util.hpp"

namespace game {
namespace {

// Ten ticks of 100 ms: the first logo stands for at least a second, however fast the load is.
constexpr double SPLASH_TICK_MS = 100;
constexpr int SPLASH_TICKS = 10;
// How long the developer logo stays at full strength between its two fades.
constexpr double HOLD_MS = 1000;
// The install folders of the primary assets; {0} is the asset scale.
constexpr const char* PRIMARY_FOLDERS[] = {"assets/data", "assets/locale", "assets/scenePrimary/{0}x"};
// Files of those folders that nothing else would miss: the common atlas (its page alone loads as one
// picture) and the particle presets.
constexpr const char* PARTICLE_PRESETS[] = {"particle_star", "particle_dust"};
const std::vector<std::string> PRIMARY_FILES = {
    "assets/scenePrimary/{0}x/primary.xml", "assets/scenePrimary/{0}x/primary.png",
    "assets/data/particle_star.pex", "assets/data/particle_dust.pex"};

// Where a named primary object comes from: the data files, else a locale of that code.
std::string primaryFileOf(const std::string& name) {
    // For example "trees" gives assets/data/trees.json and "en" gives assets/locale/en.json.
    if (name == "objectives" || name == "trees") return "assets/data/" + name + ".json";
    return "assets/locale/" + name + ".json";
}

}  // namespace

Main::Main(MainHost host) : _host(std::move(host)) {
    setupAnalytics();
    PrimarySoundAssets::installDecoder();  // before the primary assets load their sounds
    Level::initValues();
    startAttribution();
    // Must come before createGame, which takes the scales read here.
    kickOff();
    _splashTimer = eng::core::Timer::create(SPLASH_TICK_MS, SPLASH_TICKS);
    // Started ahead of the load, so loading time counts towards the splash second.
    _splashTimer->start();
    // Comes before the loading screen: it sets the stage size by which the logos are centred, and
    // the overlay added afterwards lies above the root.
    createGame(_graphicQuality, true);
    initLoadingScreen();
    std::weak_ptr<bool> alive = _alive;
    eng::core::Runtime& rt = eng::core::runtime();
    _runtimeListeners.push_back(
        rt.addEventListener(eng::core::Runtime::DEACTIVATE, [this, alive](eng::core::Event&) {
            if (!alive.expired()) onDeactivate();
        }));
    _runtimeListeners.push_back(
        rt.addEventListener(eng::core::Runtime::ACTIVATE, [this, alive](eng::core::Event&) {
            if (!alive.expired()) onActivate();
        }));
    // The host's own hook runs after ours, so the error is logged and reported before the host
    // acts on it.
    eng::core::setErrorHook([this, alive](std::exception_ptr error, std::string_view where) {
        if (alive.expired()) return;
        uncaughtError(error, where);
        if (_host.alsoOnError) _host.alsoOnError(error, where);
    });
    _qualityListener =
        nativeStage().addEventListener(NativeEvent::CHANGE_QUALITY, [this, alive](eng::core::Event& e) {
            if (!alive.expired()) onChangeQuality(e.data());
        });
    exitApplication() = [this, alive] {
        if (alive.expired()) return;
        // Stop drawing and the scheduler, silence everything, then leave the loop.
        eng::core::runtime().setActive(false);
        AudioControl::current().muteAllMusics(true);
        AudioControl::current().muteAllSounds(true);
        if (_host.quit) _host.quit();
    };
    // Keys are dropped until the root has started, which covers the splash and the reload after a
    // quality change.
    _host.setKeyHandler([this, alive](int code) {
        if (!alive.expired() && _root && _rootStarted) _root->onKey(code);
    });
}

Main::~Main() {
    *_alive = false;
    for (eng::core::ListenerId id : _runtimeListeners) eng::core::runtime().removeEventListener(id);
    nativeStage().removeEventListener(_qualityListener);
    // Puts the host's hook back in place of the one that refers to this object.
    eng::core::setErrorHook(_host.alsoOnError);
    exitApplication() = nullptr;
    if (_splashTimer) _splashTimer->stop();
    if (_fadeTimer) _fadeTimer->stop();
    // The hold callback has a bare this and no test of its own, so the pending timeout has to be
    // cancelled here.
    if (_holdTimeout) eng::core::runtime().clearTimeout(_holdTimeout);
    if (_host.stageAlive.expired()) return;  // the app and its whole display are gone already
    _host.setKeyHandler(nullptr);
    if (_root) {
        _root->destroy();
        _root->removeFromParent(true);
    }
    if (_overlay) _overlay->removeFromParent(true);
}

void Main::setupAnalytics() {
    const Descriptor& d = Util::descriptor();
    eng::services::AnalyticsParams params;
    params.logFile = Save::pathOf("analytics.jsonl");
    params.build = d.versionNumber;
    params.gameKey = d.analyticskey;
    params.secretKey = d.analyticssec;
    params.infoLog = true;
    params.verboseLog = true;
    eng::services::Analytics& analytics = eng::services::Analytics::instance();
    // The parameters have to be in place before initialize. When analytics is not initialized,
    // uncaughtError still logs but sends nothing.
    analytics.configure(params);
    if (analytics.isSupported()) analytics.initialize();  // a failure is ignored
}

void Main::startAttribution() {
    const Descriptor& d = Util::descriptor();
    eng::services::Attribution& attribution = eng::services::Attribution::instance();
    // The log file is set before start, so that it is known from the first call on.
    attribution.setLogFile(Save::pathOf("attribution.jsonl"));
    attribution.start(d.attributionKey, d.id);
    attribution.setConversionListener([](const nlohmann::json&) {});  // nothing uses conversions
    attribution.trackAppLaunch();
}

void Main::kickOff() {
    _graphicQuality = readGraphicQuality();
}

void Main::createGame(const std::vector<int>& scales, bool withSplash) {
    // Built anew for each list of scales, and before loadAssets is given ScreenSetup::assetScale.
    const ScreenSetup setup(_host.screenWidth(), _host.screenHeight(), RootShared::ORIGINAL_WIDTH,
                            RootShared::ORIGINAL_HEIGHT, scales);
    _host.setViewPort(setup.viewPort());
    // Shipped fonts first; text is rasterized at the screen's pixels per design unit so it stays sharp.
    eng::text::setFontFolders({Util::runtime().installFolder / "assets" / "fonts"});
    // Held between 1 and 4: a screen scale of 0.5 gives 1, 2.5 stays as it is, and 6 gives 4.
    eng::text::setDefaultScale(std::clamp(setup.scale(), 1.0, 4.0));
    _host.stage->setStageSize(setup.stageWidth(), setup.stageHeight());
    _root = std::make_shared<Root>();
    _root->onStartFailure = [this,
                             alive = std::weak_ptr<bool>(_alive)](const std::vector<std::string>& lines) {
        if (!alive.expired()) startFailure(lines);
    };
    _host.stage->addChildAt(_root, 0);  // below the logo overlay
    std::weak_ptr<bool> alive = _alive;
    // With the splash, a finished load still waits for the timer and the fades; without it the
    // root starts as soon as the load is done.
    loadAssets(ScreenSetup::assetScale,
               [this, alive, withSplash](std::shared_ptr<eng::assets::AssetManager> assets) {
                   if (alive.expired()) return;
                   _primary = std::move(assets);
                   _primaryLoadedMs = eng::core::runtime().nowMs();
                   if (withSplash)
                       checkSplashTimer();
                   else
                       startRoot();
               });
}

void Main::loadAssets(int scale, std::function<void(std::shared_ptr<eng::assets::AssetManager>)> done) {
    eng::assets::AssetManagerParams params;
    params.scale = scale;
    params.installDir = Util::runtime().installFolder;
    params.storageDir = Util::runtime().storageFolder;
    auto assets = std::make_shared<eng::assets::AssetManager>(params);
    for (const char* folder : PRIMARY_FOLDERS) assets->enqueue(folder);
    eng::assets::LoadCallbacks callbacks;
    // The callbacks are handed to this manager, so a strong pointer in them could make it keep
    // itself alive.
    std::weak_ptr<eng::assets::AssetManager> weak = assets;
    // Shared by both callbacks: onError collects the messages and onComplete reads them, so load
    // errors are judged together at the end.
    auto failures = std::make_shared<std::vector<std::string>>();
    std::weak_ptr<bool> alive = _alive;
    callbacks.onComplete = [this, alive, weak, scale, failures, done = std::move(done)](int) {
        auto a = weak.lock();
        if (!a || alive.expired()) return;
        std::vector<std::string> missing = missingPrimaryAssets(*a, scale);
        // Load errors go ahead of the results of the checks. A single line of either kind keeps
        // done from being called, and so the root from starting.
        missing.insert(missing.begin(), failures->begin(), failures->end());
        if (missing.empty()) {
            done(a);
            return;
        }
        startFailure(missing);
    };
    callbacks.onError = [failures](const std::string& message) {
        eng::core::log("Error while loading assetsPrimary: " + message);
        failures->push_back(message);
    };
    // The model reads its objective list from the primary assets of the current build.
    ObjectiveManager::setObjectiveSource([weak] {
        // Once this manager is gone the root's current primary assets answer instead; with no list
        // at all the model gets an empty object.
        auto a = weak.lock() ? weak.lock() : Root::assetsPrimary;
        auto list = a ? a->getObject("objectives") : nullptr;
        return list ? *list : nlohmann::json::object();
    });
    assets->loadQueue(std::move(callbacks));
    // A second createGame replaces this pointer. If nothing else holds the old manager, its
    // completion can no longer lock it and does nothing.
    _primary = assets;  // held while it loads
}

// Without its primary assets or its Menu the game would wait on "loading" for ever: say so and stop.
void Main::startFailure(const std::vector<std::string>& lines) {
    std::string message = "The game cannot start: its files are missing or damaged.\n";
    for (const std::string& line : lines) message += "\n" + line;
    eng::core::log("ERROR ::: " + message);
    // The message is logged first, so it is on record even when the host has no fatal handler.
    if (_host.fatal) _host.fatal(message);
}

// Gathers what is missing or damaged, without stopping at the first find, so that one message can
// name it all. An empty result means the load may be used.
std::vector<std::string> Main::missingPrimaryAssets(const eng::assets::AssetManager& assets,
                                                    int scale) const {
    const std::filesystem::path install = Util::runtime().installFolder;
    std::vector<std::string> missing;
    // A missing folder adds nothing to the queue, so the load alone would not tell.
    for (const char* folder : PRIMARY_FOLDERS) {
        std::string rel = folder;
        // For scale 2, "assets/scenePrimary/{0}x" becomes "assets/scenePrimary/2x"; the 3 is the
        // length of "{0}". Folders without the mark stay as they are.
        if (const size_t at = rel.find("{0}"); at != std::string::npos)
            rel.replace(at, 3, std::to_string(scale));
        // With an error code the test does not throw: a folder that cannot be examined counts as
        // missing.
        std::error_code ec;
        if (!std::filesystem::is_directory(install / rel, ec))
            missing.push_back("missing folder: " + (install / rel).string());
    }
    std::vector<std::string> names = {"objectives", "trees"};
    // Fills the language list that the next line reads; the locale of each language in it is
    // required.
    RootShared::defineSupportedLanguages();
    for (const LanguageEntry& l : RootShared::supportedLanguages()) names.push_back(l.name);
    for (const std::string& name : names)
        if (!assets.getObject(name))
            missing.push_back("missing file: " + (install / primaryFileOf(name)).string());
    for (std::string& line : sceneFiles::missing(PRIMARY_FILES, scale)) missing.push_back(std::move(line));
    // Index 2 is the scenePrimary entry, so a change in the order of PRIMARY_FOLDERS must be
    // carried over here.
    for (std::string& line :
         sceneFiles::damaged(assets, "assets/scenePrimary/skeletonData", PRIMARY_FOLDERS[2], scale))
        missing.push_back(std::move(line));
    // A preset that was not loaded is passed over here, since PRIMARY_FILES already lists its
    // file. Parsing is done just to see whether it throws; the config is dropped.
    for (const char* preset : PARTICLE_PRESETS) {
        const auto xml = assets.getXml(preset);
        try {
            if (xml) eng::particles::parseConfig(*xml);
        } catch (const std::exception& e) {
            missing.push_back(
                "damaged file: " + (install / "assets/data" / (std::string(preset) + ".pex")).string() +
                " (" + e.what() + ")");
        }
    }
    return missing;
}

// The scale is part of the file name: at scale 2 a logo called "name" is read from
// assets/logo/name2.png. A picture that cannot be read gives null, and the splash goes on without
// it.
std::shared_ptr<eng::display::Image> Main::getLogo(const std::string& name) {
    const int scale = ScreenSetup::assetScale;
    const auto path =
        Util::runtime().installFolder / ("assets/logo/" + name + std::to_string(scale) + ".png");
    std::string error;
    std::optional<eng::image::Bitmap> bitmap = eng::image::loadPng(path, &error);
    if (!bitmap) {
        eng::core::log("WARNING ::: splash logo not shown: " + path.string() + " " + error);
        return nullptr;
    }
    auto logo =
        std::make_shared<eng::display::Image>(eng::render::Texture::fromBitmap(std::move(*bitmap), 1));
    logo->setName(name);
    // The texture is made at scale 1, so its size is in pixels; a picture for scale 2 is drawn at
    // 0.5 to take the same room as one for scale 1.
    logo->setScale(std::min(1.0 / scale, 1.25));
    const eng::display::Stage& stage = *_host.stage;
    // Worked out after the scale is set, from the size the logo then has: 300 wide on a stage of
    // 800 gives x 250.
    logo->setPosition((stage.stageWidth() - logo->width()) / 2, (stage.stageHeight() - logo->height()) / 2);
    return logo;
}

void Main::initLoadingScreen() {
    _overlay = std::make_shared<eng::display::Sprite>();
    _overlay->setName("overlay");
    // Touches pass the overlay by while it covers the root.
    _overlay->setTouchable(false);
    _host.stage->addChild(_overlay);
    const Descriptor& d = Util::descriptor();
    // animateSplashScreen makes the same test and the two must agree: here the developer logo is
    // already visible, and there it is simply faded out.
    const bool publisherOmitted = d.isCafebazaar() || d.isFestival();
    _publisherLogo = getLogo(LOGO_PUBLISHER);
    _developerLogo = getLogo(LOGO_DEVELOPER);
    if (_publisherLogo) {
        _publisherLogo->setAlpha(publisherOmitted ? 0 : 1);
        _overlay->addChild(_publisherLogo);
    }
    if (_developerLogo) {
        _developerLogo->setAlpha(publisherOmitted ? 1 : 0);
        _overlay->addChild(_developerLogo);
    }
}

// Called when the assets are ready. A load of 400 ms waits until the timer ends at about 1000 ms;
// one of 2500 ms goes straight to the fades.
void Main::checkSplashTimer() {
    if (!_splashTimer || !_splashTimer->running()) {
        animateSplashScreen();
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    _splashTimer->onComplete([this, alive] {
        if (!alive.expired()) animateSplashScreen();
    });
}

void Main::fade(const std::shared_ptr<eng::display::DisplayObject>& logo, bool in,
                std::function<void()> next) {
    // 40 ticks of 10 ms out, 20 ticks of 20 ms in; a missing logo fades all the same.
    const int ticks = in ? 20 : 40;
    // Both directions take 400 ms. A tick changes the alpha by 1/20 = 0.05 on the way in and by
    // 1/40 = 0.025 on the way out.
    _fadeTimer = eng::core::Timer::create(in ? 20 : 10, ticks);
    std::weak_ptr<eng::display::DisplayObject> weak = logo;
    _fadeTimer->onTick([weak, in, ticks] {
        if (auto l = weak.lock()) l->setAlpha(l->alpha() + (in ? 1.0 : -1.0) / ticks);
    });
    std::weak_ptr<bool> alive = _alive;
    _fadeTimer->onComplete([weak, in, alive, next = std::move(next)] {
        // The end value is set outright, because the small steps can add up to slightly more or
        // less than 0 or 1.
        if (auto l = weak.lock()) l->setAlpha(in ? 1 : 0);
        // next may call fade again, which puts a new timer into _fadeTimer.
        if (!alive.expired()) next();
    });
    _fadeTimer->start();
}

void Main::animateSplashScreen() {
    const Descriptor& d = Util::descriptor();
    if (d.isCafebazaar() || d.isFestival()) {
        fade(_developerLogo, false, [this] { startRoot(); });
        return;
    }
    // Publisher out, developer in, hold, developer out: 400 + 400 + 1000 + 400 ms, so about 2.2
    // seconds before the root starts. The inner callbacks use this directly because fade tests
    // _alive before it calls them.
    fade(_publisherLogo, false, [this] {
        fade(_developerLogo, true, [this] {
            _holdTimeout = eng::core::runtime().setTimeout(HOLD_MS, [this] {
                // The timeout has fired, so the destructor has nothing left to cancel.
                _holdTimeout = 0;
                fade(_developerLogo, false, [this] { startRoot(); });
            });
        });
    });
}

void Main::startRoot() {
    // _primary must hold the finished assets by now; createGame's callback sets it before either
    // way leads here.
    _root->start(_primary);
    _rootStarted = true;
    // After a quality change there is no overlay or splash timer any more, hence the tests.
    if (_overlay) _overlay->removeFromParent(true);
    _overlay.reset();
    _publisherLogo.reset();
    _developerLogo.reset();
    if (_splashTimer) _splashTimer->stop();
    _splashTimer.reset();
    _fadeTimer.reset();
}

void Main::onChangeQuality(const nlohmann::json& data) {
    // The list goes through the file's own reader, so only shipped scales are ever stored.
    std::vector<std::string> notes;
    // Data without a "scales" entry goes in as an empty list, so the reader decides what is used
    // then.
    const std::optional<nlohmann::json> read = readSystemData(
        {{"graphicQuality",
          data.is_object() && data.contains("scales") ? data["scales"] : nlohmann::json::array()}},
        notes);
    const std::vector<int> scales = read->at("graphicQuality").get<std::vector<int>>();
    _graphicQuality = scales;
    // Stored before the rebuild, so that the next launch reads the new choice.
    saveGraphicQuality(scales);
    // Shuts the key handler off until the new root has started.
    _rootStarted = false;
    if (_root) {
        _root->destroy();
        _root->removeFromParent(true);  // no scene's destroy: the whole display goes
    }
    _root.reset();
    createGame(scales, false);
}

void Main::onDeactivate() {
    AudioControl& audio = AudioControl::current();
    _soundIsTemporaryMuted = !audio.isSoundMuted();
    _musicIsTemporaryMuted = !audio.isMusicMuted();
    audio.pauseAllAudios();
    // Remembers that there is something to resume; onActivate takes the mark away again.
    _audioPaused = true;
}

// Everything paused comes back, also in a muted bank: it resumes silent there, so that unmuting brings it
// back and rooms do not take a paused loop for a playing one.
void Main::onActivate() {
    // An activation with no pause before it, or a second one in a row, resumes nothing.
    if (!std::exchange(_audioPaused, false)) return;
    AudioControl::current().resumeAllAudios();
}

void Main::uncaughtError(std::exception_ptr error, std::string_view where) {
    eng::services::Analytics& analytics = eng::services::Analytics::instance();
    const std::string text = eng::core::describeError(error);
    // Logged before any sorting, so repeats that are kept from analytics still show in the log.
    eng::core::log("ERROR ::: " + text + " (" + std::string(where) + ")");
    try {
        // Thrown again just to sort it by type; the handlers below are tried from top to bottom.
        // An ErrorEvent is sent on every occurrence, unlike the exceptions after it.
        std::rethrow_exception(error);
    } catch (const ErrorEvent& e) {
        if (analytics.isInitialized()) analytics.addErrorEvent(eng::services::Severity::Error, e.text());
    } catch (const std::exception& e) {
        const auto* identified = dynamic_cast<const IdentifiedError*>(&e);
        const int id = identified ? identified->errorID() : 0;
        // An id is reported once in the life of this object. Exceptions that carry no id share 0,
        // so after the first of them the others are logged but not sent.
        if (!_errorIDs.insert(id).second) return;
        // No stack traces here: the text and where it was caught stand in for one.
        if (analytics.isInitialized())
            analytics.addErrorEvent(eng::services::Severity::Critical,
                                    text + "\n    at " + std::string(where));
    } catch (...) {
        // Reached by thrown values that are neither an ErrorEvent nor a std::exception.
        if (analytics.isInitialized()) analytics.addErrorEvent(eng::services::Severity::Warning, text);
    }
}

}  // namespace game
