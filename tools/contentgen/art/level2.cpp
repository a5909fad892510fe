// Chapter 2's own pictures, her dream at night: a room open to the stars, a stage with a piano, a balcony
// over the city, the living room, the street under a lamp, and her bedroom at dawn.
#include <algorithm>
#include <cmath>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// A wall standing under the open sky: plaster, a cornice along its top, a wainscot below.
void drawDreamWall(Paint& p, const Art& a) {
    const std::uint32_t wall = a.main("wall");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(wall, a.pal("light"), 0.12), shade(wall, 0.7));
    // The window's light spreads over the wall around it.
    if (auto w = a.find(a.p.text("window", "window")))
        glow(p, w->cx(), w->cy(), w->w * 1.2, a.pal("light"), 0.3);
    p.rect(0, 0, a.w, 14);
    fillVertical(p, 0, 14, mix(wall, a.pal("light"), 0.35), shade(wall, 0.75));
    p.rect(0, 14, a.w, 6);
    p.color(withAlpha(a.pal("shadow"), 0.25));
    p.fill();
    const double dado = a.p.num("dado", a.h * 0.6);
    p.rect(0, dado, a.w, a.h - dado);
    fillVertical(p, dado, a.h, shade(a.pal("wood"), 1.05), shade(a.pal("wood"), 0.7));
    for (double x = 30; x < a.w; x += 80) {
        p.roundRect(x, dado + 14, 56, a.h - dado - 40, 3);
        p.color(withAlpha(a.pal("shadow"), 0.25));
        p.stroke(2);
    }
    p.rect(0, dado - 4, a.w, 6);
    p.color(mix(a.pal("wood"), a.pal("light"), 0.3));
    p.fill();
    vignette(p, a, 0.35);
}

// A dark stage: velvet curtains gathered at both sides, a spotlight on the middle, boards below.
void drawStage(Paint& p, const Art& a) {
    const std::uint32_t dark = a.main("shadow"), velvet = a.col("velvet", "accent");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(dark, a.pal("sky"), 0.4), mix(dark, velvet, 0.15));
    Rng r = a.rng();
    for (int i = 0; i < 40; ++i) {
        const double x = r.range(0, a.w), y = r.range(0, a.h * 0.5), s = r.range(0.8, 2);
        p.ellipse(x, y, s, s);
        p.color(withAlpha(a.pal("light"), 0.3 + 0.4 * r.next()));
        p.fill();
    }
    const double cx = a.p.num("spotX", a.w / 2), floor = a.p.num("floor", a.h * 0.9);
    p.polygon({{cx - 30, 0}, {cx + 30, 0}, {cx + 220, floor}, {cx - 220, floor}});
    p.linear(0, 0, 0, floor, {{0, withAlpha(a.pal("light"), 0.3)}, {1, withAlpha(a.pal("light"), 0.08)}});
    p.fill();
    glow(p, cx, floor - 40, 240, a.pal("light"), 0.3);
    // Curtains: folds of velvet, lit on their edges.
    for (int side = 0; side < 2; ++side) {
        const double x0 = side ? a.w - a.w * 0.22 : 0, w = a.w * 0.22;
        for (int k = 0; k < 4; ++k) {
            const double fx = x0 + w * k / 4;
            cairo_new_path(p.cr());
            cairo_move_to(p.cr(), fx, 0);
            cairo_line_to(p.cr(), fx + w / 4 + 2, 0);
            const double sway = side ? -w * 0.12 : w * 0.12;
            cairo_curve_to(p.cr(), fx + w / 4 + sway, a.h * 0.4, fx + w / 4 + sway * 0.2, a.h * 0.7,
                           fx + w / 4 + 2, a.h);
            cairo_line_to(p.cr(), fx, a.h);
            cairo_close_path(p.cr());
            p.linear(fx, 0, fx + w / 4, 0,
                     {{0, shade(velvet, 0.5)}, {0.55, velvet}, {1, shade(velvet, 0.6)}});
            p.fill();
        }
    }
    p.rect(0, 0, a.w, 40);
    fillVertical(p, 0, 40, shade(velvet, 0.7), shade(velvet, 0.45));
    for (double x = 0; x < a.w; x += 30) {
        p.ellipse(x, 28, 30, 24);
        p.color(shade(velvet, 0.6));
        p.fill();
    }
    vignette(p, a, 0.5);
}

// The night over the city from a balcony: the sky, a crescent moon, stars, and the lit city far below.
void drawNightCity(Paint& p, const Art& a) {
    skyInto(p, a, {0, 0, a.w, a.h});
    const double city = a.p.num("city", a.h * 0.58);
    drawInside(p, a, "skyline layers=3 lit=0.3", {0, city, a.w, a.h * 0.2});
    p.rect(0, city + a.h * 0.2, a.w, a.h - city - a.h * 0.2);
    p.color(a.pal("shadow"));
    p.fill();
    vignette(p, a, 0.35);
}

// A figure of shadow: a man's outline, dark as the night, its edges smoking away, a faint light around it.
void drawShadowFigure(Paint& p, const Art& a) {
    const std::uint32_t dark = a.main("shadow"), rim = a.col("rim", "accent");
    cairo_t* cr = p.cr();
    auto body = [&] {
        cairo_new_path(cr);
        const double cx = a.w / 2, head = a.w * 0.17;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, a.h * 0.1 + head, head, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - a.w * 0.1, a.h * 0.2);
        cairo_curve_to(cr, cx - a.w * 0.45, a.h * 0.24, cx - a.w * 0.46, a.h * 0.4, cx - a.w * 0.4,
                       a.h * 0.62);
        cairo_line_to(cr, cx - a.w * 0.3, a.h);
        cairo_line_to(cr, cx + a.w * 0.3, a.h);
        cairo_line_to(cr, cx + a.w * 0.4, a.h * 0.62);
        cairo_curve_to(cr, cx + a.w * 0.46, a.h * 0.4, cx + a.w * 0.45, a.h * 0.24, cx + a.w * 0.1,
                       a.h * 0.2);
        cairo_close_path(cr);
    };
    // The glow around it, then the figure, fading out towards its feet.
    cairo_save(cr);
    body();
    p.color(withAlpha(rim, 0.35));
    p.stroke(a.w * 0.08);
    cairo_restore(cr);
    body();
    p.linear(0, 0, 0, a.h,
             {{0, withAlpha(dark, 0.98)}, {0.7, withAlpha(dark, 0.9)}, {1, withAlpha(dark, 0)}});
    p.fill();
    Rng r = a.rng();
    for (int i = 0; i < 14; ++i) {
        const double x = a.w * r.range(0.2, 0.8), y = a.h * r.range(0.7, 1.0), s = a.w * r.range(0.06, 0.14);
        p.ellipse(x - s, y - s, 2 * s, 2 * s);
        p.color(withAlpha(dark, 0.25));
        p.fill();
    }
}

// The living room's wall: striped paper, a dado, a painting, a cabinet under the television.
void drawLivingWall(Paint& p, const Art& a) {
    drawInside(p, a, "wall paper=stripes step=28 dado=150 base=14 vignette=0.3", {0, 0, a.w, a.h});
    // A painting of the sea in a gold frame.
    const double px = a.p.num("paintingX", 300), py = a.p.num("paintingY", 60);
    drawInside(p, a, "print framed subject=sea", {px, py, 110, 80});
    p.groundShadow(px + 55, py + 84, 50, 4, 0.3);
    if (auto tv = a.find("tv")) {
        const Box c{tv->x - 8, tv->bottom() - 2, tv->w + 16, a.h - tv->bottom() + 2};
        p.groundShadow(c.cx(), a.h - 2, c.w * 0.55, 5);
        block(p, a, c, 3, a.pal("wood"));
        p.rect(c.x + 6, c.y + c.h * 0.3, c.w - 12, 2);
        p.color(withAlpha(a.pal("shadow"), 0.4));
        p.fill();
    }
    // The doorway to the next room, dark, at the right edge.
    p.rect(a.w - 12, 40, 12, a.h - 54);
    p.color(withAlpha(a.pal("shadow"), 0.5));
    p.fill();
}

// A painting's subject: the sea under an evening sky.
void drawSea(Paint& p, const Art& a) {
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h * 0.6, 0xFF6A5A9Au, 0xFFF0B890u);
    p.rect(0, a.h * 0.6, a.w, a.h * 0.4);
    fillVertical(p, a.h * 0.6, a.h, 0xFF3A5A8Au, 0xFF1E2E50u);
    glow(p, a.w * 0.6, a.h * 0.58, a.w * 0.3, 0xFFFFE0B0u, 0.7);
    p.rect(a.w * 0.2, a.h * 0.66, a.w * 0.6, 1.5);
    p.color(withAlpha(0xFFFFE0B0u, 0.6));
    p.fill();
}

// A street at night: the sky, houses with lit windows, trees, and the glow of the street lamp.
void drawNightStreet(Paint& p, const Art& a) {
    skyInto(p, a, {0, 0, a.w, a.h});
    const double ground = a.p.num("ground", a.h * 0.6);
    Rng r = a.rng();
    const std::uint32_t house = mix(a.pal("shadow"), a.pal("wall"), 0.25);
    for (double x = -20; x < a.w;) {
        const double w = r.range(90, 140), h = r.range(110, 170);
        p.rect(x, ground - h, w, h);
        p.color(house);
        p.fill();
        p.polygon({{x - 8, ground - h}, {x + w / 2, ground - h - r.range(40, 70)}, {x + w + 8, ground - h}});
        p.color(shade(house, 0.8));
        p.fill();
        for (int i = 0; i < 3; ++i)
            if (r.next() < 0.6) {
                const double wx = x + 14 + i * (w - 28) / 3, wy = ground - h + 30 + r.range(0, 50);
                p.rect(wx, wy, 18, 22);
                p.color(mix(a.pal("light"), a.pal("accent"), 0.2 * r.next()));
                p.fill();
                glow(p, wx + 9, wy + 11, 26, a.pal("light"), 0.25);
            }
        x += w + r.range(10, 30);
    }
    for (double x : {60.0, 330.0}) drawInside(p, a, "tree", {x, ground - 150, 90, 152});
    if (auto lamp = a.find("lamp_post")) glow(p, lamp->cx(), lamp->y + 18, 120, a.pal("light"), 0.55);
    vignette(p, a, 0.4);
}

// A street lamp's post: a slim pole, its lantern at the top.
void drawLampPost(Paint& p, const Art& a) {
    const std::uint32_t metal = a.main("shadow");
    glow(p, a.w / 2, 16, a.w * 0.9, a.pal("light"), 0.9);
    p.rect(a.w * 0.38, 30, a.w * 0.24, a.h - 32);
    fillHorizontal(p, a.w * 0.38, a.w * 0.62, mix(metal, a.pal("light"), 0.3), metal);
    p.polygon({{a.w * 0.1, 6}, {a.w * 0.9, 6}, {a.w * 0.75, 30}, {a.w * 0.25, 30}});
    p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.4));
    p.fill(true);
    p.color(metal);
    p.stroke(1.5);
    p.rect(a.w * 0.05, 2, a.w * 0.9, 5);
    p.color(metal);
    p.fill();
    p.rect(a.w * 0.2, a.h - 10, a.w * 0.6, 10);
    p.fill();
}

// The pavement and the road in perspective, the lamp's light pooled on it.
void drawStreet(Paint& p, const Art& a) {
    const std::uint32_t stone = a.main("floor");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(stone, a.pal("light"), 0.1), shade(stone, 0.6));
    const double kerb = a.p.num("kerb", a.h * 0.55);
    p.rect(0, kerb, a.w, 8);
    p.color(mix(stone, a.pal("light"), 0.25));
    p.fill();
    p.rect(0, kerb + 8, a.w, a.h - kerb - 8);
    p.color(withAlpha(a.pal("shadow"), 0.35));
    p.fill();
    for (double y = 24; y < kerb; y += 26 + y * 0.12) {
        p.rect(0, y, a.w, 1.5);
        p.color(withAlpha(a.pal("shadow"), 0.3));
        p.fill();
    }
    for (double x0 = -300; x0 < a.w + 300; x0 += 56) {
        const double xb = a.w / 2 + (x0 - a.w / 2) * 1.6;
        p.polygon({{x0, 0}, {x0 + 1.2, 0}, {xb * 1.0 + 1.2, kerb}, {xb, kerb}});
        p.color(withAlpha(a.pal("shadow"), 0.25));
        p.fill();
    }
    if (auto lamp = a.find("lamp_post")) glow(p, lamp->cx(), 40, 170, a.pal("light"), 0.35);
}

// Her room's wall with the window cut out of it: the morning comes in through the hole.
void drawBedroomWall(Paint& p, const Art& a) {
    const std::uint32_t wall = a.main("wall");
    const auto hole = a.find(a.p.text("window", "room_vozoded_sky_bg"));
    cairo_new_path(p.cr());
    cairo_rectangle(p.cr(), 0, 0, a.w, a.h);
    if (hole) cairo_rectangle(p.cr(), hole->right(), hole->y, -hole->w, hole->h);
    cairo_save(p.cr());
    cairo_clip_preserve(p.cr());
    fillVertical(p, 0, a.h, mix(wall, a.pal("light"), 0.1), shade(wall, 0.75));
    if (hole) glow(p, hole->cx(), hole->cy(), hole->w * 1.6, a.pal("light"), 0.35);
    // Dotted paper, and the floor at the bottom.
    for (double y = 20; y < a.h * 0.8; y += 34)
        for (double x = (static_cast<int>(y) / 34) % 2 ? 17 : 0; x < a.w; x += 34) {
            p.ellipse(x, y, 4, 4);
            p.color(withAlpha(mix(wall, a.pal("light"), 0.4), 0.4));
            p.fill();
        }
    const double floor = a.p.num("floor", a.h * 0.74);
    p.rect(0, floor, a.w, a.h - floor);
    fillVertical(p, floor, a.h, a.pal("floor"), shade(a.pal("floor"), 0.7));
    p.rect(0, floor - 10, a.w, 10);
    fillVertical(p, floor - 10, floor, a.pal("wood"), shade(a.pal("wood"), 0.7));
    cairo_restore(p.cr());
    vignette(p, a, 0.4);
}

// A window's frame by itself, clear where the panes are: casing, bars, sill, curtains.
void drawWindowFrame(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood"), cloth = a.col("cloth", "cloth");
    const double f = a.p.num("frameWidth", 12), sill = 12;
    const Box view{f, f, a.w - 2 * f, a.h - 2 * f - sill};
    cairo_new_path(p.cr());
    cairo_rectangle(p.cr(), 0, 0, a.w, a.h - sill);
    cairo_rectangle(p.cr(), view.right(), view.y, -view.w, view.h);
    solid(p, a, wood, {0, 0, a.w, a.h - sill});
    p.rect(view.cx() - 2.5, view.y, 5, view.h);
    p.rect(view.x, view.cy() - 2.5, view.w, 5);
    solid(p, a, wood, view);
    p.roundRect(-2, a.h - sill - 2, a.w + 4, sill + 2, 3);
    solid(p, a, mix(wood, a.pal("light"), 0.15), {0, a.h - sill, a.w, sill});
    for (int side = 0; side < 2; ++side) {
        const double x0 = side ? a.w - a.w * 0.16 : -a.w * 0.04, w = a.w * 0.2;
        p.roundRect(x0, -4, w, a.h - sill + 4, 6);
        solid(p, a, cloth, {x0, 0, w, a.h});
        for (int k = 1; k < 3; ++k) {
            p.rect(x0 + w * k / 3, 0, 1.5, a.h - sill);
            p.color(withAlpha(shade(cloth, 0.6), 0.5));
            p.fill();
        }
    }
}

}  // namespace

KEST_DRAWER("dream_wall", "window dado", drawDreamWall);
KEST_DRAWER("stage", "velvet spotX floor", drawStage);
KEST_DRAWER("night_city", "top low stars moon city", drawNightCity);
KEST_DRAWER("shadow_figure", "rim", drawShadowFigure);
KEST_DRAWER("living_wall", "paintingX paintingY", drawLivingWall);
KEST_DRAWER("sea", "", drawSea);
KEST_DRAWER("night_street", "top low stars moon ground", drawNightStreet);
KEST_DRAWER("lamp_post", "", drawLampPost);
KEST_DRAWER("street", "kerb", drawStreet);
KEST_DRAWER("bedroom_wall", "window floor", drawBedroomWall);
KEST_DRAWER("window_frame", "cloth frameWidth", drawWindowFrame);

}  // namespace contentgen::art
