// Files the game reads as they are written here: the data files and locale files are copied byte for
// byte; room layouts are converted to UTF-16, the encoding the layout loader expects. JSON sources are
// parsed first so a typo fails the build with the file's name rather than at run time.
//
// Each chapter keeps its own lines and trees beside each other in content/story/<level>/ ("<lang>.json",
// "trees.json"); they are merged into the shipped locale files and "trees.json", so chapters never edit
// one shared file. A key defined twice fails the build with both files' names.
#include <map>

#include "contentgen.hpp"
#include "engine/core/files.hpp"

namespace contentgen {

namespace {

using OrderedJson = nlohmann::ordered_json;

bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void checkJson(const Context& ctx, const fs::path& file, std::string_view text) {
    if (!Json::accept(text)) throw Error(ctx.contentName(file) + ": invalid JSON");
}

OrderedJson readObject(const Context& ctx, const fs::path& file) {
    OrderedJson value = OrderedJson::parse(eng::core::decodeText(ctx.read(file)), nullptr, false);
    if (!value.is_object()) throw Error(ctx.contentName(file) + ": invalid JSON (expected an object)");
    return value;
}

// The story files merged into each shipped file, keyed by the shipped file's path below content/
// ("locale/en.json", "data/trees.json").
std::map<std::string, std::vector<fs::path>> storyParts(const Context& ctx) {
    std::map<std::string, std::vector<fs::path>> parts;
    for (const fs::path& file : ctx.contentFiles("story", ".json")) {
        const std::string name = file.filename().string();
        parts[name == "trees.json" ? "data/trees.json" : "locale/" + name].push_back(file);
    }
    return parts;
}

std::string merged(const Context& ctx, const fs::path& base, const std::vector<fs::path>& parts) {
    constexpr std::string_view UTF8_MARK = "\xEF\xBB\xBF";
    const bool marked = ctx.read(base).starts_with(UTF8_MARK);  // the Russian file ships with one
    OrderedJson out = readObject(ctx, base);
    std::map<std::string, fs::path> origin;
    for (const auto& item : out.items()) origin[item.key()] = base;
    for (const fs::path& part : parts) {
        const OrderedJson lines = readObject(ctx, part);
        for (const auto& [key, value] : lines.items()) {
            if (auto it = origin.find(key); it != origin.end())
                throw Error(ctx.contentName(part) + ": \"" + key + "\" is already defined in " +
                            ctx.contentName(it->second));
            origin[key] = part;
            out[key] = value;
        }
    }
    return (marked ? std::string(UTF8_MARK) : std::string()) + out.dump(4) + "\n";
}

// content/<from>/** -> <to>/**, unchanged unless story files add to it.
void copyTree(Context& ctx, const char* from, const std::string& to,
              std::map<std::string, std::vector<fs::path>>& parts) {
    const fs::path root = ctx.contentDir() / from;
    for (const fs::path& file : ctx.contentFiles(from)) {
        const std::string rel = file.lexically_relative(root).generic_string();
        auto story = parts.find(std::string(from) + "/" + rel);
        if (story != parts.end()) {
            ctx.write(to + "/" + rel, merged(ctx, file, story->second));
            parts.erase(story);
            continue;
        }
        std::string bytes = ctx.read(file);
        if (endsWith(rel, ".json")) checkJson(ctx, file, eng::core::decodeText(bytes));
        ctx.write(to + "/" + rel, bytes);
    }
}

void run(Context& ctx) {
    auto parts = storyParts(ctx);
    copyTree(ctx, "data", "assets/data", parts);
    copyTree(ctx, "locale", "assets/locale", parts);
    // A story file with no shipped file to join ("story/level2/pt.json" with no "locale/pt.json").
    if (!parts.empty())
        throw Error(ctx.contentName(parts.begin()->second.front()) + ": no content/" + parts.begin()->first +
                    " to add it to");
    for (const fs::path& file : ctx.contentFiles("levelJsons", ".json")) {
        std::string text = eng::core::decodeText(ctx.read(file));
        checkJson(ctx, file, text);
        ctx.writeUtf16("assets/levelJsons/" + file.filename().string(), text);
    }
}

}  // namespace

KEST_CONTENTGEN("files", run);

}  // namespace contentgen
