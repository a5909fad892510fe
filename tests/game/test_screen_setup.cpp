/*
 * Checks the arithmetic that fits the game to a window, one table of cases per test. The first
 * builds a ScreenSetup from window size and asset scales and reads back scale, stage and viewport.
 * The second passes stage sizes to fitDesignBox, among them stages the first table yields, such as
 * 360x640.
 */
#include <gtest/gtest.h>

#include "game/utils/ScreenSetup.hpp"

using game::ScreenSetup;

TEST(ScreenSetup, DeviceScaleStageAndAssetScale) {
    struct Case {
        int w, h;
        std::vector<int> quality;
        double scale;
        int stageW, stageH;
        // The viewport is the whole-number stage size times the scale: 1024 / 1.5 is cut to 682,
        // and 682 * 1.5 gives 1023.
        double viewW, viewH;
        int assetScale;
    };
    const Case cases[] = {
        {1080, 1920, {1, 2}, 3, 360, 640, 1080, 1920, 2},  // s = 2.5 goes up to 3
        {1080, 1920, {1}, 3, 360, 640, 1080, 1920, 1},
        {768, 1024, {1, 2}, 1.5, 512, 682, 768, 1023, 2},
        {480, 800, {1, 2}, 1, 480, 800, 480, 800, 1},
        {1080, 1794, {1, 2}, 2, 540, 897, 1080, 1794, 2},   // an Android phone's visible bounds
        {480, 800, {}, 1, 480, 800, 480, 800, 1},           // no list: [1]
        {2160, 3840, {2, 1}, 5, 432, 768, 2160, 3840, 2},   // none large enough: the largest
        {600, 960, {1, 2, 3}, 1.5, 400, 640, 600, 960, 2},  // the smallest at least the device scale
    };
    for (const Case& c : cases) {
        ScreenSetup s(c.w, c.h, 480, 768, c.quality);
        EXPECT_EQ(s.scale(), c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(s.stageWidth(), c.stageW) << c.w << "x" << c.h;
        EXPECT_EQ(s.stageHeight(), c.stageH) << c.w << "x" << c.h;
        EXPECT_EQ(s.viewPort(), (eng::core::Rect{0, 0, c.viewW, c.viewH})) << c.w << "x" << c.h;
        // A static member that holds the latest result, so it is read before the next case.
        EXPECT_EQ(ScreenSetup::assetScale, c.assetScale) << c.w << "x" << c.h;
    }
}

TEST(ScreenSetup, FitCentresTheDesignBoxAndFillsTheStage) {
    struct Case {
        double w, h, scale, fillW, fillH, x, y;
    };
    const Case cases[] = {
        {360, 640, 0.75, 480, 853.333, 0, 32}, {512, 682, 682.0 / 768, 576.563, 768, 43, 0},
        {480, 800, 1, 480, 800, 0, 16},        {540, 897, 1.125, 480, 797.333, 0, 17},
        {480, 768, 1, 480, 768, 0, 0},
    };
    for (const Case& c : cases) {
        const game::Fit f = game::fitDesignBox(c.w, c.h);
        EXPECT_NEAR(f.scale, c.scale, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(f.fillWidth, c.fillW, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(f.fillHeight, c.fillH, 1e-3) << c.w << "x" << c.h;
        // The offsets are whole numbers: for 540x897, (897 - 768 * 1.125) / 2 = 16.5 becomes 17.
        EXPECT_EQ(f.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(f.y, c.y) << c.w << "x" << c.h;
        EXPECT_GE(f.fillWidth, 480);
        // The slack allows for rounding when 682 is divided by 682 / 768.
        EXPECT_GE(f.fillHeight, 768 - 1e-9);
    }
}
