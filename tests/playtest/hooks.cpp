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

}  // namespace playtest
