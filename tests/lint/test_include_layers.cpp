// Source conventions a compiler does not check. Include layers: engine modules form no include cycle, and
// game folders none but the ones docs/architecture.md names as needed (a folder is engine/<module>,
// game/<folder>, or for levels/ and obj/ one level deeper: game/levels/room, game/obj/menu). Constants are
// named in UPPER_SNAKE_CASE.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Group = std::vector<std::string>;

// The game folder groups the package structure itself ties together (see docs/architecture.md).
const std::set<Group> NEEDED_CYCLES = {{"game/extensions", "game/managers", "game/utils"}};

std::string folderOf(const std::string& rel) {
    std::vector<std::string> p;
    for (const auto& part : fs::path(rel)) p.push_back(part.string());
    if (p.size() < 2) return p.empty() ? "" : p[0];
    if (p[0] == "engine") return "engine/" + p[1];
    if (p.size() > 3 && (p[1] == "levels" || p[1] == "obj")) return "game/" + p[1] + "/" + p[2];
    return p.size() > 2 ? "game/" + p[1] : "game";
}

struct Graph {
    // folder -> folder it includes -> the include lines that make the edge ("file -> header")
    std::map<std::string, std::map<std::string, std::vector<std::string>>> edges;
};

Graph scan(const fs::path& root) {
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    Graph g;
    for (const char* top : {"engine", "game"}) {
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
                    const fs::path target = (base / m[1].str()).lexically_normal();
                    if (!fs::exists(target)) continue;
                    const std::string rel = fs::relative(target, root).generic_string();
                    if (rel.rfind("engine/", 0) != 0 && rel.rfind("game/", 0) != 0) break;
                    const std::string from = folderOf(src), to = folderOf(rel);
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
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::set<Group> groups;
    int next = 0;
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
                    low[v] = std::min(low[v], index[w]);
                }
            }
        if (low[v] != index[v]) return;
        Group group;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.push_back(w);
        } while (w != v);
        std::sort(group.begin(), group.end());
        if (group.size() > 1) groups.insert(group);
    };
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

TEST(IncludeLayers, TheTreeHasNoCycleButTheNeededOnes) {
    const fs::path root = KEST_SOURCE_DIR;
    const Graph g = scan(root);
    ASSERT_FALSE(g.edges.empty()) << "no includes found under " << root;
    for (const Group& group : cycles(g)) {
        const bool engine = group.front().rfind("engine/", 0) == 0;
        EXPECT_TRUE(!engine && NEEDED_CYCLES.contains(group))
            << "include cycle: " << join(group) << explain(g, group);
    }
}

// Declarations of constants named in another style ("kForever"), as "file:line: name".
std::vector<std::string> oddConstants(const fs::path& root) {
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

class FixtureTree : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kest_layers_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // A source file holding one include line per header it names.
    void file(const std::string& rel, const std::vector<std::string>& includes = {}) {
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
    ASSERT_EQ(found.size(), 1u);
    const std::string text = explain(g, *found.begin());
    EXPECT_NE(text.find("game/sound/Sound.cpp -> game/core/Root.hpp"), std::string::npos) << text;
    EXPECT_NE(text.find("game/core/Root.hpp -> game/sound/Sound.hpp"), std::string::npos) << text;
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
