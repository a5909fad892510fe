// Game-service commands of the playtest tool: sign in through the local stand-in, put a cloud copy
// there, and check the storage folder.
#include <filesystem>

#include "engine/testing/testing.hpp"
#include "game/core/CloudSync.hpp"
#include "game/core/Main.hpp"
#include "game/levels/room/GameServicesManager.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/Util.hpp"

namespace {

namespace fs = std::filesystem;
using eng::testing::CommandContext;
using eng::testing::DriverError;

// Shared guard for commands that need a running game. It throws instead of returning a flag, so
// callers can go on without a check of their own.
void requireBooted(CommandContext& c) {
    // Main puts the root on the stage under the name "root".
    auto root = std::dynamic_pointer_cast<game::Root>(c.driver.stage().getChildByName("root"));
    // The cast gives null both when no child is named "root" and when that child is of another
    // type, so root is tested before cloudSync() is called on it.
    if (!root || !root->cloudSync()) throw DriverError("the game is not booted (use boot)");
}

// The local game service of a game booted as on Android.
game::LocalGameServices& standIn(CommandContext& c) {
    requireBooted(c);
    game::GameServicesManager& services = game::GameServicesManager::instance();
    game::LocalGameServices* local = services.localServices();
    // A booted game is not enough: both a local service object and isSupported() are required, so
    // the reference returned below never comes from a null pointer.
    if (!local || !services.isSupported())
        throw DriverError("the game runs without a game service (use boot android)");
    return *local;
}

eng::testing::RegisterCommand signIn{
    "signin", "ok|fail", [](CommandContext& c) {
        c.expectArgs(1, 1);
        const std::string how = c.arg(0, "ok or fail");
        if (how != "ok" && how != "fail") throw DriverError("signin takes ok or fail");
        game::LocalGameServices& local = standIn(c);
        // Set before authenticate() so that the request runs with the chosen outcome. The command
        // does not put the old value back afterwards.
        local.script().signInSucceeds = how == "ok";
        game::GameServicesManager& services = game::GameServicesManager::instance();
        // Either event sets this flag, so the command waits for an answer of any kind and does not
        // compare it with the outcome asked for.
        bool answered = false;
        const auto ok =
            services.addEventListener("signInSuccess", [&](eng::core::Event&) { answered = true; });
        const auto failed =
            services.addEventListener("signInFailure", [&](eng::core::Event&) { answered = true; });
        // Called only once both listeners are in place, so an answer sent during the call itself
        // is still noticed.
        services.authenticate();
        const bool done = c.driver.stepUntil([&] { return answered; }, 5);
        // The listeners hold a reference to the local flag, so they are removed before the timeout
        // check can throw.
        services.removeEventListener(ok);
        services.removeEventListener(failed);
        if (!done) throw DriverError("no sign-in answer within 5 s");
        return std::string();
    }};

eng::testing::RegisterCommand cloudPut{
    "cloud put", "FILE", [](CommandContext& c) {
        c.expectArgs(1, 1);
        fs::path file = c.arg(0, "file");
        // A relative path is tried from the working directory first, then from the folder of
        // c.file: with c.file "runs/a.txt", a missing "save.json" becomes "runs/save.json".
        if (file.is_relative() && !fs::exists(file)) file = fs::path(c.file).parent_path() / file;
        const auto text = eng::core::readFile(file);
        if (!text) throw DriverError("cannot read " + file.string());
        if (!standIn(c).putSavedGame(game::CloudSync::CLOUD_SAVE_NAME, *text))
            throw DriverError("the stand-in refused the saved game");
        return std::string();
    }};

eng::testing::RegisterCommand expectFile{
    "expect file", "NAME [TEXT]", [](CommandContext& c) {
        c.expectArgs(1, 2);
        const std::string& name = c.args[0];
        if (!fs::exists(game::Save::pathOf(name)))
            throw DriverError("no file " + name + " in the storage folder");
        // With NAME alone, existence is the whole check; this return also keeps c.args[1] below
        // from being read when absent.
        if (c.args.size() < 2) return std::string();
        // Storage text files are UTF-16; anything else is read as it is.
        std::string text = name.ends_with(".json")
                               ? game::Save::readString(name).value_or("")
                               : eng::core::readFile(game::Save::pathOf(name)).value_or("");
        // A plain, case-sensitive substring search: "lev" is found in "level". A failed read was
        // turned into empty text above, so it is reported here as missing text.
        if (text.find(c.args[1]) == std::string::npos)
            throw DriverError(name + " holds no \"" + c.args[1] + "\"");
        return std::string();
    }};

}  // namespace
