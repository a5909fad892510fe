// The window under SDL's offscreen driver. Events are pushed into SDL's queue as the system would send them.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "engine/platform/platform.hpp"

namespace eng::platform {
namespace {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        core::runtime().reset();
        // One window for the binary, never closed: unloading the GL driver at exit only makes the leak
        // checker lose track of the driver's own memory.
        static Window* shared = nullptr;
        static std::string error;
        if (!shared && error.empty()) {
            // ctest sets these; a bare run of the binary gets the same.
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
            try {
                shared = new Window(WindowParams{.width = 120, .height = 200});
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        if (!shared) GTEST_SKIP() << "no window with a GL context here: " << error;
        window = shared;
        window->setHandlers({
            .key = [this](int k) { keys.push_back(k); },
            .touch = [this](const Touch& t) { touches.push_back(t); },
            .active = [this](bool a) { activity.push_back(a); },
            .resize =
                [this](int w, int h) {
                    sizes.push_back({w, h});
                },
        });
        window->poll();  // whatever the driver sent on opening
        keys.clear(), touches.clear(), activity.clear(), sizes.clear();
    }

    static void key(SDL_Keycode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    static void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    Window* window = nullptr;
    std::vector<int> keys;
    std::vector<Touch> touches;
    std::vector<bool> activity;
    std::vector<std::pair<int, int>> sizes;
};

TEST_F(WindowTest, ContextRendererAndPresent) {
    EXPECT_EQ(window->drawableWidth(), 120);
    EXPECT_EQ(window->drawableHeight(), 200);
    EXPECT_EQ(window->glRenderer().api(), "gles3");
    render::FrameParams frame;
    frame.widthPx = window->drawableWidth();
    frame.heightPx = window->drawableHeight();
    frame.clearColor = 0xFF204060;
    window->glRenderer().beginFrame(frame);
    render::Quad q;
    q.v = {render::Vertex{10, 10, 0, 0, 255, 0, 0, 255}, render::Vertex{30, 10, 1, 0, 255, 0, 0, 255},
           render::Vertex{10, 30, 0, 1, 255, 0, 0, 255}, render::Vertex{30, 30, 1, 1, 255, 0, 0, 255}};
    window->glRenderer().drawQuad(q);
    window->glRenderer().endFrame();
    window->present();
    auto pixels = window->glRenderer().readPixels(nullptr);
    EXPECT_EQ(pixels.getPixel32(0, 0), 0xFF204060u);
    EXPECT_EQ(pixels.getPixel32(20, 20), 0xFFFF0000u);
    EXPECT_GE(window->elapsedSeconds(), 0.0);
    window->toggleFullscreen();
    EXPECT_TRUE(window->fullscreen());
    window->toggleFullscreen();
    EXPECT_FALSE(window->fullscreen());
}

TEST_F(WindowTest, KeysMapBackAndSkipRepeats) {
    key(SDLK_ESCAPE);
    key(SDLK_AC_BACK);
    key(SDLK_a);
    key(SDLK_a, 1);
    EXPECT_TRUE(window->poll());
    EXPECT_EQ(keys, (std::vector<int>{27, 16777238, 'a'}));
}

TEST_F(WindowTest, MouseAndFingersAreTouches) {
    mouse(SDL_MOUSEMOTION, 1, 1);  // no button held: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouse(SDL_MOUSEMOTION, 15, 25);
    mouse(SDL_MOUSEBUTTONUP, 16, 26);
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 79, 1.0f, 1.0f);   // takes the lowest free id again
    finger(SDL_FINGERMOTION, 5, 0.3f, 0.3f);  // a finger never seen down: nothing
    window->poll();
    struct Want {
        int id;
        double x, y;
        TouchPhase phase;
    };
    // Fingers come normalised to the drawable.
    const double w = window->drawableWidth(), h = window->drawableHeight();
    const Want want[] = {{0, 10, 20, TouchPhase::Began},
                         {0, 15, 25, TouchPhase::Moved},
                         {0, 16, 26, TouchPhase::Ended},
                         {1, 0.5 * w, 0.25 * h, TouchPhase::Began},
                         {2, 0.1 * w, 0.1 * h, TouchPhase::Began},
                         {1, 0.5 * w, 0.5 * h, TouchPhase::Ended},
                         {1, w, h, TouchPhase::Began}};
    ASSERT_EQ(touches.size(), std::size(want));
    for (std::size_t i = 0; i < touches.size(); ++i) {
        EXPECT_EQ(touches[i].id, want[i].id) << i;
        EXPECT_NEAR(touches[i].x, want[i].x, 0.001 * w) << i;
        EXPECT_NEAR(touches[i].y, want[i].y, 0.001 * h) << i;
        EXPECT_EQ(touches[i].phase, want[i].phase) << i;
    }
}

TEST_F(WindowTest, FocusAndMinimiseAreActivity) {
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);     // already inactive: no second call
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // still minimised
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    window->poll();
    EXPECT_EQ(activity, (std::vector<bool>{false, true, false, true}));
}

// As the app's host: events reach the Application, then the window's own handlers are back.
TEST_F(WindowTest, HostsTheApplication) {
    app::Application application;
    std::vector<int> appKeys;
    application.setKeyHandler([&](int k) { appKeys.push_back(k); });
    key(SDLK_AC_BACK);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(window->poll(application));
    EXPECT_EQ(appKeys, (std::vector<int>{KEY_BACK}));
    EXPECT_FALSE(application.active());
    EXPECT_EQ(application.windowWidth(), window->drawableWidth());
    EXPECT_EQ(application.windowHeight(), window->drawableHeight());
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->poll(application);
    EXPECT_TRUE(application.active());
    EXPECT_EQ(window->renderer(), &window->glRenderer());
    key(SDLK_ESCAPE);
    window->poll();
    EXPECT_EQ(keys, (std::vector<int>{KEY_ESCAPE}));
    EXPECT_EQ(appKeys.size(), 1u);
}

// A stage fitted at start to another size than the window has now (dragged, full screen, or a window manager
// that gave another size): the window shows all of it, scaled and centred, black around.
TEST_F(WindowTest, ResizedWindowShowsTheWholeStage) {
    struct Case {
        const char* what;
        int frameW, frameH;
        int barX, barY;   // a pixel that lies on a bar
        int top, bottom;  // the picture's first and last row in the window
        int left, right;  // and columns
    } cases[] = {
        // The window is 120 x 200.
        {"window taller than the frame", 200, 100, 60, 10, 70, 129, 0, 119},
        {"window wider than the frame", 60, 400, 10, 100, 0, 199, 45, 74},
    };
    for (const Case& c : cases) {
        app::Application application({.screenWidth = c.frameW, .screenHeight = c.frameH});
        application.stage().setStageSize(c.frameW, c.frameH);
        application.stage().setColor(0x2040C0);
        // Bands of a tenth of the frame on its top (red) and bottom (green) edges.
        const double band = c.frameH / 10.0;
        auto top = std::make_shared<display::Quad>(c.frameW, band, 0xFF0000);
        auto bottom = std::make_shared<display::Quad>(c.frameW, band, 0x00FF00);
        bottom->setY(c.frameH - band);
        application.stage().addChild(top);
        application.stage().addChild(bottom);
        windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
        window->poll(application);
        application.setRenderer(window->renderer());
        application.draw();
        const image::Bitmap shown = window->glRenderer().readWindowPixels();
        ASSERT_EQ(shown.width, 120) << c.what;
        ASSERT_EQ(shown.height, 200) << c.what;
        const int midX = (c.left + c.right) / 2, midY = (c.top + c.bottom) / 2;
        EXPECT_EQ(shown.getPixel32(c.barX, c.barY), 0xFF000000u) << c.what;
        EXPECT_EQ(shown.getPixel32(midX, c.top), 0xFFFF0000u) << c.what;
        EXPECT_EQ(shown.getPixel32(midX, c.bottom), 0xFF00FF00u) << c.what;
        EXPECT_EQ(shown.getPixel32(c.left, midY), 0xFF2040C0u) << c.what;
        EXPECT_EQ(shown.getPixel32(c.right, midY), 0xFF2040C0u) << c.what;
        if (c.top > 0) {
            EXPECT_EQ(shown.getPixel32(midX, c.top - 1), 0xFF000000u) << c.what;
        }
        if (c.bottom < 199) {
            EXPECT_EQ(shown.getPixel32(midX, c.bottom + 1), 0xFF000000u) << c.what;
        }
        if (c.left > 0) {
            EXPECT_EQ(shown.getPixel32(c.left - 1, midY), 0xFF000000u) << c.what;
        }
        if (c.right < 119) {
            EXPECT_EQ(shown.getPixel32(c.right + 1, midY), 0xFF000000u) << c.what;
        }
        window->present();
    }
}

// A window whose back buffer still holds a frame it showed gets only what changed since: this frame's
// passes and, for an older buffer, those of the frames shown after it. An age the renderer cannot cover,
// none at all, or a picture that is not the window pixel for pixel get the whole frame. (The offscreen
// driver's buffer keeps what it holds; the test says how old it is.)
TEST_F(WindowTest, OnlyWhatChangedGoesToAWindowThatKeepsItsPixels) {
    render::GlRenderer& gl = window->glRenderer();
    int age = 0;
    gl.setWindowBufferAge([&] { return age; });
    const int w = window->drawableWidth(), h = window->drawableHeight();
    auto frame = [&](std::uint32_t color, render::Rect clip, bool letterboxed = false) {
        render::FrameParams p;
        p.widthPx = w, p.heightPx = h, p.clearColor = color, p.clip = clip;
        if (letterboxed) p.windowWidthPx = w, p.windowHeightPx = h, p.picture = {10, 0, w - 20.0, h - 0.0};
        gl.beginFrame(p);
        gl.endFrame();
        window->present();
    };
    // Blue over the window's pixels behind the renderer's back: what is copied shows, the rest stays blue.
    auto scribble = [] {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    };
    auto at = [&](int x, int y) { return gl.readWindowPixels().getPixel32(x, y); };
    constexpr std::uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, WHITE = 0xFFFFFFFF, BLUE = 0xFF0000FF;

    frame(RED, {});
    EXPECT_TRUE(gl.windowDamage().whole);
    scribble();
    age = 1;
    frame(GREEN, {10, 10, 20, 20});
    EXPECT_EQ(at(15, 15), GREEN);
    EXPECT_EQ(at(60, 100), BLUE);
    EXPECT_FALSE(gl.windowDamage().whole);
    EXPECT_EQ(gl.windowDamage().rects, (std::vector<render::PixelRect>{{10, h - 30, 20, 20}}));

    scribble();
    age = 2;  // the buffer last showed the red frame: the green square goes again too
    frame(WHITE, {40, 40, 10, 10});
    EXPECT_EQ(at(45, 45), WHITE);
    EXPECT_EQ(at(15, 15), GREEN);
    EXPECT_EQ(at(60, 100), BLUE);
    EXPECT_EQ(gl.windowDamage().rects, (std::vector<render::PixelRect>{{40, h - 50, 10, 10}}));

    struct Case {
        const char* what;
        int age;
        bool letterboxed;
    } wholeCases[] = {
        {"a buffer as old as the first, whole frame", 4, false},
        {"older than the frames remembered", 9, false},
        {"nothing known", 0, false},
        {"a picture scaled into the window", 1, true},
    };
    for (const Case& c : wholeCases) {
        scribble();
        age = c.age;
        frame(WHITE, {40, 40, 10, 10}, c.letterboxed);
        EXPECT_EQ(at(60, 100), RED) << c.what;
        EXPECT_EQ(at(5, 100), c.letterboxed ? 0xFF000000u : RED) << c.what;
        // What the window is told changed is this frame's square whenever the picture is the window.
        if (c.letterboxed)
            EXPECT_TRUE(gl.windowDamage().whole) << c.what;
        else
            EXPECT_EQ(gl.windowDamage().rects, (std::vector<render::PixelRect>{{40, h - 50, 10, 10}}))
                << c.what;
    }
    gl.setWindowBufferAge(nullptr);
}

// Last: it closes the shared window.
TEST_F(WindowTest, QuitAndCloseEndThePoll) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(window->poll());
    EXPECT_FALSE(window->isOpen());
}

TEST(Device, LanguageAndOsName) {
    setenv("LANG", "fa_IR.UTF-8", 1);
    EXPECT_EQ(systemLanguage(), "fa");
    EXPECT_EQ(osName(), "Linux");
    EXPECT_FALSE(openUrl(""));
}

}  // namespace
}  // namespace eng::platform

// Mesa's software driver keeps a few allocations it never frees; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\n";
}
