// The windows, the joystick and the map: their layouts, touches, events and the map's walk.
#include <algorithm>
#include <numbers>
#include <set>

#include "engine/core/log.hpp"
#include "game/obj/GameJoystick.hpp"
#include "game/obj/GameMap.hpp"
#include "game/obj/GameWindow.hpp"
#include "test_effects_fixture.hpp"

using namespace game;
using namespace effectstest;

namespace {

// Puts the windows, the joystick and the map on a stage with small made-up textures and drives
// them with touches and frames. The texture sizes are chosen so that brick spacing, the joystick's
// radius and the line scale come out as round numbers. Tests record the events an object sends and
// compare them, in order, with what the touches should cause. The map is different: its steps
// begin in its own update(), so time for it must go through frame(), which calls that before the
// clock moves.
struct Interactive : EffectsTest {
    void SetUp() override {
        EffectsTest::SetUp();
        assets.addTexture("opening", tex(80, 120));
        assets.addTexture("brick0000", tex(23, 13));  // bricks 20 x 10 apart
        assets.addTexture("window0000", tex(100, 100));
        assets.addTexture("glass", tex(100, 100));
        addFrames("crack_on_window", 10, 30, 30);
        assets.addTexture("joystick_bg0000", tex(60, 60));  // radius 20
        assets.addTexture("joystick_handle0000", tex(20, 20));
        assets.addTexture("map_dot0000", tex(4, 4));
        assets.addTexture("map_line0000", tex(20, 6));
        assets.addTexture("walker", tex(8, 8));
        assets.addTexture("probe", tex(4, 4));
        assets.addTexture("arrrow_icon0000", tex(16, 8));
    }
    // The default destination lies far from the dots these tests use, so a map only reaches one
    // when the test asks for it.
    std::shared_ptr<GameMap> map(const nlohmann::json& dots, nlohmann::json start,
                                 nlohmann::json destination = {{"x", 1000}, {"y", 1000}}) {
        return add(std::make_shared<GameMap>(nlohmann::json{{"dotPositions", dots},
                                                            {"movingTexture", "walker"},
                                                            {"directionTexture", "probe"},
                                                            {"startPosition", start},
                                                            {"destinationPosition", destination}},
                                             &assets));
    }
    // One frame as a map room runs it: the room's update, then the shared clock.
    void frame(GameMap& m, int n = 1) {
        // The update comes first because it starts a step, and the clock then moves that step on
        // in the same frame.
        for (int i = 0; i < n; ++i) {
            m.update();
            frames(1);
        }
    }
};

nlohmann::json pt(double x, double y) {
    return {{"x", x}, {"y", y}};
}

}  // namespace

TEST_F(Interactive, BrickWindowLaysSeventyBricksInShiftedRows) {
    auto w = add(std::make_shared<GameBrickWindow>(nlohmann::json{{"bgName", "opening"}}, &assets));
    ASSERT_EQ(w->bricks().numChildren(), 70);
    // The mask trims what hangs over the 80 x 120 opening: shifted rows begin at x -10, and the
    // last bricks lie at y 170.
    EXPECT_NE(w->bricks().mask(), nullptr);
    EXPECT_EQ(w->getChildAt(0)->alpha(), 0);  // the opening takes touches unseen
    struct Case {
        int brick;
        double x, y;
    };
    // Four bricks to a row, 20 apart, with odd rows shifted left by 10. Brick 7 is the fourth of
    // row 1: -10 + 3 * 20 = 50. Brick 68 opens row 17, an odd one, at y 17 * 10 = 170, and that
    // row has only two bricks, which makes 17 * 4 + 2 = 70.
    for (const Case c :
         {Case{0, 0, 0}, {3, 60, 0}, {4, -10, 10}, {7, 50, 10}, {8, 0, 20}, {68, -10, 170}, {69, 10, 170}}) {
        const auto& b = *w->bricks().getChildAt(c.brick);
        EXPECT_EQ(b.x(), c.x) << "brick " << c.brick;
        EXPECT_EQ(b.y(), c.y) << "brick " << c.brick;
        EXPECT_EQ(b.alpha(), 0);
    }
}

TEST_F(Interactive, BrickWindowRevealsOnceAndCompletesAfter395Seconds) {
    auto w = add(std::make_shared<GameBrickWindow>(nlohmann::json{{"bgName", "opening"}}, &assets), 100, 100);
    record(*w, {"complete"});
    tap(300, 300);  // off the opening
    EXPECT_TRUE(w->revealOrder().empty());
    // The opening covers x 100 to 180 and y 100 to 220, so this lands in its middle.
    tap(140, 160);
    const auto& order = w->revealOrder();
    ASSERT_EQ(order.size(), 70u);
    // Brick 0 comes first; the set of 70 different numbers shows that no brick is left out or
    // repeated in the order.
    EXPECT_EQ(order.front(), 0);
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 70u);
    EXPECT_EQ(playing(GameBrickWindow::organNotes()).size(), 1u);

    const auto before = order;
    tap(140, 160);  // no second reveal, no second note
    EXPECT_EQ(w->revealOrder(), before);
    frames(6);  // 0.1 s: the first two bricks are on their way, the third not yet
    EXPECT_GT(w->bricks().getChildAt(order[1])->alpha(), 0);
    EXPECT_EQ(w->bricks().getChildAt(order[2])->alpha(), 0);
    // Together with the 6 frames before this makes 236. The last brick is still short of full
    // alpha, so "complete" may not have been sent.
    frames(230);  // 3.933 s
    EXPECT_EQ(sentCount("complete"), 0);
    EXPECT_LT(w->bricks().getChildAt(order[69])->alpha(), 1);
    frames(2);  // 3.967 s
    EXPECT_EQ(sentCount("complete"), 1);
    for (const auto& b : w->bricks()) EXPECT_EQ(b->alpha(), 1);
    // Two more seconds show that the event is not sent again after the reveal.
    frames(120);
    EXPECT_EQ(sentCount("complete"), 1);
}

TEST_F(Interactive, BreakableWindowCracksTwiceThenRuins) {
    auto w =
        add(std::make_shared<GameBreakableWindow>(nlohmann::json{{"maskName", "glass"}}, &assets), 50, 50);
    record(*w, {"crack", "ruin"});
    const std::vector<std::string> glass = {"GlassCrack1", "GlassCrack2", "GlassCrack3"};
    struct Touch {
        double x, y;
        int cracks;           // crack pictures after it
        bool sound;           // a glass sound started
        int lowest, highest;  // frame range of its crack
    };
    // The window stands at (50, 50), so the first touch is at (10.7, 20.2) inside it and its crack
    // goes to (10, 20). The first crack takes a picture from the lower half of the ten, the second
    // from the upper half. The third touch adds neither picture nor sound.
    const Touch touches[] = {
        {60.7, 70.2, 1, true, 0, 4}, {90, 95.9, 2, true, 5, 9}, {70, 70, 2, false, 0, 0}};
    for (std::size_t i = 0; i < std::size(touches); ++i) {
        const Touch& t = touches[i];
        frames(6);  // earlier sounds (50 ms) are over
        tap(t.x, t.y);
        EXPECT_EQ(w->cracks(), t.cracks) << "touch " << i + 1;
        // Child 0 of the pane is the glass itself, hence the 1; cracks are laid on after it.
        EXPECT_EQ(w->pane().numChildren(), 1 + t.cracks);
        EXPECT_EQ(playing(glass).size(), t.sound ? 1u : 0u) << "touch " << i + 1;
        if (!t.sound) continue;
        // The index comes to t.cracks, the last child, which is the crack this touch has just
        // added.
        auto* crack = dynamic_cast<eng::display::MovieClip*>(w->pane().getChildAt(1 + t.cracks - 1).get());
        ASSERT_NE(crack, nullptr);
        EXPECT_EQ(crack->x(), std::trunc(t.x - 50));  // window coordinates, whole units
        EXPECT_EQ(crack->y(), std::trunc(t.y - 50));
        EXPECT_GE(crack->currentFrame(), t.lowest);
        EXPECT_LE(crack->currentFrame(), t.highest);
        EXPECT_GE(crack->rotation(), 0);
        EXPECT_LT(crack->rotation(), std::numbers::pi);
        // Its frame was picked once for this touch; a clip in the scheduler would play on through
        // the other cracks.
        EXPECT_FALSE(eng::tween::juggler().contains(crack));  // a still picture
    }
    // The third touch sends "crack" like the others and then "ruin", in that order.
    EXPECT_EQ(sent, (std::vector<std::string>{"crack", "crack", "crack", "ruin"}));
    frames(15);
    // A quarter of a second into the fade the window is still visible, but a touch must add no
    // fifth event.
    tap(70, 70);  // during the fade: nothing
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_TRUE(w->visible());
    frames(20);
    EXPECT_EQ(w->alpha(), 0);
    // Alpha 0 alone does not turn touches away, as the brick window's unseen opening shows, so the
    // window has to become invisible as well.
    EXPECT_FALSE(w->visible());
}

TEST_F(Interactive, BreakableWindowIgnoresCancelledTouches) {
    auto w = add(std::make_shared<GameBreakableWindow>(nlohmann::json{{"maskName", "glass"}}, &assets));
    record(*w, {"crack"});
    // The touch lies on the glass and has just begun; only its cancelled flag keeps it from making
    // a crack.
    touch(10, 10, TouchPhase::Began, 7, true);
    EXPECT_EQ(sentCount("crack"), 0);
    EXPECT_EQ(w->cracks(), 0);
}

TEST_F(Interactive, JoystickFollowsTheFingerWithinItsRadius) {
    auto j = add(std::make_shared<GameJoystick>(nlohmann::json{}, &assets), 200, 300);
    ASSERT_EQ(j->radius(), 20);
    std::vector<double> angles;
    j->addEventListener("change", [&](eng::core::Event& e) { angles.push_back(e.data()["angle"]); });
    record(*j, {"startTouch", "endTouch"});

    struct Move {
        double dx, dy;            // finger, from the centre
        double handleX, handleY;  // where the handle's centre goes
        double angle;
    };
    // Offsets up to the radius of 20 are followed exactly. (-30, -40) is 50 away, so it is scaled
    // by 20 / 50 to (-12, -16). y grows downwards, so a finger below the centre gives pi / 2. At
    // the exact centre the angle is 0.
    const Move moves[] = {
        {10, 0, 10, 0, 0},
        {0, 5, 0, 5, std::numbers::pi / 2},
        {100, 0, 20, 0, 0},                          // beyond the radius: on the circle
        {-30, -40, -12, -16, std::atan2(-40, -30)},  // the finger's angle, not changed by the clamp
        {0, 0, 0, 0, 0},                             // the exact centre
        {-3, 0, -3, 0, std::numbers::pi},
    };
    // The touch must begin on the handle, which rests at the joystick's centre.
    touch(200, 300, TouchPhase::Began);
    EXPECT_EQ(sent, std::vector<std::string>{"startTouch"});
    for (const Move& m : moves) {
        touch(200 + m.dx, 300 + m.dy, TouchPhase::Moved);
        EXPECT_NEAR(j->handle().x(), m.handleX, 1e-9) << m.dx << "," << m.dy;
        EXPECT_NEAR(j->handle().y(), m.handleY, 1e-9) << m.dx << "," << m.dy;
        ASSERT_FALSE(angles.empty());
        EXPECT_NEAR(angles.back(), m.angle, 1e-12);
    }
    // One "change" for each move; the Began at the centre sends none.
    EXPECT_EQ(angles.size(), std::size(moves));
    touch(230, 300, TouchPhase::Ended);
    EXPECT_EQ(sent, (std::vector<std::string>{"startTouch", "endTouch"}));
    frames(8);
    // The handle glides back after the release: it is still on its way after 8 frames and exactly
    // at the centre after 16.
    EXPECT_NE(j->handle().x(), 0);
    frames(8);  // 0.25 s
    EXPECT_EQ(j->handle().x(), 0);
    EXPECT_EQ(j->handle().y(), 0);
}

TEST_F(Interactive, JoystickIgnoresTouchesOffTheHandle) {
    auto j = add(std::make_shared<GameJoystick>(nlohmann::json{}, &assets), 200, 300);
    record(*j, {"startTouch", "change", "endTouch"});
    // The handle is 20 wide and reaches 10 from the centre, so 25 is beside it but still on the
    // 60-wide background. A touch that begins there never takes hold, so its later phases send
    // nothing either.
    touch(225, 300, TouchPhase::Began);  // on the background, beside the handle
    touch(215, 300, TouchPhase::Moved);
    touch(215, 300, TouchPhase::Ended);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(j->handle().x(), 0);
}

TEST_F(Interactive, MapJoinsDotsCloserThanElevenWithOneLineEach) {
    // 0-1: 10 apart; 1-2: 10.99; 2-3: exactly 11 (not neighbours); 0-2 far.
    auto m = map({pt(0, 0), pt(10, 0), pt(20.99, 0), pt(31.99, 0)}, pt(5, 0));
    const auto& dots = m->dots();
    ASSERT_EQ(dots.size(), 4u);
    // Collects the neighbours of a dot by index, in the order the map joined them.
    const auto neighbours = [&](int i) {
        std::vector<int> out;
        for (const auto& d : dots[i]->connectingDots) out.push_back(d->index);
        return out;
    };
    EXPECT_EQ(neighbours(0), std::vector<int>{1});
    EXPECT_EQ(neighbours(1), (std::vector<int>{0, 2}));
    EXPECT_EQ(neighbours(2), std::vector<int>{1});
    EXPECT_TRUE(neighbours(3).empty());
    // Neighbours list each other both ways, so drawing from each side would give four lines.
    ASSERT_EQ(m->lines().numChildren(), 2);  // one per pair, drawn from the lower index
    const auto& first = *m->lines().getChildAt(0);
    EXPECT_EQ(first.x(), 0);
    EXPECT_NEAR(first.rotation(), 0, 1e-12);
    // The higher dot keeps the index it has already been joined to, which is how the pair is known
    // to be drawn.
    EXPECT_EQ(dots[1]->drawnIndexes, std::vector<int>{0});
    EXPECT_EQ(dots[2]->drawnIndexes, std::vector<int>{1});
    // Start between dots 0 and 1 at equal distance: the earlier one.
    EXPECT_EQ(m->targetDot(), dots[0].get());
    // The walker is put on the chosen dot, not on the start position of x 5.
    EXPECT_EQ(m->walker().x(), 0);
    EXPECT_FALSE(m->arrow().visible());
    EXPECT_FALSE(m->probe().visible());
}

TEST_F(Interactive, MapLineSpansItsDotsPlusFive) {
    auto m = map({pt(0, 0), pt(6, 8)}, pt(0, 0));
    ASSERT_EQ(m->lines().numChildren(), 1);
    auto* line = dynamic_cast<eng::display::Image*>(m->lines().getChildAt(0).get());
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->rotation(), std::atan2(8, 6), 1e-12);
    // The texture is 20 wide, so the line is scaled by 15 / 20 = 0.75.
    EXPECT_NEAR(line->scaleX() * line->texture()->width(), 15, 1e-9);  // distance 10, plus 5
    // A pivot inside the line's start lets it begin a little before its dot, so part of the extra
    // 5 lies behind that dot.
    EXPECT_EQ(line->pivotX(), 3);
    ASSERT_TRUE(line->scale9Grid());
    EXPECT_EQ(line->scale9Grid()->height, 0);
}

TEST_F(Interactive, MapChoosesTheNeighbourBySectorOrProbe) {
    // A plus of dots 10 around (50, 50).
    const nlohmann::json plus = {pt(50, 50), pt(60, 50), pt(50, 60), pt(40, 50), pt(50, 40)};
    struct Case {
        double angle;
        int dot;  // where the first step goes; -1: nowhere
    };
    // 0.77 and 0.79 lie on either side of a quarter of pi, about 0.785, and so go right and down.
    // Negative angles point up, as y grows downwards.
    const Case cases[] = {
        {0, 1},
        {0.77, 1},
        {0.79, 2},
        {std::numbers::pi / 2, 2},
        {-std::numbers::pi / 2, 4},
        {3.0, 3},
        {-2.5, 3},
        {-0.78, 1},             // on the up/right bound: two candidates, the probe picks
        {0.78, 1},              // right and down both hold: the probe picks the right one, 8.05 against 8.08
        {std::numbers::pi, 3},  // beyond 3.14: no sector, the probe alone
    };
    for (const Case& c : cases) {
        auto m = map(plus, pt(50, 50));
        m->setAngle(c.angle);
        m->setIsIdle(false);
        EXPECT_TRUE(m->arrow().visible());
        // A single update is enough to choose a dot; targetDot changes as the step begins, not
        // when the walker arrives.
        m->update();
        EXPECT_EQ(m->targetDot(), m->dots()[c.dot].get()) << "angle " << c.angle;
        EXPECT_TRUE(m->isStepping());
        m->removeFromParent(true);
        // Each case leaves its step unfinished, so the shared scheduler is emptied to keep that
        // movement out of the next case.
        eng::tween::juggler().purge();
    }
}

TEST_F(Interactive, MapWithoutAWayLogsAndWaits) {
    struct Case {
        const char* what;
        nlohmann::json dots;
        std::optional<double> angle;
    };
    const Case cases[] = {
        {"no angle yet", {pt(0, 0), pt(10, 0)}, std::nullopt},
        {"no neighbour that way", {pt(0, 0), pt(10, 0)}, std::numbers::pi / 2},
        {"dots all 11 or more apart", {pt(0, 0), pt(11, 0), pt(0, 11)}, 0},
    };
    for (const Case& c : cases) {
        // The count below must cover this case's frames and none from the case before.
        logs.clear();
        auto m = map(c.dots, pt(0, 0));
        if (c.angle) m->setAngle(*c.angle);
        m->setIsIdle(false);
        // Three updates give three log lines: a failed search starts no step and is simply tried
        // again on the next update.
        frame(*m, 3);
        EXPECT_EQ(std::count(logs.begin(), logs.end(), "not found new dot"), 3) << c.what;
        EXPECT_EQ(m->targetDot(), m->dots()[0].get()) << c.what;
        EXPECT_EQ(m->walker().x(), 0);
        // Takes the map off the stage and disposes of it before the next case builds its own.
        m->removeFromParent(true);
    }
    // With no dots there is nowhere to put the walker, so building the map is an error and not an
    // empty map.
    EXPECT_THROW(map(nlohmann::json::array(), pt(0, 0)), std::invalid_argument);
}

TEST_F(Interactive, MapWalksOneDotPerStepAndLatchesTheDestination) {
    nlohmann::json row = nlohmann::json::array();
    // Six dots 10 apart, so each one is joined to the dots next to it only; two dots 20 apart are
    // too far.
    for (int i = 0; i <= 5; ++i) row.push_back(pt(10 * i, 0));
    auto m = map(row, pt(0, 0), pt(30, 0));
    const auto& dots = m->dots();
    m->setAngle(0);
    frame(*m, 10);
    EXPECT_EQ(m->walker().x(), 0);  // idle: no step
    m->setIsIdle(false);
    frame(*m, 1);
    EXPECT_EQ(m->targetDot(), dots[1].get());
    // The step's first frame and these 23 make 24 frames, which is 0.4 s, the length of a step.
    frame(*m, 23);  // 0.4 s after the step began
    EXPECT_NEAR(m->walker().x(), 10, 1e-9);
    frame(*m, 1);
    // With the stick still held, the next step begins in the very next update, without a frame of
    // rest.
    EXPECT_EQ(m->targetDot(), dots[2].get());
    // The walker is near x 10, about 20 from the destination and well outside the reach of 11.
    EXPECT_FALSE(m->hasReachedDestination());
    frame(*m, 30);  // halfway to dot 3 (x 30 is the destination; within 11 from x 19 on)
    EXPECT_TRUE(m->hasReachedDestination());
    m->setIsIdle(true);  // released mid-step: the step ends on its dot
    // Far more than one step needs, so a step wrongly begun after the release would carry the
    // walker past x 30.
    frame(*m, 60);
    EXPECT_EQ(m->targetDot(), dots[3].get());
    EXPECT_NEAR(m->walker().x(), 30, 1e-9);
    EXPECT_EQ(m->probe().x(), m->walker().x());  // idle: the probe stands on the walker

    // Slightly less than pi, because pi itself lies beyond the left sector's bound of 3.14 and
    // would leave the choice to the probe alone.
    m->setAngle(std::numbers::pi - 0.1);
    m->setIsIdle(false);
    frame(*m, 60);  // walks back away from the destination
    // At 24 frames a step the walker passes 20 and then 10, so it is more than 11 from x 30 and a
    // fresh distance test would fail.
    EXPECT_LT(m->walker().x(), 19);
    EXPECT_TRUE(m->hasReachedDestination());  // the latch holds
}
