// The room lint: what a chapter room's script names, read from its source, against what its data holds.
// A room's files are game/levels/level<N>/Level<N>Room<M>.hpp/.cpp and script room "level<N>_room<M>";
// its source is read together with the chapter's shared files it includes. A name given through a
// variable is followed to the literals it can hold (a loop over a list, a constant or array, the
// arguments of the function whose parameter it is); the idioms' own names count for the rooms that use
// them.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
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

// The end of the bracketed text that opens at `open` ('(', '{' or '['), past strings; npos if unclosed.
inline std::size_t closing(const std::string& s, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            for (++i; i < s.size() && s[i] != '"'; ++i)
                if (s[i] == '\\') ++i;
        } else if (c == '(' || c == '{' || c == '[') {
            ++depth;
        } else if (c == ')' || c == '}' || c == ']') {
            if (--depth == 0) return i;
        }
    }
    return std::string::npos;
}

inline std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\n");
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(" \t\n") - a + 1);
}

// The arguments of the call whose '(' is at open, split at its own commas.
inline std::vector<std::string> argsAt(const std::string& s, std::size_t open) {
    std::vector<std::string> args;
    const std::size_t end = closing(s, open);
    if (end == std::string::npos) return args;
    std::size_t from = open + 1;
    for (std::size_t i = from; i <= end; ++i) {
        const char c = s[i];
        if (c == '(' || c == '{' || c == '[' || c == '"') {
            i = c == '"' ? i : closing(s, i);
            if (c == '"')
                for (++i; i < end && s[i] != '"'; ++i)
                    if (s[i] == '\\') ++i;
            continue;
        }
        if (c == ',' || i == end) {
            if (auto a = trim(s.substr(from, i - from)); !a.empty()) args.push_back(a);
            from = i + 1;
        }
    }
    return args;
}

inline std::vector<std::string> literalsIn(const std::string& text) {
    std::vector<std::string> out;
    each(text, std::regex(R"x("([^"\\]*)")x"), [&](const std::smatch& m) { out.push_back(m[1]); });
    return out;
}

// The match of re in source nearest before `at` (else the first after it), as {begin, end}.
inline std::optional<std::pair<std::size_t, std::size_t>> nearest(const std::string& source,
                                                                  const std::regex& re, std::size_t at) {
    std::optional<std::pair<std::size_t, std::size_t>> before, after;
    each(source, re, [&](const std::smatch& m) {
        const auto b = static_cast<std::size_t>(m.position(0));
        const std::pair<std::size_t, std::size_t> here{b, b + static_cast<std::size_t>(m.length(0))};
        if (b < at) before = here;
        if (b >= at && !after) after = here;
    });
    return before ? before : after;
}

// The names an expression at `at` of the source can hold; none when the lint cannot tell. A variable is
// the nearest loop over it, constant or parameter of that name before it (a parameter: what the
// function's callers pass in its place).
inline std::optional<std::vector<std::string>> namesOf(const std::string& exprIn, const std::string& source,
                                                       std::size_t at, int depth = 0) {
    using Names = std::optional<std::vector<std::string>>;
    const std::string expr = trim(exprIn);
    static const std::regex literal(R"x(^"([^"\\]*)"$)x"), ident(R"(^[A-Za-z_]\w*$)"),
        member(R"(^([A-Za-z_]\w*)(?:\.|->)([A-Za-z_]\w*)$)"), indexed(R"(^([A-Za-z_]\w*)\s*\[.*\]$)"),
        joined(R"x(^(?:std::string\s*\()?\s*([^()+]+?)\s*\)?\s*\+\s*"([^"\\]*)"$)x"),
        range(R"(^([A-Za-z_][\w.]*)\s*\))"),
        declared(R"(^(?:const\s+)?[\w:]+(?:<.*>)?[\s&*]+\w+(?:\s*=.*)?$)");
    std::smatch m;
    if (depth > 8 || expr.empty()) return std::nullopt;
    if (std::regex_match(expr, m, literal)) return std::vector<std::string>{m[1]};
    if (expr.front() == '{') return literalsIn(expr);
    if (std::regex_match(expr, m, joined)) {
        auto heads = namesOf(m[1], source, at, depth + 1);
        if (heads)
            for (auto& h : *heads) h += m[2].str();
        return heads;
    }
    if (std::regex_match(expr, m, indexed)) return namesOf(m[1], source, at, depth + 1);
    // A loop variable: the list it runs over (for a field of it, every literal of the list).
    auto loop = [&](const std::string& var) -> Names {
        const auto f = nearest(source, std::regex(R"(\bfor\s*\([^;:()]*\b)" + var + R"(\s*:\s*)"), at);
        if (!f) return std::nullopt;
        if (source[f->second] == '{')
            return literalsIn(source.substr(f->second, closing(source, f->second) - f->second + 1));
        std::smatch r;
        const std::string rest = source.substr(f->second, 200);
        if (!std::regex_search(rest, r, range)) return std::nullopt;
        return namesOf(r[1], source, f->first, depth + 1);
    };
    if (std::regex_match(expr, m, member)) {
        if (auto names = loop(m[1]); names && !names->empty()) return names;
        return namesOf(m[2], source, at, depth + 1);  // the field's own default
    }
    if (!std::regex_match(expr, ident)) return std::nullopt;
    if (auto names = loop(expr)) return names;
    // A constant, an array or a default with literals only: "X = ..." (not "==").
    const auto def = nearest(source, std::regex(R"(\b)" + expr + R"(\s*(?:\[[^\]]*\])?\s*=(?!=)\s*)"), at);
    if (def && source[def->second] == '{')
        return literalsIn(source.substr(def->second, closing(source, def->second) - def->second + 1));
    if (def) {
        std::smatch r;
        const std::string rest = source.substr(def->second, 300);
        if (std::regex_search(rest, r, std::regex(R"x(^"([^"\\]*)"\s*[;,}])x")))
            return std::vector<std::string>{r[1]};
    }
    // A parameter: its list is found from it back to the "(" that opens it; calls are the uses of the
    // function whose first argument is no declaration.
    const auto param = nearest(source, std::regex(R"([\w>*&]\s+)" + expr + R"(\s*(?=[,)=]))"), at);
    if (!param) return std::nullopt;
    std::size_t open = param->first + 1;  // the type's last character too
    std::size_t index = 0;
    for (int level = 0; open-- > 0;) {
        const char c = source[open];
        if (c == ')' || c == '}' || c == '>') ++level;
        if ((c == '(' || c == '{' || c == '<') && level-- == 0) break;
        if (c == ',' && level == 0) ++index;
        if (c == ';') return std::nullopt;
    }
    if (open == std::string::npos || source[open] != '(') return std::nullopt;
    std::smatch name;
    const std::string before = source.substr(open >= 80 ? open - 80 : 0, open >= 80 ? 80 : open);
    if (!std::regex_search(before, name, std::regex(R"((\w+)\s*$)"))) return std::nullopt;
    std::vector<std::string> names;
    bool followed = true;
    each(source, std::regex(R"(\b)" + name[1].str() + R"(\s*\()"), [&](const std::smatch& c) {
        const auto call = static_cast<std::size_t>(c.position(0));
        const auto args = argsAt(source, call + static_cast<std::size_t>(c.length(0)) - 1);
        if (args.size() <= index || std::regex_match(args.front(), declared)) return;
        const auto passed = namesOf(args[index], source, call, depth + 1);
        if (!passed) followed = false;  // a caller passes what the lint cannot follow
        if (passed) names.insert(names.end(), passed->begin(), passed->end());
    });
    if (!followed) return std::nullopt;
    return names;  // none when nothing of this source calls it
}

struct Lookup {
    std::string cls;  // empty: any class
    std::string name;
};

struct LookupCall {
    std::string cls, arg;
    std::size_t at;
};

// Every lookup of the source, in order.
inline std::vector<LookupCall> lookupsIn(const std::string& source) {
    std::vector<LookupCall> out;
    static const std::regex call(
        R"(\b(?:lookup|layoutObjectAs|layoutObject|findLayoutObject)\s*(?:<\s*([\w:]+)\s*>)?\s*\()");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator();
         ++it) {
        const auto args = argsAt(source, static_cast<std::size_t>(it->position(0) + it->length(0)) - 1);
        if (!args.empty())
            out.push_back({(*it)[1].str(), args.front(), static_cast<std::size_t>(it->position(0))});
    }
    return out;
}

// The names the idioms look up themselves, by the class or function a room names to use them: every
// definition of the idioms' sources (a function or member at the line's start, to its closing "}") with
// the lookups it can follow within itself, its sources' constants and the fields' defaults of their
// headers, plus those of the idioms it names in turn.
inline std::map<std::string, std::vector<Lookup>> idiomLookups(const std::string& definitions,
                                                               const std::string& headers) {
    std::map<std::string, std::vector<Lookup>> own;
    std::map<std::string, std::string> bodies;
    static const std::regex head(
        R"(^(?!namespace|using|struct|class|template|constexpr|static|//|#|\}|\s)[^;]*?\b(?:(\w+)::)?(\w+)\s*\([^;]*$)"),
        literalDeclaration(
            R"x(^\s*(?:static\s+|inline\s+)*(?:constexpr\s+)?[\w:<>,\s*&]+\s+\w+\s*(?:\[\s*\])?\s*=\s*\{?\s*")x");
    std::string constants, key, body;
    std::istringstream all(definitions + "\n" + headers);
    for (std::string line; std::getline(all, line);)
        if (std::regex_search(line, literalDeclaration)) constants += line + "\n";
    std::istringstream lines(definitions);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (key.empty() && std::regex_search(line, m, head)) key = m[1].matched ? m[1].str() : m[2].str();
        if (key.empty()) continue;
        body += line + "\n";
        if (line == "}") {
            bodies[key] += body;
            key.clear();
            body.clear();
        }
    }
    for (const auto& [k, text] : bodies)
        for (const auto& [cls, arg, at] : lookupsIn(text))
            if (auto names = namesOf(arg, text + constants, at))
                for (const auto& n : *names) own[k].push_back({cls, n});
    std::map<std::string, std::vector<Lookup>> named;
    for (const auto& [k, text] : bodies) {
        std::set<std::string> seen = {k};
        std::vector<std::string> todo = {k};
        while (!todo.empty()) {
            const std::string at = todo.back();
            todo.pop_back();
            if (auto o = own.find(at); o != own.end())
                named[k].insert(named[k].end(), o->second.begin(), o->second.end());
            for (const auto& [other, unused] : bodies)
                if (!seen.count(other) &&
                    std::regex_search(bodies[at], std::regex(R"(\b)" + other + R"(\b)"))) {
                    seen.insert(other);
                    todo.push_back(other);
                }
        }
        if (named[k].empty()) named.erase(k);
    }
    return named;
}

}  // namespace roomlint

// Every problem of one room's script, "<room>: ..." each. idioms: roomlint::idiomLookups of the idioms'
// sources.
inline std::vector<std::string> lintRoom(
    const std::string& room, const std::string& source, const RoomData& data,
    const std::map<std::string, std::vector<roomlint::Lookup>>& idioms = {}) {
    using namespace roomlint;
    std::vector<std::string> out;
    auto say = [&](const std::string& what) { out.push_back(room + ": " + what); };
    const std::string str = R"x("([^"\\]+)")x";

    // Lookups, typed and untyped, through literals or what the variables can hold.
    auto check = [&](const Lookup& l) {
        const json* node = nodeAt(data.layout, l.name);
        if (!node) return say("layout object not found: " + l.name);
        if (!l.cls.empty() && !builds(*node, l.cls)) say("layout object " + l.name + " is not a " + l.cls);
    };
    for (const auto& [cls, arg, at] : lookupsIn(source)) {
        const auto names = namesOf(arg, source, at);
        if (!names) say("a lookup the lint cannot follow: " + arg);
        if (names)
            for (const auto& n : *names) check({cls, n});
    }
    // Names the room gives the idioms to look up.
    auto given = [&](const std::string& arg, std::size_t at) {
        const auto names = namesOf(arg, source, at);
        if (!names) return say("a name the lint cannot follow: " + arg);
        for (const auto& n : *names) check({"", n});
    };
    each(source, std::regex(R"(\.(?:cone|above|below|columns)\s*=\s*)"), [&](const std::smatch& m) {
        const auto at = static_cast<std::size_t>(m.position(0) + m.length(0));
        const std::size_t end = source[at] == '{' ? closing(source, at) + 1 : source.find_first_of(",})", at);
        given(source.substr(at, end - at), at);
    });
    each(source, std::regex(R"(\b(fadeTitles|slideTitles|driftClouds|showColumns|hideColumns)\s*\()"),
         [&](const std::smatch& m) {
             const std::string fn = m[1];
             const auto args = argsAt(source, static_cast<std::size_t>(m.position(0) + m.length(0)) - 1);
             const std::size_t listAt = fn == "showColumns" || fn == "hideColumns" ? 0 : 1;
             if (args.size() <= listAt) return;  // a chapter's own wrapper of the idiom
             if (fn == "fadeTitles" || fn == "slideTitles")
                 return given(args[listAt], static_cast<std::size_t>(m.position(0)));
             // {{"name", ...}, ...}: the first value of each entry
             each(args[listAt], std::regex(R"x(\{\s*"([^"\\]+)")x"), [&](const std::smatch& e) {
                 check({"", e[1]});
             });
         });
    for (const auto& [key, lookups] : idioms)
        if (std::regex_search(source, std::regex(R"(\b)" + key + R"(\b)")))
            for (const auto& l : lookups) check(l);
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
