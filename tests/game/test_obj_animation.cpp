// GameDBAnimation and GameSimpleInteractive: building from assets, their errors, playing with completion,
// nextPlay and loops on the stage's clock, colour, and the tap rule.
#include <gtest/gtest.h>

#include "../skeleton/fixture.hpp"
#include "engine/tween/tween.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameSimpleInteractive.hpp"

using namespace game;
using eng::display::TouchPhase;

namespace {

// Builds animated figures from a small skeleton fixture and checks their playing, queueing,
// looping, colour and taps without booting the game. Figures are added to a stage the fixture
// owns, and time moves only when frames() advances that stage, so playing times can be counted in
// exact frames. Touches are handed to the same stage as a Began and an Ended. The last test wraps
// a figure in an interactive object that goes back to its idle loop after each move.
constexpr double FRAME = eng::core::Clock::FRAME_SECONDS;

struct ObjAnimation : ::testing::Test {
    void SetUp() override {
        // The runtime is shared by the whole process, so each test starts it afresh to keep state
        // from an earlier one out.
        eng::core::runtime().reset();
        auto ske = fixture::skeletonJson();
        ske["armature"][0]["animation"][1]["name"] = "default";  // "walk" is the idle loop here
        // A figure named "fig" is looked up by that name with endings: "fig_ske" for the skeleton,
        // "fig_tex" for both the atlas data and the page texture.
        assets.addObject("fig_ske", ske);
        assets.addObject("fig_tex", fixture::atlasJson());
        assets.addTexture("fig_tex", fixture::page());
    }
    std::shared_ptr<GameDBAnimation> make(nlohmann::json params = {{"name", "fig"}, {"armature", "figure"}}) {
        auto a = std::make_shared<GameDBAnimation>(params, &assets);
        // The taps in these tests aim at (100, 150), which is 50 units above this origin, on the
        // figure's hat.
        a->setPosition(100, 200);
        stage->addChild(a);
        return a;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) stage->advanceTime(FRAME);
    }
    void tap(double x, double y, double endX, double endY, bool cancelled = false) {
        // A new id for each tap makes the Ended belong to this Began and to no earlier touch.
        ++touchId;
        stage->processTouches({{.id = touchId, .x = x, .y = y, .phase = TouchPhase::Began}});
        stage->processTouches(
            {{.id = touchId, .x = endX, .y = endY, .phase = TouchPhase::Ended, .cancelled = cancelled}});
    }

    eng::assets::AssetManager assets;
    std::shared_ptr<eng::display::Stage> stage = std::make_shared<eng::display::Stage>();
    int touchId = 0;
};

}  // namespace

TEST_F(ObjAnimation, BuildErrorsAndTheDefaultArmature) {
    struct Case {
        const char* name;
        nlohmann::json params;
        const char* error;  // null: builds
    };
    // A missing name and an empty one both fall back to the first armature, "figure". For
    // "nobody", which has no entries at all, the error that comes is the one about the texture.
    const Case cases[] = {
        {"named armature", {{"name", "fig"}, {"armature", "figure"}}, nullptr},
        {"first armature when none is named", {{"name", "fig"}}, nullptr},
        {"empty armature name", {{"name", "fig"}, {"armature", ""}}, nullptr},
        {"missing texture",
         {{"name", "nobody"}, {"armature", "x"}},
         "GameDBAnimation ::: Texture is null: nobody_tex for x"},
        {"missing armature", {{"name", "fig"}, {"armature", "ghost"}}, "Could Not Create Armature ghost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.error) {
            auto a = std::make_shared<GameDBAnimation>(c.params, &assets);
            ASSERT_NE(a->armatureDisplay(), nullptr);
            EXPECT_EQ(a->armatureDisplay()->armature().name(), "figure");
            EXPECT_EQ(a->skeletonName, "fig");
            continue;
        }
        try {
            std::make_shared<GameDBAnimation>(c.params, &assets);
            // Reached only if the constructor did not throw, so a silent success fails the test
            // too.
            ADD_FAILURE() << "built";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // Skeleton data that does not parse is an error too, never a crash.
    assets.addObject("fig_ske", nlohmann::json{{"armature", 5}});
    // The entry added under the same name takes the place of the good skeleton, and its "armature"
    // is a number where a list is needed.
    EXPECT_THROW(std::make_shared<GameDBAnimation>(nlohmann::json{{"name", "fig"}}, &assets),
                 std::runtime_error);
}

TEST_F(ObjAnimation, PlayCompletesOnceAndReplacesCallbacks) {
    auto a = make();
    int first = 0, second = 0;
    a->play("move", 2, [&] { ++first; });
    EXPECT_EQ(a->lastAnimationName(), "move");
    // One pass of "move" is 60 frames, so two passes end on frame 120; at 119 the callback must
    // still be waiting.
    frames(119);
    EXPECT_EQ(first, 0);
    frames(1);  // two passes of 1 s
    EXPECT_EQ(first, 1);
    // Time for two more passes: a finished play must not call back again.
    frames(120);
    EXPECT_EQ(first, 1);

    a->play("move", 1, [&] { ++first; });
    a->play("move", 1, [&] { ++second; });  // replaces the first callback
    frames(61);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(a->armatureDisplay()->armature().isPlaying());

    // Off the stage the figure's clock waits.
    a->play("move", 1, [&] { ++second; });
    a->removeFromParent();
    // More than the 60 frames the play would need, so the callback would have come if the clock
    // had kept running.
    frames(100);
    EXPECT_EQ(second, 1);
}

TEST_F(ObjAnimation, NextPlayQueuesBehindTheCurrentAnimation) {
    auto a = make();
    int done = 0;
    a->play("move", 1);
    // The callback belongs to the queued play, so it waits for "stand" to finish and not for
    // "move".
    a->nextPlay("stand", 1, [&] { ++done; });
    frames(60);
    EXPECT_EQ(a->lastAnimationName(), "stand");  // counted once its play runs
    frames(60);
    EXPECT_EQ(done, 1);

    // Behind an endless play it never runs.
    a->play("default", 0);
    a->nextPlay("stand", 1);
    // Ten passes of the 60-frame loop; a play count of 0 never completes, so the queue gets no
    // turn.
    frames(600);
    EXPECT_EQ(a->lastAnimationName(), "default");

    // A play right after nextPlay cancels the queued one.
    a->play("move", 1);
    a->nextPlay("stand", 1);
    a->play("spin", 1);
    // Time enough for "spin" to end and for a surviving "stand" to take over. The next case also
    // relies on "spin" being over by now.
    frames(120);
    EXPECT_EQ(a->lastAnimationName(), "spin");

    // With nothing playing, it waits for the next animation started, and survives that play's reset.
    a->nextPlay("stand", 1);
    frames(30);
    EXPECT_EQ(a->lastAnimationName(), "spin");
    a->play("move", 1);
    frames(61);
    EXPECT_EQ(a->lastAnimationName(), "stand");
}

TEST_F(ObjAnimation, LoopsFadeStopAndTimeScale) {
    auto a = make();
    int loopsA = 0, loopsB = 0;
    a->setOnLoop([&] { ++loopsA; });
    a->setOnLoop([&] { ++loopsB; });  // piles up
    a->play("default", 0);
    // Three passes of 60 frames, and both listeners count each of them.
    frames(180);
    EXPECT_EQ(loopsA, 3);
    EXPECT_EQ(loopsB, 3);
    // Null clears what was piled up instead of adding to it, so the next pass leaves loopsA at 3.
    a->setOnLoop(nullptr);
    frames(60);
    EXPECT_EQ(loopsA, 3);

    int done = 0;
    a->setTimeScale(2);
    a->fadeIn("move", 0.5, 1, [&] { ++done; });
    // At double speed the one-second "move" is over in 30 frames, and its completion still comes
    // although it was faded in.
    frames(30);
    EXPECT_EQ(done, 1);
    a->setTimeScale(1);

    a->play("default", 0);
    frames(10);
    a->stop();
    EXPECT_FALSE(a->armatureDisplay()->armature().isPlaying());
}

TEST_F(ObjAnimation, ColourReadsZeroUntilWritten) {
    auto a = make();
    EXPECT_EQ(a->color(), 0u);
    double v = -1;
    ASSERT_TRUE(a->getProperty("color", v));  // a tint tween from an unset figure starts from black
    EXPECT_EQ(v, 0);
    a->setColor(0x336699);
    EXPECT_EQ(a->color(), 0x336699u);
    // The colour reaches the figure through its slots: each slot that shows an image must carry
    // it, and the others have nothing to tint.
    for (auto& slot : a->armatureDisplay()->armature().slots()) {
        if (slot.isImage()) {
            EXPECT_EQ(slot.tint(), 0x336699u);
        }
    }
    // Marks the value for mixing channel by channel; tweened as one plain number, red, green and
    // blue would spill into each other.
    EXPECT_EQ(a->propertyKind("color"), eng::core::PropertyKind::Color);
}

TEST_F(ObjAnimation, TapsEndAnywhereButNotCancelled) {
    auto a = make();
    int taps = 0;
    a->addEventListener("triggered", [&](eng::core::Event&) { ++taps; });
    tap(100, 150, 400, 600);  // begins on the hat, ends far off
    EXPECT_EQ(taps, 1);
    tap(100, 150, 100, 150, true);
    EXPECT_EQ(taps, 1);
    tap(300, 300, 100, 150);  // began elsewhere
    EXPECT_EQ(taps, 1);
    a->destroy();
    // A second destroy must be harmless. After it the display is gone and the old tap listener no
    // longer answers.
    a->destroy();
    tap(100, 150, 100, 150);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(a->armatureDisplay(), nullptr);
}

TEST_F(ObjAnimation, SimpleInteractiveMovesOncePerTap) {
    auto s = std::make_shared<GameSimpleInteractive>(nlohmann::json{{"name", "fig"}, {"armature", "figure"}},
                                                     &assets);
    s->setPosition(100, 200);
    stage->addChild(s);
    EXPECT_EQ(s->animation()->lastAnimationName(), "default");
    int triggered = 0;
    s->addEventListener("triggered", [&](eng::core::Event&) { ++triggered; });
    int moves = 0;
    // Counts starts of "move" and no others: the comparison adds 1 for it and 0 for the idle loop.
    s->animation()->armatureDisplay()->addEventListener(
        "start", [&](eng::core::Event& e) { moves += e.data().value("animationName", "") == "move"; });
    tap(100, 150, 100, 150);
    frames(1);
    EXPECT_EQ(s->animation()->lastAnimationName(), "move");
    frames(20);
    tap(100, 150, 100, 150);  // while "move" plays: nothing
    // With the 1 and 20 frames before, 66 have passed, so the 60-frame move is over. Had the
    // second tap restarted it, it would still be playing.
    frames(45);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(s->animation()->lastAnimationName(), "default");  // back to idle after the move
    // The object uses up the tap for its own move and sends no "triggered" to the outside.
    EXPECT_EQ(triggered, 0);

    s->setColor(0xFF0000);
    EXPECT_EQ(s->color(), 0xFF0000u);
    s->destroy();
    s->destroy();
    EXPECT_EQ(s->animation(), nullptr);
}
