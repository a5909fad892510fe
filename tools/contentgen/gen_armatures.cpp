// Armatures: content/armatures/*.json list the skeletons of the Menu and the Credits, and each is written as
// "<name>_ske.json", "<name>_tex.json" and "<name>_tex.png" (docs/formats.md, "Skeleton data"):
//
//   {"folder": "assets/sceneMenu/skeletonData",
//    "skeletons": [{"name": "db_menu", "armatures": [
//        {"name": "ravud_front", "animations": ["idle", "menu"]},
//        {"name": "knife_menu", "size": [20, 80], "color": "#9A9CB4", "animations": ["idle", "menu"]}]}]}
//
// Who each armature is, how it looks and how its animations move come from content/figures (figures.hpp);
// the rooms' armatures are written the same way from their room sources (gen_rooms.cpp).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "contentgen.hpp"
#include "figures.hpp"

namespace contentgen {

namespace {

constexpr int FRAME_RATE = 24;

// One page, packed in shelves of the sprites sorted by height, and its JSON frame list. The page is drawn
// at `scale` pixels a unit and says so, so the armature measures design units at any asset scale.
void writePage(Context& ctx, const std::string& folder, const std::string& name, std::vector<Sprite> sprites,
               double scale) {
    constexpr int PAD = 2, WIDTH = 1024;
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const Sprite& a, const Sprite& b) { return a.bitmap.height > b.bitmap.height; });
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = PAD, y = PAD, shelf = 0, width = 0;
    for (const Sprite& s : sprites) {
        if (s.bitmap.width + 2 * PAD > WIDTH) throw Error(name + ": \"" + s.name + "\" is too wide");
        if (x + s.bitmap.width + PAD > WIDTH) {
            x = PAD;
            y += shelf + PAD;
            shelf = 0;
        }
        places.push_back({x, y});
        x += s.bitmap.width + PAD;
        width = std::max(width, x);
        shelf = std::max(shelf, s.bitmap.height);
    }
    const int height = y + shelf + PAD;
    if (height > 2048) throw Error(name + ": the armatures do not fit one page");
    Bitmap page(width, height);
    Json frames = Json::array();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Bitmap& b = sprites[i].bitmap;
        for (int row = 0; row < b.height; ++row)
            std::memcpy(page.at(places[i].x, places[i].y + row), b.at(0, row),
                        static_cast<std::size_t>(b.width) * 4);
        frames.push_back({{"name", sprites[i].name},
                          {"x", places[i].x},
                          {"y", places[i].y},
                          {"width", b.width},
                          {"height", b.height}});
    }
    std::sort(frames.begin(), frames.end(),
              [](const Json& a, const Json& b) { return a["name"] < b["name"]; });
    ctx.writePng(folder + "/" + name + ".png", page);
    ctx.writeJson(folder + "/" + name + ".json", {{"name", name},
                                                  {"imagePath", name + ".png"},
                                                  {"width", width},
                                                  {"height", height},
                                                  {"scale", scale},
                                                  {"SubTexture", std::move(frames)}});
}

}  // namespace

void writeSkeleton(Context& ctx, const std::string& folder, const Json& desc, const std::string& where,
                   std::vector<std::string>& unknown) {
    const std::string name = desc.at("name").get<std::string>();
    const figures::Library& lib = figures::library(ctx);
    const double scale = figures::pageScale(desc.at("armatures"));
    Json armatures = Json::array();
    std::vector<Sprite> sprites;
    for (const Json& a : desc.at("armatures")) {
        figures::Built b;
        try {
            b = figures::buildArmature(lib, a, name, scale, unknown);
        } catch (const Error& e) {
            throw Error(where + ": " + e.what());
        }
        armatures.push_back(std::move(b.armature));
        for (auto& s : b.sprites) sprites.push_back(std::move(s));
    }
    ctx.writeJson(
        folder + "/" + name + "_ske.json",
        {{"name", name}, {"version", "5.5"}, {"frameRate", FRAME_RATE}, {"armature", std::move(armatures)}});
    writePage(ctx, folder, name + "_tex", std::move(sprites), scale);
}

void failOnUnknown(const std::vector<std::string>& unknown) {
    if (unknown.empty()) return;
    std::string list;
    for (const std::string& u : unknown) list += "\n  " + u;
    throw Error(
        "animations that no verb covers (map them in figures/names.json or an actor's \"anims\" in "
        "figures/cast.json):" +
        list);
}

namespace {

void run(Context& ctx) {
    std::vector<std::string> unknown;
    for (const fs::path& file : ctx.contentFiles("armatures", ".json")) {
        const std::string where = ctx.contentName(file);
        const Json set = ctx.readJson(file);
        try {
            const std::string folder = set.at("folder").get<std::string>();
            for (const Json& skeleton : set.at("skeletons"))
                writeSkeleton(ctx, folder, skeleton, where, unknown);
        } catch (const Json::exception& e) {
            throw Error(where + ": " + e.what());
        }
    }
    failOnUnknown(unknown);
}

}  // namespace

KEST_CONTENTGEN("armatures", run);

}  // namespace contentgen
