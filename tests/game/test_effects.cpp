// The clip pool, the rain streaks and the splashes.
#include <cmath>

#include "game/levels/etc/MovieClipPool.hpp"
#include "game/levels/etc/RainParticleSystem.hpp"
#include "test_effects_fixture.hpp"

using namespace game;
using namespace effectstest;

namespace {

struct Effects : EffectsTest {
    void SetUp() override {
        // The base set-up comes first because the lines below use the assets and the stage of the
        // base fixture.
        EffectsTest::SetUp();
        addFrames("rain_part", 4, 2, 30);
        addFrames("drop_part", 6, 10, 5);
        layer = std::make_shared<eng::display::Sprite>();
        stage->addChild(layer);
    }
    std::shared_ptr<eng::display::Sprite> layer;
};

}  // namespace

TEST_F(Effects, PoolHandsOutTheLastReturnedFirstAndGrowsInSteps) {
    MovieClipPool pool(&assets);
    // The inner catch checks the text and throws again, so that the outer EXPECT_THROW can still
    // check the type.
    EXPECT_THROW(
        {
            try {
                pool.getMovieClip();
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "Pool Not Initialized.");
                throw;
            }
        },
        std::logic_error);
    pool.initialize(2, 3, "drop_part");
    EXPECT_EQ(pool.getMovieClip()->numFrames(), 6);
    auto a = pool.getMovieClip();
    pool.disposeMovieClip(a);
    EXPECT_EQ(pool.getMovieClip(), a);  // last in, first out

    struct Step {
        int take;
        std::size_t size, free;
    };
    // One clip is still out above, and a.
    for (const Step s : {Step{1, 5, 2}, {2, 5, 0}, {1, 8, 2}, {4, 11, 1}}) {
        // Starts with 2 clips, both out. Taking 1 grows the pool by 3 to 5 and leaves 2 free; 2
        // more empty it; 1 more makes it 8 with 2 free; the last 4 use those 2, grow it to 11 and
        // leave 1. size() counts clips that are out as well.
        for (int i = 0; i < s.take; ++i) pool.getMovieClip();
        EXPECT_EQ(pool.size(), s.size);
        EXPECT_EQ(pool.freeCount(), s.free);
    }
    pool.destroy();
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_THROW(pool.getMovieClip(), std::logic_error);
}

TEST_F(Effects, PoolRefusesAGrowthOfZeroAndClipsGivenBackTwice) {
    MovieClipPool pool(&assets);
    EXPECT_THROW(pool.initialize(5, 0, "rain_part"), std::invalid_argument);
    pool.initialize(1, 1, "rain_part");
    auto clip = pool.getMovieClip();
    pool.disposeMovieClip(clip);
    EXPECT_THROW(pool.disposeMovieClip(clip), std::logic_error);  // would stand in for a clip still out
    auto other = pool.getMovieClip();
    auto third = pool.getMovieClip();
    pool.disposeMovieClip(other);
    // Here third is still out, so comparing the free count with the size would not reveal the
    // repeat; the pool has to know the clip itself.
    EXPECT_THROW(pool.disposeMovieClip(other), std::logic_error);
    pool.disposeMovieClip(third);
    EXPECT_EQ(pool.freeCount(), 2u);
}

TEST_F(Effects, GapsBelowOneAreRefused) {
    RainParticleSystem rain(layer, 10, &assets);
    DropParticleSystem drops(layer, 10, &assets);
    for (int gap : {0, -3}) {
        EXPECT_THROW(rain.setSpawnGap(gap), std::invalid_argument);
        EXPECT_THROW(drops.setAppearGap(gap), std::invalid_argument);
    }
    EXPECT_EQ(rain.spawnGap(), 8);
    EXPECT_EQ(drops.appearGap(), 8);
    rain.update();
    drops.update();  // still counting on the old gaps
}

TEST_F(Effects, RainSpawnsEverySpawnGapUpdates) {
    struct Case {
        int gap, intensity, updates;
        std::vector<int> spawnsAt;  // updates at which streaks were added
    };
    const Case cases[] = {
        {8, 2, 25, {8, 16, 24}},
        {1, 3, 4, {1, 2, 3, 4}},
        {15, 1, 31, {15, 30}},
    };
    for (const Case& c : cases) {
        RainParticleSystem rain(layer, 100, &assets);
        rain.setSpawnGap(c.gap);
        rain.intensity = c.intensity;
        rain.speed = 0.5;  // nothing reaches the bottom
        std::vector<int> at;
        for (int u = 1; u <= c.updates; ++u) {
            // The count is compared across one update. That works as long as no streak leaves in
            // the same update, which the low speed above ensures.
            const std::size_t before = rain.active().size();
            rain.update();
            if (rain.active().size() != before) {
                at.push_back(u);
                EXPECT_EQ(rain.active().size() - before, static_cast<std::size_t>(c.intensity));
            }
        }
        EXPECT_EQ(at, c.spawnsAt) << "spawnGap " << c.gap;
        EXPECT_EQ(layer->numChildren(), static_cast<int>(rain.active().size()));
    }
    EXPECT_EQ(layer->numChildren(), 0);  // the effects took their streaks with them
}

TEST_F(Effects, StreaksFallAlongTheAngleAndLeaveAtTheBottom) {
    RainParticleSystem rain(layer, 100, &assets);
    // The order is top, bottom, left, right: y runs from -123 to 200 and x from 0 to 580.
    rain.setBounds(-123, 200, 0, 580);
    rain.setSpawnGap(1);
    rain.intensity = 1;
    rain.update();
    ASSERT_EQ(rain.active().size(), 1u);
    // This shared pointer keeps the streak reachable after the effect has let it go, for the
    // parent check at the end.
    auto streak = rain.active().front();
    // First seen one step below the top.
    EXPECT_NEAR(streak->y(), -123 + 19.7537, 1e-3);
    EXPECT_EQ(streak->rotation(), RainParticleSystem::ANGLE);
    EXPECT_FALSE(streak->touchable());
    EXPECT_NEAR(streak->alpha(), 1 - 0.5 * streak->currentFrame() / 4, 1e-12);
    EXPECT_FALSE(eng::tween::juggler().contains(streak.get()));  // a still streak variant
    const double x0 = streak->x();
    // A gap of 1000 stops further streaks, so the counts below concern this one alone.
    rain.setSpawnGap(1000);
    rain.update();
    // A step is 20 units long at 9 degrees from the vertical: 20 · sin 9° is about 3.129 sideways
    // and 20 · cos 9° about 19.754 down.
    EXPECT_NEAR(streak->x() - x0, -3.1287, 1e-3);
    EXPECT_NEAR(streak->y(), -123 + 2 * 19.7537, 1e-3);
    // (200 + 123) / 19.75: the 17th step reaches the bottom limit.
    for (int i = 0; i < 14; ++i) rain.update();
    // Sixteen updates so far: -123 + 16 · 19.7537 is about 193, still above 200. The next gives
    // about 212.8, and the streak goes back to the pool.
    EXPECT_EQ(rain.active().size(), 1u);
    rain.update();
    EXPECT_TRUE(rain.active().empty());
    EXPECT_EQ(streak->parent(), nullptr);
    EXPECT_EQ(rain.pool().freeCount(), 100u);
}

TEST_F(Effects, InitFillsTheAreaAndThePoolGrowsAsNeeded) {
    RainParticleSystem rain(layer, 5, &assets);
    rain.setBounds(10, 60, 100, 200);
    rain.init(15);
    ASSERT_EQ(rain.active().size(), 15u);
    // Fifteen streaks are out of 25 clips, so one growth was enough.
    EXPECT_EQ(rain.pool().size(), 25u);  // 5, then a step of 20
    for (const auto& s : rain.active()) {
        EXPECT_GE(s->x(), 100);
        EXPECT_LT(s->x(), 200);
        EXPECT_GE(s->y(), 10);
        EXPECT_LT(s->y(), 60);
        EXPECT_GT(s->alpha(), 0.5);
    }
}

TEST_F(Effects, SplashesPlayOnTheSharedClockOnlyWhileShown) {
    DropParticleSystem drops(layer, 100, &assets);
    drops.setBounds(760, 891, 0, 480);
    drops.setAppearGap(2);
    drops.intensity = 3;
    drops.update();
    EXPECT_TRUE(drops.active().empty());
    drops.update();
    ASSERT_EQ(drops.active().size(), 3u);
    const auto first = drops.active();
    for (const auto& s : first) {
        EXPECT_TRUE(eng::tween::juggler().contains(s.get()));
        EXPECT_EQ(s->fps(), 30);
        EXPECT_GE(s->y(), 760);
        EXPECT_LT(s->y(), 891);
        EXPECT_EQ(s->parent(), layer.get());
    }
    drops.setAppearGap(1000);
    // Six frames at 30 fps on a 60 fps clock: the last frame shows after 10 frames.
    for (int i = 0; i < 9; ++i) {
        // The clock moves before update() looks at the clips. The sixth frame begins after 5 / 30
        // s = 166.7 ms: nine clock frames make 150 ms, too early, and the tenth reaches it.
        frames(1);
        drops.update();
    }
    EXPECT_EQ(drops.active().size(), 3u);
    frames(1);
    drops.update();
    EXPECT_TRUE(drops.active().empty());
    for (const auto& s : first) {
        EXPECT_EQ(s->parent(), nullptr);
        EXPECT_FALSE(eng::tween::juggler().contains(s.get()));  // no pooled clip plays off screen
    }
    EXPECT_EQ(drops.pool().freeCount(), 100u);
}

TEST_F(Effects, DestroyLeavesTheContainerEmptyAndTheClockClear) {
    auto rain = std::make_unique<RainParticleSystem>(layer, 10, &assets);
    auto drops = std::make_unique<DropParticleSystem>(layer, 10, &assets);
    rain->init(4);
    drops->setAppearGap(1);
    drops->update();
    const auto splashes = drops->active();
    // Four streaks from init() and two splashes from one update at the default intensity.
    ASSERT_EQ(layer->numChildren(), 6);
    rain->destroy();
    drops->destroy();
    drops->destroy();  // idempotent
    EXPECT_EQ(layer->numChildren(), 0);
    // The effects empty the container they were given but do not take it off the stage; it belongs
    // to the caller.
    EXPECT_EQ(layer->parent(), stage.get());
    for (const auto& s : splashes) EXPECT_FALSE(eng::tween::juggler().contains(s.get()));
    EXPECT_EQ(drops->pool().size(), 0u);

    // Released without destroy: the same release.
    auto more = std::make_unique<DropParticleSystem>(layer, 10, &assets);
    more->setAppearGap(1);
    more->update();
    more.reset();
    EXPECT_EQ(layer->numChildren(), 0);
    // Checks the whole juggler, so a splash left running by any of the effects above would show
    // here.
    EXPECT_EQ(eng::tween::juggler().size(), 0u);
}
