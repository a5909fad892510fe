// Chapter 1's live chat: on a first visit the messenger room's only way out is armed by the line "d28", so
// every way the player can answer must reach it; the lines the room listens for must be lines of the tree.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lint.hpp"
#include "tree_paths.hpp"

using lint::node;
using lint::waysMissing;
using nlohmann::json;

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
