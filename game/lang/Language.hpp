/*
 * A small value type that pairs a language code with its writing direction, and by default is
 * English, left to right. The two fields are set separately, so changing the name does not adjust
 * the direction.
 */
#pragma once

#include <string>

namespace game {

// A language the game can be played in: its code and its writing direction.
class Language {
  public:
    static constexpr const char* ENGLISH = "en";
    static constexpr const char* SPANISH = "es";
    static constexpr const char* RUSSIAN = "ru";
    static constexpr const char* FRENCH = "fr";
    static constexpr const char* ITALIAN = "it";
    static constexpr const char* GERMAN = "de";
    static constexpr const char* FARSI = "fa";
    static constexpr const char* LTR = "ltr";
    static constexpr const char* RTL = "rtl";

    Language(std::string name = ENGLISH, std::string direction = LTR)
        : _name(std::move(name)), _direction(std::move(direction)) {}

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& direction() const { return _direction; }
    void setDirection(std::string direction) { _direction = std::move(direction); }
    // Compares the text, not the pointer; a direction other than exactly "rtl" counts as left to
    // right.
    bool isRightToLeft() const { return _direction == RTL; }

    // Both fields count: "fa" with "ltr" differs from "fa" with "rtl".
    friend bool operator==(const Language&, const Language&) = default;

  private:
    std::string _name;
    std::string _direction;
};

}  // namespace game
