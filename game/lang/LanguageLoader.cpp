/*
 * Keeps the supported languages and the current one in state shared by all loaders, and passes the
 * matching dictionaries to TextManager. init() stores the list and then goes through
 * changeLanguage(), which picks the language, swaps the texts and tells listeners. Dictionaries
 * are looked up through the asset function given to the constructor; without one, null is passed
 * on.
 */
#include "game/lang/LanguageLoader.hpp"

#include "engine/core/log.hpp"
#include "game/lang/TextManager.hpp"

namespace game {
namespace {

struct Shared {
    std::vector<Language> supported;
    Language current;
};

Shared& shared() {
    static Shared s;
    return s;
}

}  // namespace

LanguageLoader::LanguageLoader(AssetJson assets) : _assets(std::move(assets)) {}

LanguageLoader::~LanguageLoader() = default;

std::vector<Language> LanguageLoader::languagesFor(std::string_view market) {
    std::vector<Language> list = {{Language::ENGLISH, Language::LTR}, {Language::SPANISH, Language::LTR},
                                  {Language::RUSSIAN, Language::LTR}, {Language::FRENCH, Language::LTR},
                                  {Language::ITALIAN, Language::LTR}, {Language::GERMAN, Language::LTR}};
    if (market == "cafebazaar") list.emplace_back(Language::FARSI, Language::RTL);
    return list;
}

const std::vector<Language>& LanguageLoader::supportedLanguages() {
    return shared().supported;
}

const Language& LanguageLoader::current() {
    return shared().current;
}

void LanguageLoader::init(std::vector<Language> languages, std::string_view defaultLanguage) {
    shared().supported = std::move(languages);
    // changeLanguage keeps the current language when the code is unsupported, so this reset stops
    // a second init from holding on to the earlier choice.
    shared().current = Language{};
    changeLanguage(defaultLanguage);
    TextManager::setTreesJSON(_assets ? _assets("trees") : nullptr);
}

void LanguageLoader::changeLanguage(std::string_view code) {
    for (const auto& lang : shared().supported) {
        if (lang.name() == code) {
            shared().current = lang;
            break;
        }
    }
    // Language and texts are both replaced before the event, so listeners that redraw read the new
    // ones.
    TextManager::setJSON(_assets ? _assets(code) : nullptr);
    dispatchEventWith(CHANGE_LANGUAGE);
}

// Checks both directions, and a null value counts as missing. With {a, b} against {a: null, c}, a
// and b are missing from the second and c from the first, so it returns 3. A dictionary that is
// not loaded has no keys to check, but each key of the other one counts as a warning.
int LanguageLoader::compareLanguages(std::string_view code1, std::string_view code2) const {
    const nlohmann::json* a = _assets ? _assets(code1) : nullptr;
    const nlohmann::json* b = _assets ? _assets(code2) : nullptr;
    int warnings = 0;
    auto check = [&](const nlohmann::json* from, const nlohmann::json* in, std::string_view inCode) {
        if (!from || !from->is_object()) return;
        for (const auto& [key, value] : from->items()) {
            const bool present = in && in->is_object() && in->contains(key) && !in->at(key).is_null();
            if (present) continue;
            ++warnings;
            eng::core::log("LANGUAGE WARNING: " + key + " is missing from " + std::string(inCode));
        }
    };
    check(a, b, code2);
    check(b, a, code1);
    eng::core::log(">> Comparing [" + std::string(code1) + "] with [" + std::string(code2) +
                   "] is done with " + std::to_string(warnings) + " warnings!");
    return warnings;
}

}  // namespace game
