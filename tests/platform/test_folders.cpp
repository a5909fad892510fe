// Where the game keeps its files: the base-directory rules, and a folder that cannot hold them.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/platform/platform.hpp"

namespace fs = std::filesystem;

namespace {

// Sets (or with none unsets) an environment variable for as long as it lives.
class Env {
  public:
    Env(const char* name, std::optional<std::string> value) : _name(name) {
        // The old value is copied into a string because the pointer from getenv may not survive
        // the setenv or unsetenv below.
        if (const char* old = std::getenv(name)) _old = old;
        // An empty string still sets the variable; only nullopt removes it, so the "" case differs
        // from the unset one.
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~Env() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

  private:
    // Borrowed, not copied: the name must outlive this object, as the string literals used here
    // do.
    const char* _name;
    // Empty when the variable did not exist before, which makes the destructor unset it.
    std::optional<std::string> _old;
};

}  // namespace

TEST(Folders, TheDataFolderFollowsTheBaseDirectoryRules) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string folder;
    };
    // Taken from the user database, so it does not depend on the HOME that the cases change.
    const std::string userHome = ::getpwuid(::getuid())->pw_dir;
    const Case cases[] = {
        {"/data", "/home/ana", "/data/com.kestlow.test"},
        {std::nullopt, "/home/ana", "/home/ana/.local/share/com.kestlow.test"},
        {"", "/home/ana", "/home/ana/.local/share/com.kestlow.test"},
        {"relative/data", "/home/ana", "/home/ana/.local/share/com.kestlow.test"},  // ignored as invalid
        {std::nullopt, std::nullopt,
         userHome + "/.local/share/com.kestlow.test"},  // never the working folder
        {std::nullopt, "relative", userHome + "/.local/share/com.kestlow.test"},
    };
    for (const Case& c : cases) {
        // Both guards end with each pass, so the environment is restored before the next case.
        Env xdg("XDG_DATA_HOME", c.xdg);
        Env home("HOME", c.home);
        EXPECT_EQ(eng::platform::dataFolder("com.kestlow.test"), fs::path(c.folder))
            << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

TEST(Folders, AFileInTheWayIsNamed) {
    const fs::path dir = fs::temp_directory_path() / ("kest_folders_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is on disk before
    // makeFolder meets it.
    std::ofstream(dir / "home") << "not a folder";
    eng::platform::makeFolder(dir / "fresh/.local/share/app");
    EXPECT_TRUE(fs::is_directory(dir / "fresh/.local/share/app"));
    try {
        // The file sits three levels above the folder asked for, and the message must name that
        // file's path.
        eng::platform::makeFolder(dir / "home/.local/share/app");
        // Without this, a call that throws nothing would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((dir / "home").string() + " is a file, not a folder"),
                  std::string::npos)
            << e.what();
    }
    fs::remove_all(dir);
}
