// The armature on the display list: batching, colours, bounds, hit tests, events, and a golden pose.
#include <gtest/gtest.h>

#include <numbers>

#include "../render/golden.hpp"
#include "fixture.hpp"
#include "recording.hpp"

using namespace eng;
using namespace eng::skeleton;
using display::TouchPhase;

namespace {

std::shared_ptr<ArmatureDisplay> figureDisplay() {
    return std::make_shared<ArmatureDisplay>(fixture::figure());
}

struct Recorded {
    std::string type, animation;
};

}  // namespace

TEST(ArmatureDisplay, DrawsTheSlotsInOneMeshWithTheirColours) {
    core::runtime().reset();
    auto fig = figureDisplay();
    auto stage = std::make_shared<display::Stage>();
    stage->addChild(fig);
    fig->setPosition(100, 200);
    testutil::RecordingRenderer r;

    stage->draw(r, {});
    ASSERT_EQ(r.meshes.size(), 1u);
    EXPECT_EQ(r.meshes[0].indices.size(), 18u);  // three slots, two triangles each
    EXPECT_EQ(r.quads, 0);
    // Slot order is drawing order: body, arm, hat. The arm's top-left corner sits at (20, -55) + (100, 200).
    const auto& arm = r.meshes[0].vertices[4];
    EXPECT_FLOAT_EQ(arm.x, 120);
    EXPECT_FLOAT_EQ(arm.y, 145);
    EXPECT_EQ(arm.r, 128);  // its slot colour halves red
    EXPECT_EQ(arm.g, 255);

    // The tint multiplies into the slot colour; the animated alpha is premultiplied; hidden slots go.
    fig->armature().slot("arm")->setTint(0x00FF80);
    fig->armature().slot("hat")->hide();
    fig->armature().play("walk", 0);
    fig->advanceTime(0.5);  // body alpha 0.5
    stage->draw(r, {});
    ASSERT_EQ(r.meshes.size(), 1u);
    ASSERT_EQ(r.meshes[0].vertices.size(), 8u);
    const auto& body = r.meshes[0].vertices[0];
    EXPECT_EQ(body.a, 128);
    EXPECT_EQ(body.r, 128);
    const auto& tinted = r.meshes[0].vertices[4];
    EXPECT_EQ(tinted.r, 0);
    EXPECT_EQ(tinted.g, 255);
    EXPECT_EQ(tinted.b, 128);
}

TEST(ArmatureDisplay, BoundsAndTouchesFollowTheParts) {
    core::runtime().reset();
    auto stage = std::make_shared<display::Stage>();
    auto holder = std::make_shared<display::DisplayObjectContainer>();
    auto fig = figureDisplay();
    holder->addChild(fig);
    stage->addChild(holder);
    holder->setPosition(200, 300);
    fig->setScale(2);

    Rect b = fig->getBounds(stage.get());
    EXPECT_DOUBLE_EQ(b.x, 200 - 20);
    EXPECT_DOUBLE_EQ(b.y, 300 - 140);
    EXPECT_DOUBLE_EQ(b.width, 80);
    EXPECT_DOUBLE_EQ(b.height, 80);
    EXPECT_DOUBLE_EQ(fig->width(), 80);

    int touches = 0;
    fig->addTouchListener([&](display::TouchEvent&) { ++touches; });
    struct Case {
        const char* name;
        double x, y;  // stage
        bool hits;
    };
    const Case cases[] = {
        {"on the hat", 200, 200, true},
        {"on the arm", 250, 200, true},
        {"inside the bounds between the parts", 230, 200, false},
        {"outside", 100, 100, false},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = touches;
        ++id;
        stage->processTouches({{.id = id, .x = c.x, .y = c.y, .phase = TouchPhase::Began}});
        stage->processTouches({{.id = id, .x = c.x, .y = c.y, .phase = TouchPhase::Ended}});
        EXPECT_EQ(touches > before, c.hits);
    }
    // Nothing drawn: no part to hit.
    for (auto& s : fig->armature().slots()) s.hide();
    EXPECT_EQ(fig->hitTest({0, -50}), nullptr);
    EXPECT_DOUBLE_EQ(fig->getBounds(fig.get()).width, 0);
}

TEST(ArmatureDisplay, SendsTheArmatureEventsAndSurvivesDisposalInThem) {
    core::runtime().reset();
    auto fig = figureDisplay();
    std::vector<Recorded> seen;
    for (const char* type : {AnimationEvent::START, AnimationEvent::LOOP_COMPLETE, AnimationEvent::COMPLETE})
        fig->addEventListener(type, [&](core::Event& e) {
            seen.push_back({e.type(), e.data().value("animationName", "")});
            EXPECT_FALSE(e.bubbles());
        });
    fig->armature().play("move", 1);
    for (int i = 0; i < 70; ++i) fig->advanceTime(core::Clock::FRAME_SECONDS);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, "start");
    EXPECT_EQ(seen[2].type, "complete");
    EXPECT_EQ(seen[2].animation, "move");

    // The last owner lets go from inside a handler.
    auto parent = std::make_shared<display::DisplayObjectContainer>();
    std::weak_ptr<ArmatureDisplay> weak;
    {
        auto other = figureDisplay();
        weak = other;
        parent->addChild(other);
        other->addEventListener(AnimationEvent::LOOP_COMPLETE,
                                [&](core::Event&) { parent->removeChildren(true); });
        other->armature().play("walk", 0);
    }
    ArmatureDisplay* raw = weak.lock().get();  // only the parent owns it now
    raw->advanceTime(1.5);
    EXPECT_TRUE(weak.expired());

    // After dispose the clock is stopped and nothing is sent.
    seen.clear();
    fig->armature().play("walk", 0);
    fig->dispose();
    fig->advanceTime(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(fig->armature().isPlaying());
}

// ---------------------------------------------------------------------------------------------------------

namespace {
// A page with a coloured, outlined block per part, so a wrong region or orientation shows.
std::shared_ptr<render::Texture> colouredPage() {
    image::Bitmap page(64, 64, 0);
    auto block = [&](int x, int y, int w, int h, std::uint32_t fill) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                bool edge = i == x || j == y || i == x + w - 1 || j == y + h - 1;
                bool topLeft = i < x + 3 && j < y + 3;
                page.setPixel32(i, j, topLeft ? 0xFF000000 : edge ? 0xFFFFFFFF : fill);
            }
    };
    block(0, 0, 20, 40, 0xFFD03030);   // body
    block(20, 0, 10, 10, 0xFFC0C0C0);  // arm, grey so the tint shows
    block(30, 0, 10, 10, 0xFF3050E0);  // hat
    block(40, 0, 10, 6, 0xFFE0D020);   // second hat
    return render::Texture::fromBitmap(std::move(page));
}
}  // namespace

class ArmatureGolden : public render::test::GlTest {};

TEST_F(ArmatureGolden, PoseMidWalk) {
    auto skeleton = parseSkeleton(fixture::skeletonJson());
    auto atlas = parseAtlas(fixture::atlasJson(), colouredPage());
    auto fig = std::make_shared<ArmatureDisplay>(buildArmature(skeleton, atlas, "figure"));
    auto stage =
        std::make_shared<display::Stage>(display::StageParams{.width = 64, .height = 64, .color = 0x202020});
    stage->addChild(fig);
    fig->setPosition(14, 72);
    fig->setRotation(10 * std::numbers::pi / 180);
    fig->armature().slot("arm")->setTint(0x00FFFF);
    fig->armature().play("walk", 0);
    fig->advanceTime(0.5);  // arm moved 10 right, second hat on show, body at half alpha

    stage->draw(*renderer, {.widthPx = 64, .heightPx = 64});
    EXPECT_TRUE(golden(renderer->readPixels(nullptr), "armature_walk"));
}
