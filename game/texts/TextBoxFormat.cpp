#include "game/texts/TextBoxFormat.hpp"

#include <cmath>

#include "game/lang/LanguageLoader.hpp"

namespace game {

TextBoxFormat::TextBoxFormat(double size, std::uint32_t color, std::string horizontalAlign)
    : _color(color & 0xFFFFFF), _textAlign(std::move(horizontalAlign)) {
    setSize(size);
}

void TextBoxFormat::setSize(double size) {
    _size = static_cast<int>(std::trunc(size));
}

void TextBoxFormat::setLeading(double value) {
    _leading = static_cast<int>(std::trunc(value + _correction));
}

//              "fa"                        "ru"                          others
// styleNormal  rtl, right, Yekan Regular   ltr, left, JMH Typewriter     ltr, left, Another Typewriter
// styleTitle   rtl, right, Yekan Black     ltr, left, Fyodor             ltr, left, KirstyInk
// styleStatic  ltr, leading 0, family and alignment unchanged
// Only an alignment of "none" is replaced. Resolved once, when assigned: a later language change does not
// restyle.
void TextBoxFormat::setStyle(std::string style) {
    _style = std::move(style);
    const std::string& code = LanguageLoader::current().name();
    const bool fa = code == Language::FARSI, ru = code == Language::RUSSIAN;
    const bool normal = _style == FONT_STYLE_NORMAL, title = _style == FONT_STYLE_TITLE;
    if (normal || title) {
        _bidiLevel = fa ? 1 : 0;
        if (_textAlign == "none") _textAlign = fa ? "right" : "left";
        if (normal)
            _fontFamily = fa   ? FONT_NAME_YEKAN_REG
                          : ru ? FONT_NAME_JMH_TYPEWRITER
                               : FONT_NAME_ANOTHER_TYPEWRITER;
        else
            _fontFamily = fa   ? FONT_NAME_YEKAN_BL
                          : ru ? FONT_NAME_FYODOR_BOLDCONDENSED
                               : FONT_NAME_KIRTSYINK_REG;
    } else if (_style == FONT_STYLE_STATIC) {
        _bidiLevel = 0;
        _leading = 0;
        _correction = 0;
    }
    // -14 at size 14, -60 at size 72, on a straight line: the right-to-left fonts' tall line box.
    _correction = _bidiLevel == 1 ? -(14.0 + (_size - 14) * 46.0 / 58.0) : 0.0;
    setLeading(_leading);
}

}  // namespace game
