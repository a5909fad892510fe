// Atlases: every frame inside its page; the "1x" and "2x" folders of a set hold the same names at the
// same design sizes.
#include <map>
#include <pugixml.hpp>
#include <set>

#include "engine/image/image.hpp"
#include "lint.hpp"

using namespace lint;

namespace {

// What one scale folder holds, read from disk so that the 1x and 2x sides can be compared. Atlas
// frames are compared by name and size, single PNGs by name alone.
struct Folder {
    std::map<std::string, std::pair<double, double>> frames;  // name -> design size
    std::set<std::string> singles;                            // PNGs that are no atlas page
};

// The atlas frame lists of one folder, with their pages' sizes in pixels checked.
Folder readFolder(const fs::path& dir, double scale) {
    Folder folder;
    std::set<std::string> pages;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const fs::path file = e.path();
        const std::string ext = file.extension().string();
        std::optional<eng::assets::AtlasList> list;
        std::string error;
        if (ext == ".xml") {
            pugi::xml_document doc;
            // An XML file that is no atlas may lie in the folder, so it is passed over without a
            // failure. One that does not parse is skipped too, and LintFiles reports it.
            if (!doc.load_file(file.c_str()) || !doc.child("TextureAtlas")) continue;
            list = eng::assets::parseAtlasXml(doc, &error);
        } else if (ext == ".json") {
            // With exceptions off, broken text gives a discarded value, which is_object() turns
            // away on the next check.
            auto json = nlohmann::json::parse(eng::core::decodeText(eng::core::readFile(file).value_or("")),
                                              nullptr, false);
            if (!json.is_object() || !json.contains("SubTexture")) continue;
            list = eng::assets::parseAtlasJson(json, &error);
        } else {
            continue;
        }
        SCOPED_TRACE(rel(file));
        if (!list) {
            ADD_FAILURE() << error;
            continue;
        }
        // Noted before the page is loaded, so that a page that fails to load is not counted as a
        // single PNG as well.
        pages.insert(list->imagePath);
        auto page = eng::image::loadPng(dir / list->imagePath, &error);
        if (!page) {
            ADD_FAILURE() << "page " << list->imagePath << ": " << error;
            continue;
        }
        // The folder's scale goes in with the page so that frame sizes come out in design units:
        // 100 pixels at 1x and 200 pixels at 2x should both read 100.
        auto texture = eng::render::Texture::fromBitmap(std::move(*page), scale);
        auto sliced = eng::assets::sliceAtlas(texture, list->frames, &error);
        EXPECT_EQ(error, "");
        for (const auto& [name, t] : sliced) {
            // emplace keeps the first entry, so a name held by two atlases of the folder is
            // reported and its first size stays.
            EXPECT_TRUE(folder.frames.emplace(name, std::pair{t->width(), t->height()}).second)
                << "twice: " << name;
        }
    }
    // A second pass, because directory order is unspecified: a PNG may come up before the list
    // that names it, and pages must be complete first.
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".png" && !pages.count(name)) folder.singles.insert(name);
    }
    return folder;
}

}  // namespace

TEST(LintAtlases, FramesInsidePagesAndScalesAlike) {
    int checked = 0;
    // A set, so that a folder is checked once however many files it holds.
    std::set<fs::path> oneX;
    for (const fs::path& file : files()) {
        if (file.parent_path().filename() == "1x") oneX.insert(file.parent_path());
    }
    for (const fs::path& dir1 : oneX) {
        const fs::path dir2 = dir1.parent_path() / "2x";
        SCOPED_TRACE(rel(dir1));
        ASSERT_TRUE(fs::is_directory(dir2)) << "no 2x folder beside it";
        Folder a = readFolder(dir1, 1), b = readFolder(dir2, 2);
        EXPECT_EQ(a.singles, b.singles);
        // The loop below looks only for 1x names at 2x. Equal counts close the other direction:
        // {a, b} against {a, b, c} would pass without this.
        ASSERT_EQ(a.frames.size(), b.frames.size());
        for (const auto& [name, size] : a.frames) {
            auto it = b.frames.find(name);
            if (it == b.frames.end()) {
                ADD_FAILURE() << name << " missing at 2x";
                continue;
            }
            // Whole design units at 1x; 2x art may round by half a unit.
            EXPECT_NEAR(size.first, it->second.first, 0.5) << name;
            EXPECT_NEAR(size.second, it->second.second, 0.5) << name;
        }
        ++checked;
    }
    // 2x folders without a 1x sibling.
    for (const fs::path& file : files()) {
        if (file.parent_path().filename() == "2x") {
            EXPECT_TRUE(fs::is_directory(file.parent_path().parent_path() / "1x")) << rel(file);
        }
    }
    // A tree without any 1x folder would otherwise pass with nothing compared.
    EXPECT_GT(checked, 0);
}

TEST(LintAtlases, SkeletonAtlasesFitTheirPages) {
    for (const fs::path& file : files("assets", "_tex.json")) {
        SCOPED_TRACE(rel(file));
        auto json = nlohmann::json::parse(eng::core::decodeText(eng::core::readFile(file).value_or("")),
                                          nullptr, false);
        std::string error;
        auto list = eng::assets::parseAtlasJson(json, &error);
        ASSERT_TRUE(list) << error;
        // A list without an image path takes its page from its own name: hero_tex.json goes with
        // hero_tex.png beside it.
        const fs::path pagePath =
            file.parent_path() / (list->imagePath.empty() ? file.stem().string() + ".png" : list->imagePath);
        auto page = eng::image::loadPng(pagePath, &error);
        ASSERT_TRUE(page) << error;
        // Only the error counts here, so the sliced frames are dropped and no scale is given.
        eng::assets::sliceAtlas(eng::render::Texture::fromBitmap(std::move(*page)), list->frames, &error);
        EXPECT_EQ(error, "");
    }
}
