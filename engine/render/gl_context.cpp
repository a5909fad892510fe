// A windowless GL context through EGL: Mesa's surfaceless platform first, then the default display with a
// 1x1 pbuffer. GLES 3 is preferred, GL 3.3 core is the fallback.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <array>
#include <string>

#include "engine/render/render.hpp"

namespace eng::render {

// Makes a GL context current without any window. create() takes the displays in turn, giving each
// a fresh Impl; makeContext() tries the client APIs on it, stores the context and any pbuffer
// there and leaves the context current on the calling thread. The first success moves its Impl
// into the returned object, while a failed Impl cleans up as it goes out of scope. The destructor
// unbinds before destroying, since EGL keeps a context alive while it is current, and terminates
// the display last because the other calls need it.
struct HeadlessGlContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    ~Impl() {
        if (display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        eglTerminate(display);
    }
};

// Compares whole space-separated words, so a name that is only the start of a longer one does not
// match: EGL_EXT_buffer is not found in a list holding EGL_EXT_buffer_age. A null list counts as
// empty.
bool hasExtension(const char* list, std::string_view name) {
    for (std::string_view rest = list ? list : ""; !rest.empty();) {
        const auto end = rest.find(' ');
        if (rest.substr(0, end) == name) return true;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

namespace {

EGLDisplay surfacelessDisplay() {
    if (!hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
        return EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// Tries GLES 3 then GL 3.3 core on an initialised display.
bool makeContext(HeadlessGlContext::Impl& c, bool surfaceless, bool desktopGl) {
    struct Api {
        EGLenum api;
        EGLint renderable;
        std::array<EGLint, 9> attribs;
    };
    const Api apis[] = {
        {EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE}},
        {EGL_OPENGL_API,
         EGL_OPENGL_BIT,
         {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
          EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE}},
    };
    for (const Api& api : apis) {
        // eglCreateContext makes a context for the API bound on this thread, so the binding comes
        // first.
        if ((desktopGl && api.api == EGL_OPENGL_ES_API) || !eglBindAPI(api.api)) continue;
        // A surface type of 0 asks for no surface bit, so a surfaceless display may offer any
        // config.
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, surfaceless ? 0 : EGL_PBUFFER_BIT,
                                        EGL_RENDERABLE_TYPE, api.renderable, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(c.display, configAttribs, &config, 1, &count);
        if (count == 0) {
            // A pbuffer cannot be made without a config; a surfaceless context may do without one.
            if (!surfaceless) continue;
            config = nullptr;  // EGL_KHR_no_config_context
        }
        c.context = eglCreateContext(c.display, config, EGL_NO_CONTEXT, api.attribs.data());
        if (c.context == EGL_NO_CONTEXT) continue;
        if (!surfaceless) {
            const EGLint pb[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            c.surface = eglCreatePbufferSurface(c.display, config, pb);
        }
        if (eglMakeCurrent(c.display, c.surface, c.surface, c.context)) return true;
        // Handles are reset once destroyed, so the next API starts afresh and ~Impl does not
        // destroy them again.
        eglDestroyContext(c.display, c.context);
        c.context = EGL_NO_CONTEXT;
        if (c.surface != EGL_NO_SURFACE) eglDestroySurface(c.display, c.surface);
        c.surface = EGL_NO_SURFACE;
    }
    return false;
}

}  // namespace

HeadlessGlContext::HeadlessGlContext(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
HeadlessGlContext::~HeadlessGlContext() = default;

std::unique_ptr<HeadlessGlContext> HeadlessGlContext::create(std::string* error, bool desktopGl) {
    for (bool surfaceless : {true, false}) {
        auto c = std::make_unique<Impl>();
        c->display = surfaceless ? surfacelessDisplay() : eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (c->display == EGL_NO_DISPLAY) continue;
        if (!eglInitialize(c->display, nullptr, nullptr)) {
            // Keeps ~Impl from terminating a display that was not initialised.
            c->display = EGL_NO_DISPLAY;
            continue;
        }
        if (makeContext(*c, surfaceless, desktopGl)) return std::make_unique<HeadlessGlContext>(std::move(c));
    }
    if (error)
        *error = "no EGL display gives a GLES 3 or GL 3.3 context (EGL error " +
                 std::to_string(eglGetError()) + ")";
    return nullptr;
}

}  // namespace eng::render
