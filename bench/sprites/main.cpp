// N textured, tinted, rotating sprites at 480x768, drawn by our renderer (as a display tree) and by plain
// SDL_Renderer (its GLES 2 back-end on the same rasterizer) with the same texture and count. Each frame
// ends with a read-back of the whole frame on both sides, so the GPU's work is inside the timing.
//   SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 build/release/bench/sprites/bench_sprites [frames]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/display/display.hpp"
#include "engine/platform/platform.hpp"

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

template <class F>
double timed(F&& f) {
    const double t0 = now();
    f();
    return now() - t0;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    platform::Window window(
        {.title = "bench", .width = WIDTH, .height = HEIGHT, .resizable = false, .vsync = false});
    double ratio = 0;
    for (int n : {1000, 10000}) {
        Ours ours(window, n);
        Theirs theirs(n);
        // Frames alternate between the two so that load on the machine falls on both alike.
        std::vector<double> a, b;
        for (int f = 0; f < WARMUP + frames; ++f) {
            const double ta = timed([&] { ours.frame(); });
            const double tb = timed([&] { theirs.frame(); });
            if (f >= WARMUP) a.push_back(ta), b.push_back(tb);
        }
        const double ms = median(a), sdl = median(b);
        ratio = ms / sdl;
        std::printf("sprites %d: ours %.2f ms, sdl_renderer %.2f ms, ratio %.3f, draw_calls %d\n", n, ms, sdl,
                    ratio, ours.drawCalls());
    }
    std::printf("sprites 10000: ratio_vs_sdl=%.3f\n", ratio);
    return 0;
}
