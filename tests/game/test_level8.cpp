// Chapter 8 on the booted game: the grave room's photo wall and first steps, the night drive's car,
// memory and pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/levels/level8/Level8Room4.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/menu/FrameWall.hpp"
#include "test_chapter_fixture.hpp"

namespace {

TEST(Level8Pieces, DelaysFollowTheirCurve) {
    const std::pair<int, double> cases[] = {{0, 1},      {5, 1.646},  {10, 2.253},
                                            {20, 3.358}, {50, 5.893}, {100, 8.11}};
    for (const auto& [j, seconds] : cases) EXPECT_NEAR(game::Level8Room4::getDelay(j), seconds, 0.001) << j;
}

class Level8Test : public testchapter::ChapterTest {
  protected:
    Level8Test() : ChapterTest("level8") {}
};

// The bumps are measured from wherever the car is, but each one lands on the layout y: no drift.
TEST_F(Level8Test, TheCarBumpsAroundItsPlaceAndNeverDrifts) {
    game::Room& room = openRoom(4);
    auto& car = room.layoutObject("car");
    // The band the car moves in over a stretch of the drive.
    auto band = [&](double seconds) {
        std::pair<double, double> b{car.y(), car.y()};
        for (int frame = 0; frame < 60 * seconds; ++frame) {
            driver->step();
            b = {std::min(b.first, car.y()), std::max(b.second, car.y())};
        }
        return b;
    };
    const auto first = band(5);
    driver->advance(20);
    const auto last = band(5);
    // A bump may begin a frame before the one before it has landed, so the band is a little over 2 units.
    EXPECT_GT(first.second - first.first, 1.5);  // it bumps
    EXPECT_LT(first.second - first.first, 2.1);
    EXPECT_NEAR(last.first, first.first, 0.05);
    EXPECT_NEAR(last.second, first.second, 0.05);
}

TEST_F(Level8Test, TheMemoryTakesThreeTapsAndTheTalkComesTwoSecondsLater) {
    game::Room& room = openRoom(4);
    auto thoughts = room.lookup<game::GameDBAnimation>("thoughts");
    auto& balloon = room.layoutObject("balloon_big_memory");
    tap(*thoughts);  // before the memory opens: nothing
    driver->step(30);
    EXPECT_EQ(thoughts->lastAnimationName(), "vozoded_come");
    EXPECT_FALSE(balloon.visible());

    driver->touch("car");
    driver->touch("car");  // the second touch on the car opens nothing more
    ASSERT_TRUE(driver->stepUntil([&] { return balloon.visible(); }, 5));
    ASSERT_TRUE(driver->stepUntil([&] { return room.layoutObject("thoughts").mask()->scaleX() >= 1; }, 2));

    for (const char* next : {"necklace1", "necklace2", "necklace3"}) {
        tap(*thoughts);
        EXPECT_EQ(thoughts->lastAnimationName(), next);
    }
    tap(*thoughts);  // a fourth tap does nothing
    EXPECT_EQ(thoughts->lastAnimationName(), "necklace3");

    driver->advance(1.9);
    EXPECT_FALSE(talkLine());
    driver->advance(0.2);
    EXPECT_TRUE(talkLine());
    EXPECT_DOUBLE_EQ(thoughts->alpha(), 0);
}

// The grave room fades in only once its wall has hung; a later tap on a frame lays the wall out again and
// sends "roomInitialized" once more, which the Level no longer heeds.
TEST_F(Level8Test, TheGraveRoomWaitsForItsWall) {
    openRoom(2);
    level->currentRoom()->requestRoom(3, false);
    ASSERT_TRUE(driver->stepUntil([&] { return level->currentRoom()->roomName() == "level8_room3"; }, 2));
    game::Room& room = *level->currentRoom();
    auto* wall = dynamic_cast<game::FrameWall*>(room.findLayoutObject("frameWall"));
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->frames().size(), 10u);
    driver->advance(0.1);
    ASSERT_TRUE(level->fadeQuad() && level->fadeQuad()->parent());
    EXPECT_DOUBLE_EQ(level->fadeQuad()->alpha(), 1);  // the wall has not reported yet
    driver->advance(0.2);
    EXPECT_LT(level->fadeQuad()->alpha(), 1);
    ASSERT_TRUE(driver->stepUntil([&] { return !fading(); }, 2));

    int initialized = 0;
    room.addEventListener("roomInitialized", [&](eng::core::Event&) { ++initialized; });
    wall->dispatchEventWith(game::FrameWall::COMPLETE);
    EXPECT_EQ(initialized, 1);
    driver->advance(1);
    EXPECT_FALSE(fading());
    EXPECT_EQ(level->currentRoomNumber(), 3);
}

// Both figures start the walk; tapped one after the other they start it once, and the tap anywhere waits
// until she has turned back.
TEST_F(Level8Test, TheWalkStartsOnceAndTheSlideWaitsForTheTurn) {
    game::Room& room = openRoom(3);
    driver->advance(0.5);
    auto& diviz = room.layoutObject("diviz");
    auto& rerav = room.layoutObject("rerav");
    tap(diviz);
    tap(rerav);
    driver->advance(0.1);
    tap(room.layoutObject("tapQuad"));  // too early: nothing
    driver->advance(2.2);
    int firstLines = 0;
    for (int i = 0; i < room.numChildren(); ++i)
        firstLines += room.getChildAt(i)->name() == "talkBalloon_gdv1";
    EXPECT_EQ(firstLines, 1);
    EXPECT_DOUBLE_EQ(room.y(), 0);
    EXPECT_FALSE(room.layoutObject("tapQuad").touchable());
}

}  // namespace
