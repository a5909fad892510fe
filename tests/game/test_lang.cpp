// Languages, the dictionary and the dialogue-tree lookups.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/core/core.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"
#include "game/utils/Run.hpp"

using game::Language;
using game::LanguageLoader;
using game::TextManager;
using nlohmann::json;

namespace {

// Runs f and turns its outcome into a string, so that one EXPECT_EQ checks both that a call failed
// and how it worded the failure. A call that returns normally yields "(no error)". Something
// thrown that does not derive from std::exception passes through and fails the test.
template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// A conversation: start -> a1 (by ravud) -> q1 (player options) -> a2 -> end.
const json TREES = json::parse(R"({
    "tree1": {
        "startConversation": {"answerer": "ravud", "options": ["a1"]},
        "a1": {"answerer": "me", "options": ["q1", "q1b"]},
        "q1": {"answerer": "ravud", "options": ["a2"]},
        "a2": {"answerer": "me", "options": ["endOfConversation"]}
    },
    "tree11A": {"startConversation": {"answerer": "tag", "options": ["t.1"]}}
})");

// Serves the loader from a map in memory: the callback looks up "en", "fa" or "trees" by name, and
// the tests reach the same documents through TextManager, either by way of the loader or by
// setting them directly.
class Lang : public ::testing::Test {
  protected:
    game::Run run;  // this test's run of the game: its single instances end with the test
    void SetUp() override {
        eng::core::runtime().reset();
        // The two dictionaries differ in chosen places: "nil" is null in English only, "only_en"
        // and "only_fa" each exist on one side, and "empty" is an empty string in both. The
        // warning count in the comparison test depends on exactly these entries.
        assets["en"] = json{{"yes", "Yes"}, {"empty", ""}, {"nil", nullptr}, {"only_en", "x"}};
        assets["fa"] = json{{"yes", "بله"}, {"empty", ""}, {"nil", "n"}, {"only_fa", "y"}};
        assets["trees"] = TREES;
        // Hands out a pointer into the map, or null for a name it does not hold, which is how a
        // language code without a locale is played. std::map does not move its nodes, so a pointer
        // stays good until its entry is erased or the fixture ends.
        loader = std::make_shared<LanguageLoader>([this](std::string_view name) -> const json* {
            auto it = assets.find(std::string(name));
            return it == assets.end() ? nullptr : &it->second;
        });
        // Registered before any init, because init itself already sends this event and the tests
        // count that one too.
        loader->addEventListener(LanguageLoader::CHANGE_LANGUAGE, [this](eng::core::Event&) { ++events; });
    }

    // Declared before the loader, so it is destroyed after it: the loader's callback refers to
    // this map.
    std::map<std::string, json> assets;
    std::shared_ptr<LanguageLoader> loader;
    int events = 0;
};

}  // namespace

TEST_F(Lang, SupportedLanguagesByMarket) {
    const auto plain = LanguageLoader::languagesFor("googleplay");
    const auto bazaar = LanguageLoader::languagesFor("cafebazaar");
    const std::vector<std::string> order = {"en", "es", "ru", "fr", "it", "de"};
    ASSERT_EQ(plain.size(), 6u);
    ASSERT_EQ(bazaar.size(), 7u);
    // Compares position by position, so the order of the list is fixed along with its contents.
    // The market with Farsi has the same six first and adds its extra language at the end, at
    // index 6.
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(plain[i], Language(order[i], "ltr"));
        EXPECT_EQ(bazaar[i], plain[i]);
    }
    EXPECT_EQ(bazaar[6], Language("fa", "rtl"));
    EXPECT_TRUE(bazaar[6].isRightToLeft());
}

TEST_F(Lang, InitAndChangeLanguage) {
    loader->init(LanguageLoader::languagesFor("cafebazaar"), "fa");
    EXPECT_EQ(loader->currentLanguage().name(), "fa");
    EXPECT_EQ(loader->currentLanguage().direction(), "rtl");
    // The static accessor sees the list that was passed to init on this instance.
    EXPECT_EQ(LanguageLoader::supportedLanguages().size(), 7u);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(TextManager::getString("yes"), "بله");
    // The test sets no trees itself, so this passes only if init loaded them as well. Entry 0 of
    // the result is the answerer, not a text id.
    EXPECT_EQ(TextManager::getAnswersTo("tree11A", "startConversation")[0], "tag");

    loader->changeLanguage("en");
    EXPECT_EQ(LanguageLoader::current().name(), "en");
    EXPECT_EQ(TextManager::getString("yes"), "Yes");
    EXPECT_EQ(events, 2);
}

TEST_F(Lang, UnsupportedCodes) {
    // Farsi is loaded in every build but offered only in one market: its dictionary, not its language.
    loader->init(LanguageLoader::languagesFor("googleplay"));
    loader->changeLanguage("fa");
    // "fa" is not among the six languages given to init, so the current language stays the English
    // that init chose, while the dictionary is switched and the event still goes out.
    EXPECT_EQ(loader->currentLanguage().name(), "en");
    EXPECT_EQ(TextManager::getString("yes"), "بله");
    // One event from init and one from the change, although the language object stayed the same.
    EXPECT_EQ(events, 2);

    // No locale of that code: the error, no event, the dictionary as it was.
    EXPECT_EQ(errorOf([&] { loader->changeLanguage("xx"); }), "Error ::: Invalid Json.");
    EXPECT_EQ(events, 2);
    EXPECT_EQ(loader->currentLanguage().name(), "en");
    EXPECT_EQ(TextManager::getString("yes"), "بله");
}

TEST_F(Lang, DictionaryLookups) {
    // Has to come before setJSON below: it relies on a run in which no dictionary has been set
    // yet.
    EXPECT_EQ(errorOf([] { TextManager::getString("yes"); }), "The dictionary is not initialized");
    EXPECT_EQ(errorOf([] { TextManager::setJSON(nullptr); }), "Error ::: Invalid Json.");
    EXPECT_EQ(errorOf([] { TextManager::setTreesJSON(nullptr); }), "Error: Invalid Dialog Tree Object!");
    TextManager::setJSON(&assets["en"]);
    EXPECT_EQ(TextManager::getString("yes"), "Yes");
    // An empty string is a proper value and is returned as it is; only an absent key or a null
    // counts as not found.
    EXPECT_EQ(TextManager::getString("empty"), "");
    EXPECT_EQ(errorOf([] { TextManager::getString("nope"); }), "String {nope} not found in dictionary ");
    EXPECT_EQ(errorOf([] { TextManager::getString("nil"); }), "String {nil} not found in dictionary ");
}

TEST_F(Lang, AnswersTo) {
    TextManager::setTreesJSON(&assets["trees"]);
    auto answers = TextManager::getAnswersTo("tree1", "a1");
    // The answerer comes first and the options follow in file order: node a1 gives "me", then "q1"
    // and "q1b".
    EXPECT_EQ(answers, (std::vector<std::string>{"me", "q1", "q1b"}));
    answers.pop_back();  // callers may change their copy
    EXPECT_EQ(TextManager::getAnswersTo("tree1", "a1").size(), 3u);
    EXPECT_EQ(TextManager::getAnswersTo("tree1", "a2"),
              (std::vector<std::string>{"me", "endOfConversation"}));
    // An unknown tree and an unknown text inside a known tree fail with different messages.
    EXPECT_EQ(errorOf([] { TextManager::getAnswersTo("tree9", "a1"); }), "Tree [tree9] not found.");
    EXPECT_EQ(errorOf([] { TextManager::getAnswersTo("tree1", "zz"); }),
              "Text [zz] has no answer in the tree [tree1].");
}

TEST_F(Lang, QuestionForWalksBackToTheStart) {
    TextManager::setTreesJSON(&assets["trees"]);
    using Q = TextManager::Question;
    std::vector<Q> walk;
    std::string id = TextManager::TREE_END;
    // Each step finds the node whose first option is id and continues from that node. The name in
    // the result is the answerer of the node before it, the one who speaks the text: a2 is paired
    // with "ravud" because q1, which leads to a2, names him.
    while (auto q = TextManager::getQuestionFor("tree1", id)) {
        walk.push_back(*q);
        // The start is pushed before the loop ends, so it is the fourth entry. Nothing leads to
        // it, hence its speaker is nullopt.
        if (q->id == TextManager::TREE_START) break;
        id = q->id;
    }
    EXPECT_EQ(walk,
              (std::vector<Q>{
                  {"ravud", "a2"}, {"me", "q1"}, {"ravud", "a1"}, {std::nullopt, "startConversation"}}));
    EXPECT_EQ(TextManager::getQuestionFor("tree1", "a1"), (Q{std::nullopt, "startConversation"}));
    // Only first options count.
    EXPECT_EQ(TextManager::getQuestionFor("tree1", "q1b"), std::nullopt);
    // A text nobody leads to is an ordinary empty result, whereas an unknown tree throws.
    EXPECT_EQ(TextManager::getQuestionFor("tree1", "unknown"), std::nullopt);
    EXPECT_EQ(errorOf([] { TextManager::getQuestionFor("tree9", "a1"); }), "Tree [tree9] was not found.");
}

TEST_F(Lang, CompareLanguagesLogsBothDirections) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it has to be taken out again before the
    // test returns.
    eng::core::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    const int n = loader->compareLanguages("fa", "en");
    eng::core::setLogSink({});
    // From fa to en, "nil" (null in English counts as missing) and "only_fa" are missing; from en
    // to fa, "only_en" is. That makes 2 + 1 = 3, and "empty" raises no warning.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"LANGUAGE WARNING: nil is missing from en",
                                               "LANGUAGE WARNING: only_fa is missing from en",
                                               "LANGUAGE WARNING: only_en is missing from fa",
                                               ">> Comparing [fa] with [en] is done with 3 warnings!"}));
}

TEST_F(Lang, ParseLocale) {
    const auto j =
        TextManager::parseLocale("\xEF\xBB\xBF{\n\n  \"ok\": \"OK\",\n\n  \"yes\": \"Да\"\n}\n", "ru.json");
    // The input starts with a UTF-8 byte-order mark and has blank lines between its entries;
    // neither may stop the parse or change a value.
    EXPECT_EQ(j.at("yes"), "Да");
    // The second argument is the name that the error message reports, so a broken locale can be
    // traced to its file.
    EXPECT_EQ(errorOf([] { TextManager::parseLocale("{\"ok\": }", "assets/locale/de.json"); }),
              "Error ::: cannot parse locale file assets/locale/de.json");
}
