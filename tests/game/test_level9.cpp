// Chapter 9 on the booted game: the rowing strokes, the photo points, the drift's two ends, the hints of
// the last two rooms and when the applause comes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/levels/room/ObjectiveManager.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/sound/SoundModerator.hpp"
#include "test_chapter_fixture.hpp"

namespace {

class Level9Test : public testchapter::ChapterTest {
  protected:
    Level9Test() : ChapterTest("level9") {}
    static bool done(const char* objective) {
        auto* o = game::ObjectiveManager::getInstance().getObjective(objective, "level9");
        return o && o->status == 1;
    }
    static bool playing(const char* id) { return game::SoundModerator::getInstance()->soundIsPlaying(id); }
};

// A touch behind the boat turns it the short way by at most 0.3925 rad, while it still moves 70 px
// straight towards the touch; touches during the 3 s stroke do nothing.
TEST_F(Level9Test, AStrokeRowsSeventyTowardsTheTouchAndTurnsAtMostALittle) {
    game::Room& room = openRoom(1);
    auto& boat = room.layoutObject("boat");
    const double x = boat.x(), y = boat.y(), r = boat.rotation();
    ASSERT_NEAR(r, -std::numbers::pi / 2, 1e-3);  // heading up the lake
    driver->tap(x - 30, y + 40);                  // behind it, a little to the left
    driver->step(60);
    driver->tap(420, 200);  // during the stroke
    driver->advance(2.5);
    const double len = std::hypot(30, 40);
    EXPECT_NEAR(boat.x(), x - 30 / len * 70, 1e-6);
    EXPECT_NEAR(boat.y(), y + 40 / len * 70, 1e-6);
    // The direct way round is more than pi; the short way turns clockwise on screen, clamped.
    EXPECT_NEAR(boat.rotation(), r - 0.3925, 1e-6);

    // The next stroke needs a new touch.
    driver->tap(boat.x() + 100, boat.y());
    driver->advance(3.1);
    EXPECT_NEAR(boat.x(), x - 30 / len * 70 + 70, 1e-6);
    EXPECT_NEAR(boat.rotation(), r - 0.3925 + 0.3925, 1e-6);
}

// The titles stay until the first photo; each point flashes once; after the third no further flash comes
// however close the boat gets to where the marker went, and the room changes 1 s later.
TEST_F(Level9Test, ThreePhotoPointsThenTheNextRoom) {
    game::Room& room = openRoom(1);
    auto& boat = room.layoutObject("boat");
    auto& flash = room.layoutObject("boat/boat_group/flash_light");
    auto& title = room.layoutObject("title");
    auto& cheat = room.layoutObject("cheat");
    driver->advance(1);
    EXPECT_EQ(title.alpha(), 1);
    EXPECT_TRUE(cheat.touchable());
    const std::pair<double, double> points[] = {{333, 576}, {140, 354}, {380, 128}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(flash.alpha(), 0) << i;
        boat.setPosition(points[i].first + 100, points[i].second + 100);  // 141 px away
        driver->step();
        EXPECT_EQ(flash.alpha(), 1) << i;
        EXPECT_EQ(done("take_pictures"), i == 2) << i;
        driver->advance(0.1);
        EXPECT_EQ(flash.alpha(), 1) << i;  // the second flash
        driver->advance(0.55);
        if (i == 0) {
            EXPECT_GT(title.alpha(), 0);  // fading over 1 s
            EXPECT_LT(title.alpha(), 1);
            EXPECT_FALSE(cheat.touchable());
        }
    }
    EXPECT_EQ(room.findLayoutObject("photoPoint"), nullptr);
    boat.setPosition(-100, -100);
    driver->step();
    EXPECT_EQ(flash.alpha(), 0);
    EXPECT_TRUE(untilRoom(2));
}

// The drift over before the talk: the room moves on without "old_conversation", and the balloons moved
// with the boat on the way.
TEST_F(Level9Test, TheDriftEndingFirstMovesOnWithoutTheTalk) {
    openRoom(2);
    driver->advance(1);
    ASSERT_TRUE(talkLine());
    const double before = driver->centreOf(*talkLine()).x;
    driver->advance(60);
    ASSERT_TRUE(talkLine());
    EXPECT_GT(driver->centreOf(*talkLine()).x, before + 30);
    EXPECT_EQ(level->currentRoomNumber(), 2);
    driver->advance(120);
    EXPECT_TRUE(untilRoom(3));
    EXPECT_FALSE(done("old_conversation"));
    EXPECT_TRUE(done("he_is_gone"));  // as room 3 opens
}

// Room 4's hint marks only him, and only while he waits for a tap; room 5's marks nothing.
TEST_F(Level9Test, HintsMarkOnlyTheWayForward) {
    game::Room& room = openRoom(4);
    auto rerav = room.lookup<game::GameDBAnimation>("rerav");
    auto& lamp = room.layoutObject("light_of_lamp");
    EXPECT_TRUE(room.showHint());
    EXPECT_EQ(room.hintSpots().size(), 1u);
    room.removeHintSpots();
    tap(lamp);  // the layout's dim light: on
    EXPECT_EQ(lamp.alpha(), 1);
    tap(lamp);
    EXPECT_EQ(lamp.alpha(), 0);
    tap(*rerav);
    driver->step(30);
    EXPECT_FALSE(room.showHint());  // walking
    tap(*rerav);                    // does nothing while he walks
    ASSERT_TRUE(driver->stepUntil([&] { return rerav->lastAnimationName() == "look"; }, 5));
    EXPECT_FALSE(room.showHint());
    driver->advance(3);
    EXPECT_TRUE(room.showHint());
    EXPECT_TRUE(room.layoutObject("camera").visible());

    level->currentRoom()->requestNextRoom();
    ASSERT_TRUE(untilRoom(5));
    EXPECT_FALSE(level->currentRoom()->showHint());
}

// The applause of a step sounds only when its animation has ended; the first tap has none before it.
TEST_F(Level9Test, ApplauseFollowsEachStep) {
    game::Room& room = openRoom(5);
    auto rising = room.lookup<game::GameDBAnimation>("rising");
    driver->step(10);
    EXPECT_FALSE(playing("Applause1"));
    tap(*rising);
    driver->step(5);
    EXPECT_EQ(rising->lastAnimationName(), "step1");
    EXPECT_FALSE(playing("Applause1"));
    tap(*rising);  // during the step: nothing
    ASSERT_TRUE(driver->stepUntil([&] { return playing("Applause1"); }, 5));
    EXPECT_EQ(rising->lastAnimationName(), "step1");
    tap(*rising);
    driver->step(5);
    EXPECT_EQ(rising->lastAnimationName(), "step2");
}

}  // namespace
