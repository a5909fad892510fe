// N textured, tinted, rotating sprites at 480x768, drawn by our renderer (as a display tree), by plain
// SDL_Renderer (its GLES 2 back-end), by Allegro 5 with held (batched) bitmap drawing, and by a bare-GL bound
// (our sprite shader, the sprites' vertices built once, one draw call), all on the same rasterizer, with the
// same texture and count. Each frame ends with a read-back of the whole frame on every side, so the GPU's
// work is inside the timing. Allegro needs an X display, so the whole run goes under one:
//   xvfb-run -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1
//       build/release/bench/sprites/bench_sprites [frames]   (one command line)
// Without a display (SDL_VIDEODRIVER=offscreen) Allegro is left out and its ratio reads "n/a".
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/display/display.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/gl_internal.hpp"  // the renderer's own sprite program and textures, for the bound

#ifdef KEST_BENCH_ALLEGRO
#include <allegro5/allegro.h>
#endif

namespace {

using namespace eng;
constexpr int WIDTH = 480, HEIGHT = 768, WARMUP = 10;

struct Sprite {
    double x, y, angle, spin;
    std::uint32_t tint;
};

// A deterministic scatter of sprites.
std::vector<Sprite> scatter(int n) {
    std::uint64_t s = 12345;
    auto next = [&] {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    std::vector<Sprite> out(static_cast<std::size_t>(n));
    for (auto& p : out) {
        p.x = next() * WIDTH;
        p.y = next() * HEIGHT;
        p.angle = next() * 6.283;
        p.spin = (next() - 0.5) * 0.1;
        p.tint = 0x808080u | static_cast<std::uint32_t>(next() * 0x7F7F7F);
    }
    return out;
}

image::Bitmap spriteBitmap() {
    image::Bitmap b(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double d = std::hypot(x - 15.5, y - 15.5) / 16;
            auto a = static_cast<std::uint32_t>(std::clamp(1 - d, 0.0, 1.0) * 255);
            b.setPixel32(x, y, (a << 24) | (x * 8 << 16) | (y * 8 << 8) | 0xC0);
        }
    return b;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One side of the comparison: set up once, then one frame per call, timed by the caller.
struct Ours {
    platform::Window& window;
    std::vector<Sprite> sprites;
    std::shared_ptr<display::Stage> stage;
    std::vector<std::shared_ptr<display::Image>> images;

    Ours(platform::Window& w, int n) : window(w), sprites(scatter(n)) {
        auto texture = render::Texture::fromBitmap(spriteBitmap());
        stage = std::make_shared<display::Stage>(display::StageParams{.width = WIDTH, .height = HEIGHT});
        auto layer = std::make_shared<display::Sprite>();
        stage->addChild(layer);
        for (auto& s : sprites) {
            auto img = std::make_shared<display::Image>(texture);
            img->setPivotX(16);
            img->setPivotY(16);
            img->setPosition(s.x, s.y);
            img->setColor(s.tint);
            layer->addChild(img);
            images.push_back(img);
        }
    }
    void frame() {
        window.makeCurrent();
        for (std::size_t i = 0; i < images.size(); ++i) {
            sprites[i].angle += sprites[i].spin;
            images[i]->setRotation(sprites[i].angle);
        }
        render::FrameParams params;
        params.widthPx = WIDTH;
        params.heightPx = HEIGHT;
        stage->draw(window.glRenderer(), params);
        window.present();
        window.glRenderer().readPixels(nullptr);
    }
    int drawCalls() { return window.glRenderer().stats().drawCalls; }
};

struct Theirs {
    std::vector<Sprite> sprites;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<std::uint8_t> pixels =
        std::vector<std::uint8_t>(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);

    explicit Theirs(int n) : sprites(scatter(n)) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // ours are smoothed too
        window = SDL_CreateWindow("sdl", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!renderer) {
            std::fprintf(stderr, "SDL_Renderer: %s\n", SDL_GetError());
            std::exit(1);
        }
        image::Bitmap bmp = spriteBitmap();
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 32, 32);
        SDL_UpdateTexture(texture, nullptr, bmp.pixels.data(), 32 * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    ~Theirs() {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }
    void frame() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (auto& s : sprites) {
            s.angle += s.spin;
            SDL_SetTextureColorMod(texture, (s.tint >> 16) & 255, (s.tint >> 8) & 255, s.tint & 255);
            const SDL_FRect dst{static_cast<float>(s.x - 16), static_cast<float>(s.y - 16), 32, 32};
            SDL_RenderCopyExF(renderer, texture, nullptr, &dst, s.angle * 57.29577951308232, nullptr,
                              SDL_FLIP_NONE);
        }
        SDL_RenderPresent(renderer);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), WIDTH * 4);
    }
};

// The floor: what the rasterizer needs for these sprites on the same surface with our shader, when nothing
// is traversed, transformed or batched. Vertices in frame pixels, built once at the sprites' first angles.
struct Bound {
    platform::Window& window;
    render::Program program;
    GLuint vao = 0, vbo = 0, ibo = 0, texture = 0, frameTex = 0, fbo = 0;
    GLsizei vertexCount = 0;  // indices drawn
    std::vector<std::uint8_t> pixels =
        std::vector<std::uint8_t>(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);

    Bound(platform::Window& w, int n) : window(w) {
        window.makeCurrent();
        program = render::linkSpriteProgram(window.glRenderer().api());
        // Four vertices and six 32-bit indices a sprite, as our batches have them (16-bit ones stop at
        // 16,384 sprites).
        std::vector<render::GpuVertex> quads;
        std::vector<std::uint32_t> indices;
        const double c[4][2] = {{-16, -16}, {16, -16}, {-16, 16}, {16, 16}};
        const double uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (const Sprite& s : scatter(n)) {
            const auto base = static_cast<std::uint32_t>(quads.size());
            for (int k = 0; k < 4; ++k) {
                const double x = s.x + c[k][0] * std::cos(s.angle) - c[k][1] * std::sin(s.angle);
                const double y = s.y + c[k][0] * std::sin(s.angle) + c[k][1] * std::cos(s.angle);
                quads.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(uv[k][0]),
                                 static_cast<float>(uv[k][1]), static_cast<std::uint8_t>(s.tint >> 16),
                                 static_cast<std::uint8_t>(s.tint >> 8), static_cast<std::uint8_t>(s.tint),
                                 255});
            }
            for (std::uint32_t k : {0u, 1u, 2u, 1u, 3u, 2u}) indices.push_back(base + k);
        }
        vertexCount = static_cast<GLsizei>(indices.size());
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(render::GpuVertex)),
                     quads.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(render::GpuVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
        glBindVertexArray(0);
        // The same premultiplied texture, smoothed, and a frame of our size to draw into and blit from.
        image::Bitmap b = spriteBitmap();
        for (std::size_t i = 0; i + 3 < b.pixels.size(); i += 4)
            for (int k = 0; k < 3; ++k)
                b.pixels[i + k] = static_cast<std::uint8_t>((b.pixels[i + k] * b.pixels[i + 3] + 127) / 255);
        texture = render::newTexture(32, 32, b.pixels.data());
        frameTex = render::newTexture(WIDTH, HEIGHT, nullptr);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTex, 0);
    }
    ~Bound() {
        window.makeCurrent();
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &frameTex);
        glDeleteTextures(1, &texture);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program.id);
    }
    void frame() {
        window.makeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, WIDTH, HEIGHT);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program.id);
        glUniform2f(program.screen, 2.0f / WIDTH, 2.0f / HEIGHT);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(vao);
        glDrawElements(GL_TRIANGLES, vertexCount, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, WIDTH, HEIGHT, 0, HEIGHT, WIDTH, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        window.present();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
};

#ifdef KEST_BENCH_ALLEGRO
// Allegro 5 on its own display of the same size (GL), bitmaps drawn held so that it batches them.
struct Allegro {
    std::vector<Sprite> sprites;
    ALLEGRO_DISPLAY* display = nullptr;
    ALLEGRO_BITMAP* bitmap = nullptr;

    explicit Allegro(int n) : sprites(scatter(n)) {
        static const bool ready = al_init();
        if (!ready) return;
        al_set_new_display_flags(ALLEGRO_OPENGL | ALLEGRO_WINDOWED);
        al_set_new_display_option(ALLEGRO_VSYNC, 2, ALLEGRO_REQUIRE);  // 2: never wait for the display
        display = al_create_display(WIDTH, HEIGHT);
        if (!display) return;
        al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP | ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
        bitmap = al_create_bitmap(32, 32);
        // Allegro blends premultiplied colour, as we do.
        const image::Bitmap b = spriteBitmap();
        al_set_target_bitmap(bitmap);
        al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_WRITEONLY);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const std::uint32_t p = b.getPixel32(x, y);
                const unsigned a = p >> 24;
                auto pm = [a](unsigned c) { return static_cast<unsigned char>((c * a + 127) / 255); };
                al_put_pixel(x, y, al_map_rgba(pm((p >> 16) & 255), pm((p >> 8) & 255), pm(p & 255), a));
            }
        al_unlock_bitmap(bitmap);
    }
    ~Allegro() {
        if (bitmap) al_destroy_bitmap(bitmap);
        if (display) al_destroy_display(display);
    }
    bool available() const { return display && bitmap; }
    void frame() {
        // SDL made its own contexts current meanwhile: let go of Allegro's idea of the current one first.
        al_set_target_bitmap(nullptr);
        al_set_target_backbuffer(display);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        al_hold_bitmap_drawing(true);
        for (auto& s : sprites) {
            s.angle += s.spin;
            const ALLEGRO_COLOR tint = al_map_rgb((s.tint >> 16) & 255, (s.tint >> 8) & 255, s.tint & 255);
            al_draw_tinted_rotated_bitmap(bitmap, tint, 16, 16, static_cast<float>(s.x),
                                          static_cast<float>(s.y), static_cast<float>(s.angle), 0);
        }
        al_hold_bitmap_drawing(false);
        al_flip_display();
        ALLEGRO_BITMAP* back = al_get_backbuffer(display);
        al_lock_bitmap(back, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
        al_unlock_bitmap(back);
    }
};
#else
struct Allegro {
    explicit Allegro(int) {}
    bool available() const { return false; }
    void frame() {}
};
#endif

template <class F>
double timed(F&& f) {
    const double t0 = now();
    f();
    return now() - t0;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    // Allegro's display is GLX's, and a GLX context next to EGL ones on the same X server fails to be
    // made current: every contender draws through GLX, as SDL would pick on X11 by itself.
    setenv("SDL_VIDEO_X11_FORCE_EGL", "0", 0);
    platform::Window window(
        {.title = "bench", .width = WIDTH, .height = HEIGHT, .resizable = false, .vsync = false});
    std::vector<std::string> summary;
    for (int n : {1000, 10000}) {
        Ours ours(window, n);
        Theirs theirs(n);
        Allegro allegro(n);
        Bound bound(window, n);
        // Frames alternate between the contenders so that load on the machine falls on all alike.
        std::vector<double> a, b, c, d;
        for (int f = 0; f < WARMUP + frames; ++f) {
            // Ours and the bound share a context: they take turns at coming first after the switch back.
            double ta = 0, td = 0;
            if (f % 2) {
                ta = timed([&] { ours.frame(); });
                td = timed([&] { bound.frame(); });
            } else {
                td = timed([&] { bound.frame(); });
                ta = timed([&] { ours.frame(); });
            }
            const double tb = timed([&] { theirs.frame(); });
            const double tc = allegro.available() ? timed([&] { allegro.frame(); }) : 0;
            if (f >= WARMUP) a.push_back(ta), b.push_back(tb), c.push_back(tc), d.push_back(td);
        }
        const double ms = median(a), sdl = median(b), al = median(c), gl = median(d);
        char alText[32] = "n/a", alRatio[32] = "n/a";
        if (allegro.available()) {
            std::snprintf(alText, sizeof alText, "%.2f ms", al);
            std::snprintf(alRatio, sizeof alRatio, "%.3f", ms / al);
        }
        std::printf(
            "sprites %d: ours %.2f ms, sdl_renderer %.2f ms, allegro %s, gl_bound %.2f ms, draw_calls %d\n",
            n, ms, sdl, alText, gl, ours.drawCalls());
        char line[160];
        std::snprintf(line, sizeof line,
                      "sprites %d: ratio_vs_sdl=%.3f ratio_vs_allegro=%s ratio_vs_limit=%.3f", n, ms / sdl,
                      alRatio, ms / gl);
        summary.emplace_back(line);
    }
    for (const std::string& l : summary) std::printf("%s\n", l.c_str());
    return 0;
}
