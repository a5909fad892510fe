// The game: kestlow [options]. Reads the install tree, keeps its files in the storage folder.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/app/app.hpp"
#include "engine/audio/audio.hpp"
#include "engine/platform/platform.hpp"
#include "game/core/Main.hpp"
#include "game/levels/dialogue/DialogueAssets.hpp"
#include "game/managers/ReviewManager.hpp"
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
    "  --size WxH         window size in screen points (default 480x768)\n"
    "  --fullscreen       start in full screen\n";

int usage(const std::string& why) {
    std::fprintf(stderr, "kestlow: %s\n%s", why.c_str(), USAGE);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    game::RuntimeInfo& runtime = game::Util::runtime();
    runtime.installFolder = KEST_INSTALL_DIR;
    eng::platform::WindowParams window;
    window.title = "Velloran";
    bool showVersion = false;
    std::string storage;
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
            runtime.installFolder = argv[++i];
        } else if (a == "--size" && hasValue) {
            if (!eng::core::parseSize(argv[++i], window.width, window.height)) return usage("bad --size");
        } else if (a == "--fullscreen") {
            window.fullscreen = true;
        } else {
            return usage("unknown option " + std::string(a));
        }
    }
    try {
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
        const int status = app.run(host);
        return failure ? failure : status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestlow: %s\n", e.what());
        return 1;
    }
}
