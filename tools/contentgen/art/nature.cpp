// Outside and light: skies, clouds, skylines, branches and leaves, trees, cones and glows of light.
#include <algorithm>
#include <cmath>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

void skyInto(Paint& p, const Art& a, Box b) {
    const std::uint32_t top = a.col("top", "sky"), low = a.col("low", "horizon");
    p.rect(b.x, b.y, b.w, b.h);
    p.linear(0, b.y, 0, b.bottom(), {{0, top}, {0.65, mix(top, low, 0.55)}, {1, low}});
    p.fill();
    Rng r = a.rng(5);
    const double stars = a.p.num("stars", 0);
    for (int i = 0; i < stars * b.w * b.h / 10000; ++i) {
        const double x = b.x + r.range(0, b.w), y = b.y + r.range(0, b.h * 0.75), s = r.range(0.8, 2.2);
        p.ellipse(x - s / 2, y - s / 2, s, s);
        p.color(withAlpha(a.pal("light"), 0.35 + 0.6 * r.next()));
        p.fill();
    }
    if (const auto m = a.p.nums("moon"); m.size() >= 3) {
        skyDisc(p, a, m[0], m[1], m[2], 4, 0.3, 0.6);
        if (m.size() >= 4) {  // a crescent: the sky bites into it
            p.ellipse(m[0] - m[2] + m[3], m[1] - m[2] - m[3] * 0.3, 2 * m[2], 2 * m[2]);
            p.color(mix(top, low, std::clamp((m[1] - b.y) / b.h, 0.0, 1.0)));
            p.fill();
        }
    }
    if (const auto s = a.p.nums("sun"); s.size() >= 3) {
        skyDisc(p, a, s[0], s[1], s[2], 5, 0.45, 0.7);
    }
}

namespace {

void drawSky(Paint& p, const Art& a) {
    skyInto(p, a, {0, 0, a.w, a.h});
}

// A cloud, lit from above: a pale body, a shaded belly.
void drawCloud(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("light");
    Rng r = a.rng();
    cloudPath(p, {1, 1, a.w - 2, a.h - 2}, r);
    p.linear(0, 0, 0, a.h, {{0, mix(c, 0xFFFFFFFFu, 0.35)}, {0.6, c}, {1, mix(c, a.pal("sky"), 0.35)}});
    p.fill();
}

// Buildings against the sky along the picture's bottom, with a few lit windows.
void drawSkyline(Paint& p, const Art& a) {
    const std::uint32_t far = a.col("far", "horizon"), near = a.main("shadow");
    Rng r = a.rng();
    const int layers = a.p.integer("layers", 2);
    const double lit = a.p.num("lit", 0.25);
    for (int layer = 0; layer < layers; ++layer) {
        const double k = layers > 1 ? static_cast<double>(layer) / (layers - 1) : 1.0;
        const std::uint32_t body = mix(mix(far, a.pal("shadow"), 0.35), near, k * 0.8);
        const double maxH = a.h * (0.95 - 0.35 * k), minH = a.h * (0.35 - 0.15 * k);
        for (double x = -r.range(0, 30); x < a.w;) {
            const double w = r.range(28, 70) * (1 - 0.3 * k), h = r.range(minH, maxH);
            p.rect(x, a.h - h, w, h);
            p.color(body);
            p.fill();
            if (r.next() < 0.3) {  // a roof: a spire or a water tank
                p.rect(x + w * 0.45, a.h - h - 10, 2.5, 10);
                p.fill();
            }
            for (double wy = a.h - h + 8; wy < a.h - 6; wy += 11)
                for (double wx = x + 5; wx < x + w - 6; wx += 9)
                    if (r.next() < lit) {
                        p.rect(wx, wy, 4, 5);
                        p.color(withAlpha(a.col("windows", "light"), 0.5 + 0.4 * r.next()));
                        p.fill();
                    }
            x += w + r.range(-4, 6);
        }
    }
}

// A branch reaching into the picture from its left (or right) edge, with twigs.
void drawBranch(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood");
    const bool fromRight = a.p.text("from", "left") == "right";
    cairo_t* cr = p.cr();
    cairo_save(cr);
    if (fromRight) {
        cairo_translate(cr, a.w, 0);
        cairo_scale(cr, -1, 1);
    }
    const double y = a.h * 0.55, thick = a.h * 0.55;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, y - thick / 2);
    cairo_curve_to(cr, a.w * 0.4, y - thick * 0.5, a.w * 0.7, y - thick * 0.2, a.w, y - thick * 0.05);
    cairo_line_to(cr, a.w, y + thick * 0.05);
    cairo_curve_to(cr, a.w * 0.7, y + thick * 0.25, a.w * 0.4, y + thick * 0.45, 0, y + thick / 2);
    cairo_close_path(cr);
    p.linear(0, y - thick / 2, 0, y + thick / 2,
             {{0, mix(wood, a.pal("light"), 0.2)}, {1, shade(wood, 0.65)}});
    p.fillOutlined(inkOf(a, wood), 1.5);
    for (double f : {0.3, 0.62}) {
        cairo_new_path(cr);
        cairo_move_to(cr, a.w * f, y);
        cairo_line_to(cr, a.w * (f + 0.12), y - a.h * 0.5);
        p.color(shade(wood, 0.8));
        p.stroke(2);
    }
    cairo_restore(cr);
}

// One leaf filling its box, on a short stalk, with a vein.
void drawLeaf(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("foliage");
    const double angle = a.p.num("angle", -0.35);
    const double len = std::hypot(a.w, a.h) * 0.8;
    const double x0 = a.w * 0.08, y0 = a.h * 0.65;
    leafPath(p, x0, y0, std::min(len, a.w * 0.92), a.h * 0.36, angle);
    p.linear(0, 0, a.w, a.h, {{0, mix(c, a.pal("light"), 0.25)}, {1, shade(c, 0.75)}});
    p.fillOutlined(inkOf(a, c), 1.2);
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), x0, y0);
    cairo_line_to(p.cr(), x0 + std::cos(angle) * a.w * 0.7, y0 + std::sin(angle) * a.w * 0.7);
    p.color(withAlpha(shade(c, 0.6), 0.8));
    p.stroke(1);
}

// A tree: a trunk and a round crown lit from the light's side.
void drawTree(Paint& p, const Art& a) {
    const std::uint32_t crown = a.main("foliage"), trunk = a.col("trunk", "wood");
    p.groundShadow(a.w / 2, a.h - 3, a.w * 0.35, 4);
    block(p, a, {a.w * 0.44, a.h * 0.45, a.w * 0.12, a.h * 0.55 - 3}, 2, trunk);
    Rng r = a.rng();
    for (int i = 0; i < 5; ++i) {
        const double rx = a.w * r.range(0.22, 0.32), cx = a.w * (0.3 + 0.4 * r.next()),
                     cy = a.h * (0.2 + 0.2 * r.next());
        p.ellipse(cx - rx, cy - rx, 2 * rx, 2 * rx);
        solid(p, a, crown, {0, 0, a.w, a.h * 0.6}, false);
    }
}

// A cone of light falling from a lamp at the top; as a mask, the same cone in white.
void drawLightCone(Paint& p, const Art& a) {
    const bool mask = a.p.flag("mask");
    const double top = a.w * a.p.num("top", 0.18);
    p.polygon({{a.w / 2 - top / 2, 0}, {a.w / 2 + top / 2, 0}, {a.w, a.h}, {0, a.h}});
    if (mask) {
        p.color(0xFFFFFFFFu);
        p.fill();
        return;
    }
    const std::uint32_t c = a.main("light");
    p.linear(0, 0, 0, a.h, {{0, withAlpha(c, 0.95)}, {0.6, withAlpha(c, 0.45)}, {1, withAlpha(c, 0)}});
    p.fill();
    glow(p, a.w / 2, a.h * 0.96, a.w * 0.5, c, 0.4);
}

// A soft glow of light filling its box (a television's light, a coloured wash).
void drawGlow(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("light");
    const double alpha = (c >> 24) / 255.0 * a.p.num("strength", 1);
    cairo_save(p.cr());
    cairo_translate(p.cr(), a.w / 2, a.h / 2);
    cairo_scale(p.cr(), a.w / 2, a.h / 2);
    p.radial(0, 0, 1, {{0, withAlpha(c, alpha)}, {0.5, withAlpha(c, alpha * 0.55)}, {1, withAlpha(c, 0)}});
    p.rect(-1, -1, 2, 2);
    p.fill();
    cairo_restore(p.cr());
}

// A thin line of light that fades at both ends (guides, beams).
void drawLightLine(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("light");
    p.rect(0, 0, a.w, a.h);
    p.linear(
        0, 0, 0, a.h,
        {{0, withAlpha(c, 0)}, {0.25, withAlpha(c, 0.8)}, {0.75, withAlpha(c, 0.8)}, {1, withAlpha(c, 0)}});
    p.fill();
}

}  // namespace

KEST_DRAWER("sky", "top low stars moon sun", drawSky);
KEST_DRAWER("cloud", "", drawCloud);
KEST_DRAWER("skyline", "far layers lit windows", drawSkyline);
KEST_DRAWER("branch", "from", drawBranch);
KEST_DRAWER("leaf", "angle", drawLeaf);
KEST_DRAWER("tree", "trunk", drawTree);
KEST_DRAWER("light_cone", "mask top", drawLightCone);
KEST_DRAWER("glow", "strength", drawGlow);
KEST_DRAWER("light_line", "", drawLightLine);

}  // namespace contentgen::art
