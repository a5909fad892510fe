// Room layouts: every file parses, names only classes the builder knows, carries the four keys of every node,
// gives its colours as 0xRRGGBB, and names textures, clip prefixes and armatures that its level's scene
// folders hold at both scales, and locale keys that all seven languages hold.
#include <map>
#include <set>

#include "game/core/Root.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/room/RoomKit.hpp"
#include "game/levels/room/RoomLayout.hpp"
#include "game/levels/room/RoomMakerNew.hpp"
#include "lint.hpp"

namespace {

using nlohmann::json;

// Each code is also the name of a file in assets/locale.
const char* const LANGUAGES[] = {"en", "es", "ru", "fr", "it", "de", "fa"};
// Params keys that name a texture, by any class that has them.
const char* const TEXTURE_KEYS[] = {"textureName",      "textureName1", "textureName2", "pictureTextureName",
                                    "coverTextureName", "bgName",       "maskName",     "movingTexture",
                                    "directionTexture", "bodyTexture",  "shadowTexture"};

// What classes look up by a fixed name, beside their params.
struct FixedNames {
    const char* className;
    std::vector<std::string> textures, prefixes;
};
// walk adds a row's names to the needs when it meets a node of that class. A class that comes to
// look up another fixed name needs it here, or its absence from a level goes unnoticed.
const FixedNames FIXED_NAMES[] = {
    {"obj.GameBrickWindow", {"brick0000"}, {}},
    {"obj.GameBreakableWindow", {"window0000"}, {"crack_on_window"}},
    {"obj.GameJoystick", {"joystick_bg0000", "joystick_handle0000"}, {}},
    {"obj.GameMap", {"map_dot0000", "map_line0000", "arrrow_icon0000"}, {}},
    {"obj.GameCarTemplate", {"light_of_street_light0000"}, {}},
};

// Gathered over a whole layout before any asset is loaded. The sets make a texture used by many
// nodes count once.
struct Needs {
    std::set<std::string> textures, prefixes, localeKeys;
    std::set<std::pair<std::string, std::string>> armatures;  // skeleton name, armature ("" = the first)
};

// A layout colour is 0xRRGGBB: what lies above is no alpha the game could show, so it would be dropped.
void checkColour(const json& holder, const char* key, const std::string& at,
                 std::vector<std::string>& problems) {
    if (!holder.is_object() || !holder.contains(key)) return;
    const json& c = holder[key];
    // The type is tested first because get would throw on a string. Read as 64 bits, 0xFFFFFFFF
    // stays 4294967295 and is reported, where 32 signed bits could make it -1; 0xFFFFFF is the
    // largest value that passes.
    if (!c.is_number_integer() || c.get<std::int64_t>() < 0 || c.get<std::int64_t>() > 0xFFFFFF)
        problems.push_back(at + ": \"" + key + "\" " + c.dump() + " is not a colour 0xRRGGBB");
}

// Collects needs and problems without failing, so one run lists all the faults of a layout. The
// path in "where" grows by a node name at each level and tells where a problem lies.
void walk(const json& nodes, const std::string& where, Needs& needs, std::vector<std::string>& problems) {
    if (!nodes.is_array()) {
        problems.push_back(where + ": \"children\" is not a list");
        return;
    }
    const auto& classes = game::RoomKit::classes();
    for (const json& node : nodes) {
        const std::string name = node.value("name", "?");
        const std::string at = where + "/" + name;
        for (const char* key : {"name", "alpha", "visible", "transformationMatrix"})
            if (!node.contains(key)) problems.push_back(at + ": no \"" + key + "\"");
        checkColour(node, "color", at, problems);
        // A node without params is a plain container, and only such nodes are descended into.
        if (!node.contains("params")) {
            if (node.contains("children")) walk(node["children"], at, needs, problems);
            continue;
        }
        const json& p = node["params"];
        const std::string cls = p.value("className", "");
        if (cls == "obj.GameQuad") checkColour(p, "color", at, problems);
        // Text blocks are handled before the class check and need no texture. Text that starts
        // with "!=" stands for a locale key; other text is literal and asks for nothing.
        if (cls == game::RoomMakerNew::TEXT_BLOCK) {
            checkColour(node.value("textFormat", json::object()), "color", at, problems);
            const std::string text = node.value("text", "");
            if (text.rfind("!=", 0) == 0) needs.localeKeys.insert(game::RoomMakerNew::localeKeyOf(text));
            continue;
        }
        // An unknown class is reported, but the names in its params are still gathered.
        if (!classes.count(cls)) problems.push_back(at + ": unknown class \"" + cls + "\"");
        for (const char* key : TEXTURE_KEYS)
            if (p.contains(key) && p[key].is_string()) needs.textures.insert(p[key].get<std::string>());
        if (p.contains("prefix")) needs.prefixes.insert(p.value("prefix", ""));
        for (const FixedNames& f : FIXED_NAMES) {
            if (cls != f.className) continue;
            needs.textures.insert(f.textures.begin(), f.textures.end());
            needs.prefixes.insert(f.prefixes.begin(), f.prefixes.end());
        }
        if (cls == "obj.GameDBAnimation" || cls == "obj.GameSimpleInteractive")
            needs.armatures.insert({p.value("name", ""), p.value("armature", "")});
    }
}

bool hasArmature(const eng::assets::AssetManager& m, const std::string& skeleton,
                 const std::string& armature) {
    const auto data = m.getObject(skeleton + "_ske");
    // A skeleton needs both its data and its atlas texture: "hero" asks for hero_ske and hero_tex.
    if (!data || !m.hasTexture(skeleton + "_tex")) return false;
    // No armature name means the first one, so there is no name to look for.
    if (armature.empty()) return true;
    for (const json& a : data->value("armature", json::array()))
        if (a.value("name", "") == armature) return true;
    return false;
}

}  // namespace

TEST(Layouts, EveryLayoutBuildsFromWhatItsLevelShips) {
    std::map<std::string, json> locales;
    for (const char* code : LANGUAGES) {
        const auto bytes =
            eng::core::readFile(lint::installDir() / "assets/locale" / (std::string(code) + ".json"));
        ASSERT_TRUE(bytes) << code;
        locales[code] = game::TextManager::parseLocale(*bytes, code);
    }
    const auto layouts = lint::files(game::RoomLayout::FOLDER, ".json");
    EXPECT_FALSE(layouts.empty());
    for (const auto& file : layouts) {
        const std::string roomName = file.stem().string();
        SCOPED_TRACE(lint::rel(file));
        json root;
        try {
            // parse throws on a bad layout; caught here, it costs only this file and the others
            // are still checked.
            root = game::RoomLayout::parse(*eng::core::readFile(file), roomName);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        Needs needs;
        std::vector<std::string> problems;
        walk(root.value("children", json::array()), roomName, needs, problems);
        for (const std::string& p : problems) ADD_FAILURE() << p;
        for (const std::string& key : needs.localeKeys)
            for (const auto& [code, dict] : locales)
                EXPECT_TRUE(dict.contains(key)) << "locale key " << key << " missing in " << code;
        // Spares loading a level's folders twice for a layout that asks for no assets.
        if (needs.textures.empty() && needs.prefixes.empty() && needs.armatures.empty()) continue;
        // "level3_room2" gives "level3"; a name without an underscore is kept whole.
        const std::string level = roomName.substr(0, roomName.find('_'));
        for (const double scale : {1.0, 2.0}) {
            // A new manager for each layout and scale, so an asset loaded for another level or
            // scale cannot hide a missing one.
            eng::assets::AssetManager m(lint::params(scale));
            for (const std::string& e : lint::load(m, game::Root::foldersFor("Level", level).install))
                ADD_FAILURE() << "scale " << scale << ": " << e;
            for (const std::string& t : needs.textures)
                EXPECT_TRUE(m.hasTexture(t)) << t << " at " << scale << "x";
            // A prefix names a series of textures, and one match is enough.
            for (const std::string& p : needs.prefixes)
                EXPECT_FALSE(m.getTextures(p).empty()) << "prefix " << p << " at " << scale << "x";
            for (const auto& [ske, arm] : needs.armatures)
                EXPECT_TRUE(hasArmature(m, ske, arm))
                    << "armature " << ske << "/" << arm << " at " << scale << "x";
        }
    }
}
