// Chapter 8's own pictures, a grey day at the graveyard and the drive home by night: the graveyard beyond its
// fence, the leafy path, its plan with the paths to the grave, the grave and the earth under it, the desk
// lamp, the night road with its trees and lamps, the car seen from its bonnet, and Rerav's pieces.
#include <algorithm>
#include <cmath>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// A headstone standing on the ground at (cx, ground): a rounded top, a darker side away from the light.
void stone(Paint& p, const Art& a, double cx, double ground, double w, double h, std::uint32_t c,
           bool cross) {
    if (cross) {
        p.rect(cx - w * 0.12, ground - h, w * 0.24, h);
        p.rect(cx - w * 0.45, ground - h * 0.75, w * 0.9, w * 0.22);
    } else {
        cairo_t* cr = p.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, cx - w / 2, ground);
        cairo_line_to(cr, cx - w / 2, ground - h + w / 2);
        cairo_arc(cr, cx, ground - h + w / 2, w / 2, M_PI, 2 * M_PI);
        cairo_line_to(cr, cx + w / 2, ground);
        cairo_close_path(cr);
    }
    p.color(c);
    p.fill();
}

// A bare tree: a trunk forking into thinner and thinner branches.
void bareTree(Paint& p, double x, double y, double len, double angle, double width, int depth, Rng& r,
              std::uint32_t c) {
    const double x1 = x + std::cos(angle) * len, y1 = y + std::sin(angle) * len;
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), x, y);
    cairo_line_to(p.cr(), x1, y1);
    p.color(c);
    p.stroke(width);
    if (depth == 0) return;
    for (double turn : {-0.45, 0.4})
        bareTree(p, x1, y1, len * r.range(0.6, 0.78), angle + turn + r.range(-0.15, 0.15), width * 0.65,
                 depth - 1, r, c);
}

// ---------------------------------------------------------------------------------------------------------
// Room 1: the walk to the graveyard

// The graveyard beyond: a low hill, rows of headstones and crosses, bare trees, a mist lying over them; the
// ground line is at `ground` (default the picture's bottom).
void drawGraveyardFar(Paint& p, const Art& a) {
    const double ground = a.p.num("ground", a.h);
    const std::uint32_t far = mix(a.pal("horizon"), a.pal("shadow"), 0.45),
                        near = mix(a.pal("wall"), a.pal("shadow"), 0.55);
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, ground);
    cairo_line_to(cr, 0, ground - a.h * 0.45);
    cairo_curve_to(cr, a.w * 0.3, ground - a.h * 0.7, a.w * 0.6, ground - a.h * 0.4, a.w,
                   ground - a.h * 0.55);
    cairo_line_to(cr, a.w, ground);
    cairo_close_path(cr);
    fillVertical(p, ground - a.h * 0.7, ground, far, mix(far, a.pal("floor"), 0.5));
    Rng r = a.rng();
    const std::uint32_t trunk = mix(a.pal("shadow"), a.pal("wood"), 0.3);
    for (double x : {a.w * 0.12, a.w * 0.78})
        bareTree(p, x, ground - a.h * 0.3, a.h * 0.22, -M_PI / 2, 5, 4, r, trunk);
    for (int row = 0; row < 3; ++row) {
        const double y = ground - a.h * (0.34 - row * 0.12), s = 0.6 + row * 0.25;
        for (double x = r.range(0, 30); x < a.w; x += r.range(34, 60) * s) {
            const double w = 12 * s, h = 20 * s * r.range(0.8, 1.3);
            const bool cross = r.next() < 0.25;
            stone(p, a, x + w * 0.15, y, w, h, mix(near, a.pal("shadow"), 0.3 + row * 0.1), cross);
            stone(p, a, x, y, w, h, mix(a.pal("wall"), a.pal("light"), 0.15 - row * 0.05), cross);
        }
    }
    // Mist over the ground.
    p.rect(0, ground - a.h * 0.35, a.w, a.h * 0.35);
    p.linear(0, ground - a.h * 0.35, 0, ground,
             {{0, withAlpha(a.pal("horizon"), 0)},
              {0.6, withAlpha(a.pal("horizon"), 0.18)},
              {1, withAlpha(a.pal("horizon"), 0.08)}});
    p.fill();
}

// The graveyard's iron fence: spiked bars between stone pillars, a rail along the top and the bottom.
void drawCemeteryFence(Paint& p, const Art& a) {
    const std::uint32_t iron = mix(a.pal("shadow"), a.pal("wood"), 0.2), stoneC = a.main("wall");
    p.rect(0, a.h * 0.86, a.w, a.h * 0.14);
    fillVertical(p, a.h * 0.86, a.h, mix(a.pal("foliage"), a.pal("shadow"), 0.4),
                 shade(a.pal("foliage"), 0.35));
    for (double y : {a.h * 0.22, a.h * 0.8}) {
        p.rect(0, y, a.w, 4);
        p.color(iron);
        p.fill();
    }
    for (double x = 6; x < a.w; x += 14) {
        p.rect(x, a.h * 0.12, 3, a.h * 0.76);
        p.color(iron);
        p.fill();
        p.polygon({{x - 2.5, a.h * 0.13}, {x + 1.5, a.h * 0.02}, {x + 5.5, a.h * 0.13}});
        p.fill();
    }
    for (double x : {-10.0, a.w * 0.48, a.w - 30}) {
        block(p, a, {x, 0, 40, a.h * 0.9}, 2, stoneC);
        p.rect(x - 4, 0, 48, 8);
        solid(p, a, mix(stoneC, a.pal("light"), 0.2), {x - 4, 0, 48, 8});
    }
}

// The path along the fence: packed earth with fallen leaves, a strip of grass on its far side.
void drawLeafPath(Paint& p, const Art& a) {
    const std::uint32_t earth = a.main("floor");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(earth, a.pal("horizon"), 0.2), shade(earth, 0.55));
    p.rect(0, 0, a.w, a.h * 0.12);
    fillVertical(p, 0, a.h * 0.12, mix(a.pal("foliage"), a.pal("shadow"), 0.35),
                 mix(a.pal("foliage"), earth, 0.6));
    Rng r = a.rng();
    const std::uint32_t leaves[] = {0xFFB0602Au, 0xFFC8902Cu, 0xFF8A3A22u, 0xFF9A7A3Au};
    for (int i = 0; i < 70; ++i) {
        const double y = r.range(a.h * 0.1, a.h), s = 4 + 8 * y / a.h;
        leafPath(p, r.range(0, a.w), y, s * 1.6, s * 0.7, r.range(0, 2 * M_PI));
        p.color(withAlpha(leaves[i % 4], 0.85));
        p.fill();
    }
    for (int i = 0; i < 30; ++i) {
        const double y = r.range(a.h * 0.15, a.h), s = 1 + 3 * y / a.h;
        p.ellipse(r.range(0, a.w), y, s * 1.6, s);
        p.color(withAlpha(mix(earth, a.pal("light"), 0.3), 0.6));
        p.fill();
    }
    vignette(p, a, 0.25);
}

// ---------------------------------------------------------------------------------------------------------
// Room 2: the way through the graveyard

// The graveyard seen from above: grass, gravel paths (paths=x0,y0,x1,y1,... in the picture), rows of graves
// between them, round tree crowns.
void drawCemeteryMap(Paint& p, const Art& a) {
    const std::uint32_t grass = mix(a.main("foliage"), a.pal("floor"), 0.3);
    p.roundRect(0, 0, a.w, a.h, 10);
    p.linear(0, 0, a.w, a.h, {{0, mix(grass, a.pal("light"), 0.12)}, {1, shade(grass, 0.75)}});
    p.fill();
    Rng r = a.rng();
    // Rows of graves: a slab and its stone, each with a little shadow.
    const std::uint32_t stoneC = mix(a.pal("wall"), a.pal("light"), 0.15);
    for (double y = 12; y < a.h - 16; y += 24)
        for (double x = 10; x < a.w - 14; x += 18) {
            if (r.next() < 0.3) continue;
            p.rect(x + 2, y + 2, 10, 15);
            p.color(withAlpha(a.pal("shadow"), 0.35));
            p.fill();
            p.rect(x, y, 10, 15);
            p.color(mix(grass, stoneC, 0.35));
            p.fill();
            p.rect(x, y, 10, 4);
            p.color(stoneC);
            p.fill();
        }
    // The gravel paths over the rows.
    const auto pts = a.p.nums("paths");
    if (pts.size() % 4) throw Error(a.p.where() + ": paths are x0,y0,x1,y1 each, four numbers a path");
    auto paths = [&](double width, std::uint32_t c) {
        for (std::size_t i = 0; i + 3 < pts.size(); i += 4) {
            cairo_new_path(p.cr());
            cairo_move_to(p.cr(), pts[i], pts[i + 1]);
            cairo_line_to(p.cr(), pts[i + 2], pts[i + 3]);
            p.color(c);
            p.stroke(width);
        }
    };
    paths(16, mix(a.pal("floor"), a.pal("shadow"), 0.3));
    paths(12, mix(a.pal("floor"), a.pal("light"), 0.45));
    // Trees, seen from above: dark crowns with a lit side.
    for (int i = 0; i < 9; ++i) {
        const double x = r.range(10, a.w - 10), y = r.range(10, a.h - 10), rad = r.range(10, 18);
        p.ellipse(x - rad + 4, y - rad + 5, 2 * rad, 2 * rad);
        p.color(withAlpha(a.pal("shadow"), 0.4));
        p.fill();
        p.ellipse(x - rad, y - rad, 2 * rad, 2 * rad);
        p.radial(x - rad * 0.4, y - rad * 0.4, rad * 1.6,
                 {{0, mix(a.pal("foliage"), a.pal("light"), 0.3)}, {1, shade(a.pal("foliage"), 0.5)}});
        p.fill();
    }
    p.roundRect(0, 0, a.w, a.h, 10);
    p.color(withAlpha(a.pal("shadow"), 0.5));
    p.stroke(3);
}

// The grave they go to, from above: its slab and stone, flowers laid before it, a ring round it in the
// accent.
void drawGraveMark(Paint& p, const Art& a) {
    const double cx = a.w / 2, cy = a.h / 2, r = std::min(a.w, a.h) / 2 - 2;
    p.ellipse(cx - r, cy - r, 2 * r, 2 * r);
    p.color(withAlpha(a.pal("accent"), 0.9));
    p.stroke(3);
    p.rect(cx - r * 0.35, cy - r * 0.5, r * 0.7, r * 1.1);
    solid(p, a, a.main("wall"), {cx - r * 0.35, cy - r * 0.5, r * 0.7, r * 1.1});
    p.rect(cx - r * 0.4, cy - r * 0.62, r * 0.8, r * 0.22);
    solid(p, a, mix(a.main("wall"), a.pal("light"), 0.3), {cx - r * 0.4, cy - r * 0.62, r * 0.8, r * 0.22});
    for (int i = 0; i < 3; ++i) {
        p.ellipse(cx - r * 0.3 + i * r * 0.22, cy + r * 0.1, r * 0.2, r * 0.2);
        p.color(i == 1 ? 0xFFF0F0E8u : a.pal("accent"));
        p.fill();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Room 3: the grave

// The grave's stone: a rounded slab with a shadowed side, its lines cut in, moss at its foot, flowers.
void drawHeadstone(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("wall");
    p.groundShadow(a.w / 2, a.h - 3, a.w * 0.55, 4, 0.45);
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 2, a.h - 2);
    cairo_line_to(cr, 2, a.w / 2);
    cairo_arc(cr, a.w / 2, a.w / 2, a.w / 2 - 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, a.w - 2, a.h - 2);
    cairo_close_path(cr);
    solid(p, a, c, {0, 0, a.w, a.h});
    for (int i = 0; i < 4; ++i) {
        const double y = a.h * (0.32 + i * 0.1), half = a.w * (i == 0 ? 0.28 : 0.2);
        p.rect(a.w / 2 - half, y, 2 * half, 1.5);
        p.color(withAlpha(a.pal("shadow"), 0.55));
        p.fill();
    }
    p.ellipse(a.w / 2 - 6, a.h * 0.16, 12, 12);
    p.color(withAlpha(a.pal("shadow"), 0.35));
    p.stroke(1.5);
    p.rect(2, a.h - 10, a.w - 4, 8);
    p.color(withAlpha(mix(a.pal("foliage"), a.pal("shadow"), 0.3), 0.8));
    p.fill();
    for (int i = 0; i < 3; ++i) {
        p.ellipse(a.w * (0.55 + i * 0.12), a.h - 14, 8, 8);
        p.color(i == 1 ? 0xFFF0ECE0u : a.pal("accent"));
        p.fill();
    }
}

// The ground's edge cut through: grass along its top, the soil below darkening as it goes down.
void drawGraveGround(Paint& p, const Art& a) {
    const std::uint32_t earth = a.main("floor");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(earth, a.pal("light"), 0.08), shade(earth, 0.7));
    const std::uint32_t grass = mix(a.pal("foliage"), a.pal("shadow"), 0.3);
    p.rect(0, 0, a.w, a.h * 0.22);
    fillVertical(p, 0, a.h * 0.22, mix(grass, a.pal("light"), 0.15), grass);
    Rng r = a.rng();
    for (double x = 0; x < a.w; x += 5) {
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), x, a.h * 0.2);
        cairo_line_to(p.cr(), x + r.range(-2, 2), -r.range(0, 6));
        p.color(grass);
        p.stroke(1.5);
    }
    for (int i = 0; i < 14; ++i) {
        p.ellipse(r.range(0, a.w), r.range(a.h * 0.35, a.h), r.range(4, 9), r.range(3, 6));
        p.color(withAlpha(mix(earth, a.pal("wall"), 0.5), 0.7));
        p.fill();
    }
}

// The earth under the grave: layers of soil darker as they go down, stones and roots in them, and far down
// the hollow where the wall of photos hangs, lit warm (hollow=x,y,w,h in the picture).
void drawGraveEarth(Paint& p, const Art& a) {
    const std::uint32_t earth = a.main("floor");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, shade(earth, 0.8), shade(earth, 0.45));
    Rng r = a.rng();
    for (double y = 40; y < a.h; y += r.range(60, 110)) {
        cairo_new_path(p.cr());
        for (double x = 0; x <= a.w; x += 20)
            (x ? cairo_line_to : cairo_move_to)(p.cr(), x, y + std::sin(x / 50 + y) * 6);
        p.color(withAlpha(shade(earth, 0.55), 0.6));
        p.stroke(3);
    }
    for (int i = 0; i < 40; ++i) {
        const double w = r.range(6, 20);
        p.ellipse(r.range(0, a.w), r.range(0, a.h), w, w * 0.7);
        p.color(withAlpha(mix(earth, a.pal("wall"), 0.6), 0.6));
        p.fill();
    }
    for (int i = 0; i < 6; ++i) {  // roots from above
        const double x = r.range(0, a.w);
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), x, 0);
        cairo_curve_to(p.cr(), x + r.range(-40, 40), 60, x + r.range(-60, 60), 120, x + r.range(-40, 40),
                       r.range(140, 220));
        p.color(withAlpha(mix(a.pal("wood"), earth, 0.3), 0.8));
        p.stroke(r.range(2, 4));
    }
    const auto h = a.p.nums("hollow");
    if (!h.empty() && h.size() != 4) throw Error(a.p.where() + ": hollow is x,y,w,h");
    if (h.size() == 4) {
        const Box b{h[0], h[1], h[2], h[3]};
        p.roundRect(b.x, b.y, b.w, b.h, 40);
        fillVertical(p, b.y, b.bottom(), mix(a.pal("wall"), earth, 0.5), shade(a.pal("wall"), 0.45));
        glow(p, b.cx(), b.y + b.h * 0.3, b.w * 0.7, a.pal("light"), 0.3);
    }
    vignette(p, a, 0.45);
}

// ---------------------------------------------------------------------------------------------------------
// Room 4: the night drive

// A wood along the horizon: dark pines in two rows, the far ones paler.
void drawTreeline(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("foliage");
    Rng r = a.rng();
    for (int row = 0; row < 2; ++row) {
        const std::uint32_t body = row ? shade(c, 0.55) : mix(c, a.pal("sky"), 0.5);
        for (double x = -10 + row * 9; x < a.w + 10; x += r.range(14, 24)) {
            const double h = a.h * r.range(0.55, 0.95) * (row ? 0.85 : 1.0), w = h * 0.42;
            p.polygon({{x, a.h - h}, {x + w / 2, a.h}, {x - w / 2, a.h}});
            p.color(body);
            p.fill();
        }
    }
}

// The road at night from the car: the tarmac converging on the horizon at its top, the dashed middle line,
// the verges dark, the headlights' pool near the bottom.
void drawNightRoad(Paint& p, const Art& a) {
    const std::uint32_t tar = a.main("floor");
    const double vx = a.vanishX();
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(a.pal("foliage"), a.pal("shadow"), 0.6), a.pal("shadow"));
    p.polygon({{vx - 14, 0}, {vx + 14, 0}, {a.w * 1.3, a.h}, {-a.w * 0.3, a.h}});
    fillVertical(p, 0, a.h, mix(tar, a.pal("sky"), 0.4), shade(tar, 0.7));
    roadMarks(p, a, vx, 12, a.w * 0.7, withAlpha(0xFFE8E4D8u, 0.5), withAlpha(0xFFF0E0A0u, 0.7), 4);
    glow(p, vx, a.h * 0.6, a.w * 0.5, a.pal("light"), 0.18);
}

// A street lamp's head in the night, glowing, on the top of its post.
void drawStreetLamp(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("light");
    glow(p, a.w / 2, a.h * 0.3, std::min(a.w / 2, a.h * 0.3), c, 0.8);
    p.rect(a.w / 2 - 1.5, a.h * 0.32, 3, a.h * 0.68);
    p.color(mix(a.pal("shadow"), a.pal("sky"), 0.3));
    p.fill();
    p.roundRect(a.w * 0.25, a.h * 0.22, a.w * 0.5, a.h * 0.12, 3);
    p.color(mix(c, 0xFFFFFFFFu, 0.5));
    p.fill();
}

// The back seat behind her, seen over the windscreen: the bench's back with its headrests, the rear window
// dark behind it.
void drawBackSeat(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("cloth");
    p.roundRect(0, 0, a.w, a.h * 0.5, 8);
    p.color(mix(a.pal("shadow"), a.pal("sky"), 0.4));
    p.fill();
    glassSheenFor(p, a, {0, 0, a.w, a.h * 0.5});
    p.roundRect(a.w * 0.04, a.h * 0.35, a.w * 0.92, a.h * 0.62, 10);
    solid(p, a, c, {0, a.h * 0.35, a.w, a.h * 0.62});
    for (double x : {0.18, 0.62}) {
        p.roundRect(a.w * x, a.h * 0.2, a.w * 0.2, a.h * 0.22, 5);
        solid(p, a, shade(c, 0.9), {a.w * x, a.h * 0.2, a.w * 0.2, a.h * 0.22});
    }
}

// The car seen from its bonnet at night: the windscreen's frame and its pillars, the dark inside, the
// dashboard lit, the driver's seat, and the bonnet in front with the lamps' light on it.
void drawCarFromBonnet(Paint& p, const Art& a) {
    const std::uint32_t body = a.main("accent"), ink = inkOf(a, body);
    const double W = a.w, H = a.h, dash = H * 0.56;
    // Inside: dark, the driver's seat behind where she sits.
    p.polygon({{W * 0.18, 0}, {W * 0.82, 0}, {W * 0.95, dash}, {W * 0.05, dash}});
    fillVertical(p, 0, dash, mix(a.pal("shadow"), a.pal("sky"), 0.35), a.pal("shadow"));
    for (double x : {0.2, 0.6}) {
        p.roundRect(W * x, H * 0.1, W * 0.22, H * 0.42, 14);
        solid(p, a, mix(body, a.pal("shadow"), 0.55), {W * x, H * 0.1, W * 0.22, H * 0.42}, false);
    }
    glassSheenFor(p, a, {W * 0.05, 0, W * 0.9, dash});
    // The pillars and the frame of the windscreen.
    for (int side : {-1, 1}) {
        const double x0 = side < 0 ? W * 0.18 : W * 0.82, x1 = side < 0 ? W * 0.05 : W * 0.95;
        p.polygon({{x0 - 8, 0}, {x0 + 8, 0}, {x1 + 10 * side * -1, dash}, {x1 - 10 * side * -1, dash}});
        solid(p, a, body, {std::min(x0, x1) - 10, 0, 20 + std::abs(x1 - x0), dash});
    }
    // The dashboard and its glow, then the bonnet towards us.
    p.rect(W * 0.04, dash - 14, W * 0.92, 18);
    solid(p, a, 0xFF1A1A22u, {W * 0.04, dash - 14, W * 0.92, 18});
    glow(p, W * 0.62, dash - 8, W * 0.1, 0xFF70B0FFu, 0.5);
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.03, dash + 2);
    cairo_line_to(cr, W * 0.97, dash + 2);
    cairo_curve_to(cr, W, H * 0.8, W * 0.99, H * 0.95, W * 0.96, H);
    cairo_line_to(cr, W * 0.04, H);
    cairo_curve_to(cr, W * 0.01, H * 0.95, 0, H * 0.8, W * 0.03, dash + 2);
    cairo_close_path(cr);
    p.linear(0, dash, 0, H, {{0, shade(body, 0.7)}, {0.4, body}, {1, mix(body, a.pal("light"), 0.25)}});
    p.fillOutlined(ink);
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.5, dash + 4);
    cairo_line_to(cr, W * 0.5, H - 2);
    p.color(withAlpha(a.pal("light"), 0.2));
    p.stroke(2);
    glow(p, W * 0.5, H, W * 0.4, a.pal("light"), 0.25);
    // The wipers at rest.
    for (double x : {0.2, 0.55}) {
        cairo_new_path(cr);
        cairo_move_to(cr, W * x, dash - 4);
        cairo_line_to(cr, W * (x + 0.25), dash - 10);
        p.color(0xFF0C0C10u);
        p.stroke(3);
    }
}

// A steering wheel: the rim, three spokes, the hub.
void drawSteeringWheel(Paint& p, const Art& a) {
    const double cx = a.w / 2, cy = a.h / 2, r = std::min(a.w, a.h) / 2 - 4;
    const std::uint32_t c = a.main("shadow");
    for (double an : {M_PI / 2, M_PI * 7 / 6, -M_PI / 6}) {
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), cx, cy);
        cairo_line_to(p.cr(), cx + std::cos(an) * r, cy + std::sin(an) * r);
        p.color(mix(c, 0xFF606070u, 0.5));
        p.stroke(4);
    }
    p.ellipse(cx - r, cy - r, 2 * r, 2 * r);
    p.color(mix(c, 0xFF404050u, 0.6));
    p.stroke(6);
    p.ellipse(cx - r * 0.28, cy - r * 0.28, r * 0.56, r * 0.56);
    p.color(mix(c, 0xFF505060u, 0.5));
    p.fill();
}

// One of the pieces he comes apart into: a torn scrap of his colour, its edge lit as it catches the wind.
void drawFragment(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("accent");
    Rng r = a.rng();
    std::vector<std::pair<double, double>> pts;
    const int n = 7;
    for (int i = 0; i < n; ++i) {
        const double an = i * 2 * M_PI / n, k = r.range(0.7, 1.0);
        pts.push_back({a.w / 2 + std::cos(an) * a.w / 2 * k, a.h / 2 + std::sin(an) * a.h / 2 * k});
    }
    p.polygon(pts);
    p.linear(0, 0, a.w, a.h, {{0, mix(c, 0xFFFFFFFFu, 0.35)}, {1, shade(c, 0.7)}});
    p.fill(true);
    p.color(withAlpha(mix(c, a.pal("light"), 0.6), 0.9));
    p.stroke(1);
}

}  // namespace

KEST_DRAWER("graveyard_far", "ground", drawGraveyardFar);
KEST_DRAWER("cemetery_fence", "", drawCemeteryFence);
KEST_DRAWER("leaf_path", "", drawLeafPath);
KEST_DRAWER("cemetery_map", "paths", drawCemeteryMap);
KEST_DRAWER("grave_mark", "", drawGraveMark);
KEST_DRAWER("headstone", "", drawHeadstone);
KEST_DRAWER("grave_ground", "", drawGraveGround);
KEST_DRAWER("grave_earth", "hollow", drawGraveEarth);
KEST_DRAWER("treeline", "", drawTreeline);
KEST_DRAWER("night_road", "", drawNightRoad);
KEST_DRAWER("street_lamp", "", drawStreetLamp);
KEST_DRAWER("back_seat", "", drawBackSeat);
KEST_DRAWER("car_from_bonnet", "", drawCarFromBonnet);
KEST_DRAWER("steering_wheel", "", drawSteeringWheel);
KEST_DRAWER("fragment", "", drawFragment);

}  // namespace contentgen::art
