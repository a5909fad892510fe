// Game commands of the playtest tool: boot the game, read its state, wait for and check scenes.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "engine/services/services.hpp"
#include "engine/testing/testing.hpp"
#include "game/core/Main.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/scenes/Level.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/Util.hpp"
#include "playtest.hpp"
#include "tests/support/fresh_game.hpp"

namespace {

namespace fs = std::filesystem;
using eng::testing::CommandContext;
using eng::testing::DriverError;

// Registers the commands that boot the game, print its state as JSON, and wait for or check scenes
// and completed levels. The tool's command line fills options() before the script runs; boot
// applies them to a new run of the game and keeps that run and its Main in session(). Scene and
// state queries reach the game through root(), which throws until a boot has made one. Once the
// first boot has gone through its setup, an end hook closes the session after the script.
struct GameOptions {
    std::optional<fs::path> storage;
    std::optional<std::string> systemLanguage;
    std::optional<fs::path> descriptor;
};

// Built on first use, so the option handlers and boot share one object without depending on the
// order in which files are initialised.
GameOptions& options() {
    static GameOptions o;
    return o;
}

// The running game: its run, and Main, which lets go of the driver's app by itself once the app is gone.
struct Session {
    std::optional<kest_test::FreshGame> game;
    std::unique_ptr<game::Main> main;
    // Main goes before the run it was started in, the reverse of the order in which boot makes
    // them. Resetting an empty member does nothing, so this may be called before the first boot
    // and again at the end.
    void end() {
        main.reset();
        game.reset();
    }
};
Session& session() {
    static Session s;
    return s;
}

// Temporary storage folders made by boot go when the tool ends.
struct TempFolders {
    std::vector<fs::path> made;
    ~TempFolders() {
        // With an error code, a folder that cannot be removed is passed over; throwing out of this
        // destructor would terminate the process.
        std::error_code ec;
        for (const fs::path& p : made) fs::remove_all(p, ec);
    }
};

fs::path freshStorage() {
    static TempFolders folders;
    std::string tmpl = (fs::temp_directory_path() / "kest_playtest_XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and tmpl holds the
    // real path afterwards.
    if (!::mkdtemp(tmpl.data())) throw DriverError("cannot make a storage folder");
    folders.made.emplace_back(tmpl);
    return tmpl;
}

game::Root& root() {
    game::Main* main = session().main.get();
    // Main can exist before its root does, so both are checked. The returned reference is good
    // only until the session ends.
    if (!main || !main->root()) throw DriverError("the game is not booted (use boot)");
    return *main->root();
}

std::string sceneName() {
    game::Root& r = root();
    // With no active scene the name is empty, so a wait for a named scene simply goes on.
    return r.activeScene() ? r.activeScene()->sceneName() : "";
}

// A scene is there once it is active, made and faded in.
bool sceneReady(const std::string& name) {
    // Throws when there is no root yet, so a caller that polls during start-up has to ask for the
    // root first. The fade counts as over once its quad is missing or has no parent.
    game::Root& r = root();
    return sceneName() == name && !r.isChangingScene() && !(r.fadeQuad() && r.fadeQuad()->parent());
}

nlohmann::json state() {
    game::Root& r = root();
    game::ObjectiveManager& model = game::ObjectiveManager::getInstance();
    // Made an array from the start, so that a game with nothing done prints [] and not null.
    nlohmann::json done = nlohmann::json::array();
    for (const game::Objective& o : model.allObjectives())
        if (o.status == game::Objective::STATUS_DONE) done.push_back(o.levelName + "/" + o.name);
    const nlohmann::json& data = r.activeSceneData();
    const auto* level = dynamic_cast<const game::Level*>(r.activeScene());
    // Zero stands for no Level. In the Menu the printed room is therefore null, while in room 3 of
    // a Level it is 3.
    const int room = level ? level->currentRoomNum() : 0;
    return {{"scene", sceneName()},
            {"level", data.is_object() && data.contains("levelName") ? data["levelName"] : nlohmann::json()},
            {"room", room > 0 ? nlohmann::json(room) : nlohmann::json()},
            {"objectivesDone", done},
            {"completedRooms", model.completedRooms()},
            {"completedLevels", model.completedLevels()},
            {"language", game::Root::language ? game::Root::language->currentLanguage().name() : ""},
            {"muteMusic", game::AudioControl::current().isMusicMuted()},
            {"muteSounds", game::AudioControl::current().isSoundMuted()}};
}

std::string boot(CommandContext& c) {
    c.expectArgs(0, 1);
    const bool android = !c.args.empty();
    if (android && c.args[0] != "android") throw DriverError("boot takes nothing or \"android\"");
    // The old session ends in its own order first; emplace alone would destroy the old run while
    // its Main still stood.
    session().end();
    game::RuntimeInfo& r =
        session().game.emplace(KEST_INSTALL_DIR, options().storage.value_or(freshStorage())).runtime();
    // As on Android: the local game service, from the start on.
    if (android) r.version = std::string(game::Util::PLATFORM_ANDROID) + " 50,0,0,0";
    // r refers to the runtime inside the session's run, so these changes have to come before the
    // hooks and Main, which start from it. An option not given leaves the run's own value.
    if (options().systemLanguage) r.language = *options().systemLanguage;
    if (options().descriptor) r.descriptorFile = *options().descriptor;
    for (const auto& hook : playtest::bootHooks()) hook();
    game::MainHost host = game::hostOf(c.driver.app());
    host.alsoOnError = c.driver.errorCollector();
    session().main = std::make_unique<game::Main>(host);
    // The initialiser of a static runs once, so the end hook is added by the first boot that gets
    // here and not again by later ones.
    static const bool once = [] {
        playtest::endHooks().push_back([] { session().end(); });
        return true;
    }();
    (void)once;
    // rootStarted is asked first because sceneReady throws while there is no root, which would end
    // the wait on its first frame.
    if (!c.driver.stepUntil([] { return session().main->rootStarted() && sceneReady("Menu"); }, 20))
        throw DriverError("the Menu did not come up within 20 s");
    return "storage " + r.storageFolder.string();
}

eng::testing::RegisterCommand bootCommand{"boot", "[android]", boot};

eng::testing::RegisterCommand stateCommand{"state", "", [](CommandContext& c) {
                                               c.expectArgs(0, 0);
                                               std::cout << state().dump() << std::endl;
                                               return std::string();
                                           }};

eng::testing::RegisterCommand untilScene{
    "until scene", "NAME [SECONDS]", [](CommandContext& c) {
        c.expectArgs(1, 2);
        const std::string name = c.arg(0, "scene name");
        // A wait without a second argument lasts up to 10 s; the Menu wait in boot has its own
        // limit of 20 s.
        const double seconds = c.args.size() > 1 ? c.number(1) : 10;
        if (!c.driver.stepUntil([&] { return sceneReady(name); }, seconds))
            throw DriverError("no scene " + name + " within " + c.args.back() + " s (scene: " + sceneName() +
                              ")");
        return std::string();
    }};

eng::testing::RegisterCommand expectScene{"expect scene", "NAME", [](CommandContext& c) {
                                              c.expectArgs(1, 1);
                                              // Compares only the active scene's name, at once and
                                              // without stepping, so it also passes while the
                                              // scene is still fading in. Use until scene where
                                              // the script goes on to touch things.
                                              if (sceneName() != c.args[0])
                                                  throw DriverError("scene is \"" + sceneName() + "\"");
                                              return std::string();
                                          }};

eng::testing::RegisterCommand expectCompleted{
    "expect completed", "LEVEL [no]", [](CommandContext& c) {
        c.expectArgs(1, 2);
        if (c.args.size() == 2 && c.args[1] != "no") throw DriverError("expected \"no\", got " + c.args[1]);
        const auto& levels = game::ObjectiveManager::getInstance().completedLevels();
        const bool completed = std::find(levels.begin(), levels.end(), c.args[0]) != levels.end();
        // One argument demands that the level is completed, and a trailing "no" demands that it is
        // not.
        if (c.args.size() == 1 && !completed)
            throw DriverError(c.args[0] + " is not among the completed levels");
        if (c.args.size() == 2 && completed) throw DriverError(c.args[0] + " is among the completed levels");
        return std::string();
    }};

struct Options {
    Options() {
        // The constructor runs during static initialisation, so main already finds these options
        // when it reads its arguments. Each handler stores the value before judging it; a false
        // result makes main stop before any boot.
        auto& all = playtest::toolOptions();
        all.push_back({"--storage", "DIR  storage folder of boot (default: a fresh temporary one)",
                       [](const std::string& v) {
                           options().storage = v;
                           return !v.empty();
                       }});
        all.push_back(
            {"--system-language", "CODE  the system language the game sees", [](const std::string& v) {
                 options().systemLanguage = v;
                 return v.size() >= 2;
             }});
        all.push_back({"--descriptor", "FILE  another application descriptor (market, flavour)",
                       [](const std::string& v) {
                           // Made absolute while arguments are read, so a later change of working
                           // directory cannot redirect it.
                           options().descriptor = fs::absolute(v);
                           return fs::exists(v);
                       }});
    }
} registerOptions;

}  // namespace
