#include "game/core/RootText.hpp"

#include "game/core/Root.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"
#include "game/texts/TextBox.hpp"
#include "game/utils/Util.hpp"

namespace game {
namespace {

std::string loadingString() {
    try {
        return TextManager::getString("loading");
    } catch (const std::exception& e) {
        // The loading text must never stop a scene switch; the lint test catches the missing key.
        eng::core::log(std::string("WARNING ::: ") + e.what());
        return "loading";
    }
}

}  // namespace

std::shared_ptr<eng::display::DisplayObject> makeLoadingText() {
    auto format = std::make_shared<TextBoxFormat>(14, 0xFFFFFF, "center");
    format->setStyle(TextBoxFormat::FONT_STYLE_NORMAL);
    auto box = std::make_shared<TextBox>(100, 50, loadingString(), format);
    box->setName("loading");
    box->setPivotX(50);
    box->setPivotY(25);
    box->setPosition(240, 576);
    box->setTouchable(false);
    return box;
}

void startLanguage(const std::vector<LanguageEntry>& languages, const std::string& defaultLanguage) {
    Root::language = std::make_shared<LanguageLoader>([](std::string_view name) -> const nlohmann::json* {
        if (!Root::assetsPrimary) return nullptr;
        // The primary assets keep the object alive for the run.
        return Root::assetsPrimary->getObject(name).get();
    });
    std::vector<Language> list;
    for (const LanguageEntry& l : languages) list.emplace_back(l.name, l.direction);
    // A missing dictionary is reported like any uncaught error, but the start goes on to the Menu.
    eng::core::guard("language", [&] { Root::language->init(list, defaultLanguage); });
    if (Util::runtime().isDebugger)
        for (const LanguageEntry& l : languages) Root::language->compareLanguages(l.name, "en");
}

}  // namespace game
