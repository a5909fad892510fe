#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The look of a TextBox: font, size, colour, alignment, line spacing, direction. Assigning a style picks
// these for the current language; right-to-left text gets a leading correction.
class TextBoxFormat {
  public:
    static constexpr const char* FONT_STYLE_NORMAL = "styleNormal";
    static constexpr const char* FONT_STYLE_TITLE = "styleTitle";
    static constexpr const char* FONT_STYLE_STATIC = "styleStatic";

    static constexpr const char* FONT_NAME_YEKAN_REG = "IRANYekanFN Regular";
    static constexpr const char* FONT_NAME_YEKAN_BL = "IRANYekanFN Black";
    static constexpr const char* FONT_NAME_ANOTHER_TYPEWRITER = "Another Typewriter";
    static constexpr const char* FONT_NAME_KIRTSYINK_REG = "KirstyInk-Regular";
    static constexpr const char* FONT_NAME_JMH_TYPEWRITER = "JMH Typewriter";
    static constexpr const char* FONT_NAME_FYODOR_BOLDCONDENSED = "Fyodor-BoldCondensed";

    // size in design units, cut to a whole number; horizontalAlign "none", "left", "right" or "center".
    explicit TextBoxFormat(double size = 12, std::uint32_t color = 0x000000,
                           std::string horizontalAlign = "none");

    const std::string& fontFamily() const { return _fontFamily; }
    void setFontFamily(std::string family) { _fontFamily = std::move(family); }
    int size() const { return _size; }
    void setSize(double size);
    std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t color) { _color = color & 0xFFFFFF; }
    // Extra space between lines; the stored value is the whole part of (value + leading correction).
    int leading() const { return _leading; }
    void setLeading(double value);
    const std::string& textAlign() const { return _textAlign; }
    void setTextAlign(std::string align) { _textAlign = std::move(align); }
    // Resolves the style for the current language (see the table in TextBoxFormat.cpp).
    const std::string& style() const { return _style; }
    void setStyle(std::string style);
    bool wordWrap() const { return _wordWrap; }
    void setWordWrap(bool wrap) { _wordWrap = wrap; }
    int bidiLevel() const { return _bidiLevel; }
    void setBidiLevel(int level) { _bidiLevel = level; }
    double leadingCorrection() const { return _correction; }

  private:
    std::string _fontFamily = "Verdana";
    int _size = 12;
    std::uint32_t _color = 0;
    int _leading = 0;
    std::string _textAlign = "none";
    std::string _style = FONT_STYLE_NORMAL;
    bool _wordWrap = true;
    int _bidiLevel = 0;
    double _correction = 0;
};

}  // namespace game
