/*
 * Compares an asset set with the install folder and turns what is absent or cannot be parsed into
 * text lines. `missing` looks only at whether listed files exist, while `damaged` starts from the
 * names the loaded set holds, parses their data again and then scans the atlas folder on disk.
 * Both build their paths with `atScale` and the runtime's install folder, and an empty result
 * means nothing was found to tell.
 */
#include "game/core/SceneFiles.hpp"

#include <filesystem>
#include <set>

#include "engine/skeleton/skeleton.hpp"
#include "game/utils/Util.hpp"

namespace game::sceneFiles {
namespace fs = std::filesystem;

namespace {

std::string installed(const std::string& relative) {
    return (Util::runtime().installFolder / relative).string();
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Only the first "{0}" is replaced; a path without one comes back unchanged.
std::string atScale(std::string path, int scale) {
    if (const size_t at = path.find("{0}"); at != std::string::npos)
        path.replace(at, 3, std::to_string(scale));
    return path;
}

std::vector<std::string> missing(const std::vector<std::string>& files, int scale) {
    std::vector<std::string> lines;
    for (const std::string& file : files) {
        const std::string path = installed(atScale(file, scale));
        // With an error code, a path that cannot be examined counts as missing instead of
        // throwing. So does a directory of that name.
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) lines.push_back("missing file: " + path);
    }
    return lines;
}

std::vector<std::string> damaged(const eng::assets::AssetManager& assets, const std::string& skeletonFolder,
                                 const std::string& atlasFolder, int scale) {
    namespace sk = eng::skeleton;
    std::vector<std::string> lines;
    // The set drops repeated lines, while the vector keeps the order in which they were found.
    std::set<std::string> told;
    auto tell = [&](const std::string& line) {
        if (told.insert(line).second) lines.push_back(line);
    };
    const auto file = [&](const std::string& name, const char* ext) {
        return installed(skeletonFolder + "/" + name + ext);
    };
    // Either half is enough to name a skeleton: a lone "hero_tex" still gives "hero", so its
    // absent "hero_ske" gets told. Both suffixes are four characters long, hence the 4.
    std::set<std::string> skeletons;
    for (const std::string& name : assets.names(eng::assets::Kind::Object))
        for (const char* part : {"_ske", "_tex"})
            if (endsWith(name, part)) skeletons.insert(name.substr(0, name.size() - 4));
    for (const std::string& name : assets.names(eng::assets::Kind::Texture))
        if (endsWith(name, "_tex")) skeletons.insert(name.substr(0, name.size() - 4));
    for (const std::string& base : skeletons) {
        const auto ske = assets.getObject(base + "_ske");
        const auto tex = assets.getObject(base + "_tex");
        const auto page = assets.getTexture(base + "_tex");
        if (!ske) tell("missing file: " + file(base + "_ske", ".json"));
        if (!tex) tell("missing file: " + file(base + "_tex", ".json"));
        if (!page) tell("missing file: " + file(base + "_tex", ".png"));
        // The parsed result is thrown away; only the SkeletonError matters. Skeleton and atlas
        // have separate try blocks so that a failure in one doesn't hide a failure in the other.
        try {
            if (ske) sk::parseSkeleton(*ske);
        } catch (const sk::SkeletonError& e) {
            tell("damaged file: " + file(base + "_ske", ".json") + " (" + e.what() + ")");
        }
        try {
            if (tex && page) sk::parseAtlas(*tex, page, scale);
        } catch (const sk::SkeletonError& e) {
            tell("damaged file: " + file(base + "_tex", ".json") + " (" + e.what() + ")");
        }
    }
    const fs::path folder = Util::runtime().installFolder / atScale(atlasFolder, scale);
    std::error_code ec;
    // A folder that cannot be opened gives an empty loop and no line, not an exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const fs::path png = entry.path();
        if (png.extension() != ".png") continue;
        fs::path xml = png;
        xml.replace_extension(".xml");
        if (!fs::exists(xml, ec)) tell("missing file: " + xml.string());
    }
    return lines;
}

}  // namespace game::sceneFiles
