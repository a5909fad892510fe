#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display/display.hpp"
#include "engine/tween/tween.hpp"
#include "game/scenes/Scene.hpp"

namespace game {

class CreditsItem;
class TextBox;
class TextBoxFormat;

// The credits: under the title, the roll of rows rises for 30 s through a window, with a sheared,
// half-transparent copy in a second window below it; a finger held on the rows pauses both. Then the title
// scrambles away, the door closes, a logo comes and goes, and the Menu returns. The door item and the
// home button leave at once. Ready at once.
class Credits : public Scene {
  public:
    static constexpr double RISE_SECONDS = 30;
    static constexpr double WINDOW_WIDTH = 300, WINDOW_HEIGHT = 400;
    static constexpr double ROW_WIDTH = 260, ROW_HEIGHT = 40;

    ~Credits() override;
    void init(double width, double height, const nlohmann::json& data = nullptr) override;
    void destroy() override;

    TextBox& title() const { return *_title; }
    CreditsItem& item() const { return *_item; }
    eng::display::Sprite& roll() const { return *_roll; }
    eng::display::Sprite& copy() const { return *_copy; }
    eng::display::Sprite& rollHolder() const { return *_rollHolder; }
    eng::display::Sprite& copyHolder() const { return *_copyHolder; }
    const std::vector<std::shared_ptr<TextBox>>& rows() const { return _rows; }
    eng::display::DisplayObject* logo() const { return _logo.get(); }
    bool held() const { return _held; }

  private:
    void buildRows();
    void addTextBox(const std::vector<std::string>& keys, const std::shared_ptr<TextBoxFormat>& format);
    void makeColumns();
    void onHold(eng::display::TouchEvent& e, eng::display::DisplayObject& column);
    void showLogo();
    void closeItem();
    void removeItemTap();

    std::shared_ptr<CreditsItem> _item;
    std::shared_ptr<TextBox> _title;
    std::shared_ptr<eng::display::Sprite> _rollHolder, _copyHolder, _roll, _copy;
    std::vector<std::shared_ptr<TextBox>> _rows, _copyRows;
    std::shared_ptr<eng::tween::Tween> _rollTween, _copyTween;
    std::shared_ptr<eng::display::Image> _logo;
    eng::core::ListenerId _itemTap = 0;
    bool _held = false;
    bool _destroyed = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
