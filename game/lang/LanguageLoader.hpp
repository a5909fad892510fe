#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/events.hpp"
#include "game/lang/Language.hpp"

namespace game {

// The supported languages and the current one. One instance, owned by the root.
class LanguageLoader : public eng::core::EventDispatcher {
  public:
    static constexpr const char* CHANGE_LANGUAGE = "changeLanguage";

    // Finds a JSON object among the primary assets by name ("en", "fa", "trees"); null when not loaded.
    using AssetJson = std::function<const nlohmann::json*(std::string_view name)>;

    explicit LanguageLoader(AssetJson assets);
    ~LanguageLoader() override;

    // The languages a build offers, in the options screen's order; Farsi only in the "cafebazaar" market.
    static std::vector<Language> languagesFor(std::string_view market);

    // Stores languages, switches to defaultLanguage, hands the trees to TextManager.
    void init(std::vector<Language> languages, std::string_view defaultLanguage = Language::ENGLISH);
    // Current language by code (kept when the code is not supported), dictionary of that code, then the
    // "changeLanguage" event. No locale of that code loaded: "Error ::: Invalid Json." and no event.
    void changeLanguage(std::string_view code);
    const Language& currentLanguage() const { return current(); }
    static const std::vector<Language>& supportedLanguages();

    // Development check: logs the keys one dictionary has and the other lacks, and a summary line.
    // Returns the number of warnings.
    int compareLanguages(std::string_view code1, std::string_view code2) const;

    // The current language of the live loader ("en" before any), for code that has no root at hand.
    static const Language& current();

  private:
    AssetJson _assets;
};

}  // namespace game
