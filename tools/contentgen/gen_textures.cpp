// Texture sets: every content file whose name ends in "textures.json" describes one set, drawn at each
// scale into an atlas and/or single PNG files (docs/formats.md, "Texture atlases"). A texture with "art" is
// painted by that drawer of the scene art (art/art.hpp) in the set's palette; one without is a plain
// placeholder shape. Sets of one folder and atlas name are packed together.
#include <cmath>
#include <cstdio>
#include <map>

#include "art/art.hpp"
#include "contentgen.hpp"

namespace contentgen {

namespace {

std::string frameName(const std::string& name, int i) {
    char n[16];
    std::snprintf(n, sizeof n, "%04d", i);
    return name + n;
}

// Sets naming the same folder and atlas share one atlas, so a kind of content can add frames to the
// primary atlas from its own source file.
struct AtlasKey {
    std::string folder, atlas, format;
    auto operator<=>(const AtlasKey&) const = default;
};

struct Pending {
    std::vector<Sprite> sprites;
    std::map<std::string, std::string> from;  // frame -> source file, for the duplicate message
};

void drawSet(Context& ctx, const fs::path& file, std::map<AtlasKey, Pending>& atlases) {
    const Json set = ctx.readJson(file);
    const std::string where = ctx.contentName(file);
    const std::string folder = set.value("folder", "");
    const std::string atlas = set.value("atlas", "");
    const std::string format = set.value("format", "xml");
    if (format != "xml" && format != "json") throw Error(where + ": \"format\" is xml or json");
    std::vector<int> scales(std::begin(SCALES), std::end(SCALES));
    if (set.contains("scales")) scales = set.at("scales").get<std::vector<int>>();
    const art::Palette palette = set.contains("palette")
                                     ? art::loadPalette(ctx, set.at("palette").get<std::string>(), true)
                                     : art::Palette::neutral();
    // "art": "<drawer> key=value ..." paints the texture; checked once, before any scale is drawn.
    auto pictureOf = [&](const Json& desc) {
        art::Picture pic;
        pic.name = desc.value("name", "");
        pic.where = where + ": texture \"" + pic.name + "\"";
        pic.recipe = desc.at("art").get<std::string>();
        const auto size = desc.at("size").get<std::vector<double>>();
        if (size.size() != 2) throw Error("\"size\" wants [width, height]");
        pic.w = size[0];
        pic.h = size[1];
        if (desc.contains("color")) pic.color = parseColor(desc.at("color"));
        pic.frames = desc.value("frames", 0);
        art::check(pic);
        return pic;
    };
    std::map<std::string, art::Picture> pictures;
    for (const Json& desc : set.at("textures"))
        if (desc.contains("art")) pictures.emplace(desc.value("name", ""), pictureOf(desc));
    auto drawn = [&](const Json& desc, int scale, int frame, int frames) {
        auto it = pictures.find(desc.value("name", ""));
        if (it == pictures.end())
            return frames > 0 ? drawPlaceholder(desc, scale, frame, frames) : drawPlaceholder(desc, scale);
        return art::draw(it->second, palette, nullptr, scale, std::max(0, frame));
    };

    for (int scale : scales) {
        for (const Json& desc : set.at("textures")) {
            const std::string name = desc.value("name", "");
            try {
                if (desc.value("single", false)) {
                    const std::string out = desc.contains("file")
                                                ? scaled(desc.at("file").get<std::string>(), scale)
                                                : scaled(folder, scale) + "/" + name + ".png";
                    ctx.writePng(out, drawn(desc, scale, -1, 0));
                    continue;
                }
                if (atlas.empty() || folder.empty())
                    throw Error("atlas frames need \"folder\" and \"atlas\"");
                Pending& pending = atlases[{scaled(folder, scale), atlas, format}];
                // "origin": [x, y] in design units, the point that stands on the image's origin.
                int originX = 0, originY = 0;
                if (desc.contains("origin")) {
                    const auto origin = desc.at("origin").get<std::vector<double>>();
                    if (origin.size() != 2) throw Error("\"origin\" is [x, y]");
                    originX = static_cast<int>(std::lround(origin[0] * scale));
                    originY = static_cast<int>(std::lround(origin[1] * scale));
                }
                auto add = [&](std::string frame, Bitmap bitmap) {
                    auto [it, fresh] = pending.from.emplace(frame, where);
                    if (!fresh) throw Error("frame \"" + frame + "\" is also drawn by " + it->second);
                    pending.sprites.push_back({std::move(frame), std::move(bitmap), originX, originY});
                };
                const int frames = desc.value("frames", 0);
                if (frames <= 0) add(name, drawn(desc, scale, -1, 0));
                for (int i = 0; i < frames; ++i) add(frameName(name, i), drawn(desc, scale, i, frames));
            } catch (const Json::exception& e) {
                throw Error(where + ": texture \"" + name + "\": " + e.what());
            } catch (const Error& e) {
                throw Error(where + ": texture \"" + name + "\": " + e.what());
            }
        }
    }
}

void run(Context& ctx) {
    art::loadFonts(ctx);
    std::map<AtlasKey, Pending> atlases;
    for (const fs::path& file : ctx.contentFiles("", "textures.json")) drawSet(ctx, file, atlases);
    for (auto& [key, pending] : atlases) {
        writeAtlas(ctx,
                   {.folder = key.folder,
                    .name = key.atlas,
                    .format = key.format == "xml" ? AtlasFormat::XmlList : AtlasFormat::JsonList},
                   std::move(pending.sprites));
    }
}

}  // namespace

KEST_CONTENTGEN("textures", run);

}  // namespace contentgen
