// The rest of the game-object kit, the colour filter and the particle presets.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/tween.hpp"
#include "game/levels/etc/HintSpot.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/obj/GameScrollingBG.hpp"
#include "game/obj/Kit.hpp"
#include "game/utils/BlurTween.hpp"
#include "game/utils/ColorFilter.hpp"
#include "game/utils/ParticleConfigs.hpp"
#include "game/utils/Shared.hpp"

using namespace game;
using eng::display::TouchPhase;

namespace {

constexpr double FRAME = eng::core::Clock::FRAME_SECONDS;

std::shared_ptr<eng::render::Texture> tex(int w, int h) {
    return eng::render::Texture::fromBitmap(eng::image::Bitmap(w, h, 0xFFFFFFFF));
}

struct Kit : ::testing::Test {
    void SetUp() override {
        eng::core::runtime().reset();
        eng::tween::juggler().purge();
        assets.addTexture("box", tex(40, 40));
        assets.addTexture("sky1", tex(100, 50));
        assets.addTexture("sky2", tex(100, 50));
        for (int i = 0; i < 4; ++i) assets.addTexture("clip000" + std::to_string(i), tex(20, 20));
    }
    void TearDown() override { eng::tween::juggler().purge(); }
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> o) {
        stage->addChild(o);
        return o;
    }
    void tap(double x, double y, double endX, double endY) {
        ++touchId;
        stage->processTouches({{.id = touchId, .x = x, .y = y, .phase = TouchPhase::Began}});
        stage->processTouches({{.id = touchId, .x = endX, .y = endY, .phase = TouchPhase::Ended}});
    }
    int count(eng::core::EventDispatcher& d, const char* type) {
        auto n = std::make_shared<int>(0);
        counters.push_back(n);
        d.addEventListener(type, [n](eng::core::Event&) { ++*n; });
        return static_cast<int>(counters.size() - 1);
    }
    int seen(int counter) const { return *counters[counter]; }
    void juggle(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / FRAME)); i < n; ++i)
            eng::tween::juggler().advanceTime(FRAME);
    }

    eng::assets::AssetManager assets;
    std::shared_ptr<eng::display::Stage> stage = std::make_shared<eng::display::Stage>();
    std::vector<std::shared_ptr<int>> counters;
    int touchId = 0;
};

}  // namespace

TEST_F(Kit, ImageTapsAndEnabled) {
    auto img = add(std::make_shared<GameImage>(nlohmann::json{{"textureName", "box"}}, &assets));
    const int c = count(*img, "triggered");
    tap(10, 10, 300, 300);  // a drag that ends outside still counts
    EXPECT_EQ(seen(c), 1);
    img->setEnabled(true);
    img->setEnabled(true);  // attached once
    tap(10, 10, 10, 10);
    EXPECT_EQ(seen(c), 2);
    img->setEnabled(false);
    tap(10, 10, 10, 10);
    EXPECT_EQ(seen(c), 2);
    EXPECT_FALSE(img->enabled());

    auto missing = std::make_shared<GameImage>(nlohmann::json{{"textureName", "nope"}}, &assets);  // no throw
    EXPECT_NE(missing->texture(), nullptr);
    auto light = add(std::make_shared<GameLight>(nlohmann::json{{"textureName", "box"}}, &assets));
    EXPECT_FALSE(light->touchable());
    img->setEnabled(true);
    tap(10, 10, 10, 10);  // through the light to the image below
    EXPECT_EQ(seen(c), 3);
}

// The tap marker rooms place by hand: the primary texture, centred, tappable like any GameImage, with the
// hint fields the search reads and a pulse of 1 s.
TEST_F(Kit, HintSpotIsAGameImageOfThePrimarySet) {
    auto primary = std::make_shared<eng::assets::AssetManager>();
    primary->addTexture(HintSpot::TEXTURE, tex(60, 60));
    Shared::assetsPrimary = primary;
    auto spot = add(std::make_shared<HintSpot>());
    Shared::assetsPrimary.reset();
    EXPECT_EQ(spot->texture(), primary->getTexture(HintSpot::TEXTURE));
    spot->setPosition(100, 100);
    EXPECT_DOUBLE_EQ(spot->pivotX(), 30);

    const int c = count(*spot, "triggered");
    tap(80, 80, 400, 400);
    EXPECT_EQ(seen(c), 1);
    spot->setEnabled(false);
    tap(100, 100, 100, 100);
    EXPECT_EQ(seen(c), 1);

    // What the room's hint search reads of it.
    spot->dontHint = true;
    spot->hintPosRatioX = 0.25;
    const auto* hint = dynamic_cast<const kit::HintPlaced*>(spot.get());
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->dontHint);
    EXPECT_DOUBLE_EQ(hint->hintPosRatioX, 0.25);

    spot->heartbeat();
    EXPECT_DOUBLE_EQ(spot->alpha(), 0);
    // Every half second: shrunk and shown, back to full size and hidden, and again.
    const double beats[][2] = {{0.75, 1}, {1, 0}, {0.75, 1}};
    for (const auto& [scale, alpha] : beats) {
        juggle(0.5);
        EXPECT_NEAR(spot->scaleX(), scale, 1e-6);
        EXPECT_NEAR(spot->alpha(), alpha, 1e-6);
    }
}

TEST_F(Kit, QuadColoursAndTaps) {
    auto black = std::make_shared<GameQuad>(nlohmann::json{{"width", 30}, {"height", 20}});
    EXPECT_EQ(black->color(), 0u);
    EXPECT_EQ(black->quadWidth(), 30);
    auto grad = add(
        std::make_shared<GameQuad>(nlohmann::json{{"width", 480},
                                                  {"height", 768},
                                                  {"color", 0xFFFFFF},
                                                  {"gradient", {0x110000, 0x002200, 0x000033, 0x444444}}}));
    EXPECT_EQ(grad->cornerColors(), (std::array<std::uint32_t, 4>{0x110000, 0x002200, 0x000033, 0x444444}));
    grad->setAlpha(0);  // still takes touches
    const int c = count(*grad, "triggered");
    tap(200, 200, 900, 900);
    EXPECT_EQ(seen(c), 1);
    grad->destroy();
    tap(200, 200, 200, 200);
    EXPECT_EQ(seen(c), 1);
}

TEST_F(Kit, FrameClipsRatesLoopsAndTaps) {
    auto clip = add(std::make_shared<GameMovieClip>(nlohmann::json{{"prefix", "clip"}}, &assets));
    EXPECT_EQ(clip->fps(), 30);
    EXPECT_TRUE(clip->loop());
    EXPECT_EQ(clip->numFrames(), 4);
    auto once = std::make_shared<GameMovieClip>(nlohmann::json{{"prefix", "clip"}, {"loop", false}}, &assets);
    once->advanceTime(1);
    EXPECT_EQ(once->currentFrame(), 3);

    nlohmann::json where;
    clip->setPosition(100, 100);
    clip->addEventListener("triggered", [&](eng::core::Event& e) { where = e.data(); });
    tap(105, 105, 112, 118);
    EXPECT_EQ(where["localPos"]["x"], 12);
    EXPECT_EQ(where["localPos"]["y"], 18);

    ReversibleMovieClip rev({tex(1, 1), tex(2, 2), tex(3, 3)});
    EXPECT_EQ(rev.fps(), 12);
    rev.setCurrentFrame(1);
    rev.reverseFrames();
    EXPECT_TRUE(rev.isReversed());
    EXPECT_EQ(rev.texture()->width(), 2);  // the frame on show stays on show

    auto grc =
        std::make_shared<GameReversibleMovieClip>(nlohmann::json{{"prefix", "clip"}, {"fps", 24}}, &assets);
    EXPECT_EQ(grc->fps(), 24);
}

TEST_F(Kit, ClipContainerPolygonAndLooping) {
    // "loop": false still loops; "complete" is passed on.
    auto plain = add(std::make_shared<GameMovieClipContainer>(
        nlohmann::json{{"prefix", "clip"}, {"fps", 4}, {"loop", false}}, &assets));
    const int completes = count(*plain, "complete");
    for (int i = 0; i < 126; ++i) plain->mc().advanceTime(FRAME);  // 2.1 s at 4 frames a second
    EXPECT_TRUE(plain->mc().loop());
    EXPECT_EQ(seen(completes), 2);
    const int plainTaps = count(*plain, "triggered");
    tap(5, 5, 5, 5);  // no polygon: nothing takes the touch
    EXPECT_EQ(seen(plainTaps), 0);

    auto poly = add(std::make_shared<GameMovieClipContainer>(
        nlohmann::json{{"prefix", "clip"},
                       {"fps", 4},
                       {"touchArea", {{{"x", 0}, {"y", 0}}, {{"x", 10}, {"y", 0}}, {{"x", 0}, {"y", 10}}}}},
        &assets));
    poly->setPosition(200, 0);
    const int taps = count(*poly, "triggered");
    tap(202, 2, 203, 3);
    EXPECT_EQ(seen(taps), 1);
    tap(202, 2, 209, 9);  // ends inside the clip's picture but outside the triangle
    EXPECT_EQ(seen(taps), 1);
    poly->destroy();
    tap(202, 2, 203, 3);
    EXPECT_EQ(seen(taps), 1);
}

TEST_F(Kit, ScrollingBackgroundCycle) {
    auto bg = add(std::make_shared<GameScrollingBG>(
        nlohmann::json{
            {"textureName1", "sky1"}, {"textureName2", "sky2"}, {"speed", 5}, {"direction", "vertical"}},
        &assets));
    ASSERT_EQ(bg->numChildren(), 3);
    auto y = [&](int i) { return bg->getChildAt(i)->y(); };
    EXPECT_EQ(y(0), -100);
    EXPECT_EQ(y(1), -50);
    EXPECT_EQ(y(2), 0);
    EXPECT_DOUBLE_EQ(bg->getChildAt(0)->scaleX(), 1.02);
    // t = 5 / 5 = 1 s; each cycle moves them by 2d in 2t. (Steps of a quarter second add up exactly.)
    auto& j = eng::tween::juggler();
    for (int i = 0; i < 4; ++i) j.advanceTime(0.25);
    EXPECT_NEAR(y(0), -50, 1e-9);
    bg->setSpeed(50);  // waits for the next cycle
    j.advanceTime(0.5);
    EXPECT_NEAR(y(0), -25, 1e-9);
    j.advanceTime(0.5);  // the cycle ends and starts over at the new speed: 0.2 s a cycle
    EXPECT_NEAR(y(0), -100, 1e-9);
    EXPECT_NEAR(y(2), 0, 1e-9);
    j.advanceTime(0.1);
    EXPECT_NEAR(y(0), -50, 1e-6);
    bg.reset();
    stage->removeChildren(true);
    juggle(1);  // the scheduler outliving the background is harmless

    auto h = std::make_shared<GameScrollingBG>(
        nlohmann::json{
            {"textureName1", "sky1"}, {"textureName2", "sky2"}, {"speed", 5}, {"direction", "horizontal"}},
        &assets);
    EXPECT_EQ(h->getChildAt(0)->x(), -200);
}

TEST_F(Kit, CoveredFrameTakesPressesAtAnyAlpha) {
    auto frame = add(std::make_shared<GameCoveredFrame>(
        nlohmann::json{{"pictureTextureName", "box"}, {"coverTextureName", "box"}}, &assets));
    const int c = count(*frame, "triggered");
    EXPECT_EQ(frame->cover().scaleWhenDown(), 1);
    frame->hideCover();
    eng::tween::juggler().advanceTime(1);
    EXPECT_EQ(frame->coverAlpha(), 0);
    tap(20, 20, 20, 20);
    EXPECT_EQ(seen(c), 1);
    frame->destroy();
    tap(20, 20, 20, 20);
    EXPECT_EQ(seen(c), 1);
}

TEST(ColorFilterTest, EachAssignmentReplacesTheMatrix) {
    const eng::render::ColorMatrixFilter identity;
    auto f = std::make_shared<ColorFilter>();
    EXPECT_EQ(f->matrix, identity.matrix);
    EXPECT_FALSE(f->tintAmount().has_value());

    // out = m * (r, g, b, a, 1)
    auto apply = [&](std::array<float, 3> rgb) {
        std::array<float, 3> out{};
        for (int row = 0; row < 3; ++row)
            out[row] = f->matrix[row * 5] * rgb[0] + f->matrix[row * 5 + 1] * rgb[1] +
                       f->matrix[row * 5 + 2] * rgb[2] + f->matrix[row * 5 + 4];
        return out;
    };
    f->setTintColor(0xFF0000);
    EXPECT_EQ(f->tintAmount(), 1.0);
    auto tinted = apply({1, 1, 1});
    EXPECT_NEAR(tinted[0], 1, 1e-5);  // white becomes the tint colour
    EXPECT_NEAR(tinted[1], 0, 1e-5);

    f->setSaturation(-1);  // grey, and no longer tinted
    auto grey = apply({1, 0, 0});
    EXPECT_NEAR(grey[0], grey[1], 1e-5);
    EXPECT_NEAR(grey[1], grey[2], 1e-5);
    EXPECT_EQ(f->tintColor(), 0xFF0000u);  // still stored

    f->setTintColor(0xFF0000);  // the full tint again, without the grey
    EXPECT_NEAR(apply({1, 1, 1})[1], 0, 1e-5);

    f->setBrightness(1);
    auto white = apply({0.2f, 0.3f, 0.4f});
    for (float v : white) EXPECT_GE(v, 1);
    f->setBrightness(0);
    EXPECT_EQ(f->matrix, identity.matrix);

    // Tweened by name, the tint colour channel by channel.
    EXPECT_EQ(f->propertyKind("tintColor"), eng::core::PropertyKind::Color);
    eng::tween::Juggler j;
    f->setTintColor(0x000000);
    j.tween(f, 1, {{"tintColor", 0xFF8000}});
    j.advanceTime(0.5);
    EXPECT_NEAR((f->tintColor() >> 16) & 0xFF, 128, 1);
    EXPECT_NEAR((f->tintColor() >> 8) & 0xFF, 64, 1);

    // The kit's tint at no strength leaves the object as it is: where an untinted object's tint tween
    // starts.
    auto clear = game::makeTint(0x808040, 0);
    EXPECT_EQ(clear->matrix, identity.matrix);
    EXPECT_EQ(clear->tintColor(), 0x808040u);
}

// A blur the scheduler wobbles by name; an easing past its end never asks for a negative blur.
TEST(BlurTweenTest, TweenedByNameAndNeverNegative) {
    auto blur = std::make_shared<game::BlurTween>(0, 0);
    eng::tween::Juggler j;
    j.tween(blur, 1, {{"blurX", 1.5}}, {.repeatCount = 0, .repeatReverse = true});
    j.tween(blur, 0.5, {{"blurY", 2}});
    j.advanceTime(0.5);
    EXPECT_NEAR(blur->blurX, 0.75, 1e-9);
    EXPECT_DOUBLE_EQ(blur->blurY, 2);
    j.advanceTime(1);  // back down the reversed pass
    EXPECT_NEAR(blur->blurX, 0.75, 1e-9);
    EXPECT_TRUE(blur->setProperty("blurY", -0.2));
    EXPECT_DOUBLE_EQ(blur->blurY, 0);
    double v = 0;
    EXPECT_FALSE(blur->getProperty("alpha", v));
}

TEST(ParticleConfigsTest, PresetsSetCapacityAndColours) {
    eng::particles::ParticleConfig c;
    c.maxParticles = 300;
    c.startColor = {0.1, 0.2, 0.3, 0.4};
    auto system = std::make_shared<eng::particles::ParticleSystem>(c, nullptr);
    auto& ps = *system;
    ParticleConfigs::setConfigTo(ps, ParticleConfigs::DUST_01);
    EXPECT_EQ(ps.capacity(), 1000);
    EXPECT_EQ(ps.startColor(), c.startColor);  // the file's colours stay
    ParticleConfigs::setConfigTo(ps, ParticleConfigs::DUST_02);
    EXPECT_EQ(ps.capacity(), 500);
    ParticleConfigs::setConfigTo(ps, ParticleConfigs::STAR_01);
    EXPECT_EQ(ps.capacity(), 40);
    const auto star = eng::particles::Color::fromRgb(0xFEC37A, 1);
    EXPECT_EQ(ps.startColor(), star);
    EXPECT_EQ(ps.endColor(), star);
    try {
        ParticleConfigs::setConfigTo(ps, 3);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "particle type not found");
    }
}
