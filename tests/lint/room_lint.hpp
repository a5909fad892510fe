// The room lint: what a chapter room's script names, read from its source, against what its data holds.
// A room's file is game/levels/level<N>/Level<N>Room<M>.cpp and scripts room "level<N>_room<M>".
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace lint {

// What a level ships, as the room lint reads it.
struct RoomData {
    nlohmann::json layout;                          // the room's layout, parsed
    std::set<std::string> animations;               // of every armature of the level's skeletons
    std::set<std::string> audioIds;                 // effects and music
    std::set<std::string> objectives;               // of the room's level
    std::map<std::string, nlohmann::json> locales;  // language -> key -> text
    nlohmann::json trees;                           // tree name -> nodes
};

namespace roomlint {

using nlohmann::json;

// The layout node at a name or "container/child" path, the lowest match in display order as rooms find it.
inline const json* nodeAt(const json& layout, const std::string& path) {
    const json* list = &layout["children"];
    const json* found = nullptr;
    std::size_t from = 0;
    while (true) {
        const auto slash = path.find('/', from);
        const std::string part =
            path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        found = nullptr;
        if (list->is_array())
            for (const json& n : *list)
                if (n.value("name", "") == part) {
                    found = &n;
                    break;
                }
        if (!found || slash == std::string::npos) return found;
        if (!found->contains("children")) return nullptr;
        list = &(*found)["children"];
        from = slash + 1;
    }
}

// Whether the node builds an object of the class the script casts it to.
inline bool builds(const json& node, std::string cls) {
    if (const auto colons = cls.rfind("::"); colons != std::string::npos) cls = cls.substr(colons + 2);
    const json* params = node.contains("params") ? &node["params"] : nullptr;
    const std::string built = params ? params->value("className", "") : "";
    if (cls == "DisplayObject") return true;
    if (cls == "DisplayObjectContainer" || cls == "Sprite") return !params || built == "obj.GameSprite";
    if (cls == "TextBox") return built == "TextBoxContainer";
    if (cls == "MovieClip") return built == "obj.GameMovieClip" || built == "obj.GameReversibleMovieClip";
    if (cls == "ReversibleMovieClip") return built == "obj.GameReversibleMovieClip";
    return built == "obj." + cls;
}

inline void each(const std::string& source, const std::regex& re,
                 const std::function<void(const std::smatch&)>& fn) {
    for (auto it = std::sregex_iterator(source.begin(), source.end(), re); it != std::sregex_iterator(); ++it)
        fn(*it);
}

}  // namespace roomlint

// Every problem of one room's script, "<room>: ..." each.
inline std::vector<std::string> lintRoom(const std::string& room, const std::string& source,
                                         const RoomData& data) {
    using namespace roomlint;
    std::vector<std::string> out;
    auto say = [&](const std::string& what) { out.push_back(room + ": " + what); };
    const std::string str = R"x("([^"\\]+)")x";

    // Lookups, typed and untyped.
    each(source, std::regex(R"x((?:lookup|layoutObjectAs)<\s*([\w:]+)\s*>\s*\()x" + str),
         [&](const std::smatch& m) {
             const json* node = nodeAt(data.layout, m[2]);
             if (!node) return say("layout object not found: " + m[2].str());
             if (!builds(*node, m[1])) say("layout object " + m[2].str() + " is not a " + m[1].str());
         });
    each(source, std::regex(R"x(\b(?:lookup|layoutObject|findLayoutObject)\s*\()x" + str),
         [&](const std::smatch& m) {
             if (!nodeAt(data.layout, m[1])) say("layout object not found: " + m[1].str());
         });
    // Animations.
    each(source, std::regex(R"x(\b(?:play|fadeIn|nextPlay)\s*\()x" + str), [&](const std::smatch& m) {
        if (!data.animations.count(m[1])) say("no armature of the level has the animation " + m[1].str());
    });
    each(source, std::regex(R"x(startFootsteps\s*\([^,]+,\s*)x" + str + R"x(\s*,\s*)x" + str),
         [&](const std::smatch& m) {
             if (!data.animations.count(m[1]))
                 say("no armature of the level has the animation " + m[1].str());
             if (!data.audioIds.count(m[2])) say("no audio " + m[2].str());
         });
    // Audio ids.
    each(
        source,
        std::regex(
            R"x(\b(?:playAudio|playLoop|adoptLoop|stopAudio|soundIsPlaying|playBackgroundMusic|tweenVolume|setVolume)\s*\()x" +
            str),
        [&](const std::smatch& m) {
            if (!data.audioIds.count(m[1])) say("no audio " + m[1].str());
        });
    each(source, std::regex(R"x(\bcrossFade\s*\()x" + str + R"x(\s*,\s*)x" + str), [&](const std::smatch& m) {
        for (int i : {1, 2})
            if (!data.audioIds.count(m[i])) say("no audio " + m[i].str());
    });
    // Objectives.
    each(source, std::regex(R"x(\bobjectiveDone\s*\()x" + str), [&](const std::smatch& m) {
        if (!data.objectives.count(m[1])) say("no objective " + m[1].str());
    });
    // Locale keys: lines shown outside a tree, and break points.
    auto localeKey = [&](const std::string& key) {
        for (const auto& [lang, texts] : data.locales)
            if (!texts.contains(key)) say("no text " + key + " in " + lang);
    };
    each(source,
         std::regex(R"x(\b(?:popStandaloneBalloon\s*\(\s*\*?\w+\s*,|getString\s*\(|addBreakPoint\s*\()\s*)x" +
                    str),
         [&](const std::smatch& m) { localeKey(m[1]); });
    // Trees: any literal "tree<N>" (their lines' texts are the locale lint's).
    each(source, std::regex(R"x("(tree\d+[A-Z]?)")x"), [&](const std::smatch& m) {
        if (!data.trees.contains(m[1].str())) say("no tree " + m[1].str());
    });
    return out;
}

}  // namespace lint
