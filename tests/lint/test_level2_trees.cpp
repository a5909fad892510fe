// Chapter 2's talks: room 5 has no way out but the shadow's line "shvsh7", so every answer the player
// gives must reach it; every talk of the chapter ends, and the break points the rooms wait for are
// lines of their trees.
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lint.hpp"
#include "tree_paths.hpp"

using nlohmann::json;

namespace {

std::set<std::string> linesOf(const json& tree) {
    std::set<std::string> lines;
    for (const auto& [id, n] : tree.items())
        for (const auto& option : n.value("options", json::array())) lines.insert(option.get<std::string>());
    return lines;
}

}  // namespace

TEST(Level2Trees, EveryAnswerOutsideReachesTheShadowsLastLine) {
    const auto bytes = eng::core::readFile(lint::installDir() / "assets/data/trees.json");
    ASSERT_TRUE(bytes);
    const json trees = json::parse(*bytes);
    ASSERT_TRUE(trees.contains("tree11"));
    for (const auto& fault : lint::waysMissing(trees.at("tree11"), "shvsh7"))
        ADD_FAILURE() << "tree11: " << fault;

    struct Wait {
        const char* tree;
        std::set<std::string> lines;
    };
    for (const Wait& w : {Wait{"tree9", {}}, Wait{"tree10", {"shmh2", "shmh6", "shmh7-f"}},
                          Wait{"tree11", {"shvsh7"}}, Wait{"tree11A", {}}}) {
        ASSERT_TRUE(trees.contains(w.tree)) << w.tree;
        const auto lines = linesOf(trees.at(w.tree));
        for (const auto& id : w.lines) EXPECT_TRUE(lines.contains(id)) << w.tree << " never says " << id;
        // Every way ends: no loop (every way passes the start, so only loops are reported) and no line
        // without its node.
        for (const auto& fault : lint::waysMissing(trees.at(w.tree), "startConversation"))
            ADD_FAILURE() << w.tree << ": " << fault;
        for (const auto& id : lines)
            EXPECT_TRUE(id == "endOfConversation" || trees.at(w.tree).contains(id)) << w.tree << ": " << id;
    }
}

// The piano room shows its lines without a tree, from a table the room lint does not read.
TEST(Level2Trees, ThePianoLinesAreInEveryLanguage) {
    for (const char* lang : {"en", "es", "ru", "fr", "it", "de", "fa"}) {
        const auto bytes =
            eng::core::readFile(lint::installDir() / "assets/locale" / (std::string(lang) + ".json"));
        ASSERT_TRUE(bytes) << lang;
        const json locale = json::parse(*bytes);
        for (const char* id : {"shshp1", "shshp2", "shshp3", "shshp4", "shshp5"})
            EXPECT_TRUE(locale.contains(id) && !locale.at(id).get<std::string>().empty())
                << lang << ": " << id;
    }
}
