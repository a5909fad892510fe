// The game: kestlow [options]. Reads the install tree, keeps its files in the storage folder.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/app.hpp"
#include "engine/audio/audio.hpp"
#include "engine/platform/platform.hpp"
#include "game/core/Main.hpp"
#include "game/levels/dialogue/DialogueAssets.hpp"
#include "game/managers/ReviewManager.hpp"
#include "game/scenes/Scene.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/Offscreen.hpp"
#include "game/utils/Util.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* USAGE =
    "usage: kestlow [options]\n"
    "  --help             this text\n"
    "  --version          the game's name and version\n"
    "  --storage DIR      the storage folder (default: $XDG_DATA_HOME/<app id>)\n"
    "  --install DIR      the install folder holding application.xml and assets/\n"
    "                     (default: the build tree, or share/kestlow of the prefix installed to)\n"
    "  --size WxH         window size in screen points (default 480x768)\n"
    "  --fullscreen       start in full screen\n";

int usage(const std::string& why) {
    std::fprintf(stderr, "kestlow: %s\n%s", why.c_str(), USAGE);
    return 2;
}

// The build's own binary plays from the build tree; an installed copy from the tree beside its folder
// (<prefix>/share/kestlow from <prefix>/bin), wherever the prefix was moved since.
fs::path defaultInstallFolder() {
    const fs::path exe = eng::platform::executableFolder();
    std::error_code ec;
    if (fs::equivalent(exe, KEST_BUILD_BIN_DIR, ec)) return KEST_INSTALL_DIR;
    return (exe / KEST_INSTALLED_TREE).lexically_normal();
}

}  // namespace

int main(int argc, char** argv) {
    game::RuntimeInfo& runtime = game::Util::runtime();
    eng::platform::WindowParams window;
    window.title = "Velloran";
    bool showVersion = false;
    std::string storage;
    std::optional<fs::path> install;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (a == "--version") {
            showVersion = true;
        } else if (a == "--storage" && hasValue) {
            storage = argv[++i];
        } else if (a == "--install" && hasValue) {
            install = argv[++i];
        } else if (a == "--size" && hasValue) {
            if (!eng::core::parseSize(argv[++i], window.width, window.height)) return usage("bad --size");
        } else if (a == "--fullscreen") {
            window.fullscreen = true;
        } else {
            return usage("unknown option " + std::string(a));
        }
    }
    try {
        runtime.installFolder = install ? *install : defaultInstallFolder();
        const game::Descriptor& d = game::Util::descriptor();
        if (showVersion) {
            std::printf("%s %s\n", d.name.c_str(), d.versionLabel.c_str());
            return 0;
        }
        // A storage folder that cannot hold files would let the game play on saving nothing.
        runtime.storageFolder = storage.empty() ? eng::platform::dataFolder(d.id) : fs::path(storage);
        eng::platform::makeFolder(runtime.storageFolder);
        runtime.os = eng::platform::osName();
        runtime.language = eng::platform::systemLanguage();
        game::ReviewManager::host().openUrl = [](const std::string& url) {
            return eng::platform::openUrl(url);
        };

        eng::platform::Window host(window);
        // The sound output lives longer than the game, so every channel is stopped before the device closes.
        struct AudioOutput {
            AudioOutput() { eng::audio::useDefaultDevice(); }
            ~AudioOutput() { eng::audio::mixer().setBackend(nullptr); }
        } audioOutput;
        eng::app::AppParams params;
        params.screenWidth = host.drawableWidth();
        params.screenHeight = host.drawableHeight();
        eng::app::Application app(params);
        app.setRenderer(host.renderer());
        game::dialogueAssets().renderer = host.renderer();  // talk balloons flatten their shafts with it
        game::offscreenRendererSlot() = host.renderer();    // photos are drawn off screen with it
        int failure = 0;
        game::MainHost mainHost = game::hostOf(app);
        mainHost.fatal = [&app, &failure, title = window.title](const std::string& message) {
            std::fprintf(stderr, "kestlow: %s\n", message.c_str());
            eng::platform::showErrorMessage(title, message);
            failure = 1;
            app.quit();
        };
        game::Main main(mainHost);
        // A line when a screen is up, so a headless run can tell how far the game got.
        app.stage().addEventListener(game::MyEvent::START_SCENE, [](eng::core::Event& e) {
            if (const auto* scene = dynamic_cast<const game::Scene*>(e.target()))
                eng::core::log("kestlow: " + scene->sceneName() + " on show");
        });
        const int status = app.run(host);
        return failure ? failure : status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestlow: %s\n", e.what());
        return 1;
    }
}
