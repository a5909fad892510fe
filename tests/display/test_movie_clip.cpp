// Frame clips on the virtual clock: timing, looping, completion, reverse.
#include <gtest/gtest.h>

#include "engine/display/display.hpp"

namespace eng::display {
namespace {

std::vector<std::shared_ptr<render::Texture>> frames(int n) {
    auto source = std::make_shared<render::TextureSource>(n * 10, 10, 1.0);
    std::vector<std::shared_ptr<render::Texture>> out;
    for (int i = 0; i < n; ++i)
        out.push_back(std::make_shared<render::Texture>(source, Rect{i * 10.0, 0, 10, 10}, Rect{}, false));
    return out;
}

// Steps the clip in 1/60 s frames and returns the frame shown after each step.
std::vector<int> run(MovieClip& clip, int steps) {
    std::vector<int> shown;
    for (int i = 0; i < steps; ++i) {
        clip.advanceTime(core::Clock::FRAME_SECONDS);
        shown.push_back(clip.currentFrame());
    }
    return shown;
}

TEST(MovieClip, TimingLoopAndComplete) {
    struct Case {
        const char* what;
        int frames;
        double fps;
        bool loop;
        std::vector<int> shown;          // after each 1/60 s step
        std::vector<int> completeSteps;  // the steps that sent "complete"
    };
    const Case cases[] = {
        // 4 frames at 30 fps: each frame stays two steps; the last comes at step 6, the end after 8.
        {"looping", 4, 30, true, {0, 1, 1, 2, 2, 3, 3, 0, 0, 1}, {6}},
        {"once", 4, 30, false, {0, 1, 1, 2, 2, 3, 3, 3, 3, 3}, {6}},
        {"at the display rate", 4, 60, true, {1, 2, 3, 0, 1, 2, 3, 0, 1}, {3, 7}},
        {"at 12 fps, five steps a frame",
         4,
         12,
         true,
         {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 0, 0},
         {15}},
        {"one frame: when its time is up", 1, 30, true, {0, 0, 0, 0, 0}, {2, 4}},
        {"one frame, once", 1, 30, false, {0, 0, 0, 0, 0}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = std::make_shared<MovieClip>(frames(c.frames), c.fps);
        clip->setLoop(c.loop);
        std::vector<int> completeSteps;
        int step = 0;
        clip->addEventListener(events::COMPLETE, [&](core::Event&) {
            EXPECT_EQ(clip->currentFrame(), c.frames - 1);  // the last frame is on show when it is reported
            completeSteps.push_back(step);
        });
        EXPECT_EQ(clip->currentFrame(), 0);
        std::vector<int> shown;
        for (step = 1; step <= static_cast<int>(c.shown.size()); ++step) {
            clip->advanceTime(core::Clock::FRAME_SECONDS);
            shown.push_back(clip->currentFrame());
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(completeSteps, c.completeSteps);
        EXPECT_EQ(clip->isComplete(), !c.loop);
    }
}

TEST(MovieClip, ShowsItsFramesTextures) {
    auto f = frames(3);
    auto clip = std::make_shared<MovieClip>(f, 60);
    EXPECT_EQ(clip->texture(), f[0]);
    clip->advanceTime(1.0 / 60);
    EXPECT_EQ(clip->texture(), f[1]);
    clip->setCurrentFrame(9);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(clip->texture(), f[2]);
    EXPECT_THROW(MovieClip({}, 12), std::invalid_argument);
    EXPECT_THROW(MovieClip(f, 0), std::invalid_argument);
}

TEST(MovieClip, PauseStopAndPlay) {
    auto clip = std::make_shared<MovieClip>(frames(4), 60);
    run(*clip, 2);
    clip->pause();
    EXPECT_EQ(run(*clip, 3), (std::vector<int>{2, 2, 2}));
    clip->play();
    EXPECT_EQ(run(*clip, 1), (std::vector<int>{3}));
    clip->stop();
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(run(*clip, 1), (std::vector<int>{0}));
}

TEST(MovieClip, ReverseKeepsTheShownFrame) {
    auto f = frames(4);
    auto clip = std::make_shared<MovieClip>(f, 60);
    run(*clip, 1);  // frame 1
    clip->reverseFrames();
    EXPECT_TRUE(clip->isReversed());
    EXPECT_EQ(clip->texture(), f[1]);
    EXPECT_EQ(clip->currentFrame(), 2);
    // Plays on through the reversed order f3 f2 f1 f0, from where it stands.
    std::vector<std::shared_ptr<render::Texture>> seen;
    for (int i = 0; i < 3; ++i) {
        clip->advanceTime(1.0 / 60);
        seen.push_back(clip->texture());
    }
    EXPECT_EQ(seen, (std::vector<std::shared_ptr<render::Texture>>{f[0], f[3], f[2]}));
    clip->reverseFrames();
    EXPECT_FALSE(clip->isReversed());
    EXPECT_EQ(clip->texture(), f[2]);
}

TEST(MovieClip, ReverseFromTheCompleteHandlerPlaysBack) {
    // A ping-pong: a clip that plays once and turns round each time it ends.
    auto f = frames(3);
    auto clip = std::make_shared<MovieClip>(f, 60);
    clip->setLoop(false);
    clip->addEventListener(events::COMPLETE, [&](core::Event&) { clip->reverseFrames(); });
    std::vector<std::shared_ptr<render::Texture>> seen;
    for (int i = 0; i < 6; ++i) {
        clip->advanceTime(1.0 / 60);
        seen.push_back(clip->texture());
    }
    EXPECT_EQ(seen, (std::vector<std::shared_ptr<render::Texture>>{f[1], f[2], f[1], f[0], f[1], f[2]}));
}

TEST(MovieClip, DisposedInItsCompleteHandler) {
    auto clip = std::make_shared<MovieClip>(frames(2), 60);
    auto parent = std::make_shared<DisplayObjectContainer>();
    parent->addChild(clip);
    std::weak_ptr<MovieClip> weak = clip;
    clip->addEventListener(events::COMPLETE, [&](core::Event&) { weak.lock()->removeFromParent(true); });
    MovieClip* raw = clip.get();
    clip.reset();
    // The scheduler's own reference keeps it alive through the call.
    auto held = weak.lock();
    raw->advanceTime(1.0 / 30);
    EXPECT_TRUE(held->disposed());
    EXPECT_EQ(parent->numChildren(), 0);
    held->advanceTime(1.0 / 30);  // nothing more happens
}

}  // namespace
}  // namespace eng::display
