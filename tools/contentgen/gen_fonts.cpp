// Fonts: content/fonts/fonts.json maps a file name under "assets/fonts" to a font of the Debian font
// packages, which is copied at build time (fonts are never committed).
#include "contentgen.hpp"

namespace contentgen {

namespace {

void run(Context& ctx) {
    const fs::path table = ctx.contentDir() / "fonts" / "fonts.json";
    if (!fs::exists(table)) return;
    const Json fonts = ctx.readJson(table).at("fonts");
    for (const auto& [name, from] : fonts.items()) {
        const fs::path source = from.get<std::string>();
        if (!source.is_absolute() || source.lexically_normal().string().rfind("/usr/share/fonts/", 0) != 0)
            throw Error("fonts/fonts.json: \"" + name + "\" must come from /usr/share/fonts");
        if (!fs::exists(source))
            throw Error("fonts/fonts.json: missing " + source.string() + " (scripts/setup.sh)");
        ctx.copy(source, "assets/fonts/" + name);
    }
}

}  // namespace

KEST_CONTENTGEN("fonts", run);

}  // namespace contentgen
