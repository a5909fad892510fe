#include "core/RootText.hpp"

#include "core/Root.hpp"
#include "lang/LanguageLoader.hpp"
#include "lang/TextManager.hpp"
#include "texts/TextBox.hpp"
#include "utils/Util.hpp"

namespace game {
namespace {

// A text box on the display list: draws the box with the object's matrix and alpha.
class TextBoxView : public eng::display::DisplayObject {
public:
    TextBoxView(std::shared_ptr<TextBox> box, double width, double height)
        : _box(std::move(box)), _width(width), _height(height) {}
    ~TextBoxView() override { _box->destroy(); }

    void render(eng::display::RenderContext& ctx) const override {
        _box->draw(ctx.renderer(), ctx.matrix(), static_cast<float>(ctx.alpha()));
    }
    void dispose() override {
        _box->destroy();
        DisplayObject::dispose();
    }

protected:
    eng::core::Rect localBounds() const override { return {0, 0, _width, _height}; }

private:
    std::shared_ptr<TextBox> _box;
    double _width, _height;
};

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
    auto view = std::make_shared<TextBoxView>(box, 100, 50);
    view->setName("loading");
    view->setPivotX(50);
    view->setPivotY(25);
    view->setPosition(240, 576);
    view->setTouchable(false);
    return view;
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
