// Chapter 1's live chat: on a first visit the messenger room's only way out is armed by the line "d28", so
// every way the player can answer must reach it; the lines the room listens for must be lines of the tree.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lint.hpp"

namespace {

using nlohmann::json;

// Each way through the tree that ends without passing must, or loops, as "a > b > c".
std::vector<std::string> waysMissing(const json& tree, const std::string& must) {
    std::vector<std::string> faults;
    std::vector<std::string> path;
    std::function<void(const std::string&, bool)> walk = [&](const std::string& id, bool passed) {
        const auto join = [&] {
            std::string s;
            for (const auto& p : path) s += (s.empty() ? "" : " > ") + p;
            return s;
        };
        if (std::find(path.begin(), path.end(), id) != path.end()) {
            path.push_back(id);
            faults.push_back("loop: " + join());
            path.pop_back();
            return;
        }
        path.push_back(id);
        passed = passed || id == must;
        const auto node = tree.find(id);
        const json options = node == tree.end() ? json::array() : node->value("options", json::array());
        if (options.empty() || options.front() == "endOfConversation") {
            if (!passed) faults.push_back("misses " + must + ": " + join());
        } else {
            for (const auto& next : options) walk(next.get<std::string>(), passed);
        }
        path.pop_back();
    };
    walk("startConversation", false);
    return faults;
}

json node(const char* answerer, std::vector<std::string> options) {
    return {{"answerer", answerer}, {"options", options}};
}

}  // namespace

TEST(Level1Trees, TheCheckFindsAWayPastTheLastLineAndALoop) {
    const json bypass = {{"startConversation", node("her", {"a"})},
                         {"a", node("me", {"b", "c"})},
                         {"b", node("her", {"d28"})},
                         {"c", node("her", {"endOfConversation"})},
                         {"d28", node("me", {"endOfConversation"})}};
    EXPECT_EQ(waysMissing(bypass, "d28"), std::vector<std::string>{"misses d28: startConversation > a > c"});
    const json loop = {{"startConversation", node("her", {"a"})},
                       {"a", node("me", {"d28", "b"})},
                       {"b", node("her", {"a"})},
                       {"d28", node("me", {"endOfConversation"})}};
    EXPECT_EQ(waysMissing(loop, "d28"), std::vector<std::string>{"loop: startConversation > a > b > a"});
}

TEST(Level1Trees, EveryAnswerInTheLiveChatReachesTheLastLine) {
    const auto bytes = eng::core::readFile(lint::installDir() / "assets/data/trees.json");
    ASSERT_TRUE(bytes);
    const json trees = json::parse(*bytes);
    ASSERT_TRUE(trees.contains("tree1"));
    const json& tree1 = trees.at("tree1");
    for (const auto& fault : waysMissing(tree1, "d28")) ADD_FAILURE() << "tree1: " << fault;

    std::set<std::string> lines;
    for (const auto& [id, n] : tree1.items())
        for (const auto& option : n.value("options", json::array())) lines.insert(option.get<std::string>());
    for (const char* id : {"d3", "d11", "d14", "d24", "d25b", "d25", "d26", "d27", "d28"})
        EXPECT_TRUE(lines.contains(id)) << "tree1 never says " << id;
    for (const char* tree : {"tree2", "tree3", "tree4", "tree5", "tree24"})
        EXPECT_TRUE(trees.contains(tree)) << tree;
}
