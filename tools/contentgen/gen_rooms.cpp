// Chapter rooms: one short text file a room, content/rooms/<level>_room<n>.txt, gives the room's layout
// ("assets/levelJsons/<level>_room<n>.json", UTF-16), its pictures and clips at both scales (the atlas
// "<room>" in "assets/sceneLevel/<level>/{0}x"), drawn by the scene art's drawers (art/art.hpp) in the
// chapter's palette, and its skeletons ("<room>_ske" in ".../skeletonData"). The format is in
// docs/formats.md, "Room sources". One line an object:
//
//     scene  room     palette=level1 light=left horizon=420
//     image  door     60,300  100x180  art="door panels=4"
//     actor  ravud    240,600 #C04040  anims=breath,walk,raise  slots=knife   (who is who: content/figures)
//     group  screen_of_mobile 40,80
//       image background_of_mobile 0,0 300x520 #101820
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "art/art.hpp"
#include "contentgen.hpp"

namespace contentgen {

namespace {

struct Line {
    int indent = 0;
    int number = 0;
    std::string kind, name;
    std::optional<std::pair<double, double>> at, size;
    std::optional<std::uint32_t> color;
    std::optional<std::string> label;
    std::map<std::string, std::string> keys;
};

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) out.push_back(part);
    return out;
}

std::pair<double, double> pairOf(const std::string& text, char by, const std::string& where) {
    const auto parts = split(text, by);
    try {
        if (parts.size() == 2) return {std::stod(parts[0]), std::stod(parts[1])};
    } catch (const std::exception&) {
    }
    throw Error(where + ": \"" + text + "\" is not a pair of numbers");
}

// Words, with "quoted labels" kept whole.
std::vector<std::string> words(const std::string& text, const std::string& where) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        if (text[i] == '#' && (i + 1 >= text.size() || text[i + 1] == ' ')) break;  // a comment
        if (text[i] == '"') {
            const auto end = text.find('"', i + 1);
            if (end == std::string::npos) throw Error(where + ": a label has no closing quote");
            out.push_back(text.substr(i, end - i + 1));
            i = end + 1;
            continue;
        }
        // key="a value, with blanks" keeps its blanks (animation names may have them).
        std::size_t from = i;
        if (const auto eq = text.find("=\"", i);
            eq != std::string::npos && eq < text.find_first_of(" \t", i)) {
            from = text.find('"', eq + 2);
            if (from == std::string::npos) throw Error(where + ": a value has no closing quote");
        }
        const auto end = text.find_first_of(" \t", from);
        std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (const auto eq = word.find("=\""); eq != std::string::npos && word.back() == '"')
            word = word.substr(0, eq + 1) + word.substr(eq + 2, word.size() - eq - 3);
        out.push_back(word);
        i = end == std::string::npos ? text.size() : end;
    }
    return out;
}

Line parseLine(const std::string& raw, int number, const std::string& file) {
    const std::string where = file + ":" + std::to_string(number);
    Line l;
    l.number = number;
    while (l.indent < static_cast<int>(raw.size()) && raw[l.indent] == ' ') ++l.indent;
    const auto w = words(raw, where);
    if (w.size() < 2) throw Error(where + ": a line is \"<kind> <name> ...\"");
    l.kind = w[0];
    l.name = w[1];
    for (std::size_t i = 2; i < w.size(); ++i) {
        const std::string& t = w[i];
        if (t.front() == '"') {
            l.label = t.substr(1, t.size() - 2);
        } else if (t.front() == '#') {
            l.color = parseColor(Json(t));
        } else if (const auto eq = t.find('='); eq != std::string::npos) {
            l.keys[t.substr(0, eq)] = t.substr(eq + 1);
        } else if (t.find(',') != std::string::npos) {
            l.at = pairOf(t, ',', where);
        } else if (t.find('x') != std::string::npos) {
            l.size = pairOf(t, 'x', where);
        } else {
            throw Error(where + ": \"" + t +
                        "\" is neither a place, a size, a colour, a label nor key=value");
        }
    }
    return l;
}

// key=value as JSON: numbers, true/false, [..] and {..} as written, anything else as text.
Json valueOf(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    if (!text.empty() && (text.front() == '[' || text.front() == '{')) return Json::parse(text);
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (!text.empty() && end && *end == '\0') return d;
    return text;
}

// A drawn colour as the texture and armature descriptions take it: an 8-digit colour keeps its alpha.
std::string hex(std::uint32_t argb) {
    char out[10];
    if ((argb >> 24) == 0xFF)
        std::snprintf(out, sizeof out, "#%06X", argb & 0xFFFFFF);
    else
        std::snprintf(out, sizeof out, "#%08X", argb);
    return out;
}

// A colour the layout holds as 0xRRGGBB (a quad, a text, a tint) has no alpha to keep: a see-through one is
// refused rather than made opaque.
std::uint32_t rgbOnly(std::uint32_t argb, const std::string& where, const char* what) {
    if ((argb >> 24) != 0xFF) {
        char given[10];
        std::snprintf(given, sizeof given, "#%08X", argb);
        throw Error(where + ": " + what + " takes no alpha (" + given +
                    "); use alpha= for a see-through one");
    }
    return argb & 0xFFFFFF;
}

// Distinct colours for objects that name none, drawn from the name so a room keeps its colours.
std::uint32_t colourOf(const std::string& name) {
    static const std::uint32_t palette[] = {0x3A6EA5, 0xC04040, 0x3A9A5A, 0xC9A23A, 0x8A4FB0,
                                            0x2A8A9A, 0xB05A2A, 0x6A6A8A, 0xB02A70, 0x5A7A2A};
    std::uint32_t h = 2166136261u;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return 0xFF000000u | palette[h % std::size(palette)];
}

struct Room {
    std::string name, level, file;
    Json children = Json::array();
    std::vector<art::Picture> pictures;  // drawn at each scale
    Json armatures = Json::array();      // one skeleton "<room>" holds every actor and prop
    art::Scene scene;
    std::string palette;  // empty: the level's
    bool paletteNamed = false;
};

double numberOf(const Line& l, const std::string& key, double fallback, const std::string& where) {
    auto it = l.keys.find(key);
    if (it == l.keys.end()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    if (it->second.empty() || *end != '\0') throw Error(where + ": \"" + key + "\" is a number");
    return v;
}

// The picture a line shows: its drawer (art=) or the neutral default of its shape. Labels are never drawn.
art::Picture pictureOf(const Line& l, const std::string& texture, double w, double h,
                       const std::string& where, std::pair<double, double> place) {
    art::Picture pic;
    pic.name = texture;
    pic.where = where;
    pic.w = w;
    pic.h = h;
    pic.color = l.color;
    pic.placeX = place.first;
    pic.placeY = place.second;
    if (l.keys.count("art")) pic.recipe = l.keys.at("art");
    pic.shape = l.keys.count("shape") ? l.keys.at("shape") : "rect";
    static const std::set<std::string> shapes = {"rect", "roundRect", "ellipse", "door", "none"};
    if (!shapes.count(pic.shape))
        throw Error(where + ": shape \"" + pic.shape + "\" is rect, roundRect, ellipse, door or none");
    if (l.keys.count("alphaShape")) pic.shape = "none";
    pic.res = numberOf(l, "res", 1, where);
    if (l.keys.count("origin")) {
        const auto o = pairOf(l.keys.at("origin"), ',', where);
        pic.originX = o.first;
        pic.originY = o.second;
    }
    art::check(pic);
    return pic;
}

Json nodeOf(const Line& l, const std::string& where) {
    const auto at = l.at.value_or(std::pair<double, double>{0, 0});
    double sx = 1, sy = 1, rot = 0;
    if (l.keys.count("scale")) sx = sy = std::stod(l.keys.at("scale"));
    if (l.keys.count("scaleX")) sx = std::stod(l.keys.at("scaleX"));
    if (l.keys.count("scaleY")) sy = std::stod(l.keys.at("scaleY"));
    if (l.keys.count("rotation")) rot = std::stod(l.keys.at("rotation"));
    // A picture drawn at a lower density (res=) is shown larger by as much.
    if (l.keys.count("res")) {
        const double res = std::stod(l.keys.at("res"));
        sx /= res;
        sy /= res;
    }
    const double c = std::cos(rot), s = std::sin(rot);
    Json n = {
        {"name", l.name},
        {"alpha", l.keys.count("alpha") ? std::stod(l.keys.at("alpha")) : 1.0},
        {"visible", !(l.keys.count("visible") && l.keys.at("visible") == "false")},
        {"transformationMatrix",
         {{"a", sx * c}, {"b", sx * s}, {"c", -sy * s}, {"d", sy * c}, {"tx", at.first}, {"ty", at.second}}}};
    if (l.keys.count("tint")) n["color"] = rgbOnly(parseColor(Json(l.keys.at("tint"))), where, "a tint");
    return n;
}

// Keys that are the line's own and not params of the class.
bool ownKey(const std::string& k) {
    static const std::set<std::string> own = {"shape",      "scale",   "scaleX", "scaleY", "rotation",
                                              "alpha",      "visible", "tint",   "frames", "anims",
                                              "slots",      "figure",  "key",    "size",   "texture",
                                              "alphaShape", "feet",    "art",    "res",    "origin"};
    return own.count(k) > 0;
}

void addParams(Json& params, const Line& l) {
    for (const auto& [k, v] : l.keys)
        if (!ownKey(k)) params[k] = valueOf(v);
}

int framesOf(const Line& l, const std::string& where) {
    const int frames = l.keys.count("frames") ? std::stoi(l.keys.at("frames")) : 8;
    if (frames < 1 || frames > 200) throw Error(where + ": \"frames\" is 1 to 200");
    return frames;
}

Json build(const Line& l, Room& room, std::pair<double, double> place) {
    const std::string where = room.file + ":" + std::to_string(l.number);
    Json n = nodeOf(l, where);
    const auto size = l.size.value_or(std::pair<double, double>{60, 60});
    const std::string& k = l.kind;
    auto texture = [&](const std::string& suffix = "0000") {
        const std::string t = l.keys.count("texture") ? l.keys.at("texture") : l.name + suffix;
        room.pictures.push_back(pictureOf(l, t, size.first, size.second, where, place));
        return t;
    };
    static const std::map<std::string, std::string> textured = {
        {"image", "GameImage"}, {"light", "GameLight"}, {"button", "GameButton"}};
    static const std::map<std::string, std::string> clips = {{"clip", "GameMovieClip"},
                                                             {"rclip", "GameReversibleMovieClip"},
                                                             {"clipbox", "GameMovieClipContainer"}};
    if (textured.count(k)) {
        n["params"] = {{"className", "obj." + textured.at(k)}, {"textureName", texture()}};
    } else if (k == "quad") {
        n["params"] = {{"className", "obj.GameQuad"},
                       {"width", size.first},
                       {"height", size.second},
                       {"color", rgbOnly(l.color.value_or(colourOf(l.name)), where, "a quad's colour")}};
    } else if (clips.count(k)) {
        art::Picture pic = pictureOf(l, l.name, size.first, size.second, where, place);
        pic.frames = framesOf(l, where);
        room.pictures.push_back(std::move(pic));
        n["params"] = {{"className", "obj." + clips.at(k)}, {"prefix", l.name}, {"fps", 30}, {"loop", false}};
    } else if (k == "actor" || k == "prop") {
        // Who the figure is and how it moves is the cast's (content/figures); the line gives its place,
        // the animations the script plays, the slots it shows or hides, and a prop's size and colour.
        Json a = {{"name", l.name}, {"color", hex(l.color.value_or(colourOf(l.name)))}};
        std::vector<std::string> anims =
            l.keys.count("anims") ? split(l.keys.at("anims"), ',') : std::vector<std::string>{"default"};
        if (k == "prop") {
            for (const char* needed : {"default", "move"})
                if (std::find(anims.begin(), anims.end(), needed) == anims.end()) anims.push_back(needed);
        }
        a["animations"] = anims;
        if (l.keys.count("slots")) a["slots"] = split(l.keys.at("slots"), ',');
        if (l.keys.count("feet")) {
            const auto [fx, fy] = pairOf(l.keys.at("feet"), ',', where);
            a["feet"] = {fx, fy};
        }
        // A prop's size, or a person's height (the width follows).
        if (l.size) a["size"] = {l.size->first, l.size->second};
        // Figures shown enlarged are drawn finer.
        double scale = 1;
        for (const char* key : {"scale", "scaleX", "scaleY"})
            if (l.keys.count(key)) scale = std::max(scale, std::abs(std::stod(l.keys.at(key))));
        if (scale != 1) a["scale"] = scale;
        room.armatures.push_back(std::move(a));
        n["params"] = {{"className", k == "actor" ? "obj.GameDBAnimation" : "obj.GameSimpleInteractive"},
                       {"name", room.name},
                       {"armature", l.name}};
    } else if (k == "text") {
        const std::uint32_t color = rgbOnly(l.color.value_or(0xFFFFFFFF), where, "a text's colour");
        n["params"] = {{"className", "TextBoxContainer"}, {"style", "styleNormal"}};
        n["text"] = l.keys.count("key") ? "!=" + l.keys.at("key") : l.label.value_or("");
        n["width"] = size.first;
        n["height"] = size.second;
        n["textFormat"] = {{"color", color},
                           {"size", l.keys.count("size") ? std::stod(l.keys.at("size")) : 18.0},
                           {"textAlign", "center"}};
        return n;
    } else if (k == "target") {
        n["visible"] = false;  // only a destination
        return n;
    } else if (k == "group") {
        n["children"] = Json::array();
        return n;
    } else if (k == "obj") {
        if (!l.keys.count("class")) throw Error(where + ": \"obj\" needs class=<kit class>");
        n["params"] = {{"className", "obj." + l.keys.at("class")}};
    } else {
        throw Error(where + ": unknown kind \"" + k + "\"");
    }
    addParams(n["params"], l);
    n["params"].erase("class");
    if (l.keys.count("pivot") && l.keys.at("pivot") == "center")
        n["params"]["pivotAlign"] = {{"hAlign", "center"}, {"vAlign", "center"}};
    n["params"].erase("pivot");
    return n;
}

// Lines that add no node: extra scene textures and frame sequences the script shows, and the room's scene.
bool extra(const Line& l, Room& room) {
    const auto size = l.size.value_or(std::pair<double, double>{60, 60});
    const std::string where = room.file + ":" + std::to_string(l.number);
    if (l.kind == "texture") {
        room.pictures.push_back(pictureOf(l, l.name, size.first, size.second, where, {0, 0}));
        return true;
    }
    if (l.kind == "sequence") {
        art::Picture pic = pictureOf(l, l.name, size.first, size.second, where, {0, 0});
        pic.frames = framesOf(l, where);
        room.pictures.push_back(std::move(pic));
        return true;
    }
    if (l.kind == "scene") {
        for (const auto& [key, value] : l.keys) {
            if (key == "palette") {
                room.palette = value;
                room.paletteNamed = true;
            } else if (key == "horizon") {
                room.scene.horizon = numberOf(l, key, 0, where);
            } else if (key == "vanish") {
                room.scene.vanishX = numberOf(l, key, 0, where);
            } else if (key == "light") {
                // The side the room's light comes from.
                static const std::map<std::string, std::pair<double, double>> sides = {
                    {"left", {-0.9, -0.45}},   {"right", {0.9, -0.45}},   {"top", {0, -1}},
                    {"topleft", {-0.6, -0.8}}, {"topright", {0.6, -0.8}}, {"front", {0, 0.3}}};
                auto it = sides.find(value);
                if (it == sides.end())
                    throw Error(where + ": light is left, right, top, topleft, topright or front");
                room.scene.lightX = it->second.first;
                room.scene.lightY = it->second.second;
            } else {
                throw Error(where + ": a scene line takes palette=, light=, horizon= and vanish=");
            }
        }
        return true;
    }
    return false;
}

// Where each named object lies in the room, for the drawers of the pictures around it.
void remember(Room& room, const Line& l, const std::string& path, std::pair<double, double> place) {
    if (l.kind == "target" || l.kind == "text") return;
    art::Box b{place.first, place.second, 0, 0};
    if (l.size && l.kind != "actor") {
        b.w = l.size->first;
        b.h = l.size->second;
    }
    if (l.keys.count("pivot") && l.keys.at("pivot") == "center") {
        b.x -= b.w / 2;
        b.y -= b.h / 2;
    }
    room.scene.objects.emplace(l.name, b);
    if (path != l.name) room.scene.objects.emplace(path, b);
}

Room parse(Context& ctx, const fs::path& file) {
    Room room;
    room.file = ctx.contentName(file);
    room.name = file.stem().string();
    room.level = room.name.substr(0, room.name.find('_'));
    if (room.name.find("_room") == std::string::npos)
        throw Error(room.file + ": a room source is named <level>_room<n>.txt");
    std::istringstream in(ctx.read(file));
    // Open groups by indent: a line belongs to the nearest group above it that is indented less.
    struct Open {
        int indent;
        Json* into;
        std::pair<double, double> at;  // the group's place in the room
        std::string path;
    };
    std::vector<Open> open = {{-1, &room.children, {0, 0}, ""}};
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const auto first = raw.find_first_not_of(' ');
        if (first == std::string::npos || raw[first] == '#') continue;
        if (raw.find('\t') != std::string::npos)
            throw Error(room.file + ":" + std::to_string(number) + ": indent with spaces");
        Line l = parseLine(raw, number, room.file);
        if (extra(l, room)) continue;
        while (open.back().indent >= l.indent) open.pop_back();
        const auto at = l.at.value_or(std::pair<double, double>{0, 0});
        const std::pair<double, double> place = {open.back().at.first + at.first,
                                                 open.back().at.second + at.second};
        const std::string path = open.back().path.empty() ? l.name : open.back().path + "/" + l.name;
        remember(room, l, path, place);
        Json& into = *open.back().into;
        into.push_back(build(l, room, place));
        if (l.kind == "group") open.push_back({l.indent, &into.back()["children"], place, path});
    }
    return room;
}

void writeRoom(Context& ctx, const Room& room, std::vector<std::string>& unknown) {
    ctx.writeUtf16("assets/levelJsons/" + room.name + ".json", Json{{"children", room.children}}.dump(2));
    const std::string folder = "assets/sceneLevel/" + room.level;
    if (!room.pictures.empty()) {
        const art::Palette palette =
            art::loadPalette(ctx, room.palette.empty() ? room.level : room.palette, room.paletteNamed);
        for (int scale : SCALES) {
            std::vector<Sprite> sprites;
            for (const art::Picture& pic : room.pictures) {
                const int ox = static_cast<int>(std::lround(pic.originX * scale * pic.res));
                const int oy = static_cast<int>(std::lround(pic.originY * scale * pic.res));
                if (pic.frames <= 0) {
                    sprites.push_back({pic.name, art::draw(pic, palette, &room.scene, scale), ox, oy});
                    continue;
                }
                for (int i = 0; i < pic.frames; ++i) {
                    char n[16];
                    std::snprintf(n, sizeof n, "%04d", i);
                    sprites.push_back({pic.name + n, art::draw(pic, palette, &room.scene, scale, i), ox, oy});
                }
            }
            writeAtlas(ctx, {.folder = scaled(folder + "/{0}x", scale), .name = room.name},
                       std::move(sprites));
        }
    }
    if (!room.armatures.empty())
        writeSkeleton(ctx, folder + "/skeletonData", {{"name", room.name}, {"armatures", room.armatures}},
                      room.file, unknown);
}

// The rooms of a level share one texture folder and the game takes the first frame of a name it finds, so
// two different pictures of one name in a level would show one of them in both rooms.
void refuseSharedNames(const std::vector<Room>& rooms) {
    std::map<std::pair<std::string, std::string>, std::pair<const Room*, const art::Picture*>> seen;
    for (const Room& room : rooms)
        for (const art::Picture& pic : room.pictures) {
            const auto [at, fresh] = seen.try_emplace({room.level, pic.name}, &room, &pic);
            if (fresh || at->second.first == &room) continue;
            const art::Picture& first = *at->second.second;
            const bool same = first.recipe == pic.recipe && first.shape == pic.shape && first.w == pic.w &&
                              first.h == pic.h && first.res == pic.res && first.color == pic.color &&
                              first.frames == pic.frames && at->second.first->palette == room.palette;
            if (!same)
                throw Error(pic.where + ": a picture named \"" + pic.name + "\" is drawn differently in " +
                            first.where + "; the rooms of " + room.level + " share their pictures by name");
        }
}

void run(Context& ctx) {
    art::loadFonts(ctx);
    std::vector<Room> rooms;
    for (const fs::path& file : ctx.contentFiles("rooms", ".txt")) {
        rooms.push_back(parse(ctx, file));
        // Two sources of one layout would overwrite each other in turn.
        if (fs::exists(ctx.contentDir() / "levelJsons" / (rooms.back().name + ".json")))
            throw Error(rooms.back().file + ": levelJsons/" + rooms.back().name + ".json is the same room");
    }
    refuseSharedNames(rooms);
    // Rooms are independent: each draws and writes its own files; the names no verb covers are listed in
    // the rooms' order.
    std::vector<std::vector<std::string>> unknown(rooms.size());
    parallelFor(ctx, rooms.size(), [&](std::size_t i) { writeRoom(ctx, rooms[i], unknown[i]); });
    std::vector<std::string> all;
    for (auto& u : unknown) all.insert(all.end(), u.begin(), u.end());
    failOnUnknown(all);
}

}  // namespace

KEST_CONTENTGEN("rooms", run);

}  // namespace contentgen
