// figure_sheet: a contact sheet of a skeleton's figures, posed by the engine's own runtime, to look at what
// the content tool drew without running the game. Test tooling.
//
//   figure_sheet SKE_JSON OUT_PNG [ARMATURE ...] [--steps N] [--scale S]
//
// One row an animation of each armature (all when none is named), N poses along it (default 6) from its
// first frame to its last; the line under each figure is its floor (y 0). Prints the rows in order.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/image/image.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "fixture.hpp"

namespace fs = std::filesystem;
using namespace eng;
using namespace eng::skeleton;

namespace {

// A float image that the sheet is composed in. It starts fully transparent, and rows follow each
// other with four floats a pixel.
struct Canvas {
    int w, h;
    std::vector<float> px;  // premultiplied RGBA
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_ * 4) {}
    // Overwrites rather than blends, leaving the pixels opaque. The end coordinates are exclusive,
    // and parts outside the canvas are cut off.
    void fill(int x0, int y0, int x1, int y1, float r, float g, float b) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                // The index is widened before multiplying, so a tall sheet doesn't overflow int.
                float* d = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                d[0] = r, d[1] = g, d[2] = b, d[3] = 1;
            }
    }
};

// Draws one slot's image: the quad with corners c (canvas pixels) sampled from the page.
void drawSlot(Canvas& cv, const Slot& s, const image::Bitmap& page, double pageScale, double ox, double oy,
              double k) {
    const auto& c = s.corners();
    const render::Texture& t = *s.frame()->texture;
    // Three corners are enough: p0 is the origin, px the end of the top edge and py the end of the
    // left edge. The fourth follows as px plus the left edge, since the quad is a parallelogram.
    const Point p0{ox + c[0].x * k, oy + c[0].y * k}, px{ox + c[1].x * k, oy + c[1].y * k},
        py{ox + c[2].x * k, oy + c[2].y * k};
    const double ax = px.x - p0.x, ay = px.y - p0.y, bx = py.x - p0.x, by = py.y - p0.y;
    const double det = ax * by - ay * bx;
    // A quad squashed to a line has no inverse mapping, and dividing by its determinant would
    // fail.
    if (std::abs(det) < 1e-9) return;
    // The region is in design units; the page scale turns it back into bitmap pixels.
    const double rx = t.region().x * pageScale, ry = t.region().y * pageScale;
    const double rw = t.region().width * pageScale, rh = t.region().height * pageScale;
    const auto& col = s.color();
    const double minX = std::min({p0.x, px.x, py.x, px.x + bx}),
                 maxX = std::max({p0.x, px.x, py.x, px.x + bx});
    const double minY = std::min({p0.y, px.y, py.y, px.y + by}),
                 maxY = std::max({p0.y, px.y, py.y, px.y + by});
    for (int y = std::max(0, static_cast<int>(minY)); y < std::min(cv.h, static_cast<int>(maxY) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(minX)); x < std::min(cv.w, static_cast<int>(maxX) + 1);
             ++x) {
            // Measured from the pixel's centre, hence the half.
            const double qx = x + 0.5 - p0.x, qy = y + 0.5 - p0.y;
            // Solves q = u * a + v * b for the place inside the quad. With a = (20, 0), b = (0,
            // 40) and q = (10, 10), det is 800, u is 400/800 = 0.5 and v is 200/800 = 0.25.
            const double u = (qx * by - qy * bx) / det, v = (ax * qy - ay * qx) / det;
            // The upper ends are excluded, so a pixel centre on an edge shared by two adjoining
            // quads isn't drawn twice.
            if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
            // Bilinear from the page.
            const double sx = rx + u * rw - 0.5, sy = ry + v * rh - 0.5;
            const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            const double fx = sx - ix, fy = sy - iy;
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    const int X = std::clamp(ix + i, 0, page.width - 1),
                              Y = std::clamp(iy + j, 0, page.height - 1);
                    const std::uint8_t* sp = page.at(X, Y);
                    const double wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
                    const float a = sp[3] / 255.f;
                    // Colour is weighted by alpha before it is summed; otherwise the hidden colour
                    // of transparent texels would tint the figure's edges.
                    for (int ch = 0; ch < 3; ++ch) acc[ch] += static_cast<float>(wgt * sp[ch] / 255.f * a);
                    acc[3] += static_cast<float>(wgt * a);
                }
            const float alpha = static_cast<float>(col.alpha);
            float* d = &cv.px[(static_cast<std::size_t>(y) * cv.w + x) * 4];
            // Source-over with premultiplied colour: the slot's alpha scales both colour and
            // coverage, and what lies below keeps the share 1 - sa.
            const float sa = acc[3] * alpha;
            d[0] = acc[0] * alpha * static_cast<float>(col.red) + d[0] * (1 - sa);
            d[1] = acc[1] * alpha * static_cast<float>(col.green) + d[1] * (1 - sa);
            d[2] = acc[2] * alpha * static_cast<float>(col.blue) + d[2] * (1 - sa);
            d[3] = sa + d[3] * (1 - sa);
        }
}

}  // namespace

// Works in two passes over the chosen animations. The first steps through every pose to find one
// cell size that fits them all; the second rebuilds each armature, steps it the same way and draws
// it into its cell. Both passes must advance time alike, or a pose could fall outside the measured
// bounds. Returns 2 for wrong usage, 1 when the page can't be loaded or the sheet can't be
// written, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: figure_sheet SKE_JSON OUT_PNG [ARMATURE ...] [--steps N] [--scale S]\n");
        return 2;
    }
    const fs::path ske = argv[1], out = argv[2];
    std::vector<std::string> only;
    int steps = 6;
    double k = 2;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        // Text that isn't a number reads as 0 and is raised to 1, so there is at least one column.
        if (a == "--steps" && i + 1 < argc)
            steps = std::max(1, std::atoi(argv[++i]));
        else if (a == "--scale" && i + 1 < argc)
            k = std::atof(argv[++i]);
        else
            only.push_back(a);
    }
    auto [data, atlasJson, page] = fixture::loadInstalled(ske);
    if (!page) return 1;
    const double pageScale = atlasJson.value("scale", 1.0);
    auto atlas = parseAtlas(atlasJson, render::Texture::fromBitmap(*page, pageScale), pageScale);

    struct Cell {
        const ArmatureData* armature;
        std::string animation;
    };
    // The cells point into the armatures owned by data, which must outlive this list.
    std::vector<Cell> rows;
    for (const ArmatureData& ad : data->armatures) {
        if (!only.empty() && std::find(only.begin(), only.end(), ad.name) == only.end()) continue;
        for (const AnimationData& an : ad.animations) rows.push_back({&ad, an.name});
    }
    // The cell: the largest bounds of any pose.
    Rect all;
    for (const Cell& r : rows) {
        auto arm = buildArmature(data, atlas, r.armature->name);
        arm->play(r.animation, 1);
        arm->advanceTime(0);
        const AnimationData* an = r.armature->animation(r.animation);
        for (int s = 0; s < steps; ++s) {
            all = all.united(arm->bounds());
            // N poses have N - 1 gaps: 10 frames at 10 a second with 6 steps advance 0.2 s each
            // time, giving poses at 0, 0.2 and so on to 1 s. The max avoids dividing by zero for a
            // single pose.
            arm->advanceTime(an->duration / r.armature->frameRate / std::max(1, steps - 1));
        }
    }
    // Adds a strip at y 0, so the floor line stays inside the cell even when a figure never comes
    // down to it.
    all = all.united(Rect{all.x, 0, all.width, 1});
    // The 8 extra pixels are a margin of 4 on either side.
    const int cw = static_cast<int>(std::ceil(all.width * k)) + 8,
              ch = static_cast<int>(std::ceil(all.height * k)) + 8;
    Canvas cv(cw * steps, ch * static_cast<int>(rows.size()));
    cv.fill(0, 0, cv.w, cv.h, 0.78f, 0.8f, 0.84f);
    for (std::size_t ri = 0; ri < rows.size(); ++ri) {
        const Cell& r = rows[ri];
        std::printf("%zu: %s %s\n", ri + 1, r.armature->name.c_str(), r.animation.c_str());
        auto arm = buildArmature(data, atlas, r.armature->name);
        arm->play(r.animation, 1);
        arm->advanceTime(0);
        const AnimationData* an = r.armature->animation(r.animation);
        for (int s = 0; s < steps; ++s) {
            // Canvas position of the figure's origin, placed so that the left of the common bounds
            // lands 4 pixels into the cell. With all.x = -30, k = 2, cw = 100 and s = 1, ox is
            // 164, and x = -30 is drawn at 104.
            const double ox = s * cw + 4 - all.x * k, oy = static_cast<double>(ri) * ch + 4 - all.y * k;
            // A chequered background tells neighbouring cells apart.
            if ((s + ri) % 2)
                cv.fill(s * cw, static_cast<int>(ri) * ch, (s + 1) * cw, (static_cast<int>(ri) + 1) * ch,
                        0.74f, 0.76f, 0.8f);
            // Drawn before the slots, so the figure covers its floor line.
            cv.fill(s * cw, static_cast<int>(oy), (s + 1) * cw, static_cast<int>(oy) + 1, 0.45f, 0.45f, 0.5f);
            // Slots are painted in list order, later ones over earlier ones.
            for (const Slot& sl : arm->slots())
                if (sl.drawn()) drawSlot(cv, sl, *page, pageScale, ox, oy, k);
            arm->advanceTime(an->duration / r.armature->frameRate / std::max(1, steps - 1));
        }
    }
    image::Bitmap bmp(cv.w, cv.h);
    for (int y = 0; y < cv.h; ++y)
        for (int x = 0; x < cv.w; ++x) {
            const float* s = &cv.px[(static_cast<std::size_t>(y) * cv.w + x) * 4];
            std::uint8_t* d = bmp.at(x, y);
            // The background made the whole canvas opaque and blending keeps alpha at 1, so the
            // premultiplied colour can be stored without dividing. Adding 0.5 rounds: 0.78 becomes
            // 199.
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>(std::clamp(s[c], 0.f, 1.f) * 255 + 0.5f);
            d[3] = 255;
        }
    const std::string png = image::encodePng(bmp);
    return core::writeFileAtomic(out, png) ? 0 : 1;
}
