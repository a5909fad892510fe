// Chapter 8 on the booted game: the night drive's car, memory and pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/level8/Level8Room4.hpp"
#include "game/obj/GameDBAnimation.hpp"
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
    auto talk = game::TalkSystem::current();
    EXPECT_TRUE(!talk || talk->lastId().empty());
    driver->advance(0.2);
    talk = game::TalkSystem::current();
    ASSERT_TRUE(talk);
    EXPECT_FALSE(talk->lastId().empty());
    EXPECT_DOUBLE_EQ(thoughts->alpha(), 0);
}

}  // namespace
