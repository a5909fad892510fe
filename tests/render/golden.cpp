/*
 * Compares rendered bitmaps with stored PNGs and gives the GL tests their shared context, per-test
 * renderer and quad builders. A test brackets its draws with begin and end, then passes the bitmap
 * that end returns to the comparison, which picks the golden by API and name. The context lives in
 * a function-local static that outlasts each suite, while each test that has a context gets its
 * own renderer. The builders all go through vertex, so colours reach the renderer premultiplied.
 */
#include "golden.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/core.hpp"

namespace eng::render::test {
namespace {
// Never torn down: unloading the GL driver at exit only makes the leak checker lose track of its memory.
HeadlessGlContext*& context() {
    static HeadlessGlContext* c = nullptr;
    return c;
}
std::string& contextError() {
    static std::string e;
    return e;
}
}  // namespace

::testing::AssertionResult matchesGolden(const image::Bitmap& actual, const std::string& api,
                                         const std::string& name, int tolerance) {
    namespace fs = std::filesystem;
    const fs::path golden = fs::path(KEST_GOLDEN_DIR) / api / (name + ".png");
    const char* update = std::getenv("KEST_UPDATE_GOLDENS");
    // Unset, empty or starting with 0 means compare; any other value overwrites the golden and
    // passes without comparing.
    if (update && *update && *update != '0') {
        fs::create_directories(golden.parent_path());
        std::string err;
        if (!core::writeFileAtomic(golden, image::encodePng(actual), &err))
            return ::testing::AssertionFailure() << "cannot write " << golden << ": " << err;
        return ::testing::AssertionSuccess();
    }
    auto expected = image::loadPng(golden);
    // The results of these writes are ignored, so a failed write here does not replace the
    // mismatch report.
    auto keep = [&](const image::Bitmap* diff) {
        fs::create_directories(fs::path(KEST_ACTUAL_DIR) / api);
        core::writeFileAtomic(fs::path(KEST_ACTUAL_DIR) / api / (name + ".png"), image::encodePng(actual));
        if (diff)
            core::writeFileAtomic(fs::path(KEST_ACTUAL_DIR) / api / (name + ".diff.png"),
                                  image::encodePng(*diff));
    };
    if (!expected) {
        keep(nullptr);
        return ::testing::AssertionFailure() << "no golden " << golden << " (KEST_UPDATE_GOLDENS=1 makes it)";
    }
    // Must come before the pixel loop, which indexes the golden with the actual image's
    // coordinates.
    if (expected->width != actual.width || expected->height != actual.height) {
        keep(nullptr);
        return ::testing::AssertionFailure() << name << ": size " << actual.width << "x" << actual.height
                                             << ", golden " << expected->width << "x" << expected->height;
    }
    image::Bitmap diff(actual.width, actual.height, 0xFF000000);
    int bad = 0, worst = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            int d = 0;
            // A pixel's difference is its largest channel difference, not the sum: channels off by
            // 0, 2, 1 and 0 give 2, which fails at tolerance 1.
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(actual.at(x, y)[c] - expected->at(x, y)[c]));
            if (d > tolerance) {
                // The post-increment is zero only for the first bad pixel, so the reported
                // position is the first in row order.
                if (!bad++) firstX = x, firstY = y;
                diff.setPixel32(x, y, 0xFFFF0000);
            }
            worst = std::max(worst, d);
        }
    if (!bad) return ::testing::AssertionSuccess();
    keep(&diff);
    return ::testing::AssertionFailure() << name << ": " << bad << " pixels differ by more than " << tolerance
                                         << " (worst " << worst << ", first at " << firstX << "," << firstY
                                         << ": 0x" << std::hex << actual.getPixel32(firstX, firstY)
                                         << " vs golden 0x" << expected->getPixel32(firstX, firstY) << ")";
}

void GlTest::SetUpTestSuite() {
    // KEST_GL_API=gl33 runs the tests on the desktop GL fallback.
    const char* api = std::getenv("KEST_GL_API");
    const bool desktop = api && std::string(api) == "gl33";
    // A failed creation leaves the pointer null, so the next suite tries again; once one succeeds,
    // later suites reuse it.
    if (!context()) context() = HeadlessGlContext::create(&contextError(), desktop).release();
}

void GlTest::SetUp() {
    core::runtime().reset();
    // Skipping returns before the renderer is made, so it stays null and the test body does not
    // run.
    if (!context()) GTEST_SKIP() << "no GL context can be made here: " << contextError();
    renderer = std::make_unique<GlRenderer>(GlRendererParams{.presentToWindow = false});
}

void GlTest::begin(int w, int h, std::uint32_t clear, Matrix view) {
    FrameParams p;
    p.widthPx = w;
    p.heightPx = h;
    p.clearColor = clear;
    p.view = view;
    renderer->beginFrame(p);
}

image::Bitmap GlTest::end() {
    renderer->endFrame();
    return renderer->readPixels(nullptr);
}

Vertex vertex(double x, double y, double u, double v, std::uint32_t argb) {
    const unsigned a = argb >> 24;
    // Adding 127 rounds to nearest in integer division: 0x80FF8000 has alpha 128, so red 255
    // becomes 128 and green 128 becomes 64.
    auto pm = [&](unsigned c) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
    return {static_cast<float>(x), static_cast<float>(y),       static_cast<float>(u),
            static_cast<float>(v), pm((argb >> 16) & 255),      pm((argb >> 8) & 255),
            pm(argb & 255),        static_cast<std::uint8_t>(a)};
}

Quad shape(std::array<Point, 4> c, std::uint32_t argb, const Texture* tex) {
    Quad q;
    // Corners run TL, TR, BL, BR, matching the positions; a texture replaces them with its own, as
    // a sub-texture covers only part of its source.
    std::array<Point, 4> uv{Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1}};
    if (tex) uv = tex->uvCorners();
    for (int i = 0; i < 4; ++i) q.v[i] = vertex(c[i].x, c[i].y, uv[i].x, uv[i].y, argb);
    q.texture = tex;
    return q;
}

Quad quad(double x, double y, double w, double h, std::uint32_t argb, const Texture* tex, BlendMode mode) {
    Quad q = shape({Point{x, y}, Point{x + w, y}, Point{x, y + h}, Point{x + w, y + h}}, argb, tex);
    q.blend = mode;
    return q;
}

Quad cornerQuad(double x, double y, double w, double h, std::array<std::uint32_t, 4> argb) {
    // White is a placeholder: the loop overwrites each corner's colour and keeps its position.
    Quad q = quad(x, y, w, h, 0xFFFFFFFF);
    for (int i = 0; i < 4; ++i) {
        Vertex c = vertex(0, 0, 0, 0, argb[i]);
        q.v[i].r = c.r, q.v[i].g = c.g, q.v[i].b = c.b, q.v[i].a = c.a;
    }
    return q;
}

image::Bitmap checker(int w, int h, int cell, std::uint32_t a, std::uint32_t b) {
    image::Bitmap bmp(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp.setPixel32(x, y, ((x / cell + y / cell) % 2) ? b : a);
    return bmp;
}

}  // namespace eng::render::test

// Mesa's software driver keeps a few allocations it never frees; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its unmangled name and reads one pattern per line.
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\n";
}
