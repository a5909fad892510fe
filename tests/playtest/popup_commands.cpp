// Popup commands of the playtest tool: check the shown popup's message and answer it as a player would.
#include <string>

#include "engine/testing/testing.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/etc/popup/PopupAbstract.hpp"

namespace {

using eng::display::DisplayObject;
using eng::testing::CommandContext;
using eng::testing::DriverError;

// The topmost shown popup below object, or null.
game::PopupAbstract* topPopup(eng::testing::Driver& driver, DisplayObject& object) {
    // Searches depth first and lets each later find replace the earlier one. Later children are
    // drawn over earlier ones, so with popups A and then B in one container the result is B.
    game::PopupAbstract* found = nullptr;
    // The object itself is considered before its children, so a popup shown inside another wins
    // over the outer one. A popup that is not shown is passed over, but its children are still
    // searched.
    if (auto* popup = dynamic_cast<game::PopupAbstract*>(&object); popup && driver.isShown(*popup))
        found = popup;
    if (auto* box = dynamic_cast<eng::display::DisplayObjectContainer*>(&object)) {
        const auto kids = box->children();
        for (const auto& child : kids)
            if (auto* inner = topPopup(driver, *child)) found = inner;
    }
    return found;
}

game::PopupAbstract& shownPopup(eng::testing::Driver& driver) {
    auto* popup = topPopup(driver, driver.stage());
    // Commands that need a popup fail here and do not wait, so a script has to let the popup
    // appear first.
    if (!popup) throw DriverError("no popup is shown");
    return *popup;
}

// Taps the centre of the button's face; whatever lies on top there gets the touch.
std::string tapButton(CommandContext& c, game::TextButton* button, const char* what) {
    // Null also stands for a popup of a kind that lacks this button, so callers pass the result of
    // a failed cast straight on.
    if (!button) throw DriverError(std::string("the shown popup has no ") + what + " button");
    const auto p = c.driver.centreOf(button->body());
    c.driver.tap(p.x, p.y);
    // The coordinates are cut to whole numbers for the note only: a tap at 239.8 is reported as
    // 239.
    return std::string(what) + " (at " + std::to_string(static_cast<int>(p.x)) + "," +
           std::to_string(static_cast<int>(p.y)) + ")";
}

eng::testing::RegisterCommand expectPopup{
    "expect popup", "TEXTKEY", [](CommandContext& c) {
        c.expectArgs(1, 1);
        const game::PopupAbstract& popup = shownPopup(c.driver);
        // The script names a text key, and the expected words are looked up when the command runs,
        // so it need not spell out the message itself.
        const std::string wanted = game::TextManager::getString(c.args[0]);
        if (popup.message() != wanted)
            throw DriverError("the popup says \"" + popup.message() + "\", not \"" + wanted + "\"");
        return std::string();
    }};

eng::testing::RegisterCommand confirm{"confirm", "", [](CommandContext& c) {
                                          c.expectArgs(0, 0);
                                          game::PopupAbstract& popup = shownPopup(c.driver);
                                          // A question is confirmed by its yes button and an info
                                          // popup by its ok button. Any other kind leaves info
                                          // null and ends in the missing-button error.
                                          if (auto* q = dynamic_cast<game::QuestionPopup*>(&popup))
                                              return tapButton(c, q->yesButton(), "yes");
                                          auto* info = dynamic_cast<game::InfoPopup*>(&popup);
                                          return tapButton(c, info ? info->okButton() : nullptr, "ok");
                                      }};

eng::testing::RegisterCommand cancel{"cancel", "", [](CommandContext& c) {
                                         c.expectArgs(0, 0);
                                         // Only a question can be declined; on another kind of
                                         // popup the cast gives null and the command fails without
                                         // tapping.
                                         auto* q = dynamic_cast<game::QuestionPopup*>(&shownPopup(c.driver));
                                         return tapButton(c, q ? q->noButton() : nullptr, "no");
                                     }};

}  // namespace
