// Commands of the playtest tool for the screens outside the chapters.
//   credits hold S   holds a finger on the credits roll for S seconds (on a row inside its window)
#include <string>

#include "engine/testing/testing.hpp"
#include "game/core/Root.hpp"
#include "game/scenes/Credits.hpp"
#include "game/texts/TextBox.hpp"

namespace {

using eng::testing::CommandContext;
using eng::testing::DriverError;

eng::testing::RegisterCommand creditsHold{
    "credits hold", "SECONDS", [](CommandContext& c) {
        c.expectArgs(1, 1);
        auto root = std::dynamic_pointer_cast<game::Root>(c.driver.stage().getChildByName("root"));
        auto* credits = root ? dynamic_cast<game::Credits*>(root->activeScene()) : nullptr;
        if (!credits) throw DriverError("the scene is not Credits");
        for (const auto& row : credits->rows()) {
            const auto p = c.driver.centreOf(*row);
            auto* hit = c.driver.stage().hitTest(p);
            bool onRow = false;
            for (auto* o = hit; o; o = o->parent()) onRow = onRow || o == row.get();
            if (!onRow) continue;
            const double before = credits->roll().y();
            c.driver.drag(p.x, p.y, p.x, p.y, c.number(0));
            if (credits->roll().y() != before) throw DriverError("the roll moved while held");
            return "held " + row->name();
        }
        throw DriverError("no row of the roll is in its window");
    }};

}  // namespace
