// Gives the tool a GL renderer on a headless context for `--gl`, so that screenshots hold real pixels.
#include <cstdio>

#include "playtest.hpp"

namespace {

using namespace eng::render;

const bool installed = [] {
    playtest::rendererFactory() = [](int, int) -> std::shared_ptr<Renderer> {
        // The context lives for the process, as in the renderer's tests: tearing it down unloads Mesa's
        // driver, whose leftover allocations the leak checker then cannot match to its suppressions.
        static HeadlessGlContext* context = nullptr;
        std::string error;
        if (!context) context = HeadlessGlContext::create(&error).release();
        if (!context) {
            std::fprintf(stderr, "playtest: no GL context: %s\n", error.c_str());
            return nullptr;
        }
        return std::make_shared<GlRenderer>(GlRendererParams{.presentToWindow = false});
    };
    return true;
}();

}  // namespace
