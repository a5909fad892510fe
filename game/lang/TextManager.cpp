/*
 * Looks up display texts by key and follows dialogue trees in both directions, over two JSON
 * documents kept in one State obtained from Run. Each setter must run before the lookups that need
 * its document, or they throw. A tree node names who speaks next and which line ids may follow, so
 * a forward lookup reads one node, while a backward one has to search the nodes.
 */
#include "game/lang/TextManager.hpp"

#include <stdexcept>

#include "game/utils/Run.hpp"

namespace game {
namespace {

struct State {
    std::shared_ptr<const nlohmann::json> dictionary;
    std::shared_ptr<const nlohmann::json> trees;
};

State& state() {
    return Run::instance<State>();
}

// The format must contain "%s": without it, at is npos and replace throws std::out_of_range. Only
// the first one is filled in.
std::string replaceName(std::string_view format, std::string_view name) {
    std::string out(format);
    const auto at = out.find("%s");
    return out.replace(at, 2, name);
}

}  // namespace

void TextManager::setJSON(const nlohmann::json* dictionary) {
    if (!dictionary || !dictionary->is_object()) throw std::runtime_error("Error ::: Invalid Json.");
    // A deep copy is stored, so the caller may change or drop its document afterwards. Bad input
    // throws before the old copy is touched.
    state().dictionary = std::make_shared<const nlohmann::json>(*dictionary);
}

void TextManager::setTreesJSON(const nlohmann::json* trees) {
    if (!trees || !trees->is_object()) throw std::runtime_error("Error: Invalid Dialog Tree Object!");
    state().trees = std::make_shared<const nlohmann::json>(*trees);
}

std::string TextManager::getString(std::string_view key) {
    const auto& dict = state().dictionary;
    if (!dict) throw std::runtime_error("The dictionary is not initialized");
    const auto it = dict->find(key);
    if (it == dict->end() || it->is_null())
        throw std::runtime_error("String {" + std::string(key) + "} not found in dictionary ");
    // Null counts as missing, but other non-string values come back as JSON text: the number 5
    // gives "5".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// The result refers into the stored copy, so don't hold it across a setTreesJSON call.
const nlohmann::json& TextManager::tree(std::string_view treeName, const char* missingFormat) {
    const auto& trees = state().trees;
    const auto it = trees ? trees->find(treeName) : nlohmann::json::const_iterator{};
    if (!trees || it == trees->end() || !it->is_object())
        throw std::runtime_error(replaceName(missingFormat, treeName));
    return *it;
}

std::vector<std::string> TextManager::getAnswersTo(std::string_view treeName, std::string_view id) {
    const auto& t = tree(treeName, "Tree [%s] not found.");
    const auto node = t.find(id);
    if (node == t.end() || !node->is_object())
        throw std::runtime_error("Text [" + std::string(id) + "] has no answer in the tree [" +
                                 std::string(treeName) + "].");
    std::vector<std::string> out;
    const auto answerer = node->find("answerer");
    // Index 0 is filled even without a string answerer, so the options start at index 1 in every
    // result.
    out.push_back(answerer != node->end() && answerer->is_string() ? answerer->get<std::string>()
                                                                   : std::string());
    if (const auto options = node->find("options"); options != node->end() && options->is_array())
        for (const auto& o : *options) out.push_back(o.is_string() ? o.get<std::string>() : o.dump());
    return out;
}

namespace {
struct Found {
    std::string id;
    const nlohmann::json* node;
};

// A node whose first option is id (only first options are looked at), or none.
std::optional<Found> nodeBefore(const nlohmann::json& tree, std::string_view id) {
    // Iteration follows key order, so when two nodes share a first option the smaller key wins.
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        if (!it->is_object()) continue;
        const auto options = it->find("options");
        if (options == it->end() || !options->is_array() || options->empty()) continue;
        const auto& first = options->front();
        if (first.is_string() && first.get_ref<const std::string&>() == id) return Found{it.key(), &*it};
    }
    return std::nullopt;
}
}  // namespace

std::optional<TextManager::Question> TextManager::getQuestionFor(std::string_view treeName,
                                                                 std::string_view id) {
    const auto& t = tree(treeName, "Tree [%s] was not found.");
    const auto k = nodeBefore(t, id);
    if (!k) return std::nullopt;
    // The key of k is the line before id, but who said it stands one node further back. With start
    // -> a -> b, asking for b finds k = a and l = start, whose answerer spoke a.
    Question q{std::nullopt, k->id};
    if (const auto l = nodeBefore(t, k->id)) {
        const auto answerer = l->node->find("answerer");
        if (answerer != l->node->end() && answerer->is_string()) q.speaker = answerer->get<std::string>();
    }
    return q;
}

nlohmann::json TextManager::parseLocale(std::string_view bytes, std::string_view fileName) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // With exceptions off, a syntax error yields a discarded value and shares the error below with
    // valid JSON that is no object.
    nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw std::runtime_error("Error ::: cannot parse locale file " + std::string(fileName));
    return j;
}

}  // namespace game
