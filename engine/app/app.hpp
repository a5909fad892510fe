// engine/app: the application runtime the game sees. The frame loop in fixed steps of 1/60 s on the virtual
// clock, the lifecycle (active / inactive), key and touch input, and drawing the stage through a renderer.
// A platform window plugs in through AppHost; without one (tests, playtest) the app runs headless, as fast
// as it is stepped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "engine/render/render.hpp"

namespace eng::app {

// Key codes the game reacts to.
inline constexpr int KEY_BACK = 16777238;
inline constexpr int KEY_ESCAPE = 27;

class Application;

// Where the finished frame goes in a window of another size: scaled uniformly to the largest size that fits,
// centred, whole pixels; the rest of the window is left to black bars. Empty when either size is empty.
core::Rect fitFrame(int frameWidthPx, int frameHeightPx, int windowWidthPx, int windowHeightPx);

// What a platform window gives the loop: its events, its drawable and its renderer, and real time to pace
// the frames. engine/platform implements it; nothing here knows the platform.
class AppHost {
  public:
    virtual ~AppHost() = default;
    // Hands pending window events to the app (touches, keys, focus, resizes); false once the window closed.
    virtual bool poll(Application& app) = 0;
    // Shows the frame just drawn.
    virtual void present() = 0;
    // Real seconds passed since the previous call. The program's only wall-clock reading: it paces the
    // loop and never reaches the virtual clock except as whole 1/60 s steps.
    virtual double elapsedSeconds() = 0;
    // The renderer drawing into this host's surface; null draws nothing. Owned by the host.
    virtual render::Renderer* renderer() = 0;
    // Idles for about this many real seconds, until the next step is due.
    virtual void idle(double seconds) {}
};

struct AppParams {
    int screenWidth = 480, screenHeight = 768;  // pixels; the stage starts at this size in points
    std::uint32_t stageColor = 0x000000;
    // After a stall the loop catches up by at most this many steps per frame and lets the rest go.
    int maxCatchUpSteps = 4;
    // Frames in which nothing shown changed are not drawn, and a drawn frame redraws only the area that
    // changed (render::PartialRenderer). Off: every step draws the whole frame.
    bool partialRedraw = true;
};

// One per run. Each step: the runtime clock and its timers (also while inactive); then, only while active,
// the shared tween scheduler and the stage's per-frame event. Drawing follows while active and a renderer
// is set.
class Application {
  public:
    static constexpr double STEP_SECONDS = core::Clock::FRAME_SECONDS;

    explicit Application(AppParams params = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    display::Stage& stage() { return *_stage; }
    const std::shared_ptr<display::Stage>& stagePtr() const { return _stage; }

    // The screen in pixels the stage was fitted to (the frame's size), and the rectangle of it the stage is
    // drawn into (the whole screen by default).
    int screenWidth() const { return _screenWidth; }
    int screenHeight() const { return _screenHeight; }
    void setScreenSize(int widthPx, int heightPx);
    // The window's drawable now, in pixels. The finished frame is shown in it letterboxed (fitFrame), so a
    // desktop window that is resized or goes full screen keeps the whole picture. Follows the screen size
    // until set.
    int windowWidth() const { return _windowWidth; }
    int windowHeight() const { return _windowHeight; }
    void setWindowSize(int widthPx, int heightPx);
    // Where the frame sits in the window, in window pixels.
    core::Rect picture() const { return fitFrame(_screenWidth, _screenHeight, _windowWidth, _windowHeight); }
    const core::Rect& viewPort() const { return _viewPort; }
    void setViewPort(const core::Rect& pixels) { _viewPort = pixels; }
    // Stage points to screen pixels, and back.
    core::Matrix stageToPixels() const;
    core::Point pixelsToStage(core::Point pixels) const;

    // Not owned; null draws nothing.
    void setRenderer(render::Renderer* renderer);
    render::Renderer* renderer() const { return _renderer; }
    // The next frame is drawn whole (the window was exposed; also on a new window size).
    void invalidate() { _partial.invalidate(); }
    void setPartialRedraw(bool on) { _partial.setEnabled(on); }
    // What the last draw() did: skipped, whole, or the pixels it drew again.
    const render::PartialFrame& lastFrame() const { return _partial.lastFrame(); }

    // One fixed step and its drawing.
    void step();
    // Draws the stage as it is now, when active and a renderer is set: not at all when nothing shown
    // changed, else only the changed area.
    void draw();
    // Whole steps covering seconds (rounded to the nearest step); returns how many.
    int advance(double seconds);
    // Real time in: as many fixed steps as it covers, then one drawing when any ran; returns the steps.
    int tick(double realSeconds);
    // Polls, steps and presents until the host closes or quit() is called. Returns the exit code (0).
    int run(AppHost& host);
    void quit() { _quit = true; }
    bool quitRequested() const { return _quit; }
    // Steps made so far.
    std::uint64_t steps() const { return _steps; }
    // Frames drawn so far (still frames that were skipped do not count).
    std::uint64_t framesDrawn() const { return _framesDrawn; }

    // Touches in stage coordinates, handed to the stage at once.
    void touch(const display::RawTouch& touch) { touches({&touch, 1}); }
    void touches(std::span<const display::RawTouch> batch);
    // A touch in window pixels, as a window reports it, mapped through the letterbox. A touch that begins on
    // a bar touches nothing, to its end.
    void touchPixels(int id, core::Point pixels, display::TouchPhase phase);
    // Window pixels -> frame pixels; nothing for a point on a bar.
    std::optional<core::Point> windowToFrame(core::Point pixels) const;

    // Key presses go to the one handler (the game root's).
    void setKeyHandler(std::function<void(int keyCode)> handler) { _onKey = std::move(handler); }
    void keyDown(int keyCode);

    // Deactivation stops drawing and the tween scheduler and cancels the touches under way; runtime timers
    // go on. The runtime sends "activate" / "deactivate".
    void setActive(bool active);
    void activate() { setActive(true); }
    void deactivate() { setActive(false); }
    bool active() const { return core::runtime().active(); }

  private:
    void update();
    core::Point toFrame(const core::Rect& picture, core::Point pixels) const;

    std::shared_ptr<display::Stage> _stage;
    int _screenWidth, _screenHeight;
    int _windowWidth, _windowHeight;
    bool _windowSizeSet = false;
    std::vector<int> _barTouches;  // ids of touches that began on a bar
    core::Rect _viewPort;
    int _maxCatchUp;
    render::Renderer* _renderer = nullptr;
    render::PartialRenderer _partial;  // in front of _renderer
    std::function<void(int)> _onKey;
    double _accumulator = 0;
    std::uint64_t _steps = 0;
    std::uint64_t _framesDrawn = 0;
    bool _quit = false;
};

}  // namespace eng::app
