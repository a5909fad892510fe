#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/platform/platform.hpp"

namespace eng::platform {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<render::GlRenderer> renderer;
    std::map<SDL_FingerID, int> fingers;
    bool mouseDown = false;
    bool focused = true, minimised = false, active = true;
    bool presented = false;  // a swap since the last idle
    Uint64 lastCounter = 0;

    // The EGL surface, when SDL made the context through EGL, and what it offers for showing a frame in
    // part: a back buffer that keeps the frame shown, the buffer's age, a swap told what changed.
    struct Egl {
        EGLDisplay display = EGL_NO_DISPLAY;
        EGLSurface surface = EGL_NO_SURFACE;
        bool preserved = false;
        bool bufferAge = false;
        PFNEGLSWAPBUFFERSWITHDAMAGEKHRPROC swapWithDamage = nullptr;
        int shownWidth = 0, shownHeight = 0;  // the surface's size at the last swap (0: none yet)
    } egl;

    ~Impl() {
        renderer.reset();  // its GL objects go while the context is still current
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    void setUpEgl();
    int bufferAge();
    void drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window, &w, &h); }

    // Window points -> drawable pixels.
    double scaleX() const {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        return w > 0 ? static_cast<double>(pw) / w : 1;
    }
    double scaleY() const {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        return h > 0 ? static_cast<double>(ph) / h : 1;
    }
};

namespace {

void setContextAttributes(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    // The renderer draws into its own framebuffer; the window's only receives the finished frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool isHeadless(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}

// A driver named in SDL_VIDEODRIVER was asked for: tests and servers run headless on purpose.
bool headlessAsked() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && *asked;
}

}  // namespace

void Window::Impl::setUpEgl() {
    egl = {};
    // A GLX context (or none) leaves EGL without a current context: frames are shown whole.
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) return;
    egl.display = eglGetCurrentDisplay();
    egl.surface = eglGetCurrentSurface(EGL_DRAW);
    if (egl.display == EGL_NO_DISPLAY || egl.surface == EGL_NO_SURFACE) return;
    const char* extensions = eglQueryString(egl.display, EGL_EXTENSIONS);
    EGLint id = 0, found = 0, types = 0;
    EGLConfig config = nullptr;
    if (eglQuerySurface(egl.display, egl.surface, EGL_CONFIG_ID, &id)) {
        const EGLint byId[] = {EGL_CONFIG_ID, id, EGL_NONE};
        if (eglChooseConfig(egl.display, byId, &config, 1, &found) && found == 1)
            eglGetConfigAttrib(egl.display, config, EGL_SURFACE_TYPE, &types);
    }
    EGLint behaviour = 0;
    egl.preserved = (types & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) &&
                    eglSurfaceAttrib(egl.display, egl.surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
                    eglQuerySurface(egl.display, egl.surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
                    behaviour == EGL_BUFFER_PRESERVED;
    egl.bufferAge = render::hasExtension(extensions, "EGL_EXT_buffer_age");
    // Only on X11 is SDL's swap a plain eglSwapBuffers; elsewhere (Wayland's frame pacing, KMS page
    // flips, Android) it does more, so the swap stays SDL's there.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        if (render::hasExtension(extensions, "EGL_KHR_swap_buffers_with_damage"))
            egl.swapWithDamage = reinterpret_cast<PFNEGLSWAPBUFFERSWITHDAMAGEKHRPROC>(
                eglGetProcAddress("eglSwapBuffersWithDamageKHR"));
        else if (render::hasExtension(extensions, "EGL_EXT_swap_buffers_with_damage"))
            egl.swapWithDamage = reinterpret_cast<PFNEGLSWAPBUFFERSWITHDAMAGEKHRPROC>(
                eglGetProcAddress("eglSwapBuffersWithDamageEXT"));
    }
}

int Window::Impl::bufferAge() {
    if (egl.surface == EGL_NO_SURFACE) return 0;
    // SDL made a new surface (after a pause on a phone): set it up again, and show this frame whole.
    if (eglGetCurrentSurface(EGL_DRAW) != egl.surface) {
        setUpEgl();
        return 0;
    }
    if (egl.preserved) {
        int w = 0, h = 0;
        drawableSize(w, h);
        // A new size gives a new back buffer with nothing kept.
        return egl.shownWidth == w && egl.shownHeight == h ? 1 : 0;
    }
    EGLint age = 0;
    if (egl.bufferAge && !eglQuerySurface(egl.display, egl.surface, EGL_BUFFER_AGE_EXT, &age)) age = 0;
    return age;
}

Window::Window(const WindowParams& params) : _impl(std::make_unique<Impl>()) {
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // EGL on X11 too (SDL takes GLX there unless told): its window surface can keep the frame shown, so a
    // frame that changed in part is copied in part. SDL_VIDEO_X11_FORCE_EGL=0 in the environment says no.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("no display found: ") + SDL_GetError());
    // Without a display SDL may fall back to a driver that shows nothing; the game would run unseen.
    if (!headlessAsked() && isHeadless(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(
            "no display found (no X11 or Wayland server); set SDL_VIDEODRIVER=offscreen to run without one");
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool eglOnX11 = driver && std::strcmp(driver, "x11") == 0 &&
                          SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
                         (params.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                         (params.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    std::string error;
    // GLES 3 first; a desktop driver without it gets GL 3.3 core. The attributes bind at window creation.
    auto create = [&] {
        for (bool gles : {true, false}) {
            setContextAttributes(gles);
            _impl->window = SDL_CreateWindow(params.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, params.width, params.height, flags);
            if (!_impl->window) {
                error = SDL_GetError();
                continue;
            }
            _impl->context = SDL_GL_CreateContext(_impl->window);
            if (_impl->context) return;
            error = SDL_GetError();
            SDL_DestroyWindow(_impl->window);
            _impl->window = nullptr;
        }
    };
    create();
    // Without EGL on this X server, GLX as SDL would have it.
    if (!_impl->context && eglOnX11) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        create();
    }
    if (!_impl->context) {
        _impl.reset();
        throw std::runtime_error("no GL context for the window: " + error);
    }
    SDL_GL_MakeCurrent(_impl->window, _impl->context);
    // Adaptive vsync where offered, else plain.
    if (params.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!params.vsync) SDL_GL_SetSwapInterval(0);
    _impl->renderer = std::make_unique<render::GlRenderer>();
    _impl->setUpEgl();
    _impl->renderer->setWindowBufferAge([impl = _impl.get()] { return impl->bufferAge(); });
    _impl->lastCounter = SDL_GetPerformanceCounter();
}

Window::~Window() = default;

render::GlRenderer& Window::glRenderer() {
    return *_impl->renderer;
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(_impl->window, _impl->context);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    return h;
}

void Window::setFullscreen(bool on) {
    SDL_SetWindowFullscreen(_impl->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::present() {
    Impl& w = *_impl;
    const render::WindowDamage& damage = w.renderer->windowDamage();
    if (w.egl.swapWithDamage && !damage.whole && !damage.rects.empty() &&
        eglGetCurrentSurface(EGL_DRAW) == w.egl.surface) {
        std::vector<EGLint> rects;
        for (const render::PixelRect& r : damage.rects)
            rects.insert(rects.end(), {r.x, r.y, r.width, r.height});
        if (!w.egl.swapWithDamage(w.egl.display, w.egl.surface, rects.data(),
                                  static_cast<EGLint>(damage.rects.size())))
            SDL_GL_SwapWindow(w.window);
    } else {
        SDL_GL_SwapWindow(w.window);
    }
    w.drawableSize(w.egl.shownWidth, w.egl.shownHeight);
    w.presented = true;
}

double Window::elapsedSeconds() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double s =
        static_cast<double>(now - _impl->lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    _impl->lastCounter = now;
    return s;
}

void Window::idle(double seconds) {
    // With vsync the swap already waited for the display; sleeping on top would miss the next one. A turn
    // of the loop that swapped nothing (a still frame) has no swap to wait on: it sleeps, or it would spin.
    const bool swapped = std::exchange(_impl->presented, false);
    if (swapped && SDL_GL_GetSwapInterval() != 0) return;
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(std::lround(seconds * 1000)));
}

bool Window::poll() {
    Impl& w = *_impl;
    auto touch = [&](int id, double x, double y, TouchPhase phase) {
        if (_handlers.touch) _handlers.touch(Touch{id, x, y, phase});
    };
    auto activity = [&] {
        const bool now = w.focused && !w.minimised;
        if (now == w.active) return;
        w.active = now;
        if (_handlers.active) _handlers.active(now);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                _open = false;
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (_handlers.key)
                    _handlers.key(e.key.keysym.sym == SDLK_AC_BACK ? KEY_BACK : e.key.keysym.sym);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                w.mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
                touch(0, e.button.x * w.scaleX(), e.button.y * w.scaleY(),
                      w.mouseDown ? TouchPhase::Began : TouchPhase::Ended);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !w.mouseDown) break;
                touch(0, e.motion.x * w.scaleX(), e.motion.y * w.scaleY(), TouchPhase::Moved);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                auto it = w.fingers.find(e.tfinger.fingerId);
                if (it == w.fingers.end()) {
                    if (e.type != SDL_FINGERDOWN) break;
                    // The lowest id no finger holds now.
                    int id = 1;
                    while (std::any_of(w.fingers.begin(), w.fingers.end(),
                                       [&](auto& f) { return f.second == id; }))
                        ++id;
                    it = w.fingers.emplace(e.tfinger.fingerId, id).first;
                }
                const int id = it->second;
                const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
                if (e.type == SDL_FINGERUP) w.fingers.erase(it);
                touch(id, e.tfinger.x * drawableWidth(), e.tfinger.y * drawableHeight(), phase);
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        w.focused = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        w.focused = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        w.minimised = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        w.minimised = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        if (_handlers.resize) _handlers.resize(drawableWidth(), drawableHeight());
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        if (_handlers.exposed) _handlers.exposed();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        _open = false;
                        break;
                    default:
                        break;
                }
                activity();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                w.minimised = true;
                activity();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                w.minimised = false;
                activity();
                break;
            default:
                break;
        }
    }
    return _open;
}

bool Window::poll(app::Application& app) {
    WindowHandlers saved = std::move(_handlers);
    _handlers = {
        .key = [&](int code) { app.keyDown(code); },
        .touch =
            [&](const Touch& t) {
                const auto phase = t.phase == TouchPhase::Began   ? display::TouchPhase::Began
                                   : t.phase == TouchPhase::Moved ? display::TouchPhase::Moved
                                                                  : display::TouchPhase::Ended;
                app.touchPixels(t.id, core::Point{t.x, t.y}, phase);
            },
        .active = [&](bool on) { app.setActive(on); },
        .resize = [&](int w, int h) { app.setWindowSize(w, h); },
        .exposed = [&] { app.invalidate(); },
    };
    // The stage keeps the fit it got at start; the window shows that frame letterboxed at whatever size it
    // has now (a window manager may also give another size than asked).
    if (app.windowWidth() != drawableWidth() || app.windowHeight() != drawableHeight())
        app.setWindowSize(drawableWidth(), drawableHeight());
    const bool open = poll();
    _handlers = std::move(saved);
    return open;
}

std::string systemLanguage() {
    std::string code = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language && locales[0].language[0]) code = locales[0].language;
        SDL_free(locales);
    }
    for (char& c : code) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return code;
}

std::string osName() {
    return SDL_GetPlatform();
}

bool openUrl(const std::string& url) {
    return !url.empty() && SDL_OpenURL(url.c_str()) == 0;
}

void showErrorMessage(const std::string& title, const std::string& text) {
    // Headless nobody would see it, and a dialog there could only fail or wait.
    if (isHeadless(SDL_GetCurrentVideoDriver()) || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    // The box runs a loop of its own that never sees SDL's quit event: SIGTERM and SIGINT end the process.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), SDL_GL_GetCurrentWindow());
}

}  // namespace eng::platform
