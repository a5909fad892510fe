// Data lint of the install tree's locale files and dialogue trees: every file parses, every language has
// every key, the keys the core screens name exist, and every text id of every tree is a key.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "engine/core/files.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"

using nlohmann::json;

namespace {

// KEST_INSTALL_DIR is a macro that must be defined when this file is compiled; the checks read the
// files in that tree, not test data.
const std::filesystem::path ASSETS = std::filesystem::path(KEST_INSTALL_DIR) / "assets";

// Reads the locale of each language in the longer market list and returns them by code. An
// unreadable file is recorded as a failure and skipped, so one run names all that are missing; a
// file that does not parse throws and ends the calling test.
std::map<std::string, json> loadLocales() {
    std::map<std::string, json> out;
    for (const auto& lang : game::LanguageLoader::languagesFor("cafebazaar")) {
        const auto path = ASSETS / "locale" / (lang.name() + ".json");
        const auto bytes = eng::core::readFile(path);
        if (!bytes) {
            // ADD_FAILURE and not an ASSERT, because a fatal assertion returns void and cannot be
            // used in a function with a result.
            ADD_FAILURE() << "missing " << path;
            continue;
        }
        out[lang.name()] = game::TextManager::parseLocale(*bytes, path.string());
    }
    return out;
}

}  // namespace

TEST(LocaleLint, EveryLanguageHasEveryKey) {
    const auto locales = loadLocales();
    // Stops here when a file is missing, since the union of keys below would then be built from
    // too few languages.
    ASSERT_EQ(locales.size(), 7u);
    // The union of the keys of all languages serves as the reference, so no single language is the
    // master: a key found in one file alone is reported for the other six.
    std::set<std::string> all;
    for (const auto& [code, dict] : locales)
        for (const auto& [key, value] : dict.items()) all.insert(key);
    // Lowercase letters and digits in groups joined by one "_", "." or "-": "quality_1" and
    // "shmh7-f" match, "_yes" and "a__b" do not.
    const std::regex keyForm("[a-z0-9]+([_.-][a-z0-9]+)*");  // a line id may carry a dash ("shmh7-f")
    for (const auto& key : all) EXPECT_TRUE(std::regex_match(key, keyForm)) << key;
    for (const auto& [code, dict] : locales) {
        for (const auto& key : all) {
            const auto it = dict.find(key);
            // A key whose value is null or a number counts as missing too, since the value has to
            // be a string.
            EXPECT_TRUE(it != dict.end() && it->is_string()) << key << " missing from " << code;
        }
    }
}

TEST(LocaleLint, CoreScreensKeys) {
    const auto locales = loadLocales();
    std::vector<std::string> keys = {"loading",
                                     "exit_confirmation",
                                     "rate_req",
                                     "recover_save",
                                     "game_service_fail",
                                     "reset_message",
                                     "yes",
                                     "no",
                                     "ok",
                                     "lang_select",
                                     "quality_1",
                                     "quality_2",
                                     "share_capture_text",
                                     "share_link"};
    // Adds one name key per language, "lang_en" to "lang_fa", to the 14 fixed ones: 21 keys to
    // find in each file.
    for (const auto& lang : game::LanguageLoader::languagesFor("cafebazaar"))
        keys.push_back("lang_" + lang.name());
    for (const auto& [code, dict] : locales) {
        for (const auto& key : keys) {
            EXPECT_TRUE(dict.contains(key)) << key << " missing from " << code;
            // Guards the at() below, which would throw on an absent key and end the test at the
            // first gap instead of listing them all.
            if (dict.contains(key)) {
                EXPECT_FALSE(dict.at(key).get<std::string>().empty()) << key << " empty in " << code;
            }
        }
    }
    // The Russian file is the one shipped with a byte-order mark.
    const auto ru = eng::core::readFile(ASSETS / "locale" / "ru.json");
    // The result has to be checked before it is dereferenced in the next line, so this is the
    // fatal form.
    ASSERT_TRUE(ru);
    EXPECT_EQ(ru->substr(0, 3), "\xEF\xBB\xBF");
}

TEST(LocaleLint, EveryTreeTextIsAKey) {
    const auto locales = loadLocales();
    const auto bytes = eng::core::readFile(ASSETS / "data" / "trees.json");
    ASSERT_TRUE(bytes);
    // The trees go through the same parser as the locales, so a failure carries the file name
    // given here.
    const json trees = game::TextManager::parseLocale(*bytes, "assets/data/trees.json");
    for (const auto& [name, tree] : trees.items()) {
        ASSERT_TRUE(tree.contains(game::TextManager::TREE_START)) << name;
        for (const auto& [id, node] : tree.items()) {
            // The order of the conditions matters: operator[] on a const json object requires the
            // key to exist, so contains comes first and the && stops before the lookup.
            ASSERT_TRUE(node.contains("options") && node["options"].is_array() && !node["options"].empty())
                << name << "/" << id;
            // The node's own id is checked along with its options, because an id is itself the key
            // of a text.
            std::vector<std::string> ids = {id};
            for (const auto& o : node["options"]) ids.push_back(o.get<std::string>());
            for (const auto& text : ids) {
                // The two end markers steer the conversation and are exempt: they need no entry in
                // a dictionary.
                if (text == game::TextManager::TREE_START || text == game::TextManager::TREE_END) continue;
                for (const auto& [code, dict] : locales)
                    EXPECT_TRUE(dict.contains(text)) << name << ": " << text << " / " << code;
            }
        }
    }
}
