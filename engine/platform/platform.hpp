// engine/platform: the only module that knows SDL. The window, its GL context and the app's events.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng::platform {

struct WindowParams {
    std::string title = "Kestlow";
    int width = 480, height = 768;  // window size in screen points
    bool fullscreen = false;
    bool resizable = true;
};

// A desktop window. Events arrive through poll().
class Window {
public:
    explicit Window(const WindowParams& params);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events; returns false once the window was asked to close.
    bool poll();
    void present();
    void setKeyHandler(std::function<void(int keyCode)> onKey) { _onKey = std::move(onKey); }
    void requestClose() { _open = false; }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::function<void(int)> _onKey;
    bool _open = true;
};

}  // namespace eng::platform
