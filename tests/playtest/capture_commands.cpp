// Photo-capture commands of the playtest tool: take a photo in the Level as a player would (capture
// button, corner drags, confirm), send it back, share it or cancel, and script the share sheet.
//   capture X Y W H           opens capture mode, drags the crop to that rectangle (stage points), confirms
//   capture return|share|cancel  taps that capture-mode button
//   share outcome O           the stand-in share sheet answers O: completed, cancelled, failed, closed,
//                             or is not there at all (unavailable)
//   expect capture MODE       capture mode is off, framing, result or returning
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>

#include "engine/testing/testing.hpp"
#include "game/core/Root.hpp"
#include "game/extensions/ShareExtension.hpp"
#include "game/levels/etc/CropFrame.hpp"
#include "game/levels/etc/LevelCapture.hpp"
#include "game/scenes/Level.hpp"
#include "game/utils/Offscreen.hpp"
#include "game_access.hpp"
#include "tests/support/scripted_share.hpp"

namespace {

using eng::testing::CommandContext;
using eng::testing::DriverError;
using Mode = game::LevelCapture::Mode;

game::LevelCapture& capture(CommandContext& c) {
    auto* level = playtest::gameLevel(c.driver.stage());
    game::LevelCapture* capture = level ? level->capture() : nullptr;
    if (!capture) throw DriverError("the scene is not a Level");
    // Photos are drawn with the tool's renderer (blank without --gl).
    game::offscreenRendererSlot() = &c.driver.renderer();
    return *capture;
}

// Tests never write into the user's pictures folder: the stand-in answers unless told otherwise.
kest_test::ScriptedShare& standIn() {
    static const auto share = std::make_shared<kest_test::ScriptedShare>();
    if (game::ShareExtension::current() != share) game::ShareExtension::use(share);
    return *share;
}

void press(CommandContext& c, eng::display::Button& button) {
    for (const eng::display::DisplayObject* o = &button; o; o = o->parent())
        if (!o->visible()) throw DriverError("\"" + button.name() + "\" is not shown");
    if (!button.enabled()) throw DriverError("\"" + button.name() + "\" is not available");
    const auto p = c.driver.centreOf(button);
    c.driver.tap(p.x, p.y);
}

// A point near corner k whose touch lands on its spot: where corners lie close, their grab circles
// overlap and the spot drawn later takes the touch.
std::optional<eng::core::Point> grabPoint(CommandContext& c, const game::CropFrame& frame, int k) {
    const auto centre = frame.localToGlobal(frame.corner(k));
    for (const double r : {0.0, 10.0, 20.0, 28.0})
        for (int a = 0; a < 8; ++a) {
            const eng::core::Point p{centre.x + r * std::cos(a * std::numbers::pi / 4),
                                     centre.y + r * std::sin(a * std::numbers::pi / 4)};
            for (auto* hit = c.driver.stage().hitTest(p); hit; hit = hit->parent())
                if (hit == &frame.spot(k)) return p;
        }
    return std::nullopt;
}

void dragCorner(CommandContext& c, const game::CropFrame& frame, int corner, double x, double y) {
    const auto from = grabPoint(c, frame, corner);
    if (!from) throw DriverError("crop corner " + std::to_string(corner + 1) + " lies under another one");
    c.driver.drag(from->x, from->y, x, y, 0.1);
}

// Corner 1 to (x, y), then corner 3 to (x + w, y + h); corner 3 first when corner 1's new place would
// leave the frame no width or height, which lays two spots on one another.
void frameCrop(CommandContext& c, const game::CropFrame& frame, double x, double y, double w, double h) {
    const auto bottomRight = frame.corner(2);
    if (std::abs(x - bottomRight.x) < 1 || std::abs(y - bottomRight.y) < 1)
        dragCorner(c, frame, 2, x + w, y + h);
    dragCorner(c, frame, 0, x, y);
    dragCorner(c, frame, 2, x + w, y + h);
    const auto near = [](double a, double b) { return std::abs(a - b) < 1; };
    if (!near(frame.frameX(), x) || !near(frame.frameY(), y) || !near(frame.frameWidth(), w) ||
        !near(frame.frameHeight(), h))
        throw DriverError("the crop came to " + std::to_string(int(frame.frameWidth())) + "x" +
                          std::to_string(int(frame.frameHeight())) + " at " +
                          std::to_string(int(frame.frameX())) + "," + std::to_string(int(frame.frameY())));
}

const char* modeName(Mode m) {
    switch (m) {
        case Mode::Off:
            return "off";
        case Mode::Framing:
            return "framing";
        case Mode::Result:
            return "result";
        case Mode::Returning:
            return "returning";
    }
    return "?";
}

eng::testing::RegisterCommand captureCommand{
    "capture", "X Y W H | return | share | cancel", [](CommandContext& c) {
        c.expectArgs(1, 4);
        game::LevelCapture& cap = capture(c);
        if (c.args.size() == 1) {
            const std::string& what = c.args[0];
            if (what == "return")
                press(c, cap.returnCaptureBtn());
            else if (what == "share")
                standIn(), press(c, cap.shareCaptureBtn());
            else if (what == "cancel")
                press(c, cap.cancelCaptureBtn());
            else
                throw DriverError("capture return, share or cancel, or capture X Y W H");
            return std::string();
        }
        c.expectArgs(4, 4);
        const double x = c.number(0), y = c.number(1), w = c.number(2), h = c.number(3);
        press(c, cap.captureBtn());
        frameCrop(c, cap.cropFrame(), x, y, w, h);
        press(c, cap.confirmCaptureBtn());
        if (cap.mode() != Mode::Result)
            throw DriverError("no photo was taken (capture is " + std::string(modeName(cap.mode())) + ")");
        return "photo " + std::to_string(cap.capturedBitmap()->width) + "x" +
               std::to_string(cap.capturedBitmap()->height) + " px";
    }};

eng::testing::RegisterCommand shareOutcome{"share outcome", "completed|cancelled|failed|closed|unavailable",
                                           [](CommandContext& c) {
                                               c.expectArgs(1, 1);
                                               static const std::map<std::string, const char*> outcomes = {
                                                   {"completed", game::ShareExtension::COMPLETED},
                                                   {"cancelled", game::ShareExtension::CANCELLED},
                                                   {"failed", game::ShareExtension::FAILED},
                                                   {"closed", game::ShareExtension::CLOSED}};
                                               kest_test::ScriptedShare& share = standIn();
                                               share.available = c.args[0] != "unavailable";
                                               if (share.available) {
                                                   const auto it = outcomes.find(c.args[0]);
                                                   if (it == outcomes.end())
                                                       throw DriverError("no share outcome " + c.args[0]);
                                                   share.outcome = it->second;
                                               }
                                               return std::string();
                                           }};

eng::testing::RegisterCommand expectCapture{"expect capture", "off|framing|result|returning",
                                            [](CommandContext& c) {
                                                c.expectArgs(1, 1);
                                                const char* mode = modeName(capture(c).mode());
                                                if (c.args[0] != mode)
                                                    throw DriverError(std::string("capture is ") + mode);
                                                return std::string();
                                            }};

}  // namespace
