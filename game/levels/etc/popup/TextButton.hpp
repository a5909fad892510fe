#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/display/display.hpp"
#include "game/texts/TextBox.hpp"
#include "game/texts/TextBoxFormat.hpp"

namespace game {

// A push button whose label is a TextBox, made at the first setText and drawn above the face.
class TextButton : public eng::display::Button {
  public:
    // Labels sit this far below the centre in left-to-right languages and above it in right-to-left ones.
    static constexpr double LABEL_OFFSET = 6;

    // text is the button's own plain caption; the game leaves it empty and labels through setText.
    // overState and disabledState are kept for the look of the state but the display list's button
    // shows only up and down.
    explicit TextButton(std::shared_ptr<eng::render::Texture> upState, std::string text = "",
                        std::shared_ptr<eng::render::Texture> downState = nullptr,
                        std::shared_ptr<eng::render::Texture> overState = nullptr,
                        std::shared_ptr<eng::render::Texture> disabledState = nullptr);
    ~TextButton() override;

    // The first call makes the label at the button's present size with format (a default one when none);
    // later calls change only the text and ignore format.
    void setText(const std::string& text, std::shared_ptr<TextBoxFormat> format = nullptr);
    // Null until the first setText.
    TextBox* label() const { return _label.get(); }
    const std::string& caption() const { return _caption; }

    // Sizes the face (a nine-slice face keeps its corners) and keeps the label centred on it.
    void setFaceSize(double width, double height);
    void setScale9Grid(std::optional<eng::core::Rect> grid) { body().setScale9Grid(grid); }

    void destroy();
    void dispose() override;

  private:
    void placeLabel();

    std::string _caption;
    std::shared_ptr<eng::render::Texture> _overState, _disabledState;
    std::shared_ptr<TextBox> _label;
    bool _destroyed = false;
};

}  // namespace game
