// Placeholder armatures: content/armatures/*.json describe skeleton files compactly and this writes each
// as "<name>_ske.json", "<name>_tex.json" and "<name>_tex.png" (docs/formats.md, "Skeleton data"):
//
//   {"folder": "assets/sceneMenu/skeletonData",
//    "skeletons": [{"name": "db_menu", "armatures": [
//        {"name": "ravud_front", "figure": "person", "color": "#3A6EA5", "animations": ["idle", "menu"]},
//        {"name": "knife_menu", "figure": "prop", "size": [30, 80], "color": "#8C8EA6",
//         "animations": ["idle"]}]}]}
//
// A "person" has a hip, body, head, two arms and two legs; a "prop" is one labelled block. Each part is a
// coloured block labelled with its name, and a tag above the figure names the animation on show. The
// motion of an animation follows its name: "walk" swings the legs, "breath"/"idle"/"default"/"stand"
// breathe, "move"/"jump" hop, "talk" nods, "turn" mirrors the figure, "menu"/"wave"/"gift"/"play" wave an
// arm, and any other name rocks the whole figure.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "contentgen.hpp"

namespace contentgen {

namespace {

constexpr int SCALE = 2;  // pixels of the atlas per design unit, written as the atlas's "scale"
constexpr int FRAME_RATE = 24;

struct Part {
    std::string name, bone;
    double w, h;
    double pivotX = 0.5, pivotY = 0.5;
    bool round = false;
    std::string label = {};  // empty: the part's name
};

struct BoneDef {
    std::string name, parent;
    double x, y;
};

struct Figure {
    std::vector<BoneDef> bones;
    std::vector<Part> parts;  // drawing order
    double top;               // y of the figure's top, for the tag
};

// A person 97 units tall at k 1, feet at the origin.
Figure person(double k = 1) {
    Figure f;
    f.bones = {{"root", "", 0, 0},       {"hip", "root", 0, -40},     {"body", "hip", 0, -17},
               {"head", "body", 0, -28}, {"arm_l", "body", -15, -14}, {"arm_r", "body", 15, -14},
               {"leg_l", "hip", -6, 0},  {"leg_r", "hip", 6, 0}};
    f.parts = {{"leg_l", "leg_l", 10, 40, 0.5, 0.05},    {"leg_r", "leg_r", 10, 40, 0.5, 0.05},
               {"arm_l", "arm_l", 8, 30, 0.5, 0.1},      {"body", "body", 26, 36},
               {"head", "head", 24, 24, 0.5, 0.5, true}, {"arm_r", "arm_r", 8, 30, 0.5, 0.1}};
    f.top = -97;
    for (auto& b : f.bones) {
        b.x *= k;
        b.y *= k;
    }
    for (auto& p : f.parts) {
        p.w *= k;
        p.h *= k;
    }
    f.top *= k;
    return f;
}

Figure prop(double w, double h, const std::string& label) {
    Figure f;
    f.bones = {{"root", "", 0, 0}, {"body", "root", 0, -h / 2}};
    f.parts = {{"body", "body", w, h, 0.5, 0.5, false, label}};
    f.top = -h;
    return f;
}

std::uint32_t shade(std::uint32_t argb, double k) {
    auto ch = [&](int s) {
        double v = ((argb >> s) & 0xFF) * k;
        return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)) << s;
    };
    return (argb & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

Bitmap drawPart(const Part& p, std::uint32_t color) {
    Canvas c(p.w, p.h, SCALE);
    if (p.round) {
        c.fillEllipse(0, 0, p.w, p.h, color);
        c.strokeEllipse(0, 0, p.w, p.h, 1, shade(color, 0.5));
        // Eyes on the right: which way the figure faces, and a mirrored turn, show.
        c.fillEllipse(p.w * 0.58, p.h * 0.35, 3, 3, 0xFF000000u);
        c.fillEllipse(p.w * 0.78, p.h * 0.35, 3, 3, 0xFF000000u);
    } else {
        c.fillRoundRect(0, 0, p.w, p.h, std::min(p.w, p.h) * 0.2, color);
        c.strokeRect(0, 0, p.w, p.h, 1, shade(color, 0.5));
        if (p.w >= 14)
            c.textInBox(p.label.empty() ? p.name : p.label, 1, 1, p.w - 2, p.h - 2, 5, 0xFFFFFFFFu);
    }
    return c.take();
}

Bitmap drawTag(const std::string& text) {
    const double w = std::max(30.0, Canvas::textWidth(text, 6) + 8);
    Canvas c(w, 11, SCALE, 0xC0202020u);
    c.text(text, w / 2, 2.5, 6, 0xFFFFFFFFu, Align::Center);
    return c.take();
}

Json key(int duration, Json values, bool tween = true) {
    Json k = std::move(values);
    k["duration"] = duration;
    if (tween) k["tweenEasing"] = 0;
    return k;
}

// Rotation keys (degrees) spaced evenly over the animation, closing where they began.
Json rotations(std::initializer_list<double> degrees, int duration) {
    Json keys = Json::array();
    const int n = static_cast<int>(degrees.size());
    int i = 0;
    for (double d : degrees) keys.push_back(key(++i < n ? duration / (n - 1) : 0, {{"rotate", d}}));
    return keys;
}

Json moves(std::initializer_list<std::pair<double, double>> xy, int duration) {
    Json keys = Json::array();
    const int n = static_cast<int>(xy.size());
    int i = 0;
    for (auto [x, y] : xy) keys.push_back(key(++i < n ? duration / (n - 1) : 0, {{"x", x}, {"y", y}}));
    return keys;
}

bool has(const std::string& name, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (name.find(w) != std::string::npos) return true;
    return false;
}

// Bone timelines of one animation, by its name; only bones the figure has are used.
Json motion(const std::string& name, const Figure& f, int& duration) {
    auto hasBone = [&](const char* b) {
        for (auto& d : f.bones)
            if (d.name == b) return true;
        return false;
    };
    Json bones = Json::array();
    auto add = [&](const char* bone, const char* channel, Json keys) {
        if (hasBone(bone)) bones.push_back({{"name", bone}, {channel, std::move(keys)}});
    };
    duration = FRAME_RATE;
    if (has(name, {"walk"})) {
        add("leg_l", "rotateFrame", rotations({25, -25, 25}, duration));
        add("leg_r", "rotateFrame", rotations({-25, 25, -25}, duration));
        add("arm_l", "rotateFrame", rotations({-20, 20, -20}, duration));
        add("arm_r", "rotateFrame", rotations({20, -20, 20}, duration));
        add("hip", "translateFrame", moves({{0, 0}, {0, -3}, {0, 0}, {0, -3}, {0, 0}}, duration));
        if (!hasBone("hip")) add("body", "rotateFrame", rotations({-6, 6, -6}, duration));
    } else if (has(name, {"breath", "idle", "default", "stand"})) {
        duration = 2 * FRAME_RATE;
        const double k = has(name, {"stand"}) ? 0.5 : 1;
        add("body", "scaleFrame", moves({{1, 1}, {1 + 0.03 * k, 1 + 0.06 * k}, {1, 1}}, duration));
        add("head", "translateFrame", moves({{0, 0}, {0, -2 * k}, {0, 0}}, duration));
        add("arm_l", "rotateFrame", rotations({0, 5 * k, 0}, duration));
        add("arm_r", "rotateFrame", rotations({0, -5 * k, 0}, duration));
    } else if (has(name, {"move", "jump"})) {
        add(hasBone("hip") ? "hip" : "body", "translateFrame",
            moves({{0, 0}, {0, -25}, {0, 0}, {0, 0}}, duration));
        add("arm_l", "rotateFrame", rotations({0, 60, 0, 0}, duration));
        add("arm_r", "rotateFrame", rotations({0, -60, 0, 0}, duration));
    } else if (has(name, {"talk"})) {
        add(hasBone("head") ? "head" : "body", "rotateFrame", rotations({0, 8, -4, 6, 0}, duration));
    } else if (has(name, {"turn"})) {
        // The figure turns below its tag (on the root), which stays readable.
        add(hasBone("hip") ? "hip" : "body", "scaleFrame", moves({{1, 1}, {0.1, 1}, {-1, 1}}, duration));
    } else if (has(name, {"menu", "wave", "gift", "play"})) {
        add(hasBone("arm_r") ? "arm_r" : "body", "rotateFrame",
            rotations({0, -150, -110, -150, 0}, duration));
    } else {
        add(hasBone("hip") ? "hip" : "body", "rotateFrame", rotations({0, 8, 0, -8, 0}, duration));
    }
    return bones;
}

struct Built {
    Json armature;
    std::vector<Sprite> sprites;
};

Built buildArmature(const Json& desc, const std::string& where) {
    const std::string name = desc.at("name").get<std::string>();
    const std::string kind = desc.value("figure", "person");
    Figure f;
    if (kind == "person") {
        const double height = desc.value("height", 97.0);
        if (height < 20 || height > 700)
            throw Error(where + ": armature \"" + name + "\": \"height\" is 20 to 700");
        f = person(height / 97);
    } else if (kind == "prop") {
        auto size = desc.value("size", std::vector<double>{40, 40});
        if (size.size() != 2 || size[0] <= 0 || size[1] <= 0) throw Error(where + ": \"size\" is [w, h]");
        f = prop(size[0], size[1], name);
    } else {
        throw Error(where + ": armature \"" + name + "\": \"figure\" is person or prop");
    }
    const std::uint32_t color = parseColor(desc.value("color", Json("#808080")));
    const auto animations = desc.value("animations", std::vector<std::string>{"default"});
    // Where the feet (a prop's bottom middle) stand from the armature's origin: a room whose script
    // measures from the origin to the head gets a figure drawn around that point.
    const auto feet = desc.value("feet", std::vector<double>{0, 0});
    if (feet.size() != 2) throw Error(where + ": armature \"" + name + "\": \"feet\" is [x, y]");
    f.bones.front().x += feet[0];
    f.bones.front().y += feet[1];

    Built out;
    Json bones = Json::array(), slots = Json::array(), skinSlots = Json::array();
    for (auto& b : f.bones) {
        Json j = {{"name", b.name}, {"transform", {{"x", b.x}, {"y", b.y}}}};
        if (!b.parent.empty()) j["parent"] = b.parent;
        bones.push_back(std::move(j));
    }
    for (auto& p : f.parts) {
        const std::string texture = name + "_" + p.name;
        // Pale limbs, the chosen colour for the trunk: parts tell apart at a glance.
        const bool limb = p.name.starts_with("arm") || p.name.starts_with("leg");
        const std::uint32_t fill = p.round ? 0xFFF0D0B0u : limb ? shade(color, 0.75) : color;
        out.sprites.push_back({texture, drawPart(p, fill)});
        slots.push_back({{"name", p.name}, {"parent", p.bone}});
        Json display = {{"name", texture}};
        if (p.pivotX != 0.5 || p.pivotY != 0.5) display["pivot"] = {{"x", p.pivotX}, {"y", p.pivotY}};
        skinSlots.push_back({{"name", p.name}, {"display", Json::array({display})}});
    }
    // Extra named slots a room shows or hides: small labelled blocks on the body.
    for (const auto& slot : desc.value("slots", std::vector<std::string>{})) {
        const std::string texture = name + "_" + slot;
        Part p{slot, f.bones.size() > 2 ? "body" : "root", 16, 12};
        out.sprites.push_back({texture, drawPart(p, shade(color, 0.6))});
        slots.push_back({{"name", slot}, {"parent", p.bone}});
        skinSlots.push_back({{"name", slot}, {"display", Json::array({{{"name", texture}}})}});
    }
    // The tag: the armature's name at rest, the animation's name while it plays.
    Json tagDisplays = Json::array();
    auto tag = [&](const std::string& id, const std::string& text) {
        out.sprites.push_back({name + "_tag_" + id, drawTag(text)});
        tagDisplays.push_back({{"name", name + "_tag_" + id}, {"transform", {{"y", f.top - 9}}}});
    };
    tag("", name);
    slots.push_back({{"name", "tag"}, {"parent", "root"}});

    Json anims = Json::array();
    for (std::size_t i = 0; i < animations.size(); ++i) {
        int duration = 0;
        Json bonesTl = motion(animations[i], f, duration);
        tag(std::to_string(i), animations[i]);
        Json tagTl = {
            {"name", "tag"},
            {"displayFrame", Json::array({{{"duration", duration}, {"value", static_cast<int>(i) + 1}}})}};
        anims.push_back({{"name", animations[i]},
                         {"duration", duration},
                         {"playTimes", 0},
                         {"bone", std::move(bonesTl)},
                         {"slot", Json::array({std::move(tagTl)})}});
    }
    skinSlots.push_back({{"name", "tag"}, {"display", std::move(tagDisplays)}});
    out.armature = {{"name", name},
                    {"bone", std::move(bones)},
                    {"slot", std::move(slots)},
                    {"skin", Json::array({{{"name", ""}, {"slot", std::move(skinSlots)}}})},
                    {"animation", std::move(anims)}};
    return out;
}

// One page, packed in shelves of the sprites sorted by height, and its JSON frame list. The page is drawn
// at SCALE pixels a unit and says so ("scale"), so the armature measures design units at any asset scale.
void writePage(Context& ctx, const std::string& folder, const std::string& name,
               std::vector<Sprite> sprites) {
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
                                                  {"scale", SCALE},
                                                  {"SubTexture", std::move(frames)}});
}

}  // namespace

void writeSkeleton(Context& ctx, const std::string& folder, const Json& desc, const std::string& where) {
    const std::string name = desc.at("name").get<std::string>();
    Json armatures = Json::array();
    std::vector<Sprite> sprites;
    for (const Json& a : desc.at("armatures")) {
        Built b = buildArmature(a, where + ": " + name);
        armatures.push_back(std::move(b.armature));
        for (auto& s : b.sprites) sprites.push_back(std::move(s));
    }
    ctx.writeJson(
        folder + "/" + name + "_ske.json",
        {{"name", name}, {"version", "5.5"}, {"frameRate", FRAME_RATE}, {"armature", std::move(armatures)}});
    writePage(ctx, folder, name + "_tex", std::move(sprites));
}

namespace {

void run(Context& ctx) {
    for (const fs::path& file : ctx.contentFiles("armatures", ".json")) {
        const std::string where = ctx.contentName(file);
        const Json set = ctx.readJson(file);
        try {
            const std::string folder = set.at("folder").get<std::string>();
            for (const Json& skeleton : set.at("skeletons")) writeSkeleton(ctx, folder, skeleton, where);
        } catch (const Json::exception& e) {
            throw Error(where + ": " + e.what());
        }
    }
}

}  // namespace

KEST_CONTENTGEN("armatures", run);

}  // namespace contentgen
