// engine/platform: the only module that knows SDL. The window, its GL context and renderer, the app's events,
// and the few device facts and services the game asks the system for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/app.hpp"
#include "engine/render/render.hpp"

namespace eng::platform {

struct WindowParams {
    std::string title = "Kestlow";
    int width = 480, height = 768;  // window size in screen points
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
};

enum class TouchPhase : std::uint8_t { Began, Moved, Ended };

// A mouse button or a finger. Mouse is id 0, fingers count from 1; x, y in drawable pixels.
struct Touch {
    int id = 0;
    double x = 0, y = 0;
    TouchPhase phase = TouchPhase::Began;
};

// Key codes are SDL's (Escape 27); the Android Back key arrives as the app's KEY_BACK.
using app::KEY_BACK;
using app::KEY_ESCAPE;

struct WindowHandlers {
    std::function<void(int keyCode)> key;
    std::function<void(const Touch&)> touch;
    // Focus lost or minimised (false); focus back and restored (true). Sent only on a change.
    std::function<void(bool active)> active;
    std::function<void(int widthPx, int heightPx)> resize;  // the drawable's new size
    std::function<void()> exposed;  // the system lost the window's pixels: show the frame again
};

// A desktop (or phone) window with a GL context (GLES 3, else GL 3.3 core) and a GlRenderer drawing into it.
// Headless under SDL's offscreen driver. One at a time. As the app's host it hands its events to the
// Application (keys, touches in pixels, activity, drawable size) and paces the loop.
class Window final : public app::AppHost {
  public:
    // Throws std::runtime_error when no window or no GL context can be made, and "no display found ..."
    // when only a driver that shows nothing is left and SDL_VIDEODRIVER did not ask for one.
    explicit Window(const WindowParams& params);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events through the handlers; returns false once the window was asked to close.
    bool poll();
    // The same, handing the events to app (the handlers set here are not called meanwhile).
    bool poll(app::Application& app) override;
    // Shows the frame the renderer drew.
    void present() override;
    render::Renderer* renderer() override { return &glRenderer(); }
    void setHandlers(WindowHandlers handlers) { _handlers = std::move(handlers); }
    void setKeyHandler(std::function<void(int keyCode)> onKey) { _handlers.key = std::move(onKey); }
    void requestClose() { _open = false; }
    bool isOpen() const { return _open; }

    render::GlRenderer& glRenderer();
    // Makes the window's GL context current again (after another context was used on this thread).
    void makeCurrent();
    // The drawable in pixels (larger than the window's points on a high-DPI screen).
    int drawableWidth() const;
    int drawableHeight() const;
    void setFullscreen(bool on);
    bool fullscreen() const;
    void toggleFullscreen() { setFullscreen(!fullscreen()); }

    // Real seconds since the previous call (the first call: since the window opened). Paces the frame loop.
    double elapsedSeconds() override;
    // Sleeps about this long; not at all after a swap while vsync paces the swaps.
    void idle(double seconds) override;

    struct Impl;

  private:
    std::unique_ptr<Impl> _impl;
    WindowHandlers _handlers;
    bool _open = true;
};

// The system's preferred language as a two-letter code ("en", "fa"); "en" when it tells none.
std::string systemLanguage();
// The operating system's name as SDL gives it: "Linux", "Windows", "Mac OS X", "Android", "iOS".
std::string osName();
// Opens a link in the system's browser or handler app. False when the system refused.
bool openUrl(const std::string& url);
// A modal error dialog over the window, for an error the game cannot go on from; nothing when headless.
void showErrorMessage(const std::string& title, const std::string& text);

// The folder an app keeps its own files in, by the base-directory rules: $XDG_DATA_HOME/<appId> when
// XDG_DATA_HOME is an absolute path, else <home>/.local/share/<appId>, home being $HOME or, when that is
// unset or relative, the user's entry in the system's user list. Throws std::runtime_error saying why
// when there is none. Makes nothing.
std::filesystem::path dataFolder(const std::string& appId);
// Makes the folder and its parents when missing. Throws std::runtime_error naming the path when it
// cannot be a folder (a file in its way, no permission).
void makeFolder(const std::filesystem::path& folder);
// The folder of the running executable, links resolved (/proc/self/exe), so an installed game finds its
// files relative to itself wherever its prefix was moved. Throws std::runtime_error when the system
// does not say.
std::filesystem::path executableFolder();

}  // namespace eng::platform
