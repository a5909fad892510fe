// The chapter photo through the GL renderer: the written PNG holds exactly the crop of the room, undimmed,
// without the controls.
#include "engine/image/image.hpp"
#include "game/levels/etc/LevelCapture.hpp"
#include "game/utils/Offscreen.hpp"
#include "golden.hpp"
#include "test_controls_fixture.hpp"

using namespace testcontrols;

namespace {

// Opens the GL tests' shared headless context.
struct SharedContext : eng::render::test::GlTest {
    using GlTest::SetUpTestSuite;
};

class CaptureGolden : public ControlsTest {
  protected:
    static void SetUpTestSuite() { SharedContext::SetUpTestSuite(); }
    void SetUp() override {
        ControlsTest::SetUp();
        try {
            renderer = std::make_unique<eng::render::GlRenderer>(
                eng::render::GlRendererParams{.presentToWindow = false});
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no GL context can be made here: " << e.what();
        }
        game::offscreenRendererSlot() = renderer.get();
        addTexture("capture_frame0000", 150, 150);
    }
    void TearDown() override {
        game::offscreenRendererSlot() = nullptr;
        ControlsTest::TearDown();
        renderer.reset();
    }
    std::unique_ptr<eng::render::GlRenderer> renderer;
};

}  // namespace

TEST_F(CaptureGolden, ThePhotoIsTheCropOfTheRoom) {
    // Four coloured quarters and the hint target, under the menu and the capture button.
    auto quad = [](const char* name, double x, double y, double w, double h, unsigned color) {
        return kitNode(name, "GameQuad", {{"width", w}, {"height", h}, {"color", color}}, x, y);
    };
    writeLayout(
        "level1_room1",
        {{"children",
          json::array({quad("q1", 0, 0, 240, 384, 0xD04040), quad("q2", 240, 0, 240, 384, 0x40A040),
                       quad("q3", 0, 384, 240, 384, 0x4060D0), quad("q4", 240, 384, 240, 384, 0xE0C040),
                       quad("target", 200, 300, 40, 40, 0x202020)})}});
    open();
    game::LevelCapture& cap = *level->capture();
    tap(cap.captureBtn());
    drag({80, 128}, {0, 0});
    drag({400, 640}, {300, 420});
    tap(cap.confirmCaptureBtn());
    level->destroy();

    const auto photo = eng::image::loadPng(root / "storage" / game::LevelCapture::fileOf("level1"));
    ASSERT_TRUE(photo);
    ASSERT_EQ(photo->width, 300);
    ASSERT_EQ(photo->height, 420);
    struct Probe {
        int x, y;
        std::uint32_t argb;
    } probes[] = {
        {20, 20, 0xFFD04040},  // where the menu button is: hidden, the room shows undimmed
        {80, 20, 0xFFD04040},  // the capture button's place
        {260, 20, 0xFF40A040},  {20, 400, 0xFF4060D0},
        {260, 400, 0xFFE0C040}, {210, 310, 0xFF202020},  // the target
        {299, 419, 0xFFE0C040},                          // the last pixel: no dimmed edge
    };
    for (const Probe& p : probes) EXPECT_EQ(photo->getPixel32(p.x, p.y), p.argb) << p.x << "," << p.y;
    EXPECT_TRUE(eng::render::test::matchesGolden(*photo, renderer->api(), "capture_photo", 1));
}
