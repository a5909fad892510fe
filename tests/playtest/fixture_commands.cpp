// "fixture demo": a tiny scene for the tool's own tests.
//   play    a button; a tap shows "banner" and fades it in over 0.5 s on the shared scheduler
//   banner  hidden until then; the back key hides it again
//   knob    follows a finger dragged along the slider
// "expect position NAME X Y": the object's x and y, to within 0.01.
// "stage W H": the stage size in points (the viewport stays the whole screen).
// "expect pixel X Y RRGGBB": the frame drawn now has that colour at that screen pixel (needs --gl).
#include <algorithm>
#include <cmath>

#include <charconv>

#include "engine/testing/testing.hpp"
#include "engine/tween/tween.hpp"

namespace {

using namespace eng;

std::shared_ptr<display::Quad> quad(const char* name, double x, double y, double w, double h,
                                    std::uint32_t rgb) {
    auto q = std::make_shared<display::Quad>(w, h, rgb);
    q->setName(name);
    q->setPosition(x, y);
    return q;
}

std::shared_ptr<display::DisplayObject> demoScene(testing::Driver& driver) {
    auto root = std::make_shared<display::DisplayObjectContainer>();
    root->setName("demo");
    root->addChild(quad("bg", 0, 0, 480, 768, 0x202830));
    auto play = quad("play", 160, 354, 160, 60, 0x40A060);
    auto banner = quad("banner", 40, 100, 400, 80, 0xE0C040);
    banner->setVisible(false);
    auto knob = quad("knob", 100, 580, 40, 40, 0xC04040);
    root->addChild(play);
    root->addChild(banner);
    root->addChild(quad("slider", 100, 590, 280, 20, 0x808080));
    root->addChild(knob);

    play->addTouchListener([play, banner](display::TouchEvent& e) {
        if (!e.getTouch(play.get(), display::TouchPhase::Ended)) return;
        banner->setVisible(true);
        banner->setAlpha(0);
        tween::juggler().tween(banner, 0.5, {{"alpha", 1}});
    });
    knob->addTouchListener([knob](display::TouchEvent& e) {
        if (const display::Touch* t = e.getTouch(knob.get(), display::TouchPhase::Moved))
            knob->setX(std::clamp(t->globalX - 20, 100.0, 340.0));
    });
    driver.app().setKeyHandler([banner](int key) {
        if (key == app::KEY_BACK) banner->setVisible(false);
    });
    return root;
}

testing::RegisterCommand fixture{"fixture", "demo", [](testing::CommandContext& c) {
                                     c.expectArgs(1, 1);
                                     if (c.args[0] != "demo")
                                         throw testing::DriverError("no fixture " + c.args[0]);
                                     c.driver.setRoot(demoScene(c.driver));
                                     return std::string();
                                 }};

testing::RegisterCommand position{
    "expect position", "NAME X Y", [](testing::CommandContext& c) {
        c.expectArgs(3, 3);
        const display::DisplayObject& o = c.driver.get(c.args[0]);
        if (std::abs(o.x() - c.number(1)) > 0.01 || std::abs(o.y() - c.number(2)) > 0.01)
            throw testing::DriverError("\"" + c.args[0] + "\" is at " + std::to_string(o.x()) + "," +
                                       std::to_string(o.y()));
        return std::string();
    }};

testing::RegisterCommand stageSize{"stage", "W H", [](testing::CommandContext& c) {
                                       c.expectArgs(2, 2);
                                       c.driver.stage().setStageSize(c.number(0), c.number(1));
                                       return std::string();
                                   }};

testing::RegisterCommand pixel{
    "expect pixel", "X Y RRGGBB", [](testing::CommandContext& c) {
        c.expectArgs(3, 3);
        if (!c.driver.readsPixels()) throw testing::DriverError("no pixels without --gl");
        const std::string& hex = c.args[2];
        std::uint32_t want = 0;
        auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), want, 16);
        if (ec != std::errc{} || end != hex.data() + hex.size())
            throw testing::DriverError("not a colour: " + hex);
        c.driver.app().draw();
        const image::Bitmap shot = c.driver.renderer().readPixels(nullptr);
        const int x = static_cast<int>(c.number(0)), y = static_cast<int>(c.number(1));
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height)
            throw testing::DriverError("off the frame");
        const std::uint32_t got = shot.getPixel32(x, y) & 0xFFFFFF;
        char text[8];
        std::snprintf(text, sizeof text, "%06X", got);
        if (got != want) throw testing::DriverError(std::string("the pixel is ") + text);
        return std::string();
    }};

}  // namespace
