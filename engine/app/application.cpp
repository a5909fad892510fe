/*
 * Turns real or requested time into fixed steps and draws the stage after them. run() feeds the
 * host's elapsed time to tick(), which banks it in an accumulator, spends it in update() calls and
 * draws once; step() and advance() do the same without a clock. Input goes the other way, from
 * window pixels through the letterbox and the view port to stage points. The runtime's active flag
 * gates tweens, stage events and drawing, while timers and audio go on.
 */
#include <algorithm>
#include <cmath>

#include "engine/app/app.hpp"
#include "engine/audio/audio.hpp"
#include "engine/tween/tween.hpp"

namespace eng::app {

// The catch-up limit is raised to at least 1, because with 0 tick() would never run a step.
Application::Application(AppParams params)
    : _stage(std::make_shared<display::Stage>(
          display::StageParams{.width = static_cast<double>(params.screenWidth),
                               .height = static_cast<double>(params.screenHeight),
                               .color = params.stageColor})),
      _screenWidth(params.screenWidth),
      _screenHeight(params.screenHeight),
      _windowWidth(params.screenWidth),
      _windowHeight(params.screenHeight),
      _viewPort{0, 0, static_cast<double>(params.screenWidth), static_cast<double>(params.screenHeight)},
      _maxCatchUp(std::max(1, params.maxCatchUpSteps)) {
    _partial.setEnabled(params.partialRedraw);
}

// The partial renderer must get the same target, since draw() checks _renderer but draws through
// _partial.
void Application::setRenderer(render::Renderer* renderer) {
    _renderer = renderer;
    _partial.setTarget(renderer);
}

Application::~Application() {
    // What the game scheduled or drew ends with the app: nothing it owns may outlive the stage.
    tween::juggler().purge();
    _stage->removeChildren(true);
}

// A 480 x 768 frame in a 1920 x 1080 window scales by min(4, 1.40625), giving 675 x 1080 at x =
// 622. The halving is done in integers, so an odd spare pixel goes to the right or bottom bar.
core::Rect fitFrame(int frameWidthPx, int frameHeightPx, int windowWidthPx, int windowHeightPx) {
    if (frameWidthPx <= 0 || frameHeightPx <= 0 || windowWidthPx <= 0 || windowHeightPx <= 0) return {};
    const double s = std::min(static_cast<double>(windowWidthPx) / frameWidthPx,
                              static_cast<double>(windowHeightPx) / frameHeightPx);
    // Whole pixels, never more than the window nor less than one.
    const int w = std::clamp(static_cast<int>(std::lround(frameWidthPx * s)), 1, windowWidthPx);
    const int h = std::clamp(static_cast<int>(std::lround(frameHeightPx * s)), 1, windowHeightPx);
    return {static_cast<double>((windowWidthPx - w) / 2), static_cast<double>((windowHeightPx - h) / 2),
            static_cast<double>(w), static_cast<double>(h)};
}

// Leaves the view port and the stage as they are; a caller that wants the stage to fill the new
// screen sets the view port too.
void Application::setScreenSize(int widthPx, int heightPx) {
    _screenWidth = widthPx;
    _screenHeight = heightPx;
    if (!_windowSizeSet) {
        _windowWidth = widthPx;
        _windowHeight = heightPx;
    }
}

// The comparison has to come before the members are overwritten. Even an unchanged size sets the
// flag, after which the window no longer follows setScreenSize().
void Application::setWindowSize(int widthPx, int heightPx) {
    if (widthPx != _windowWidth || heightPx != _windowHeight) _partial.invalidate();
    _windowSizeSet = true;
    _windowWidth = widthPx;
    _windowHeight = heightPx;
}

// The right and bottom edges are excluded, so adjoining pixels are counted once and a hit maps to
// less than the frame's size.
std::optional<core::Point> Application::windowToFrame(core::Point pixels) const {
    const core::Rect r = picture();
    if (r.empty() || pixels.x < r.x || pixels.y < r.y || pixels.x >= r.x + r.width ||
        pixels.y >= r.y + r.height)
        return std::nullopt;
    return toFrame(r, pixels);
}

// Divides by the picture's size, so callers rule out an empty picture first. With the 675 pixel
// wide picture at x = 622, window x 959.5 becomes 337.5 * 480 / 675 = 240.
core::Point Application::toFrame(const core::Rect& picture, core::Point pixels) const {
    return {(pixels.x - picture.x) * _screenWidth / picture.width,
            (pixels.y - picture.y) * _screenHeight / picture.height};
}

// The stage size is held to at least 1 so that an empty stage does not divide by zero.
core::Matrix Application::stageToPixels() const {
    const double sx = _viewPort.width / std::max(1.0, _stage->stageWidth());
    const double sy = _viewPort.height / std::max(1.0, _stage->stageHeight());
    return {sx, 0, 0, sy, _viewPort.x, _viewPort.y};
}

core::Point Application::pixelsToStage(core::Point pixels) const {
    return stageToPixels().inverted().transform(pixels);
}

// Activity is checked after the timers, so a timer that deactivates the app also stops this step's
// tweens. Tweens move before the stage event, whose listeners therefore see this step's values.
void Application::update() {
    ++_steps;
    core::runtime().advance(STEP_SECONDS);
    // Sound completions arrive on the main loop, also while inactive.
    audio::mixer().update();
    if (!active()) return;
    tween::juggler().advanceTime(STEP_SECONDS);
    core::guard("enterFrame", [&] { _stage->advanceTime(STEP_SECONDS); });
}

void Application::draw() {
    if (!_renderer || !active()) return;
    render::FrameParams frame{.widthPx = _screenWidth,
                              .heightPx = _screenHeight,
                              .view = stageToPixels(),
                              .windowWidthPx = _windowWidth,
                              .windowHeightPx = _windowHeight,
                              .picture = picture()};
    core::guard("draw", [&] { _stage->draw(_partial, frame); });
    if (_partial.lastFrame().drawn) ++_framesDrawn;
}

void Application::step() {
    update();
    draw();
}

// Draws after each step, unlike tick(). 0.02 s is 1.2 steps and runs one; a negative time runs
// none and returns 0.
int Application::advance(double seconds) {
    const int n = static_cast<int>(std::llround(seconds / STEP_SECONDS));
    for (int i = 0; i < n; ++i) step();
    return std::max(n, 0);
}

int Application::tick(double realSeconds) {
    _accumulator += std::max(0.0, realSeconds);
    // A step is due once the accumulator holds it, give or take rounding of the host's clock.
    constexpr double SLACK = 1e-6;
    int n = 0;
    // With a limit of 4, a stall of 0.25 s owes 15 steps: four run here, and the 11 left over are
    // cut below to one, due on the next call.
    while (_accumulator + SLACK >= STEP_SECONDS && n < _maxCatchUp) {
        _accumulator -= STEP_SECONDS;
        update();
        ++n;
    }
    // After a stall, the time past the catch-up is let go rather than replayed in a burst.
    if (n == _maxCatchUp) _accumulator = std::min(_accumulator, STEP_SECONDS);
    // The slack can let a step run on slightly too little time, which leaves a tiny negative
    // remainder.
    _accumulator = std::max(0.0, _accumulator);
    if (n > 0) draw();
    return n;
}

int Application::run(AppHost& host) {
    _quit = false;
    host.elapsedSeconds();  // start the real clock now, not at the host's creation
    while (!_quit && host.poll(*this)) {
        // poll() may have called quit(), and then no further step should run.
        if (_quit) break;
        setRenderer(host.renderer());
        const std::uint64_t drawn = _framesDrawn;
        tick(host.elapsedSeconds());
        // A skipped frame is not presented; what the window shows is still current.
        if (_framesDrawn != drawn) host.present();
        host.idle(std::max(0.0, STEP_SECONDS - _accumulator));
    }
    return 0;
}

void Application::touches(std::span<const display::RawTouch> batch) {
    core::guard("touch", [&] { _stage->processTouches(batch); });
}

// Ids that began on a bar are remembered, so their later moves and end are swallowed even when the
// finger slides onto the picture.
void Application::touchPixels(int id, core::Point pixels, display::TouchPhase phase) {
    const auto onBar = std::find(_barTouches.begin(), _barTouches.end(), id);
    if (phase == display::TouchPhase::Began) {
        if (onBar != _barTouches.end()) _barTouches.erase(onBar);  // its end never came
        if (!windowToFrame(pixels)) {
            _barTouches.push_back(id);
            return;
        }
    } else if (onBar != _barTouches.end()) {
        if (phase == display::TouchPhase::Ended) _barTouches.erase(onBar);
        return;
    }
    const core::Rect r = picture();
    // A touch under way can get here after the window shrank to nothing; toFrame() would then
    // divide by zero.
    if (r.empty()) return;
    // A touch under way follows the finger onto the bars, as past the edge of a phone's screen.
    const core::Point p = pixelsToStage(toFrame(r, pixels));
    touch({.id = id, .x = p.x, .y = p.y, .phase = phase});
}

void Application::keyDown(int keyCode) {
    if (_onKey) core::guard("key", [&] { _onKey(keyCode); });
}

// Repeating the current state does nothing. On deactivation the touches are cancelled first, while
// the app still counts as active.
void Application::setActive(bool on) {
    if (on == active()) return;
    // A finger on the screen when focus goes is let go as cancelled.
    if (!on) core::guard("touch", [&] { _stage->touchProcessor().cancelAll(); });
    core::guard("lifecycle", [&] { core::runtime().setActive(on); });
}

}  // namespace eng::app
