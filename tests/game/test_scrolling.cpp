// The chat list: fling speed and targets from the last moves, the clamps at both ends, the limit events,
// culling and fitting to the bottom.
#include "game/levels/etc/ScrollingList.hpp"

#include <random>

#include "test_talk_fixture.hpp"

using game::ScrollingList;
using P = eng::display::TouchPhase;

namespace {

class ScrollingTest : public talktest::DialogueTest {
  protected:
    // A list with top limit 50, bottom limit 550 and content 2000 high (or only its 100 high touch square).
    std::shared_ptr<ScrollingList> make(int defaultY, bool tall = true) {
        auto l = std::make_shared<ScrollingList>(50, 550, defaultY);
        // Rows of 100, as culling hides a child by its top edge.
        for (int i = 0; tall && i < 20; ++i) {
            auto row = std::make_shared<eng::display::Quad>(300, 100);
            row->setY(i * 100);
            l->container()->addChild(row);
        }
        root->addChild(l);
        rec.listen(*l, {ScrollingList::LIST_LIMIT_TOP, ScrollingList::LIST_LIMIT_BOTTOM});
        return l;
    }
    // Moves of the given deltas, one frame apart, then the release releaseMs after the last move.
    void drag(const std::vector<double>& deltas, double releaseMs, double y = 300) {
        stage->processTouches({{.id = 1, .x = 50, .y = y, .phase = P::Began}});
        for (double d : deltas) {
            eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
            y += d;
            stage->processTouches({{.id = 1, .x = 50, .y = y, .phase = P::Moved}});
        }
        eng::core::runtime().advance(releaseMs / 1000.0);
        stage->processTouches({{.id = 1, .x = 50, .y = y, .phase = P::Ended}});
    }
    // Runs the scheduler until the scroll of the content ends; returns the time it took.
    double settle(const ScrollingList& l) {
        double t = 0;
        while (eng::tween::juggler().containsTweens(l.container().get()) && t < 5) {
            frames(1);
            t += eng::core::Clock::FRAME_SECONDS;
        }
        return t;
    }
    talktest::Recorder rec;
};

TEST_F(ScrollingTest, AReleaseFliesOnWithTheSpeedOfTheLastMoves) {
    struct Case {
        int defaultY;
        std::vector<double> deltas;
        double releaseMs;
        double target;
        double seconds;
    } cases[] = {
        {0, {-12, -15, -18}, 10, -45 - 70.3125, 0.375},  // dt counts as 20: v = -0.75
        {-1000, {40, 40, 40}, 5, -880 + 500, 1},         // v = 2
        {-400, {40, 40, 40}, 5, 50, 0.5},                // the top edge would pass the top limit
        {-1380, {-20, -20, -20}, 5, 550 - 2000, 0.5},    // the bottom edge would pass the bottom limit
        {0, {-12, -15, -18}, 2000, -45 - 125 * 0.0075 * 0.0075, 0},  // long after: almost nothing
    };
    for (const auto& c : cases) {
        auto l = make(c.defaultY);
        drag(c.deltas, c.releaseMs);
        const double took = settle(*l);
        EXPECT_NEAR(l->container()->y(), c.target, 1e-6) << c.defaultY;
        EXPECT_NEAR(took, c.seconds, 0.02) << c.defaultY;
        EXPECT_TRUE(rec.log.empty()) << c.defaultY;
        l->removeFromParent(true);
    }
}

TEST_F(ScrollingTest, TapsAndShortContentComeBackToTheLimits) {
    auto below = make(100);
    tap(*below);
    EXPECT_EQ(rec.types(), std::vector<std::string>{"listLimitTop"});
    EXPECT_NEAR(settle(*below), 0.5, 0.02);
    EXPECT_DOUBLE_EQ(below->container()->y(), 50);
    below->removeFromParent(true);

    rec.log.clear();
    auto inside = make(-300);
    tap(*inside);
    EXPECT_FALSE(eng::tween::juggler().containsTweens(inside->container().get()));
    EXPECT_DOUBLE_EQ(inside->container()->y(), -300);
    inside->removeFromParent(true);

    auto shortList = make(0, false);
    drag({-10, -10}, 100, 50);
    settle(*shortList);
    EXPECT_DOUBLE_EQ(shortList->container()->y(), 50);
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(ScrollingTest, ADragPastTheBottomReportsItAndFitsTwentyAbove) {
    auto l = make(-1400);
    drag({-50, -50}, 200);
    EXPECT_EQ(rec.types(), std::vector<std::string>{"listLimitBottom"});
    settle(*l);
    EXPECT_DOUBLE_EQ(l->container()->y(), 550 - 2000 - 20);
}

TEST_F(ScrollingTest, TheNextDragAveragesWithTheLastTwoDeltasOfThePreviousOne) {
    auto l = make(-1000);
    drag({30, 30, 30}, 5);
    settle(*l);
    const double y0 = l->container()->y();
    drag({6}, 5);  // window 30, 30, 6: 22 per move, v = 1.1
    settle(*l);
    EXPECT_NEAR(l->container()->y(), y0 + 6 + 125 * 1.1 * 1.1, 1e-6);
}

TEST_F(ScrollingTest, CullingHidesRowsFarOutsideTheBand) {
    auto l = make(0, false);
    struct Case {
        double y;
        bool shown;
    } cases[] = {{-150, true}, {-151, false}, {750, true}, {751, false}, {300, true}};
    std::vector<std::shared_ptr<eng::display::Quad>> rows;
    for (const auto& c : cases) {
        auto q = std::make_shared<eng::display::Quad>(10, 10);
        q->setY(c.y);
        q->setVisible(c.y != 300);  // hidden by its owner: the cull shows it again
        l->container()->addChild(q);
        rows.push_back(q);
    }
    l->cull();
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->visible(), cases[i].shown) << cases[i].y;
    EXPECT_DOUBLE_EQ(l->contentTop(), -151);
}

TEST_F(ScrollingTest, FitToBottomMovesOnlyUpUnlessForced) {
    auto l = make(0, false);
    l->fitToBottom(false);
    EXPECT_FALSE(eng::tween::juggler().containsTweens(l->container().get()));
    l->fitToBottom(true);
    settle(*l);
    EXPECT_DOUBLE_EQ(l->container()->y(), 550 - 100 - 20);
    auto row = std::make_shared<eng::display::Quad>(300, 800);
    row->setY(100);
    l->container()->addChild(row);
    l->setBottomLimit(600);
    l->fitToBottom(false);
    settle(*l);
    EXPECT_DOUBLE_EQ(l->container()->y(), 600 - 900 - 20);
    l->destroy();
    EXPECT_EQ(row->parent(), nullptr);
    EXPECT_FALSE(row->disposed());
}

// Rows added to a long list at either end, some taken out, the list scrolled: after every cull
// each row is shown exactly when its top lies in the band, and the measures are those of a walk over all.
TEST_F(ScrollingTest, ALongListCullsAndMeasuresAsAWalkOverAllRows) {
    auto l = make(0, false);
    std::mt19937 random(4);
    std::vector<std::shared_ptr<eng::display::Quad>> rows;
    double bottom = 0, top = 0;
    for (int step = 0; step < 400; ++step) {
        const auto what = random() % 10;
        if (what < 5 || rows.size() < 5) {  // a row below the others, or above them
            auto q = std::make_shared<eng::display::Quad>(300, 30 + random() % 40);
            const bool below = what % 4 != 0;
            q->setY(below ? bottom : top - q->height());
            (below ? bottom : top) += below ? q->height() : -q->height();
            l->container()->addChild(q);
            rows.push_back(q);
        } else if (what == 5) {
            auto at = rows.begin() + static_cast<std::ptrdiff_t>(random() % rows.size());
            (*at)->removeFromParent();
            rows.erase(at);
        } else {
            l->container()->setY(-static_cast<double>(random() % 3000) + 500 + 0.5);
        }
        l->cull();
        for (const auto& r : rows) {
            const double at = std::trunc(r->y() + l->container()->y());
            ASSERT_EQ(r->visible(), at >= 50 - 200 && at <= 550 + 200) << step;
        }
        double minY = 0;
        for (const auto& c : l->container()->children()) minY = std::min(minY, c->y());
        ASSERT_EQ(l->contentTop(), std::trunc(minY)) << step;
        ASSERT_NEAR(l->contentHeight(), l->container()->height(), 1e-9) << step;
    }
}

// Rows coming one frame after another: each fit ends the scroll before it, and the list comes to rest
// 0.5 s after the last one, 20 above the bottom limit.
TEST_F(ScrollingTest, EachScrollEndsTheOneBefore) {
    auto l = make(0, false);
    double y = 0;
    for (int i = 0; i < 10; ++i) {
        auto row = std::make_shared<eng::display::Quad>(300, 100);
        row->setY(y);
        y += 100;
        l->container()->addChild(row);
        l->fitToBottom(false);
        frames(1);
    }
    EXPECT_EQ(eng::tween::juggler().size(), 1u);
    EXPECT_NEAR(settle(*l), 0.5 - eng::core::Clock::FRAME_SECONDS, 0.02);
    EXPECT_DOUBLE_EQ(l->container()->y(), 550 - 1000 - 20);
}

}  // namespace
