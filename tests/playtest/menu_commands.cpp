// Menu commands of the playtest tool.
//   swipe left|right          drags across the menu by 200 units (left: to the next page) and waits 0.5 s
//   select LEVEL              taps that chapter's door, and then its play button once it shows
//   expect golden FILE [TOL]  the drawn screen matches the PNG FILE, every channel within TOL (default 8);
//                             with KEST_UPDATE_GOLDEN set, FILE is written instead
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/image/image.hpp"
#include "engine/testing/testing.hpp"
#include "game/core/Root.hpp"
#include "game/obj/menu/MenuItem.hpp"
#include "game/scenes/Menu.hpp"
#include "game_access.hpp"

namespace {

using eng::testing::CommandContext;
using eng::testing::DriverError;

// Adds commands that swipe and select in the menu and one that compares the drawn screen with a
// stored picture. The menu commands get the active Menu here, or fail in any other scene, and then
// act through the driver's touches as a player would. After a gesture they advance the game so
// that the menu can react before its state is read. The picture check needs no Menu and works on
// whatever is on the screen.
game::Menu& menu(CommandContext& c) {
    if (auto* r = playtest::gameRoot(c.driver.stage()))
        if (auto* m = dynamic_cast<game::Menu*>(r->activeScene())) return *m;
    throw DriverError("the scene is not the Menu");
}

eng::testing::RegisterCommand swipeCommand{"swipe", "left|right", [](CommandContext& c) {
                                               c.expectArgs(1, 1);
                                               const std::string& way = c.arg(0, "left or right");
                                               if (way != "left" && way != "right")
                                                   throw DriverError("swipe left or right, not " + way);
                                               game::Menu& m = menu(c);
                                               const double dx = way == "left" ? -200 : 200;
                                               // The drag is centred on x 240. For left, dx is
                                               // -200, so it runs from 340 to 140; for right it
                                               // runs from 140 to 340.
                                               c.driver.drag(240 - dx / 2, 400, 240 + dx / 2, 400, 0.3);
                                               c.driver.advance(0.5);
                                               return "section " + std::to_string(m.currentSectionNum());
                                           }};

eng::testing::RegisterCommand selectCommand{
    "select", "LEVEL", [](CommandContext& c) {
        c.expectArgs(1, 1);
        game::Menu& m = menu(c);
        game::MenuItem* item = m.itemFor(c.arg(0, "level name"));
        if (!item) throw DriverError("no door for " + c.args[0]);
        // A door on another page exists but cannot be tapped, so the script has to swipe to its
        // page first.
        if (!c.driver.isShown(*item)) throw DriverError(c.args[0] + " is not on the page shown");
        // The point lies 300 units above the item's origin in the item's own coordinates;
        // converting it to the stage accounts for where the page has scrolled to.
        const auto door = item->localToGlobal({0, -300});
        c.driver.tap(door.x, door.y);
        c.driver.advance(0.5);
        // The tap goes to whatever lies at that point, so the selection is checked before the play
        // button is trusted to belong to this level.
        if (m.currentItem() != item) throw DriverError("the tap did not select " + c.args[0]);
        if (!m.playButton()->enabled()) throw DriverError(c.args[0] + " is locked");
        const auto play = c.driver.centreOf(*m.playButton());
        // Returns straight after this tap without waiting for the scene to change; the script has
        // to wait for that itself.
        c.driver.tap(play.x, play.y);
        return std::string("play");
    }};

eng::testing::RegisterCommand goldenCommand{
    "expect golden", "FILE [TOLERANCE]", [](CommandContext& c) {
        c.expectArgs(1, 2);
        // Without real pixels the command passes as skipped, so one script can run with and
        // without --gl. No picture is written in that case either.
        if (!c.driver.readsPixels()) return std::string("skipped: no GL renderer");
        const int tolerance = c.args.size() > 1 ? static_cast<int>(c.number(1)) : 8;
        // Draws the present state first, so that the pixels read are not those of an earlier
        // frame.
        c.driver.app().draw();
        const eng::image::Bitmap shot = c.driver.renderer().readPixels(nullptr);
        const std::filesystem::path file = c.args[0];
        std::string error;
        // Only the variable's presence counts; even an empty value turns on writing.
        if (std::getenv("KEST_UPDATE_GOLDEN")) {
            if (!eng::core::writeFileAtomic(file, eng::image::encodePng(shot), &error))
                throw DriverError("cannot write " + file.string() + ": " + error);
            return std::string("written");
        }
        const auto golden = eng::image::loadPng(file, &error);
        if (!golden) throw DriverError("cannot read " + file.string() + ": " + error);
        // Equal sizes are required before comparing, because the loop uses one index for both
        // pixel arrays.
        if (golden->width != shot.width || golden->height != shot.height)
            throw DriverError("size " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
                              ", golden " + std::to_string(golden->width) + "x" +
                              std::to_string(golden->height));
        // Counts channel values, not pixels: a pixel wrong in red, green and blue adds 3. With
        // tolerance 8, a stored 100 accepts 108 but counts 109 as off.
        int off = 0;
        for (std::size_t i = 0; i < shot.pixels.size(); ++i)
            if (std::abs(int(shot.pixels[i]) - int(golden->pixels[i])) > tolerance) ++off;
        if (off > 0) {
            // The drawn picture goes to the working directory under the file's bare name, so
            // shots/menu.png gives menu.png.actual.png. A failed write is ignored here, and the
            // mismatch is still what gets reported.
            eng::core::writeFileAtomic(file.filename().string() + ".actual.png", eng::image::encodePng(shot),
                                       &error);
            throw DriverError(std::to_string(off) + " channels differ from " + file.string());
        }
        return std::string("matches");
    }};

}  // namespace
