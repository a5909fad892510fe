// playtest [options] SCRIPT: runs a walkthrough script headless and exits 0, or 1 naming the failing line.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/testing/testing.hpp"
#include "playtest.hpp"

namespace {

// Reads the command line, sets up a driver with an optional GL renderer, runs one script on it and
// turns the result into the exit code. Options added by linked files are matched before the
// built-in ones. Help and the command list return before a driver is made. After the script the
// end hooks run while the driver still stands, and only then is the renderer detached.
constexpr const char* USAGE =
    "usage: playtest [--size WxH] [--seed N] [--gl] [--list] SCRIPT\n"
    "  --size WxH  screen size in pixels (default 480x768)\n"
    "  --seed N    seed of the random source\n"
    "  --gl        draw with a GL renderer, so that screenshot writes images\n"
    "  --list      list the commands and exit\n";

// Returns 2, so that a caller can tell a wrong invocation from a script that failed, which gives
// 1.
int usage(const char* why) {
    std::fprintf(stderr, "playtest: %s\n%s", why, USAGE);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    eng::testing::DriverParams params;
    bool gl = false;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const playtest::ToolOption* added = nullptr;
        for (const auto& o : playtest::toolOptions())
            if (o.name == a) added = &o;
        if (added) {
            // The value is the next argument and ++i consumes it, so the loop does not take it for
            // the script. As the last argument, --storage has no value and ends as "bad
            // --storage".
            if (i + 1 >= argc || !added->set(argv[++i])) return usage(("bad " + added->name).c_str());
        } else if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            for (const auto& o : playtest::toolOptions())
                std::printf("  %s %s\n", o.name.c_str(), o.usage.c_str());
            return 0;
        } else if (a == "--list") {
            for (const auto& c : eng::testing::commands().all())
                std::printf("%s%s%s\n", c.name.c_str(), c.usage.empty() ? "" : " ", c.usage.c_str());
            return 0;
        } else if (a == "--gl") {
            gl = true;
        } else if (a == "--size" && i + 1 < argc) {
            if (!eng::core::parseSize(argv[++i], params.screenWidth, params.screenHeight))
                return usage("bad --size");
        } else if (a == "--seed" && i + 1 < argc) {
            const std::string_view s = argv[++i];
            if (std::from_chars(s.data(), s.data() + s.size(), params.seed).ec != std::errc{})
                return usage("bad --seed");
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option");
        } else if (script.empty()) {
            script = a;
        } else {
            return usage("one script at a time");
        }
    }
    if (script.empty()) return usage("no script");
    // Opened before the driver is built, so a wrong path ends the run without any set-up.
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "playtest: cannot open %s\n", script.c_str());
        return 2;
    }

    eng::testing::Driver driver(params);
    std::shared_ptr<eng::render::Renderer> renderer;
    if (gl) {
        // The factory is empty unless a linked file has set it, and calling an empty std::function
        // would throw. A factory that is there can still return null when it gets no context.
        if (!playtest::rendererFactory()) return usage("--gl: this build has no GL renderer");
        renderer = playtest::rendererFactory()(params.screenWidth, params.screenHeight);
        if (!renderer) return usage("--gl: no GL context");
        driver.setRenderer(renderer.get(), true);
    }
    const auto result = eng::testing::runScript(driver, in, std::cout, script);
    playtest::runEndHooks();
    std::cout.flush();
    // renderer is declared after driver and so is destroyed before it; detaching it here keeps the
    // driver from holding a dead pointer.
    driver.setRenderer(nullptr);
    return result.ok ? 0 : 1;
}
