/*
 * Turns the text commands of a test script into Driver calls, one small lambda per command. Each
 * lambda returns a note for the log, empty when there is nothing to say, and reports failure by
 * throwing DriverError. Commands that read pixels return a "skipped" note when the driver's
 * renderer has none to give. "check redraw" has to run before "expect redraw whole", which skips
 * itself while checking is off.
 */
#include <charconv>
#include <cmath>
#include <fstream>

#include "engine/core/files.hpp"
#include "engine/image/image.hpp"
#include "engine/testing/testing.hpp"

namespace eng::testing {
namespace {

std::string point(double x, double y) {
    auto fmt = [](double v) {
        std::string s = std::to_string(std::round(v * 100) / 100);
        // The dot stops this search, so zeros of the whole part survive: 12.5 goes "12.500000" to
        // "12.5", and 40 goes "40.000000" to "40." and then loses the dot.
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    return fmt(x) + "," + fmt(y);
}

int keyCode(const std::string& name) {
    if (name == "back") return app::KEY_BACK;
    if (name == "escape") return app::KEY_ESCAPE;
    int code = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), code);
    // The number must fill the whole argument: "27" is taken, while "27x", an empty text or a
    // value too large for int throws.
    if (ec != std::errc{} || end != name.data() + name.size())
        throw DriverError("unknown key \"" + name + "\"");
    return code;
}

void addBuiltIns(CommandRegistry& r) {
    r.add("wait", "SECONDS", [](CommandContext& c) {
        c.expectArgs(1, 1);
        const double s = c.number(0);
        if (s < 0) throw DriverError("negative wait");
        // Time passes in whole steps, so a wait shorter than half a step runs none.
        c.driver.advance(s);
        return std::string();
    });
    r.add("tap", "X Y | NAME", [](CommandContext& c) {
        c.expectArgs(1, 2);
        // Two arguments are read as coordinates and a single one as a name or path, even if it
        // looks like a number.
        if (c.args.size() == 2) {
            c.driver.tap(c.number(0), c.number(1));
            return std::string();
        }
        display::DisplayObject& target = c.driver.get(c.args[0]);
        const core::Point p = c.driver.centreOf(target);
        // Said before the tap: what it lands on may be released by the tap itself (a screen rebuilt).
        const display::DisplayObject* hit = c.driver.stage().hitTest(p);
        std::string note = "at " + point(p.x, p.y);
        // Only the target itself goes unmentioned; a hit on one of its own children is named too.
        if (hit && hit != &target)
            note += hit->name().empty() ? ", on an unnamed object" : ", on " + hit->name();
        // This call also checks that the target is visible and on the stage; get() above only
        // proved that it exists.
        c.driver.tap(c.args[0]);
        return note;
    });
    r.add("touch", "NAME", [](CommandContext& c) {
        c.expectArgs(1, 1);
        // Stricter than "tap NAME": it throws when the touch would land on something outside the
        // named object.
        c.driver.touch(c.args[0]);
        return std::string();
    });
    r.add("drag", "X1 Y1 X2 Y2 SECONDS", [](CommandContext& c) {
        c.expectArgs(5, 5);
        c.driver.drag(c.number(0), c.number(1), c.number(2), c.number(3), c.number(4));
        return std::string();
    });
    r.add("key", "back | escape | CODE", [](CommandContext& c) {
        c.expectArgs(1, 1);
        c.driver.key(keyCode(c.args[0]));
        return std::string();
    });
    r.add("deactivate", "", [](CommandContext& c) {
        c.expectArgs(0, 0);
        c.driver.deactivate();
        return std::string();
    });
    r.add("activate", "", [](CommandContext& c) {
        c.expectArgs(0, 0);
        c.driver.activate();
        return std::string();
    });
    r.add("expect visible", "NAME", [](CommandContext& c) {
        c.expectArgs(1, 1);
        // An absent object fails here through get(), whereas "expect hidden" accepts it.
        if (!c.driver.isShown(c.driver.get(c.args[0])))
            throw DriverError("\"" + c.args[0] + "\" is not visible");
        return std::string();
    });
    r.add("expect hidden", "NAME", [](CommandContext& c) {
        c.expectArgs(1, 1);
        // Uses find(), not get(), so absence counts as hidden; the note "absent" helps to spot a
        // misspelt name.
        const display::DisplayObject* o = c.driver.find(c.args[0]);
        if (o && c.driver.isShown(*o)) throw DriverError("\"" + c.args[0] + "\" is visible");
        return std::string(o ? "" : "absent");
    });
    r.add("screenshot", "FILE", [](CommandContext& c) {
        c.expectArgs(1, 1);
        if (!c.driver.readsPixels()) return std::string("skipped: no GL renderer");
        // Draws first, so that changes made since the last step can appear in the picture.
        c.driver.app().draw();
        const image::Bitmap shot = c.driver.renderer().readPixels(nullptr);
        std::string error;
        if (!core::writeFileAtomic(c.args[0], image::encodePng(shot), &error))
            throw DriverError("cannot write " + c.args[0] + ": " + error);
        return std::to_string(shot.width) + "x" + std::to_string(shot.height);
    });
    r.add("check redraw", "", [](CommandContext& c) {
        c.expectArgs(0, 0);
        if (!c.driver.readsPixels()) return std::string("skipped: no GL renderer");
        c.driver.setCheckRedraw(true);
        return std::string();
    });
    r.add("expect redraw whole", "", [](CommandContext& c) {
        c.expectArgs(0, 0);
        if (!c.driver.checkingRedraw()) return std::string("skipped: not checking");
        // Taking the mismatches empties the list, so a later use of this command reports only
        // newer ones.
        const std::vector<std::string> bad = c.driver.takeRedrawMismatches();
        if (!bad.empty())
            throw DriverError(std::to_string(bad.size()) + " frames differ from their whole redraw; " +
                              bad[0]);
        return std::to_string(c.driver.redrawChecks()) + " frames checked";
    });
    r.add("expect still", "SECONDS", [](CommandContext& c) {
        c.expectArgs(1, 1);
        // Compares the counter around the wait: 120 before and 123 after fails with "3 frames
        // drawn".
        const std::uint64_t before = c.driver.framesDrawn();
        c.driver.advance(c.number(0));
        const std::uint64_t drawn = c.driver.framesDrawn() - before;
        if (drawn) throw DriverError(std::to_string(drawn) + " frames drawn");
        return std::string();
    });
    r.add("window", "WxH", [](CommandContext& c) {
        c.expectArgs(1, 1);
        const std::string& size = c.args[0];
        int w = 0, h = 0;
        const auto x = size.find('x');
        // The missing 'x' is tested first because the later conditions use its position. For
        // "800x600" it is 3, so w is read from "800" and h from "600".
        if (x == std::string::npos || std::from_chars(size.data(), size.data() + x, w).ec != std::errc{} ||
            std::from_chars(size.data() + x + 1, size.data() + size.size(), h).ec != std::errc{} || w <= 0 ||
            h <= 0)
            throw DriverError("window WxH, not " + size);
        c.driver.app().setWindowSize(w, h);
        return std::string();
    });
    r.add("dump", "FILE", [](CommandContext& c) {
        c.expectArgs(1, 1);
        std::string error;
        if (!core::writeFileAtomic(c.args[0], c.driver.dumpTree().dump(2) + "\n", &error))
            throw DriverError("cannot write " + c.args[0] + ": " + error);
        return std::string();
    });
}

}  // namespace

// The registry is built on the first call and lives until the program ends; commands added through
// the reference are seen by later callers.
CommandRegistry& commands() {
    static CommandRegistry registry = [] {
        CommandRegistry r;
        addBuiltIns(r);
        return r;
    }();
    return registry;
}

}  // namespace eng::testing
