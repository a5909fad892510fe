#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "engine/platform/platform.hpp"

namespace eng::platform {
namespace fs = std::filesystem;

namespace {

// An environment variable as the base-directory rules take it: set, not empty, an absolute path.
std::optional<fs::path> absoluteFrom(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value || fs::path(value).is_relative()) return std::nullopt;
    return fs::path(value);
}

}  // namespace

fs::path dataFolder(const std::string& appId) {
    if (std::optional<fs::path> xdg = absoluteFrom("XDG_DATA_HOME")) return *xdg / appId;
    std::optional<fs::path> home = absoluteFrom("HOME");
    if (!home) {
        // Without HOME, the user's own entry names the home folder, as the shell would.
        if (const passwd* user = ::getpwuid(::getuid());
            user && user->pw_dir && fs::path(user->pw_dir).is_absolute())
            home = fs::path(user->pw_dir);
    }
    if (!home)
        throw std::runtime_error(
            "no folder to keep the game's files in: HOME is not set and the user has no "
            "home folder (give one with --storage DIR)");
    return *home / ".local/share" / appId;
}

void makeFolder(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    // The nearest part of the path that exists must be a folder: a file there would take every save.
    for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
        if (fs::exists(fs::symlink_status(at, ec)) && !fs::is_directory(at, ec))
            throw std::runtime_error("cannot keep the game's files in " + folder.string() + ": " +
                                     at.string() + " is a file, not a folder");
        if (at == at.parent_path()) break;
    }
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
        throw std::runtime_error("cannot make the folder " + folder.string() +
                                 " for the game's files: " + ec.message());
}

fs::path executableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.is_absolute())
        throw std::runtime_error("cannot tell where the game is installed: /proc/self/exe: " +
                                 (ec ? ec.message() : "not an absolute path") + " (give --install DIR)");
    return exe.parent_path();
}

}  // namespace eng::platform
