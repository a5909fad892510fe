/*
 * Checks how Application cuts time into fixed steps, decides what to draw, and carries touches,
 * keys and handler errors to those who listen. The tests drive it by hand through step, advance
 * and tick, or through run with a scripted host, and read the outcome from a CountingRenderer, a
 * Probe or lists filled by listeners. The runtime clock and the tween juggler are shared between
 * tests, so the AppTest fixture clears them around each one. The letterbox arithmetic of fitFrame
 * is checked by itself from a table of sizes.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/tween/tween.hpp"

using namespace eng;
using app::Application;

namespace {

// Counts frames and keeps the last frame's parameters.
class CountingRenderer final : public render::Renderer {
  public:
    int frames = 0;
    render::FrameParams last;
    void beginFrame(const render::FrameParams& p) override {
        // A copy, so a test can look at the parameters after the frame is over.
        last = p;
        null.beginFrame(p);
    }
    void endFrame() override {
        // Counted at the end, so a frame that was begun but not finished does not show up in the
        // total.
        ++frames;
        null.endFrame();
    }
    void drawQuad(const render::Quad& q) override { null.drawQuad(q); }
    void drawMesh(std::span<const render::Vertex> v, std::span<const std::uint16_t> i,
                  const render::Texture* t, render::BlendMode m) override {
        null.drawMesh(v, i, t, m);
    }
    // Masks and layers are dropped here, while quads and meshes go on to the null renderer, whose
    // stats() are the ones reported.
    void beginMask(const render::MaskParams&) override {}
    void endMaskGeometry() override {}
    void popMask() override {}
    void beginLayer(const core::Rect&, std::shared_ptr<const render::Filter>) override {}
    void endLayer(float, render::BlendMode) override {}
    std::shared_ptr<render::Texture> createRenderTexture(double w, double h, double s) override {
        return null.createRenderTexture(w, h, s);
    }
    void beginRenderTexture(const std::shared_ptr<render::Texture>&, const core::Matrix&, bool) override {}
    void endRenderTexture() override {}
    image::Bitmap readPixels(const render::Texture* t) override { return null.readPixels(t); }
    render::Stats stats() const override { return null.stats(); }

  private:
    render::NullRenderer null;
};

// Everything a step can run, counted.
struct Probe {
    int timerTicks = 0, delayed = 0, enterFrames = 0;
    double enterFrameSeconds = 0;
};

class AppTest : public ::testing::Test {
  protected:
    // Steps, timers and scheduled calls pile up in these shared objects; without a clean start the
    // exact counts expected below would depend on which tests ran before.
    void SetUp() override {
        core::runtime().reset();
        tween::juggler().purge();
    }
    void TearDown() override {
        tween::juggler().purge();
        core::runtime().reset();
        // A hook set by a test refers to that test's local variables, so it must not outlive the
        // test.
        core::setErrorHook({});
    }
    // A runtime timer every 100 ms, a scheduler call every 0.1 s, and a per-frame listener on the stage.
    static void wire(Application& a, Probe& p) {
        // The three counters hang on different clocks: the timer on the runtime, repeatCall on the
        // juggler, and the listener on the stage's frames. That is what lets a test tell which of
        // them kept going. The probe is held by reference and must stay alive while the
        // application steps.
        auto timer = core::Timer::create(100);
        timer->onTick([&p] { ++p.timerTicks; });
        timer->start();
        tween::juggler().repeatCall([&p] { ++p.delayed; }, 0.1);
        auto q = std::make_shared<display::Quad>(10, 10);
        q->addEnterFrameListener([&p](display::EnterFrameEvent& e) {
            ++p.enterFrames;
            p.enterFrameSeconds += e.passedTime();
        });
        a.stage().addChild(q);
    }
};

}  // namespace

TEST_F(AppTest, InactiveStepsRunOnlyTheRuntimeClock) {
    Application a({.partialRedraw = false});  // every active step reaches the renderer
    CountingRenderer r;
    a.setRenderer(&r);
    Probe p;
    wire(a, p);
    std::vector<std::string> lifecycle;
    core::runtime().addEventListener("activate", [&](core::Event& e) { lifecycle.push_back(e.type()); });
    core::runtime().addEventListener("deactivate", [&](core::Event& e) { lifecycle.push_back(e.type()); });

    a.advance(0.5);  // 30 steps active
    a.deactivate();
    a.advance(1.0);  // 60 steps inactive
    a.activate();
    a.advance(0.5);

    // 30 active, 60 inactive and 30 active steps make 120, and the runtime clock counts them all.
    // Only the 60 active ones reach the juggler, the stage and the renderer.
    EXPECT_EQ(a.steps(), 120u);
    EXPECT_EQ(core::runtime().clock().frames(), 120u);
    EXPECT_EQ(p.timerTicks, 20);  // 2 s of runtime timers, inactive time included
    EXPECT_EQ(p.delayed, 10);     // 1 s of scheduler time: it waited while inactive
    EXPECT_EQ(p.enterFrames, 60);
    EXPECT_NEAR(p.enterFrameSeconds, 1.0, 1e-9);
    EXPECT_EQ(r.frames, 60);
    EXPECT_EQ(a.framesDrawn(), 60u);
    // Only the two changes are reported; the application starts out active without an "activate"
    // event.
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST_F(AppTest, RealTimeIsCutIntoFixedSteps) {
    struct Case {
        const char* what;
        std::vector<double> ticks;  // real seconds per frame of the host
        std::vector<int> steps;     // steps each tick ran
    };
    // Time short of a step is carried over. In the uneven case 0.010 + 0.010 runs one step and
    // leaves about 0.0033, which with the next 0.030 makes two. In the stall case the tick after
    // the four steps runs two, so a little of the lost second is still carried, but not all of it.
    const double s = Application::STEP_SECONDS;
    const Case cases[] = {
        {"on time", {s, s, s}, {1, 1, 1}},
        {"120 Hz display", {s / 2, s / 2, s / 2, s / 2}, {0, 1, 0, 1}},
        {"uneven", {0.010, 0.010, 0.030, 0.001}, {0, 1, 2, 0}},
        // A 1 s stall catches up 4 steps and lets the rest go.
        {"stall", {1.0, s, s}, {4, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own Application on the shared runtime, so the clock has to start
        // afresh here too, not just in SetUp.
        core::runtime().reset();
        Application a({.partialRedraw = false});
        CountingRenderer r;
        a.setRenderer(&r);
        std::vector<int> got;
        int drawn = 0;
        for (double t : c.ticks) {
            got.push_back(a.tick(t));
            // Adds one for a tick that ran any steps, however many: the four steps of the stall
            // make a single drawing.
            drawn += got.back() > 0;
        }
        EXPECT_EQ(got, c.steps);
        EXPECT_EQ(r.frames, drawn);  // one drawing per host frame that stepped
    }
}

TEST_F(AppTest, AdvanceRoundsToWholeSteps) {
    Application a;
    EXPECT_EQ(a.advance(1.0), 60);
    // 0.024 s is 1.44 steps and 0.005 s is 0.3. The leftovers are not added up between calls,
    // unlike in tick: 0.44 + 0.3 would otherwise round to another step. The clock therefore stands
    // at 60 + 1 steps.
    EXPECT_EQ(a.advance(0.024), 1);
    EXPECT_EQ(a.advance(0.005), 0);
    EXPECT_NEAR(core::runtime().clock().seconds(), 61 / 60.0, 1e-9);
}

TEST_F(AppTest, DrawsTheStageThroughTheViewPort) {
    Application a({.screenWidth = 1080, .screenHeight = 1920, .stageColor = 0x336699});
    CountingRenderer r;
    a.setRenderer(&r);
    // The game's screen set-up: a 360 x 640 stage at device scale 3.
    a.stage().setStageSize(360, 640);
    // The viewport is three times the stage each way, so stage point (360, 640) lands on pixel
    // (1080, 1920) and pixel (540, 960) goes back to (180, 320).
    a.setViewPort({0, 0, 1080, 1920});
    a.step();
    EXPECT_EQ(r.last.widthPx, 1080);
    EXPECT_EQ(r.last.heightPx, 1920);
    // The stage colour is given without alpha; the renderer gets it with full alpha on top.
    EXPECT_EQ(r.last.clearColor, 0xFF336699u);
    EXPECT_EQ(r.last.view.transform(360, 640), (core::Point{1080, 1920}));
    EXPECT_EQ(a.pixelsToStage({540, 960}), (core::Point{180, 320}));
}

TEST_F(AppTest, TouchesInPixelsReachTheObjectAndDeactivationCancelsThem) {
    Application a({.screenWidth = 960, .screenHeight = 1536});
    // Half the screen size, so two pixels make a stage point and the button covers pixels 200 to
    // 400 each way.
    a.stage().setStageSize(480, 768);
    auto button = std::make_shared<display::Quad>(100, 100);
    button->setPosition(100, 100);
    std::vector<std::string> seen;
    button->addTouchListener([&](display::TouchEvent& e) {
        for (const display::Touch* t : e.getTouches(button.get())) {
            // Indexed by the value of the phase, so the order must match that of the TouchPhase
            // enum.
            const char* names[] = {"began", "moved", "stationary", "ended"};
            seen.push_back(std::string(names[static_cast<int>(t->phase)]) +
                           (t->cancelled ? " cancelled" : ""));
        }
    });
    a.stage().addChild(button);
    a.touchPixels(1, {300, 300}, display::TouchPhase::Began);  // (150, 150) on the stage
    a.touchPixels(1, {320, 300}, display::TouchPhase::Moved);
    // The finger is still down here. The button must hear an end, marked as cancelled, or it would
    // stay pressed after the application comes back.
    a.deactivate();
    a.touchPixels(2, {100, 100}, display::TouchPhase::Began);  // misses: nobody hears it
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved", "ended cancelled"}));
}

TEST_F(AppTest, StillFramesAreSkippedAndAChangeRedrawsOnlyItsArea) {
    Application a({.screenWidth = 480, .screenHeight = 768});
    CountingRenderer r;
    a.setRenderer(&r);
    auto figure = std::make_shared<display::Quad>(40, 20, 0xFF0000);
    figure->setPosition(100, 100);
    a.stage().addChild(figure);
    a.advance(2.0);
    // Partial redraw is left at its default here, unlike in the tests that count a drawing for
    // each step.
    EXPECT_EQ(r.frames, 1);  // the first frame, then 119 still ones
    EXPECT_EQ(a.framesDrawn(), 1u);
    EXPECT_TRUE(a.lastFrame().whole || !a.lastFrame().drawn);

    // The quad is 40 wide, so it covered 100..140 and now covers 110..150. Both places need
    // drawing, the old one to remove what was there. With a pixel on each side that makes 52 x 22.
    figure->setX(110);  // the first change after the stillness draws, clipped to the old and new place
    a.step();
    EXPECT_EQ(a.framesDrawn(), 2u);
    EXPECT_TRUE(a.lastFrame().drawn);
    EXPECT_FALSE(a.lastFrame().whole);
    EXPECT_EQ(a.lastFrame().rectangles, 1);
    EXPECT_EQ(r.last.clip.x, 99);  // 100..150 by 100..120, a pixel around for filtering
    EXPECT_EQ(r.last.clip.width, 52);
    EXPECT_EQ(r.last.clip.height, 22);
    EXPECT_EQ(a.lastFrame().pixels, 52 * 22);

    // The cases run in order on the same stage and build on each other: "shown again" needs the
    // figure hidden by the case before it. A change to the figure redraws part of the frame, while
    // one to the background or the window redraws the whole.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool whole;
    } cases[] = {
        {"nothing", [] {}, false},
        {"a tint", [&] { figure->setColor(0x00FF00); }, false},
        {"hidden", [&] { figure->setVisible(false); }, false},
        {"shown again", [&] { figure->setVisible(true); }, false},
        {"the stage colour", [&] { a.stage().setColor(0x101010); }, true},
        {"the window exposed", [&] { a.invalidate(); }, true},
        {"a new window size", [&] { a.setWindowSize(1000, 600); }, true},
    };
    for (const Case& c : cases) {
        const auto before = a.framesDrawn();
        c.change();
        a.step();
        const bool drew = a.framesDrawn() != before;
        EXPECT_EQ(drew, std::string(c.what) != "nothing") << c.what;
        EXPECT_EQ(a.lastFrame().whole, c.whole) << c.what;
    }
}

// The smaller of the two side ratios sets the scale, and the picture is centred on whole pixels.
// For 1000 x 600 that is 600 / 768 = 0.78125, so 375 x 600 with 312.5 left on each side, cut to
// 312. In the landscape case the width of 607.5 becomes 608, which leaves 656 on the left.
TEST(FitFrame, LetterboxesTheFrameInAnyWindow) {
    struct Case {
        const char* what;
        int fw, fh, ww, wh;
        core::Rect want;
    } cases[] = {
        {"wider window", 480, 768, 1000, 600, {312, 0, 375, 600}},
        {"taller window", 480, 768, 480, 1000, {0, 116, 480, 768}},
        {"same aspect, larger", 480, 768, 960, 1536, {0, 0, 960, 1536}},
        {"same size", 480, 768, 480, 768, {0, 0, 480, 768}},
        {"odd pixel left over", 480, 768, 481, 768, {0, 0, 480, 768}},
        {"high-DPI drawable", 960, 1536, 2000, 1200, {625, 0, 750, 1200}},
        {"full screen, landscape", 1080, 1920, 1920, 1080, {656, 0, 608, 1080}},
        {"tiny window keeps a pixel", 480, 768, 3, 2, {1, 0, 1, 2}},
        {"minimised window", 480, 768, 0, 0, {}},
        {"no frame", 0, 0, 800, 600, {}},
    };
    for (const Case& c : cases) {
        const core::Rect r = app::fitFrame(c.fw, c.fh, c.ww, c.wh);
        // Compared field by field, so a failure names both the case and the side that is off.
        EXPECT_EQ(r.x, c.want.x) << c.what;
        EXPECT_EQ(r.y, c.want.y) << c.what;
        EXPECT_EQ(r.width, c.want.width) << c.what;
        EXPECT_EQ(r.height, c.want.height) << c.what;
    }
}

TEST_F(AppTest, ResizedWindowShowsTheFrameLetterboxedAndTouchesFollow) {
    Application a({.screenWidth = 480, .screenHeight = 768});
    CountingRenderer r;
    a.setRenderer(&r);
    a.setWindowSize(1000, 600);       // the player drags the window wider and lower
    EXPECT_EQ(a.screenWidth(), 480);  // the stage keeps its fit from start
    a.step();
    // The frame is still drawn at its own size; only the picture rectangle says where in the
    // window it goes.
    EXPECT_EQ(r.last.widthPx, 480);
    EXPECT_EQ(r.last.heightPx, 768);
    EXPECT_EQ(r.last.windowWidthPx, 1000);
    EXPECT_EQ(r.last.windowHeightPx, 600);
    EXPECT_EQ(r.last.picture.x, 312);
    EXPECT_EQ(r.last.picture.width, 375);

    auto pad = std::make_shared<display::Quad>(480, 768);
    std::vector<std::string> seen;
    pad->addTouchListener([&](display::TouchEvent& e) {
        for (const display::Touch* t : e.getTouches(pad.get())) {
            const char* names[] = {"began", "moved", "stationary", "ended"};
            seen.push_back(std::string(names[static_cast<int>(t->phase)]) + " " +
                           std::to_string(std::lround(t->globalX)) + "," +
                           std::to_string(std::lround(t->globalY)));
        }
    });
    a.stage().addChild(pad);
    // The picture spans x 312..687 for stage 0..480: 375 / 480 window pixels a stage point.
    a.touchPixels(1, {312 + 187.5, 300}, display::TouchPhase::Began);  // the stage's centre
    // Window x 687 is just past the picture, yet the move arrives, because the touch began inside.
    // 0.78125 pixels above the bottom is one stage point, hence 767.
    a.touchPixels(1, {312 + 375, 600 - 0.78125}, display::TouchPhase::Moved);
    // Positions are not clamped to the stage: (100 - 312) / 0.78125 is about -271.
    a.touchPixels(1, {100, 300}, display::TouchPhase::Ended);  // let go over the left bar: still its end
    // Begun on a bar: nothing of it, not even when it slides onto the picture.
    a.touchPixels(2, {900, 300}, display::TouchPhase::Began);
    // These two lie on the picture but leave no entry in the list, since what counts is where the
    // touch began.
    a.touchPixels(2, {500, 300}, display::TouchPhase::Moved);
    a.touchPixels(2, {500, 300}, display::TouchPhase::Ended);
    // The same id later begun on the picture counts again.
    a.touchPixels(2, {312, 0}, display::TouchPhase::Began);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"began 240,384", "moved 480,767", "ended -271,384", "began 0,0"}));
    // The picture takes in its left edge at 312 but not its right edge at 687, so neighbouring
    // pixels fall clearly on one side or the other.
    EXPECT_FALSE(a.windowToFrame({311.9, 10}));
    EXPECT_FALSE(a.windowToFrame({687, 10}));  // one past the picture's right edge
    EXPECT_TRUE(a.windowToFrame({686.9, 599.9}));
}

TEST_F(AppTest, KeysAndErrorsInHandlers) {
    std::vector<std::string> errors;
    core::setErrorHook([&](std::exception_ptr e, std::string_view where) {
        errors.push_back(std::string(where) + ": " + core::describeError(e));
    });
    Application a;
    std::vector<int> keys;
    a.setKeyHandler([&](int k) {
        // Noted before the throw, so the list shows that both keys reached the handler, including
        // the one that failed.
        keys.push_back(k);
        if (k == app::KEY_ESCAPE) throw std::runtime_error("no menu yet");
    });
    a.keyDown(app::KEY_BACK);
    a.keyDown(app::KEY_ESCAPE);
    auto q = std::make_shared<display::Quad>(1, 1);
    q->addEnterFrameListener([](display::EnterFrameEvent&) { throw std::runtime_error("frame"); });
    a.stage().addChild(q);
    // Two steps with a listener that throws in each: two entries show that the error neither stops
    // the stepping nor removes the listener.
    a.advance(2 / 60.0);
    EXPECT_EQ(keys, (std::vector<int>{16777238, 27}));
    EXPECT_EQ(errors,
              (std::vector<std::string>{"key: no menu yet", "enterFrame: frame", "enterFrame: frame"}));
}

TEST_F(AppTest, RunPollsStepsAndPresentsUntilTheHostCloses) {
    // A host with a scripted real clock; Escape on its third frame quits.
    struct Host : app::AppHost {
        // The first five readings come to three full steps and 5 ms. Once the list is used up,
        // elapsedSeconds answers with one step at a time.
        std::deque<double> clock{0, 1 / 60.0, 1 / 60.0, 0.005, 1 / 60.0, 1 / 60.0};
        int polls = 0, presents = 0;
        CountingRenderer r;
        bool poll(Application& a) override {
            // poll would end the run by itself at the tenth call, so the count of 5 below shows
            // that quit() ended it.
            if (++polls == 5) a.keyDown(app::KEY_ESCAPE);
            return polls < 10;
        }
        void present() override { ++presents; }
        double elapsedSeconds() override {
            double t = clock.empty() ? 1 / 60.0 : clock.front();
            if (!clock.empty()) clock.pop_front();
            return t;
        }
        render::Renderer* renderer() override { return &r; }
    } host;
    // Nothing on the stage changes, so with partial redraw the later steps would draw nothing and
    // the frame count would not follow the steps.
    Application a({.partialRedraw = false});
    a.setKeyHandler([&](int k) {
        if (k == app::KEY_ESCAPE) a.quit();
    });
    EXPECT_EQ(a.run(host), 0);
    EXPECT_EQ(host.polls, 5);
    EXPECT_EQ(a.steps(), 3u);  // the 5 ms frame stepped nothing
    // A turn of the loop that steps nothing is not presented either, so three presents go with
    // five polls.
    EXPECT_EQ(host.presents, 3);
    EXPECT_EQ(host.r.frames, 3);
}
