// Source conventions a compiler does not check. Include layers: engine modules form no include cycle, and
// each game folder includes only folders below it in the layer table of docs/architecture.md (a folder is
// engine/<module>, game/<folder>, or for levels/ and obj/ one level deeper: game/levels/room,
// game/obj/menu). Constants are named in UPPER_SNAKE_CASE.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Group = std::vector<std::string>;

// Maps a path relative to the source root to its graph node. "engine/image/image.hpp" gives
// "engine/image" and "game/levels/room/Room.cpp" gives "game/levels/room". "game/obj/Kit.hpp" has
// only three parts, so it gives "game/obj": the deeper level needs a fourth part, or the file name
// would pass for a folder.
std::string folderOf(const std::string& rel) {
    std::vector<std::string> p;
    for (const auto& part : fs::path(rel)) p.push_back(part.string());
    if (p.size() < 2) return p.empty() ? "" : p[0];
    if (p[0] == "engine") return "engine/" + p[1];
    if (p.size() > 3 && (p[1] == "levels" || p[1] == "obj")) return "game/" + p[1] + "/" + p[2];
    return p.size() > 2 ? "game/" + p[1] : "game";
}

// Filled by scan, which leaves out includes within one folder. A folder that includes nothing from
// another has no entry of its own and shows up only as a target, so readers look it up with find.
// The ordered maps keep messages in the same order from run to run.
struct Graph {
    // folder -> folder it includes -> the include lines that make the edge ("file -> header")
    std::map<std::string, std::map<std::string, std::vector<std::string>>> edges;
};

Graph scan(const fs::path& root) {
    // Takes quoted includes only. The anchor at the line start leaves out an include behind a //
    // mark.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    Graph g;
    for (const char* top : {"engine", "game"}) {
        // Iterating a missing directory would throw, and the fixture trees often have just one of
        // the two.
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h")) continue;
            const std::string src = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                // Root-named first; a relative include still counts, so it cannot hide a cycle.
                for (const fs::path& base : {root, entry.path().parent_path()}) {
                    // "../core/Root.hpp" in game/scenes/Scene.cpp is not found from the root, so
                    // the second base is tried, the file's own folder, and there it folds to
                    // game/core/Root.hpp.
                    const fs::path target = (base / m[1].str()).lexically_normal();
                    if (!fs::exists(target)) continue;
                    const std::string rel = fs::relative(target, root).generic_string();
                    // The header was found but lies outside both trees, so it makes no edge and
                    // the other base is not tried.
                    if (rel.rfind("engine/", 0) != 0 && rel.rfind("game/", 0) != 0) break;
                    const std::string from = folderOf(src), to = folderOf(rel);
                    // Every line is kept, so several includes between the same two folders gather
                    // under one edge and can all be shown.
                    if (from != to) g.edges[from][to].push_back(src + " -> " + rel);
                    break;
                }
            }
        }
    }
    return g;
}

// Strongly connected groups of more than one folder, each sorted, in sorted order.
std::set<Group> cycles(const Graph& g) {
    // Tarjan's algorithm. index is the order in which folders are first visited; low is the
    // smallest index known to be reachable from a folder through folders still on the stack. The
    // stack holds visited folders whose group is not settled yet, and onStack mirrors it for quick
    // lookup.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::set<Group> groups;
    int next = 0;
    // A std::function because the lambda has to call itself.
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        if (auto it = g.edges.find(v); it != g.edges.end())
            for (const auto& [w, why] : it->second) {
                if (!index.contains(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.contains(w)) {
                    // A folder that has left the stack belongs to a finished group and must not
                    // count. With a -> b and c -> b, b has index 1 and is done when c gets index
                    // 2; taking b's index would set c's low to 1, and c would never be closed as
                    // its own group.
                    low[v] = std::min(low[v], index[w]);
                }
            }
        // A low below its own index means v reaches back to an earlier folder, which will close
        // the group for it.
        if (low[v] != index[v]) return;
        Group group;
        std::string w;
        // All that lies above v on the stack is v's group. For engine/a and engine/b including
        // each other, a gets 0 and b gets 1; b sees a on the stack and takes low 0, then a closes
        // the group and pops b and a.
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.push_back(w);
        } while (w != v);
        std::sort(group.begin(), group.end());
        // A lone folder is no cycle, since scan records no edge from a folder to itself.
        if (group.size() > 1) groups.insert(group);
    };
    // Starting only from folders with outgoing edges is enough: one without any cannot lie on a
    // cycle.
    for (const auto& [v, out] : g.edges)
        if (!index.contains(v)) visit(v);
    return groups;
}

// The include lines inside a group, for the failure message.
std::string explain(const Graph& g, const Group& group) {
    std::string text;
    for (const std::string& from : group)
        for (const std::string& to : group)
            if (auto f = g.edges.find(from); f != g.edges.end())
                if (auto t = f->second.find(to); t != f->second.end())
                    for (const std::string& line : t->second) text += "\n    " + line;
    return text;
}

std::string join(const Group& group) {
    std::string s;
    for (const std::string& f : group) s += (s.empty() ? "" : " ") + f;
    return s;
}

// The game's layer table: the row of each folder, top first. A row is "folders   what they hold" in the
// first code block after "### Layers"; the folders of a row are parted by spaces, the description by three
// or more. "levels/level*" stands for every chapter folder.
struct Layers {
    // Row 0 is the top, a larger number lies further down, and the folders of one row share a
    // number.
    std::map<std::string, int> row;
    // Gives -1 for a folder the table lacks. The exact name is tried before the wildcard, so a
    // chapter folder with a row of its own keeps it.
    int rowOf(const std::string& folder) const {
        if (auto it = row.find(folder); it != row.end()) return it->second;
        static const std::regex chapter(R"(game/levels/level\d+)");
        // The digits are required: "game/levels/level11" takes the wildcard's row, while
        // "game/levels/room" does not.
        if (std::regex_match(folder, chapter))
            if (auto it = row.find("game/levels/level*"); it != row.end()) return it->second;
        return -1;
    }
};

Layers readLayers(std::istream& doc) {
    Layers layers;
    bool inSection = false, inBlock = false;
    int n = 0;
    static const std::regex gap(R"(\s{3,})");
    for (std::string line; std::getline(doc, line);) {
        if (!inSection) {
            // The heading has to be the whole line, and the text after it is skipped until a code
            // block opens.
            inSection = line == "### Layers";
            continue;
        }
        // The first fence opens the table and the second ends the reading, so later code blocks
        // are never taken for rows.
        if (line.rfind("```", 0) == 0) {
            if (inBlock) break;
            inBlock = true;
            continue;
        }
        // Blank lines inside the block do not use up a row number.
        if (!inBlock || line.empty()) continue;
        std::smatch m;
        // In "levels/level*  obj/menu   rooms; menu items" the two spaces are no gap, so the cut
        // falls after "obj/menu" and the row has two folders. A line without a gap is folders
        // throughout.
        const std::string folders = std::regex_search(line, m, gap) ? line.substr(0, m.position(0)) : line;
        std::istringstream words(folders);
        // The prefix makes the names match those of folderOf. A folder listed twice takes the
        // later row.
        for (std::string folder; words >> folder;) layers.row["game/" + folder] = n;
        ++n;
    }
    return layers;
}

// Includes that go up the table or across one row, and game folders the table lacks, with their lines.
std::vector<std::string> layerBreaks(const Graph& g, const Layers& layers) {
    std::vector<std::string> found;
    auto unlisted = [&](const std::string& folder) {
        // Tests for a leading "game", so engine folders are never reported as missing from the
        // table.
        return folder.rfind("game", 0) == 0 && layers.rowOf(folder) < 0;
    };
    // A folder can turn up in many edges, as source or target; it is reported the first time only.
    std::set<std::string> named;
    for (const auto& [from, out] : g.edges) {
        if (unlisted(from) && named.insert(from).second) found.push_back("not in the layer table: " + from);
        for (const auto& [to, why] : out) {
            if (unlisted(to) && named.insert(to).second) found.push_back("not in the layer table: " + to);
            // Engine modules have no row. Unlisted folders are already reported, and their -1
            // would make every include of them look like one going up.
            if (from.rfind("game", 0) != 0 || to.rfind("game", 0) != 0 || unlisted(from) || unlisted(to))
                continue;
            // Only a strictly larger row passes. Going from row 0 to row 3 is allowed; 1 to 0 goes
            // up and 2 to 2 stays in the row, so both are reported.
            if (layers.rowOf(to) > layers.rowOf(from)) continue;
            for (const std::string& line : why)
                found.push_back(from + " may not include " + to + ": " + line);
        }
    }
    return found;
}

TEST(IncludeLayers, EngineModulesHaveNoCycle) {
    const fs::path root = KEST_SOURCE_DIR;
    const Graph g = scan(root);
    // Guards against a wrong root, where an empty graph would have no cycles and pass.
    ASSERT_FALSE(g.edges.empty()) << "no includes found under " << root;
    // Groups are sorted and "engine/" comes before "game", so the front is an engine module if the
    // group holds one, even in a cycle that runs through game folders. Cycles among game folders
    // alone are left to the layer test: a ring cannot go down at every step.
    for (const Group& group : cycles(g))
        EXPECT_NE(group.front().rfind("engine/", 0), 0u)
            << "include cycle: " << join(group) << explain(g, group);
}

TEST(IncludeLayers, GameFoldersIncludeOnlyTheLayersBelow) {
    const fs::path root = KEST_SOURCE_DIR;
    std::ifstream doc(root / "docs/architecture.md");
    const Layers layers = readLayers(doc);
    // A missing document reads as an empty table, so it stops here and does not report every game
    // folder as unlisted.
    ASSERT_GT(layers.row.size(), 10u) << "no layer table in docs/architecture.md";
    std::string list;
    for (const std::string& line : layerBreaks(scan(root), layers)) list += "\n    " + line;
    EXPECT_TRUE(list.empty()) << "includes against the layer table:" << list;
}

// Declarations of constants named in another style ("kForever"), as "file:line: name".
std::vector<std::string> oddConstants(const fs::path& root) {
    // The stretch between const and the name may not cross =, ; or brackets, so in "const int n =
    // kMax[0]" the name in the value is not taken for the declared one. The name must be followed
    // by =, [ or {.
    static const std::regex decl(R"(\b(?:constexpr|const)\b[^=;(){}]*?\b(k[A-Z][A-Za-z0-9]*)\s*(?:=|\[|\{))");
    std::vector<std::string> found;
    for (const char* top : {"engine", "game", "app", "tools"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            int n = 0;
            for (std::string line; std::getline(in, line);) {
                // Counted before the match, so line numbers start at 1 as in an editor.
                ++n;
                std::smatch m;
                if (std::regex_search(line, m, decl))
                    found.push_back(fs::relative(entry.path(), root).generic_string() + ":" +
                                    std::to_string(n) + ": " + m[1].str());
            }
        }
    }
    return found;
}

TEST(Conventions, ConstantsAreUpperSnakeCase) {
    std::string list;
    for (const std::string& d : oddConstants(KEST_SOURCE_DIR)) list += "\n    " + d;
    EXPECT_TRUE(list.empty()) << "constants not in UPPER_SNAKE_CASE:" << list;
}

// Gives each test a source tree of its own under the temp directory, so that scan and oddConstants
// run on real files. The tree starts out absent; tests write into it with file() or directly.
class FixtureTree : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep runs at the same time apart. A leftover from an
        // earlier process with the same id is cleared next.
        root = fs::temp_directory_path() / ("kest_layers_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // A source file holding one include line per header it names.
    void file(const std::string& rel, const std::vector<std::string>& includes = {}) {
        // An output stream does not create folders. A file without includes still has to exist,
        // because scan makes no edge to a header it cannot find.
        fs::create_directories((root / rel).parent_path());
        std::ofstream out(root / rel);
        for (const std::string& inc : includes) out << "#include \"" << inc << "\"\n";
    }
    fs::path root;
};

TEST_F(FixtureTree, FindsCyclesBetweenFolders) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<std::string>>> files;
        std::set<Group> expected;
    };
    const std::vector<Case> cases = {
        {"two engine modules through their .cpp files",
         {{"engine/a/a.hpp", {}},
          {"engine/a/a.cpp", {"engine/b/b.hpp"}},
          {"engine/b/b.hpp", {}},
          {"engine/b/b.cpp", {"engine/a/a.hpp"}}},
         {{"engine/a", "engine/b"}}},
        {"levels/ and obj/ folders count one level deeper",
         {{"game/levels/room/Room.cpp", {"game/levels/etc/Hint.hpp"}},
          {"game/levels/etc/Hint.hpp", {}},
          {"game/levels/etc/Hint.cpp", {"game/levels/room/Room.hpp"}},
          {"game/levels/room/Room.hpp", {}},
          {"game/obj/menu/Item.cpp", {"game/obj/Kit.hpp"}},
          {"game/obj/Kit.hpp", {}}},
         {{"game/levels/etc", "game/levels/room"}}},
        {"a relative include is followed too",
         {{"game/core/Root.cpp", {"game/scenes/Scene.hpp"}},
          {"game/scenes/Scene.hpp", {}},
          {"game/scenes/Scene.cpp", {"../core/Root.hpp"}},
          {"game/core/Root.hpp", {}}},
         {{"game/core", "game/scenes"}}},
        {"includes inside a folder and downward ones are no cycle",
         {{"game/core/Root.cpp", {"game/core/Root.hpp", "game/utils/Util.hpp", "engine/core/core.hpp"}},
          {"game/core/Root.hpp", {}},
          {"game/utils/Util.hpp", {"engine/core/core.hpp"}},
          {"engine/core/core.hpp", {}}},
         {}},
        {"a header that does not exist makes no edge",
         {{"game/core/Root.cpp", {"game/scenes/Missing.hpp"}},
          {"game/scenes/Scene.cpp", {"game/core/Root.hpp"}},
          {"game/core/Root.hpp", {}}},
         {}},
    };
    for (const Case& c : cases) {
        // Headers left from the case before would turn includes meant to be missing into edges.
        fs::remove_all(root);
        for (const auto& [rel, includes] : c.files) file(rel, includes);
        EXPECT_EQ(cycles(scan(root)), c.expected) << c.what;
    }
}

TEST_F(FixtureTree, TheMessageNamesTheIncludeLines) {
    file("game/sound/Sound.cpp", {"game/core/Root.hpp"});
    file("game/core/Root.hpp", {"game/sound/Sound.hpp"});
    file("game/sound/Sound.hpp");
    const Graph g = scan(root);
    const std::set<Group> found = cycles(g);
    // Has to stop the test here, since the set's first element is dereferenced next.
    ASSERT_EQ(found.size(), 1u);
    const std::string text = explain(g, *found.begin());
    EXPECT_NE(text.find("game/sound/Sound.cpp -> game/core/Root.hpp"), std::string::npos) << text;
    EXPECT_NE(text.find("game/core/Root.hpp -> game/sound/Sound.hpp"), std::string::npos) << text;
}

TEST_F(FixtureTree, IncludesFollowTheLayerTable) {
    std::istringstream doc(
        "# Architecture\n### Layers\n\nText.\n\n```\n"
        "core                 the top\n"
        "levels/level*  obj/menu   rooms; menu items\n"
        "sound  texts         sound; text boxes\n"
        "utils                the bottom\n"
        "```\n\n```\nnot a table   at all\n```\n");
    const Layers layers = readLayers(doc);
    EXPECT_EQ(layers.rowOf("game/core"), 0);
    EXPECT_EQ(layers.rowOf("game/levels/level11"), 1);
    EXPECT_EQ(layers.rowOf("game/obj/menu"), 1);
    EXPECT_EQ(layers.rowOf("game/texts"), 2);
    // Has no digits after "level", so the wildcard row does not take it in.
    EXPECT_EQ(layers.rowOf("game/levels/room"), -1);
    EXPECT_EQ(layers.rowOf("game/not"), -1);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<std::string>>> files;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"downward includes, also across several rows",
         {{"game/core/Root.cpp", {"game/levels/level3/Room.hpp", "game/utils/Util.hpp"}},
          {"game/levels/level3/Room.hpp", {"game/sound/Sound.hpp"}},
          {"game/sound/Sound.hpp", {"game/utils/Util.hpp", "engine/core/core.hpp"}},
          {"game/utils/Util.hpp", {}},
          {"engine/core/core.hpp", {}}},
         {}},
        {"an upward include, though no cycle",
         {{"game/levels/level2/Room.cpp", {"game/core/Root.hpp"}}, {"game/core/Root.hpp", {}}},
         {"game/levels/level2 may not include game/core: game/levels/level2/Room.cpp -> game/core/Root.hpp"}},
        {"one row's folders know nothing of each other",
         {{"game/sound/Sound.cpp", {"game/texts/TextBox.hpp"}}, {"game/texts/TextBox.hpp", {}}},
         {"game/sound may not include game/texts: game/sound/Sound.cpp -> game/texts/TextBox.hpp"}},
        {"a folder the table lacks",
         {{"game/core/Root.cpp", {"game/levels/room/Room.hpp"}}, {"game/levels/room/Room.hpp", {}}},
         {"not in the layer table: game/levels/room"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(root);
        for (const auto& [rel, includes] : c.files) file(rel, includes);
        // Compares order too, which is fixed because layerBreaks walks sorted maps.
        EXPECT_EQ(layerBreaks(scan(root), layers), c.expected) << c.what;
    }
}

TEST_F(FixtureTree, FindsConstantsInAnotherStyle) {
    fs::create_directories(root / "game/core");
    std::ofstream(root / "game/core/A.cpp") << "constexpr double kFadeSeconds = 1;\n"
                                               "static constexpr int FADE_STEPS = 4;\n"
                                               "const char* const kNames[] = {\"a\"};\n"
                                               "int kest_count = 0;\n";
    const std::vector<std::string> found = oddConstants(root);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], "game/core/A.cpp:1: kFadeSeconds");
    EXPECT_EQ(found[1], "game/core/A.cpp:3: kNames");
}

}  // namespace
