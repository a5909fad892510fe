// Locale files: parse, look up every key, and read the same object as dialogue trees (every node's
// answers and the question before each option), as the dialogue screens do.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "game/lang/TextManager.hpp"
#include "game/utils/Run.hpp"

using game::TextManager;

namespace {

void walkTrees(const nlohmann::json& trees) {
    for (const auto& [treeName, tree] : trees.items()) {
        if (!tree.is_object()) continue;
        for (const auto& [id, node] : tree.items()) {
            if (!node.is_object()) continue;  // no answers: a documented error
            for (const std::string& text : TextManager::getAnswersTo(treeName, id))
                TextManager::getQuestionFor(treeName, text);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    game::Run run;  // each input on a dictionary of its own
    nlohmann::json locale;
    try {
        locale =
            TextManager::parseLocale(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const std::runtime_error&) {
        return 0;
    }
    TextManager::setJSON(&locale);
    for (const auto& [key, value] : locale.items()) {
        try {
            TextManager::getString(key);
        } catch (const std::runtime_error&) {  // a null value reads as missing
            if (!value.is_null()) throw;
        }
    }
    TextManager::setTreesJSON(&locale);
    walkTrees(locale);
    return 0;
}
