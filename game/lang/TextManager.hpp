#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The current locale dictionary and the dialogue trees of the run, and the lookups made in them. Static
// only.
// Every failure is thrown as std::runtime_error with a fixed text naming what is missing.
class TextManager {
  public:
    static constexpr const char* TREE_START = "startConversation";
    static constexpr const char* TREE_END = "endOfConversation";

    // The previous line of a conversation: who said it (none for the first line) and its text id.
    struct Question {
        std::optional<std::string> speaker;
        std::string id;
        friend bool operator==(const Question&, const Question&) = default;
    };

    // dictionary: a flat object of locale key -> text; none (or not an object) -> "Error ::: Invalid Json."
    static void setJSON(const nlohmann::json* dictionary);
    // trees: tree name -> node id -> {"answerer", "options"}; none -> "Error: Invalid Dialog Tree Object!"
    static void setTreesJSON(const nlohmann::json* trees);

    static std::string getString(std::string_view key);
    // [answerer, options...] of the node id in the tree; a new list the caller may change.
    static std::vector<std::string> getAnswersTo(std::string_view treeName, std::string_view id);
    // The line before id: none when id is no node's first option.
    static std::optional<Question> getQuestionFor(std::string_view treeName, std::string_view id);

    // A locale file's bytes (UTF-8, an optional byte-order mark, blank lines allowed) as its JSON object;
    // a file that does not parse throws an error naming fileName.
    static nlohmann::json parseLocale(std::string_view bytes, std::string_view fileName);

  private:
    static const nlohmann::json& tree(std::string_view treeName, const char* missingFormat);
};

}  // namespace game
