// The tool's hooks, apart from its main, so that another runner of the same commands (bench/memory) links
// them too.
#include "playtest.hpp"

namespace playtest {

RendererFactory& rendererFactory() {
    static RendererFactory factory;
    return factory;
}

std::vector<ToolOption>& toolOptions() {
    static std::vector<ToolOption> options;
    return options;
}

std::vector<std::function<void()>>& endHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

std::vector<std::function<void()>>& bootHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void runEndHooks() {
    auto hooks = std::move(endHooks());
    endHooks().clear();
    for (auto& hook : hooks) hook();
}

}  // namespace playtest
