// Placeholder texture sets: every content file whose name ends in "textures.json" describes one set,
// drawn at each scale into an atlas and/or single PNG files (docs/formats.md, "Texture atlases").
#include <cstdio>

#include "contentgen.hpp"

namespace contentgen {

namespace {

std::string frameName(const std::string& name, int i) {
    char n[16];
    std::snprintf(n, sizeof n, "%04d", i);
    return name + n;
}

void drawSet(Context& ctx, const fs::path& file) {
    const Json set = ctx.readJson(file);
    const std::string where = ctx.contentName(file);
    const std::string folder = set.value("folder", "");
    const std::string atlas = set.value("atlas", "");
    const std::string format = set.value("format", "xml");
    if (format != "xml" && format != "json") throw Error(where + ": \"format\" is xml or json");
    std::vector<int> scales(std::begin(kScales), std::end(kScales));
    if (set.contains("scales")) scales = set.at("scales").get<std::vector<int>>();

    for (int scale : scales) {
        std::vector<Sprite> sprites;
        for (const Json& spec : set.at("textures")) {
            const std::string name = spec.at("name").get<std::string>();
            try {
                if (spec.value("single", false)) {
                    const std::string out = spec.contains("file")
                                                ? scaled(spec.at("file").get<std::string>(), scale)
                                                : scaled(folder, scale) + "/" + name + ".png";
                    ctx.writePng(out, drawPlaceholder(spec, scale));
                    continue;
                }
                const int frames = spec.value("frames", 0);
                if (frames <= 0) {
                    sprites.push_back({name, drawPlaceholder(spec, scale)});
                } else {
                    for (int i = 0; i < frames; ++i)
                        sprites.push_back({frameName(name, i), drawPlaceholder(spec, scale, i, frames)});
                }
            } catch (const Json::exception& e) {
                throw Error(where + ": texture \"" + name + "\": " + e.what());
            } catch (const Error& e) {
                throw Error(where + ": texture \"" + name + "\": " + e.what());
            }
        }
        if (sprites.empty()) continue;
        if (atlas.empty() || folder.empty()) throw Error(where + ": atlas frames need \"folder\" and \"atlas\"");
        writeAtlas(ctx,
                   {.folder = scaled(folder, scale),
                    .name = atlas,
                    .format = format == "xml" ? AtlasFormat::XmlList : AtlasFormat::JsonList},
                   std::move(sprites));
    }
}

void run(Context& ctx) {
    for (const fs::path& file : ctx.contentFiles("", "textures.json")) drawSet(ctx, file);
}

}  // namespace

KEST_CONTENTGEN("textures", run);

}  // namespace contentgen
