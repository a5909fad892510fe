// Chapter 1's own pictures: the wall of six windows under one lamp, the boxing hall (its crowd, ring and
// corner), and the dark room where the photographs come up, with what they show.
#include <algorithm>
#include <cmath>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// A window's opening in a wall: an arched recess with the night outside, its casing and sill.
void windowOpening(Paint& p, const Art& a, Box b, int index) {
    const std::uint32_t wood = a.pal("wood");
    const double f = 9;
    archPath(p, {b.x - f, b.y - f, b.w + 2 * f, b.h + 2 * f});
    solid(p, a, shade(wood, 0.85), {b.x - f, b.y - f, b.w + 2 * f, b.h + 2 * f}, false);
    archPath(p, b);
    p.color(shade(wood, 0.45));
    p.fill();
    cairo_save(p.cr());
    archPath(p, {b.x + 3, b.y + 3, b.w - 6, b.h - 3});
    cairo_clip(p.cr());
    p.rect(b.x, b.y, b.w, b.h);
    p.linear(0, b.y, 0, b.bottom(), {{0, a.pal("sky")}, {1, a.pal("horizon")}});
    p.fill();
    Rng r = a.rng(100 + index);
    for (int i = 0; i < 14; ++i) {
        const double x = b.x + r.range(0, b.w), y = b.y + r.range(0, b.h * 0.6), s = r.range(0.8, 2);
        p.ellipse(x, y, s, s);
        p.color(withAlpha(a.pal("light"), 0.4 + 0.5 * r.next()));
        p.fill();
    }
    if (index == 2) {  // the moon, in the top right window
        skyDisc(p, a, b.x + b.w * 0.62, b.y + b.h * 0.3, 13, 3, 0.3, 0.6);
    }
    // Roofs and trees far off, dark against the low sky.
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), b.x, b.bottom());
    const double base = b.bottom() - b.h * (index >= 3 ? 0.5 : 0.22);
    for (double x = b.x; x <= b.right() + 8; x += 8)
        cairo_line_to(p.cr(), x, base - b.h * 0.1 * (0.5 + 0.5 * std::sin(x * 0.21 + index)) - r.range(0, 6));
    cairo_line_to(p.cr(), b.right(), b.bottom());
    cairo_close_path(p.cr());
    p.color(mix(a.pal("sky"), a.pal("shadow"), 0.6));
    p.fill();
    cairo_restore(p.cr());
    // The sill.
    p.roundRect(b.x - f - 4, b.bottom(), b.w + 2 * f + 8, 9, 2);
    fillVertical(p, b.bottom(), b.bottom() + 9, mix(wood, a.pal("light"), 0.25), shade(wood, 0.7));
    p.rect(b.x - f, b.bottom() + 9, b.w + 2 * f, 6);
    p.color(withAlpha(a.pal("shadow"), 0.35));
    p.fill();
}

// The hub: a plaster wall under a hanging lamp, six windows on the night, a skirting and the floor.
void drawHubWall(Paint& p, const Art& a) {
    const std::uint32_t wall = a.main("wall");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, shade(wall, 0.7), shade(wall, 0.9));
    glow(p, a.w / 2, a.h * 0.32, a.h * 0.55, a.pal("light"), 0.28);
    // A rail along the wall above the doors.
    const double rail = a.p.num("rail", 505);
    p.rect(0, rail, a.w, 7);
    fillVertical(p, rail, rail + 7, mix(a.pal("wood"), a.pal("light"), 0.2), shade(a.pal("wood"), 0.7));
    p.rect(0, rail, a.w, a.h - rail);
    p.color(withAlpha(a.pal("shadow"), 0.12));
    p.fill();
    for (int i = 1; i <= 6; ++i)
        if (auto b = a.find("window" + std::to_string(i))) windowOpening(p, a, *b, i - 1);
    // The floor below the skirting, in perspective.
    const double floorY = a.p.num("floor", 722);
    p.rect(0, floorY, a.w, a.h - floorY);
    fillVertical(p, floorY, a.h, a.pal("floor"), shade(a.pal("floor"), 0.7));
    for (double x0 = -200; x0 < a.w + 200; x0 += 40) {
        const double xb = a.w / 2 + (x0 - a.w / 2) * 1.8;
        p.polygon({{x0 - 0.5, floorY}, {x0 + 0.5, floorY}, {xb + 1, a.h}, {xb - 1, a.h}});
        p.color(withAlpha(a.pal("shadow"), 0.35));
        p.fill();
    }
    p.rect(0, floorY - 12, a.w, 12);
    fillVertical(p, floorY - 12, floorY, mix(a.pal("wood"), a.pal("light"), 0.12),
                 shade(a.pal("wood"), 0.65));
    // The lamp: a shade on its cord at the top, the source of the room's light.
    p.rect(a.w / 2 - 1, 0, 2, 14);
    p.color(a.pal("shadow"));
    p.fill();
    glow(p, a.w / 2, 30, 60, a.pal("light"), 0.7);
    p.polygon({{a.w / 2 - 14, 14}, {a.w / 2 + 14, 14}, {a.w / 2 + 30, 32}, {a.w / 2 - 30, 32}});
    fillVertical(p, 14, 32, mix(a.pal("accent"), a.pal("shadow"), 0.3), shade(a.pal("accent"), 0.6));
    p.ellipse(a.w / 2 - 10, 28, 20, 8);
    p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.6));
    p.fill();
    // Shade behind the titles at the top, so they read.
    p.rect(0, 0, a.w, 140);
    fillVertical(p, 0, 140, withAlpha(a.pal("shadow"), 0.45), withAlpha(a.pal("shadow"), 0));
    vignette(p, a, 0.45);
}

// ---------------------------------------------------------------------------------------------------------
// The boxing hall at night: dark tiers, smoke, cones of light on the ring.

void drawArena(Paint& p, const Art& a) {
    const std::uint32_t dark = a.main("shadow");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(dark, a.pal("accent"), 0.12), mix(dark, a.pal("accent"), 0.3));
    // Tiers of far seats: rows of dim heads.
    Rng r = a.rng();
    const double tiers = a.p.num("tiers", 420);
    for (double y = 160; y < tiers; y += 22) {
        const double k = (y - 160) / (tiers - 160);
        for (double x = r.range(-10, 0); x < a.w; x += r.range(9, 13)) {
            const double s = 4 + 3 * k;
            p.ellipse(x, y + r.range(-2, 2), s, s * 1.1);
            p.color(withAlpha(mix(dark, a.pal("light"), 0.06 + 0.1 * k), 0.8));
            p.fill();
        }
        p.rect(0, y + 8, a.w, 2);
        p.color(withAlpha(a.pal("shadow"), 0.5));
        p.fill();
    }
    // Cones of light from the roof onto the ring.
    const double ringX = a.p.num("ringX", a.w / 2), ringY = a.p.num("ringY", 620);
    for (double from : {a.w * 0.12, a.w * 0.5, a.w * 0.88}) {
        p.polygon({{from - 12, 0},
                   {from + 12, 0},
                   {ringX + (from - ringX) * 0.3 + 140, ringY},
                   {ringX + (from - ringX) * 0.3 - 140, ringY}});
        p.linear(0, 0, 0, ringY,
                 {{0, withAlpha(a.pal("light"), 0.35)}, {1, withAlpha(a.pal("light"), 0.05)}});
        p.fill();
        glow(p, from, 4, 30, a.pal("light"), 0.9);
    }
    glow(p, ringX, ringY, 260, a.pal("light"), 0.25);
    vignette(p, a, 0.55);
}

// Rows of people watching: heads and shoulders, some with an arm up, lit from the ring below.
void drawCrowd(Paint& p, const Art& a) {
    const std::uint32_t body = a.main("shadow");
    const bool near = a.p.flag("near");
    Rng r = a.rng();
    const double size = near ? 34 : 24;
    for (int row = 0; row < 2; ++row) {
        const double y0 = a.h * (0.28 + row * 0.3);
        const std::uint32_t c = mix(body, a.pal("accent"), (near ? 0.2 : 0.12) + row * 0.06);
        for (double x = r.range(-size, 0) + row * size * 0.5; x < a.w + size;
             x += size * r.range(0.8, 1.05)) {
            const double s = size * r.range(0.85, 1.1), y = y0 + r.range(-4, 4);
            if (r.next() < 0.18) {  // an arm raised for the fighter
                p.roundRect(x + s * (r.next() < 0.5 ? 0.05 : 0.7), y - s * 0.9, s * 0.22, s, s * 0.1);
                p.color(c);
                p.fill();
            }
            p.roundRect(x - s * 0.1, y + s * 0.35, s * 1.2, a.h, s * 0.45);
            p.color(c);
            p.fill();
            p.ellipse(x + s * 0.2, y - s * 0.1, s * 0.6, s * 0.66);
            p.color(mix(c, a.pal("light"), 0.05));
            p.fill();
            // The ring's light on their faces and shoulders.
            p.ellipse(x + s * 0.28, y + s * 0.22, s * 0.44, s * 0.2);
            p.color(withAlpha(a.pal("light"), 0.12));
            p.fill();
        }
    }
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, withAlpha(a.pal("shadow"), 0), withAlpha(a.pal("shadow"), near ? 0.25 : 0.45));
}

// The ring: the canvas in perspective, ropes along its back with corner posts, the apron in front.
void drawRing(Paint& p, const Art& a) {
    const std::uint32_t canvas = mix(a.main("paper"), a.pal("wall"), 0.25), ropes = a.col("ropes", "accent");
    const double back = a.p.num("back", a.h * 0.36), apron = a.h * 0.8;
    const double inset = a.w * 0.07;
    // The canvas floor, brightest under the lights.
    p.polygon({{inset, back}, {a.w - inset, back}, {a.w + 30, apron}, {-30, apron}});
    fillVertical(p, back, apron, shade(canvas, 0.8), mix(canvas, a.pal("light"), 0.15));
    glow(p, a.w / 2, (back + apron) / 2, a.w * 0.45, a.pal("light"), 0.2);
    cairo_save(p.cr());
    cairo_translate(p.cr(), a.w / 2, (back + apron) / 2 + 4);
    cairo_scale(p.cr(), 1, 0.28);
    p.ellipse(-a.w * 0.16, -a.w * 0.16, a.w * 0.32, a.w * 0.32);
    cairo_restore(p.cr());
    p.color(withAlpha(ropes, 0.25));
    p.stroke(3);
    // The apron's skirt with a stripe.
    p.rect(0, apron, a.w, a.h - apron);
    fillVertical(p, apron, a.h, mix(a.pal("shadow"), ropes, 0.35), a.pal("shadow"));
    p.rect(0, apron + 4, a.w, 4);
    p.color(withAlpha(ropes, 0.8));
    p.fill();
    // Corner posts and three ropes along the back, above the canvas's back edge.
    const double postH = back - 2;
    for (int i = 0; i < 3; ++i) {
        const double y = back - postH * (0.22 + 0.3 * i);
        p.rect(inset, y - 1.75, a.w - 2 * inset, 3.5);
        p.color(i == 1 ? a.pal("paper") : ropes);
        p.fill();
        p.rect(inset, y + 1.75, a.w - 2 * inset, 1.2);
        p.color(withAlpha(a.pal("shadow"), 0.5));
        p.fill();
    }
    for (double x : {inset, a.w - inset}) {
        p.roundRect(x - 5, 2, 10, postH + 2, 3);
        solid(p, a, a.pal("metal"), {x - 5, 2, 10, postH});
        p.roundRect(x - 8, postH * 0.15, 16, postH * 0.75, 6);
        solid(p, a, ropes, {x - 8, postH * 0.15, 16, postH * 0.75});
    }
}

// A corner of the ring between the rounds: a padded post, ropes running off, a stool, a towel, a bucket.
void drawRingCorner(Paint& p, const Art& a) {
    const std::uint32_t canvas = a.main("paper"), ropes = a.col("ropes", "accent");
    p.rect(0, a.h * 0.3, a.w, a.h * 0.7);
    fillVertical(p, a.h * 0.3, a.h, shade(canvas, 0.75), mix(canvas, a.pal("light"), 0.1));
    glow(p, a.w * 0.6, a.h * 0.6, a.w * 0.5, a.pal("light"), 0.25);
    const double px = a.w * 0.96, top = 0;
    // Ropes from the post, to the left along the back and down to the front.
    for (int i = 0; i < 3; ++i) {
        const double y = top + a.h * (0.12 + 0.13 * i);
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), px, y);
        cairo_line_to(p.cr(), 0, y + a.h * 0.12);
        cairo_move_to(p.cr(), px, y);
        cairo_line_to(p.cr(), a.w + 20, y + a.h * 0.55);
        p.color(i == 1 ? a.pal("paper") : ropes);
        p.stroke(4);
    }
    p.roundRect(px - 8, top, 16, a.h * 0.55, 5);
    solid(p, a, a.pal("metal"), {px - 8, top, 16, a.h * 0.55});
    p.roundRect(px - 12, top + a.h * 0.08, 24, a.h * 0.36, 8);
    solid(p, a, ropes, {px - 12, top + a.h * 0.08, 24, a.h * 0.36});
    // The bucket and a towel over it, at the left.
    const double bx = a.w * 0.03, by = a.h * 0.52;
    p.groundShadow(bx + 30, by + 62, 34, 5);
    p.polygon({{bx, by}, {bx + 60, by}, {bx + 54, by + 62}, {bx + 6, by + 62}});
    solid(p, a, a.pal("metal"), {bx, by, 60, 62});
    p.roundRect(bx - 4, by - 6, 40, 30, 6);
    solid(p, a, a.pal("paper"), {bx - 4, by - 6, 40, 30});
}

// ---------------------------------------------------------------------------------------------------------
// The dark room: walls in the red of a safelight, a shelf of bottles, trays on a bench.

void drawDarkroom(Paint& p, const Art& a) {
    const std::uint32_t wall = a.main("shadow"), red = a.col("safelight", "accent");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(wall, red, 0.28), mix(wall, red, 0.12));
    const double lx = a.p.num("lampX", a.w * 0.82), ly = a.p.num("lampY", 110);
    glow(p, lx, ly, a.h * 0.6, red, 0.45);
    p.roundRect(lx - 22, ly - 14, 44, 28, 4);
    p.color(shade(wall, 0.7));
    p.fill();
    p.roundRect(lx - 17, ly - 9, 34, 18, 3);
    p.color(mix(red, 0xFFFFFFFFu, 0.25));
    p.fill();
    // A shelf of bottles at the left.
    const double sy = a.h * 0.62;
    p.rect(10, sy, 150, 6);
    p.color(mix(wall, red, 0.45));
    p.fill();
    Rng r = a.rng();
    for (double x = 18; x < 150; x += r.range(18, 26)) {
        const double h = r.range(22, 38);
        p.roundRect(x, sy - h, 12, h, 3);
        p.color(mix(wall, red, 0.35 + 0.2 * r.next()));
        p.fill();
        p.rect(x + 3, sy - h - 6, 6, 6);
        p.fill();
    }
    // The bench with its trays.
    const double by = a.h * 0.8;
    p.rect(0, by, a.w, a.h - by);
    fillVertical(p, by, a.h, mix(wall, red, 0.35), shade(wall, 0.8));
    for (double x : {40.0, 190.0, 340.0}) {
        p.polygon({{x, by + 10}, {x + 100, by + 10}, {x + 108, by + 34}, {x - 8, by + 34}});
        p.color(mix(wall, red, 0.55));
        p.fill();
        p.polygon({{x + 6, by + 13}, {x + 94, by + 13}, {x + 99, by + 28}, {x - 1, by + 28}});
        p.color(withAlpha(mix(red, 0xFFFFFFFFu, 0.3), 0.45));
        p.fill();
    }
    vignette(p, a, 0.6);
}

// The table a phone lies on, as light and shade only: the room's own colour shows through it.
void drawTableShade(Paint& p, const Art& a) {
    Rng r = a.rng();
    for (int i = 0; i < 26; ++i) {
        const double y = r.range(0, a.h), len = r.range(60, 220), x = r.range(-40, a.w);
        p.rect(x, y, len, r.range(1, 2.5));
        p.color(withAlpha(a.pal("shadow"), 0.12 + 0.1 * r.next()));
        p.fill();
    }
    for (double y = 96; y < a.h; y += 96) {
        p.rect(0, y, a.w, 2);
        p.color(withAlpha(a.pal("shadow"), 0.3));
        p.fill();
    }
    glow(p, a.w * 0.3, a.h * 0.2, a.h * 0.7, a.pal("light"), 0.18);
    p.roundRect(48, 52, 400, 688, 36);
    p.color(withAlpha(a.pal("shadow"), 0.4));
    p.fill();
    vignette(p, a, 0.55);
}

// ---------------------------------------------------------------------------------------------------------
// What the photographs show, years ago.

void subjectSky(Paint& p, const Art& a, std::uint32_t top, std::uint32_t low) {
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, top, low);
}

void ground(Paint& p, const Art& a, double y, std::uint32_t c) {
    p.rect(0, y, a.w, a.h - y);
    fillVertical(p, y, a.h, c, shade(c, 0.7));
}

// A small figure seen far off: a head and a body, in its own colour.
void little(Paint& p, double x, double y, double h, std::uint32_t body, std::uint32_t head) {
    p.roundRect(x - h * 0.17, y - h * 0.7, h * 0.34, h * 0.7, h * 0.12);
    p.color(body);
    p.fill();
    p.ellipse(x - h * 0.14, y - h * 0.98, h * 0.28, h * 0.28);
    p.color(head);
    p.fill();
}

void photoHouse(Paint& p, const Art& a) {
    subjectSky(p, a, 0xFF3A5A8Au, 0xFFB8C8D8u);
    ground(p, a, a.h * 0.72, 0xFF5A7A4Au);
    const double x = a.w * 0.25, y = a.h * 0.4, w = a.w * 0.5, h = a.h * 0.34;
    p.rect(x, y, w, h);
    p.color(0xFFD8C8A8u);
    p.fill();
    p.polygon({{x - 6, y}, {x + w / 2, y - h * 0.6}, {x + w + 6, y}});
    p.color(0xFF9A3A2Au);
    p.fill();
    p.rect(x + w * 0.4, y + h * 0.45, w * 0.2, h * 0.55);
    p.color(0xFF5A3A2Au);
    p.fill();
    for (double f : {0.12, 0.68}) {
        p.rect(x + w * f, y + h * 0.25, w * 0.2, h * 0.25);
        p.color(0xFFF4CB80u);
        p.fill();
    }
}

void photoBoxer(Paint& p, const Art& a) {
    subjectSky(p, a, 0xFF3A1A1Au, 0xFF7A3A2Au);
    glow(p, a.w / 2, a.h * 0.3, a.w * 0.7, 0xFFF4CB80u, 0.4);
    ground(p, a, a.h * 0.78, 0xFFC8B898u);
    little(p, a.w * 0.5, a.h * 0.8, a.h * 0.55, 0xFFC04040u, 0xFFE0B090u);
    for (double side : {-1.0, 1.0}) {
        p.ellipse(a.w * 0.5 + side * a.w * 0.2 - 8, a.h * 0.3, 16, 14);
        p.color(0xFFD8432Eu);
        p.fill();
    }
}

void photoCouple(Paint& p, const Art& a) {
    subjectSky(p, a, 0xFFE8A070u, 0xFFF4D8A0u);
    glow(p, a.w * 0.5, a.h * 0.62, a.w * 0.4, 0xFFFFFFFFu, 0.5);
    ground(p, a, a.h * 0.75, 0xFF4A6A8Au);
    little(p, a.w * 0.42, a.h * 0.8, a.h * 0.5, 0xFF3A4A6Au, 0xFFE0B090u);
    little(p, a.w * 0.58, a.h * 0.8, a.h * 0.46, 0xFFD070A0u, 0xFFE0B090u);
}

void photoKnife(Paint& p, const Art& a) {
    subjectSky(p, a, 0xFF5E5866u, 0xFF3E3846u);
    glow(p, a.w / 2, a.h * 0.4, a.w * 0.6, 0xFFF4CB80u, 0.3);
    drawInside(p, a, "knife", {a.w * 0.36, a.h * 0.14, a.w * 0.28, a.h * 0.66});
}

void photoTree(Paint& p, const Art& a) {
    subjectSky(p, a, 0xFF8AB0D0u, 0xFFE0E8E0u);
    ground(p, a, a.h * 0.74, 0xFF8A7A3Au);
    p.rect(a.w * 0.46, a.h * 0.4, a.w * 0.08, a.h * 0.36);
    p.color(0xFF5A3A2Au);
    p.fill();
    Rng r = a.rng(3);
    for (int i = 0; i < 7; ++i) {
        const double rad = a.w * r.range(0.14, 0.2);
        p.ellipse(a.w * r.range(0.22, 0.58), a.h * r.range(0.1, 0.3), 2 * rad, 2 * rad);
        p.color(i % 2 ? 0xFFD8802Au : 0xFFE0A030u);
        p.fill();
    }
}

void photoPhone(Paint& p, const Art& a) {
    subjectSky(p, a, 0xFF2A2E38u, 0xFF4A4650u);
    drawInside(p, a, "phone", {a.w * 0.3, a.h * 0.14, a.w * 0.4, a.h * 0.72});
    p.rect(a.w * 0.34, a.h * 0.22, a.w * 0.32, a.h * 0.52);
    p.color(0xFF2B7A5Au);
    p.fill();
}

}  // namespace

KEST_DRAWER("hub_wall", "rail floor", drawHubWall);
KEST_DRAWER("arena", "tiers ringX ringY", drawArena);
KEST_DRAWER("crowd", "near", drawCrowd);
KEST_DRAWER("ring", "ropes back", drawRing);
KEST_DRAWER("ring_corner", "ropes", drawRingCorner);
KEST_DRAWER("table_shade", "", drawTableShade);
KEST_DRAWER("darkroom", "safelight lampX lampY", drawDarkroom);
KEST_DRAWER("photo_house", "", photoHouse);
KEST_DRAWER("photo_boxer", "", photoBoxer);
KEST_DRAWER("photo_couple", "", photoCouple);
KEST_DRAWER("photo_knife", "", photoKnife);
KEST_DRAWER("photo_tree", "", photoTree);
KEST_DRAWER("photo_phone", "", photoPhone);

}  // namespace contentgen::art
