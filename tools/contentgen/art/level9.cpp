// Chapter 9's own pictures, the last night out on the lake: the water seen from above as the boat is rowed,
// the lake at night from its shore with the two of them drifting, the room with the lamp, and the steps.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// The lake from above at night: deep water, paler where the moon lies on it, slow wave strokes, lily pads
// and the rings of rising fish.
void drawLakeTop(Paint& p, const Art& a) {
    const std::uint32_t water = a.main("horizon");
    p.rect(0, 0, a.w, a.h);
    p.radial(a.w * 0.6, a.h * 0.4, a.h * 0.75,
             {{0, mix(water, a.pal("sky"), 0.35)},
              {0.6, mix(water, a.pal("sky"), 0.7)},
              {1, shade(a.pal("sky"), 0.7)}});
    p.fill();
    Rng r = a.rng();
    for (int i = 0; i < 60; ++i) {
        const double x = r.range(-20, a.w), y = r.range(0, a.h), w = r.range(20, 60);
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), x, y);
        cairo_curve_to(p.cr(), x + w * 0.3, y - 3, x + w * 0.7, y - 3, x + w, y);
        p.color(withAlpha(a.pal("light"), r.range(0.05, 0.14)));
        p.stroke(1.5);
    }
    for (int i = 0; i < 5; ++i) {
        const double x = r.range(20, a.w - 20), y = r.range(40, a.h - 40);
        for (int k = 1; k <= 3; ++k) {
            p.ellipse(x - 8 * k, y - 5 * k, 16 * k, 10 * k);
            p.color(withAlpha(a.pal("light"), 0.14 - 0.03 * k));
            p.stroke(1.2);
        }
    }
    // Lily pads in a few clusters near the edges.
    const std::uint32_t leaf = a.col("leaf", "foliage");
    for (auto [cx, cy] : {std::pair{40.0, a.h * 0.3}, {a.w - 50, a.h * 0.55}, {70.0, a.h * 0.82}}) {
        for (int i = 0; i < 4; ++i) {
            const double x = cx + r.range(-30, 30), y = cy + r.range(-30, 30), s = r.range(14, 24);
            const double notch = r.range(0, 2 * M_PI);
            cairo_new_path(p.cr());
            cairo_move_to(p.cr(), x, y);
            cairo_arc(p.cr(), x, y, s, notch + 0.3, notch + 2 * M_PI - 0.3);
            cairo_close_path(p.cr());
            solid(p, a, shade(leaf, 0.7), {x - s, y - s, 2 * s, 2 * s}, false);
        }
        p.ellipse(cx - 4, cy - 4, 8, 8);
        p.color(mix(a.pal("light"), a.pal("accent"), 0.3));
        p.fill();
    }
    vignette(p, a, 0.45);
}

// The far shore from above: dark ground with the crowns of trees and reeds at its wavy edge.
void drawShoreTop(Paint& p, const Art& a) {
    const std::uint32_t ground = mix(a.pal("shadow"), a.pal("floor"), 0.4);
    Rng r = a.rng();
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), 0, 0);
    cairo_line_to(p.cr(), a.w, 0);
    for (double x = a.w; x >= 0; x -= 20)
        cairo_line_to(p.cr(), x, a.h * 0.62 + 10 * std::sin(x / 37) + r.range(-4, 4));
    cairo_close_path(p.cr());
    p.color(ground);
    p.fill();
    const std::uint32_t leaf = a.col("leaf", "foliage");
    for (double x = -10; x < a.w + 20; x += r.range(34, 54)) {
        const double s = r.range(26, 40), y = r.range(-10, a.h * 0.3);
        p.ellipse(x - s, y - s, 2 * s, 2 * s);
        p.radial(x - s * 0.3, y - s * 0.3, s * 1.2, {{0, shade(leaf, 0.8)}, {1, shade(leaf, 0.35)}});
        p.fill();
    }
    for (double x = 0; x < a.w; x += r.range(4, 9)) {
        const double y = a.h * 0.62 + 10 * std::sin(x / 37);
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), x, y - 6);
        cairo_line_to(p.cr(), x + r.range(-4, 4), y + r.range(4, 12));
        p.color(withAlpha(shade(leaf, 0.9), 0.8));
        p.stroke(1.5);
    }
}

// A fish seen from above, its head to the right, a tail that swings.
void drawFishTop(Paint& p, const Art& a) {
    const std::uint32_t scale = a.main("accent");
    const double h = a.h;
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), a.w * 0.98, h / 2);
    cairo_curve_to(p.cr(), a.w * 0.8, h * 0.05, a.w * 0.35, h * 0.15, a.w * 0.22, h / 2);
    cairo_curve_to(p.cr(), a.w * 0.35, h * 0.85, a.w * 0.8, h * 0.95, a.w * 0.98, h / 2);
    cairo_close_path(p.cr());
    p.linear(0, 0, 0, h,
             {{0, withAlpha(mix(scale, a.pal("light"), 0.3), 0.8)}, {1, withAlpha(shade(scale, 0.5), 0.8)}});
    p.fill();
    p.polygon({{a.w * 0.25, h / 2}, {a.w * 0.02, h * 0.12}, {a.w * 0.08, h / 2}, {a.w * 0.02, h * 0.88}});
    p.color(withAlpha(shade(scale, 0.7), 0.7));
    p.fill();
}

// A rowing boat from above, its bow to the right: planked inside, two thwarts, the rim lit.
void drawBoatTop(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood");
    auto hull = [&](double inset) {
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), a.w - inset * 1.6, a.h / 2);
        cairo_curve_to(p.cr(), a.w * 0.75, inset, a.w * 0.3, inset, inset * 1.2, a.h * 0.22 + inset * 0.4);
        cairo_line_to(p.cr(), inset * 1.2, a.h * 0.78 - inset * 0.4);
        cairo_curve_to(p.cr(), a.w * 0.3, a.h - inset, a.w * 0.75, a.h - inset, a.w - inset * 1.6, a.h / 2);
        cairo_close_path(p.cr());
    };
    p.groundShadow(a.w / 2, a.h / 2 + 4, a.w * 0.5, a.h * 0.5, 0.3);
    hull(1);
    solid(p, a, wood, {0, 0, a.w, a.h});
    hull(6);
    p.color(shade(wood, 0.65));
    p.fill();
    for (double y : {0.38, 0.5, 0.62}) {
        p.rect(a.w * 0.08, a.h * y, a.w * 0.78, 1.2);
        p.color(withAlpha(a.pal("shadow"), 0.35));
        p.fill();
    }
    for (double x : {0.3, 0.62})
        block(p, a, {a.w * x, a.h * 0.12, a.w * 0.08, a.h * 0.76}, 2, shade(wood, 1.1));
}

// The lake from its shore: the sky (with its stars by night), a line of trees on the far side, the water.
// water= where the water starts; moon=x,y,r a moon (or the sun) in the sky; path=x the water drawn with its
// light's path under x; dawn: the sky of first light, no stars, mist along the shore.
void drawLakeShore(Paint& p, const Art& a) {
    const double water = a.p.num("water", a.h * 0.55);
    const bool dawn = a.p.flag("dawn");
    p.rect(0, 0, a.w, water);
    if (dawn)
        p.linear(
            0, 0, 0, water,
            {{0, a.pal("sky")}, {0.7, a.pal("horizon")}, {1, mix(a.pal("horizon"), a.pal("light"), 0.6)}});
    else
        p.linear(0, 0, 0, water,
                 {{0, shade(a.pal("sky"), 0.8)},
                  {0.75, a.pal("sky")},
                  {1, mix(a.pal("sky"), a.pal("horizon"), 0.6)}});
    p.fill();
    Rng r = a.rng();
    for (int i = 0; i < (dawn ? 0 : 90); ++i) {
        const double x = r.range(0, a.w), y = r.range(0, water * 0.9), s = r.range(0.8, 2.2);
        p.ellipse(x, y, s, s);
        p.color(withAlpha(mix(a.pal("light"), a.pal("accent"), 0.5), r.range(0.3, 0.9)));
        p.fill();
    }
    if (const auto m = a.p.nums("moon"); m.size() >= 3)
        skyDisc(p, a, m[0], m[1], m[2], 4, dawn ? 0.35 : 0.25, 0.8);
    if (auto moon = a.find("moon")) glow(p, moon->cx(), moon->cy(), moon->w * 3, a.pal("light"), 0.22);
    // The far shore: hills, then the trees' dark line along the water.
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), 0, water);
    for (double x = 0; x <= a.w + 8; x += 8)
        cairo_line_to(p.cr(), x, water - 20 - 14 * std::sin(x / 90 + 1) - r.range(0, 14));
    cairo_line_to(p.cr(), a.w, water + 2);
    cairo_close_path(p.cr());
    p.color(mix(a.pal("shadow"), a.pal("horizon"), dawn ? 0.55 : 0.25));
    p.fill();
    if (a.p.has("path")) {
        drawInside(p, a, "lake_water moonX=" + a.p.text("path"), {0, water, a.w, a.h - water});
    } else {
        p.rect(0, water, a.w, a.h - water);
        p.linear(0, water, 0, a.h,
                 {{0, mix(a.pal("horizon"), a.pal("sky"), 0.4)}, {1, shade(a.pal("sky"), 0.6)}});
        p.fill();
    }
    if (dawn) {
        p.rect(0, water - 30, a.w, 50);
        fillVertical(p, water - 30, water + 20, withAlpha(a.pal("light"), 0), withAlpha(a.pal("light"), 0.3));
        vignette(p, a, 0.3);
    }
}

// Water seen from the shore: darker towards us, long ripples, the moon's broken path down it.
void drawLakeWater(Paint& p, const Art& a) {
    const std::uint32_t water = a.main("horizon");
    p.rect(0, 0, a.w, a.h);
    p.linear(0, 0, 0, a.h, {{0, mix(water, a.pal("sky"), 0.35)}, {1, shade(a.pal("sky"), 0.55)}});
    p.fill();
    p.rect(0, 0, a.w, 3);
    p.color(withAlpha(a.pal("light"), 0.25));
    p.fill();
    Rng r = a.rng();
    for (int i = 0; i < 40; ++i) {
        const double y = a.h * std::pow(r.next(), 1.4), w = 30 + y * 0.5;
        p.rect(r.range(-w, a.w), y, w, 1 + y / a.h * 2);
        p.color(withAlpha(a.pal("light"), 0.07 + 0.06 * r.next()));
        p.fill();
    }
    if (a.p.has("moonX") || a.find("moon")) {
        const double mx = a.p.num("moonX", a.find("moon") ? a.find("moon")->cx() : a.w / 2);
        for (int i = 0; i < 22; ++i) {
            const double y = 4 + i * i * 0.7, w = 16 + i * 3.2;
            p.roundRect(mx - w / 2 + r.range(-8, 8), y, w, 2 + i * 0.15, 1);
            p.color(withAlpha(a.pal("light"), 0.55 - i * 0.022));
            p.fill();
        }
    }
}

// A rowing boat from its side, bow to the right: the hull in planks, the gunwale lit, an oar at rest.
void drawBoatSide(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood");
    const double top = a.h * 0.22;
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), a.w * 0.02, top);
    cairo_line_to(p.cr(), a.w * 0.99, top - a.h * 0.12);
    cairo_curve_to(p.cr(), a.w * 0.9, a.h * 0.7, a.w * 0.78, a.h * 0.84, a.w * 0.62, a.h * 0.86);
    cairo_line_to(p.cr(), a.w * 0.22, a.h * 0.86);
    cairo_curve_to(p.cr(), a.w * 0.1, a.h * 0.84, a.w * 0.04, a.h * 0.6, a.w * 0.02, top);
    cairo_close_path(p.cr());
    solid(p, a, wood, {0, 0, a.w, a.h});
    for (double f : {0.42, 0.62}) {
        p.rect(a.w * 0.06, a.h * f, a.w * 0.86, 1.4);
        p.color(withAlpha(a.pal("shadow"), 0.4));
        p.fill();
    }
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), a.w * 0.02, top);
    cairo_line_to(p.cr(), a.w * 0.99, top - a.h * 0.12);
    p.color(mix(wood, a.pal("light"), 0.45));
    p.stroke(3);
    // The oar in its lock, its blade in the water.
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), a.w * 0.45, top - a.h * 0.2);
    cairo_line_to(p.cr(), a.w * 0.2, a.h * 1.05);
    p.color(inkOf(a, wood));
    p.stroke(4);
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), a.w * 0.45, top - a.h * 0.2);
    cairo_line_to(p.cr(), a.w * 0.2, a.h * 1.05);
    p.color(shade(wood, 1.2));
    p.stroke(2.2);
    // Where the water meets it.
    p.rect(0, a.h * 0.8, a.w, a.h * 0.2);
    p.color(withAlpha(a.pal("horizon"), 0.35));
    p.fill();
}

// The boat's reflection: its dark shape broken into ripples.
void drawBoatReflection(Paint& p, const Art& a) {
    Rng r = a.rng();
    for (int i = 0; i < 9; ++i) {
        const double y = i * a.h / 9, w = a.w * (0.8 - i * 0.07);
        p.roundRect((a.w - w) / 2 + r.range(-6, 6), y, w, a.h / 12, 2);
        p.color(withAlpha(shade(a.main("wood"), 0.5), 0.5 - i * 0.05));
        p.fill();
    }
}

// One of the two in the boat, sitting: head, hair, the top they wear, hands on the knees, facing the other.
void drawSitter(Paint& p, const Art& a) {
    const std::uint32_t top = a.col("top", "accent"), skin = a.col("skin", "light"),
                        hair = a.col("hair", "shadow");
    const bool left = a.p.text("facing", "right") == "left";
    cairo_save(p.cr());
    if (left) {
        cairo_translate(p.cr(), a.w, 0);
        cairo_scale(p.cr(), -1, 1);
    }
    const double w = a.w, h = a.h, head = w * 0.3;
    // Torso, leaning in a little.
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), w * 0.18, h);
    cairo_curve_to(p.cr(), w * 0.1, h * 0.6, w * 0.2, h * 0.42, w * 0.45, h * 0.4);
    cairo_curve_to(p.cr(), w * 0.72, h * 0.42, w * 0.86, h * 0.6, w * 0.8, h);
    cairo_close_path(p.cr());
    solid(p, a, top, {0, h * 0.4, w, h * 0.6});
    // The near arm to the knee in front.
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), w * 0.5, h * 0.5);
    cairo_curve_to(p.cr(), w * 0.62, h * 0.7, w * 0.8, h * 0.78, w * 0.96, h * 0.82);
    p.color(inkOf(a, top));
    p.stroke(w * 0.2 + 2 * Paint::OUTLINE);
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), w * 0.5, h * 0.5);
    cairo_curve_to(p.cr(), w * 0.62, h * 0.7, w * 0.8, h * 0.78, w * 0.96, h * 0.82);
    p.color(shade(top, 0.85));
    p.stroke(w * 0.2);
    p.ellipse(w * 0.86, h * 0.77, w * 0.16, w * 0.14);
    solid(p, a, skin, {w * 0.86, h * 0.77, w * 0.16, w * 0.14});
    // The head, turned towards the other.
    const double hx = w * 0.5, hy = h * 0.25;
    p.ellipse(hx - head, hy - head, 2 * head, 2 * head);
    solid(p, a, skin, {hx - head, hy - head, 2 * head, 2 * head});
    cairo_new_path(p.cr());
    cairo_arc(p.cr(), hx, hy, head * 1.05, M_PI * 0.92, M_PI * 1.95);
    if (a.p.text("hairStyle", "short") == "wavy")
        cairo_curve_to(p.cr(), hx + head * 0.4, hy - head * 0.6, hx - head * 0.5, hy - head * 0.3,
                       hx - head * 0.9, hy + head * 0.6);
    else
        cairo_curve_to(p.cr(), hx + head * 0.5, hy - head * 0.8, hx - head * 0.4, hy - head * 0.6,
                       hx - head * 0.9, hy + head * 0.1);
    cairo_close_path(p.cr());
    p.color(hair);
    p.fill();
    p.ellipse(hx + head * 0.45, hy - head * 0.05, head * 0.22, head * 0.26);
    p.color(inkOf(a, skin));
    p.fill();
    cairo_restore(p.cr());
}

// A camera on the dresser: his old camera, a lens that catches the lamp.
void drawCamera(Paint& p, const Art& a) {
    const std::uint32_t body = a.main("shadow");
    p.groundShadow(a.w / 2, a.h - 2, a.w * 0.48, 3, 0.45);
    p.roundRect(a.w * 0.15, a.h * 0.1, a.w * 0.3, a.h * 0.2, 2);
    solid(p, a, body, {a.w * 0.15, a.h * 0.1, a.w * 0.3, a.h * 0.2});
    block(p, a, {a.w * 0.04, a.h * 0.24, a.w * 0.92, a.h * 0.72}, 4, body);
    p.rect(a.w * 0.05, a.h * 0.42, a.w * 0.9, a.h * 0.32);
    p.color(withAlpha(mix(a.pal("wood"), body, 0.4), 0.9));
    p.fill();
    const double r = a.h * 0.28, cx = a.w * 0.55, cy = a.h * 0.6;
    p.ellipse(cx - r, cy - r, 2 * r, 2 * r);
    solid(p, a, mix(body, a.pal("metal"), 0.4), {cx - r, cy - r, 2 * r, 2 * r});
    p.ellipse(cx - r * 0.6, cy - r * 0.6, r * 1.2, r * 1.2);
    p.radial(cx - r * 0.2, cy - r * 0.2, r * 0.7,
             {{0, mix(a.pal("glass"), a.pal("light"), 0.5)}, {1, shade(a.pal("glass"), 0.3)}});
    p.fill();
    p.ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.3, r * 0.2);
    p.color(withAlpha(0xFFFFFFFFu, 0.7));
    p.fill();
    p.rect(a.w * 0.78, a.h * 0.3, a.w * 0.1, a.h * 0.08);
    p.color(a.pal("light"));
    p.fill();
}

// A dresser of three drawers with round knobs, a runner on its top.
void drawDresser(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood");
    p.groundShadow(a.w / 2, a.h - 2, a.w * 0.55, 6);
    block(p, a, {a.w * 0.04, a.h * 0.1, a.w * 0.92, a.h * 0.84}, 3, wood);
    p.roundRect(0, a.h * 0.04, a.w, a.h * 0.08, 2);
    solid(p, a, mix(wood, a.pal("light"), 0.15), {0, a.h * 0.04, a.w, a.h * 0.08});
    for (int i = 0; i < 3; ++i) {
        const Box d{a.w * 0.1, a.h * (0.18 + i * 0.25), a.w * 0.8, a.h * 0.21};
        block(p, a, d, 2, shade(wood, 0.92));
        p.ellipse(d.cx() - 4, d.cy() - 4, 8, 8);
        solid(p, a, a.pal("metal"), {d.cx() - 4, d.cy() - 4, 8, 8});
    }
    for (double x : {0.08, 0.86})
        block(p, a, {a.w * x, a.h * 0.92, a.w * 0.06, a.h * 0.08}, 1, shade(wood, 0.7));
}

// His room at night: a wall with the lake's photographs pinned on it and a window on the dark.
void drawLampRoom(Paint& p, const Art& a) {
    const double floor = a.p.num("floor", 600);
    drawInside(p, a, "wall paper=dots step=34 base=16 vignette=0.45", {0, 0, a.w, floor});
    drawInside(p, a, "window panes=2x2 stars moon curtains", {250, 120, 150, 170});
    if (auto lamp = a.find("lamp")) glow(p, lamp->cx(), lamp->y + 20, 160, a.pal("light"), 0.15);
    // The night's pictures on a string.
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), 150, 330);
    cairo_curve_to(p.cr(), 220, 350, 330, 350, 420, 330);
    p.color(withAlpha(a.pal("shadow"), 0.6));
    p.stroke(1.2);
    const char* subjects[] = {"lake_shore", "boat_side", "lake_shore"};
    for (int i = 0; i < 3; ++i) {
        const double x = 160 + i * 88, y = 338 + (i == 1 ? 6 : 0);
        cairo_save(p.cr());
        cairo_translate(p.cr(), x + 30, y);
        cairo_rotate(p.cr(), (i - 1) * 0.08);
        drawInside(p, a, std::string("print polaroid subject=") + subjects[i], {-30, 0, 60, 70});
        cairo_restore(p.cr());
    }
}

// The steps he rises on, out of the dark towards the light: a block for each, climbing to the right, each
// tread's edge lit. Tread i stands at (x, y) of the rows of steps= "x,y,x,y,..." (room coordinates).
void drawRisingSteps(Paint& p, const Art& a) {
    const std::vector<double> at = a.p.nums("steps");
    const std::uint32_t stone = a.main("wall");
    const std::size_t n = at.size() / 2;
    // At the top, a doorway of light he rises into.
    if (n > 0) {
        const double x = at[2 * n - 2] - a.originX, y = at[2 * n - 1] - a.originY;
        const Box door{x - 10, std::max(0.0, y - 190), std::min(90.0, a.w - x + 6), std::min(190.0, y)};
        glow(p, door.cx(), door.cy(), door.h * 0.75, a.pal("light"), 0.6);
        archPath(p, door);
        p.linear(0, door.y, 0, door.bottom(),
                 {{0, 0xFFFFFFFFu}, {1, mix(a.pal("light"), a.pal("accent"), 0.3)}});
        p.fill();
    }
    for (std::size_t i = n; i-- > 0;) {
        const double x = at[2 * i] - a.originX, y = at[2 * i + 1] - a.originY;
        const double s = 1 - 0.1 * static_cast<double>(i + 1), depth = 22 * s;
        const double left = x - 34 * s;
        const Box front{left, y, a.w - left, a.h - y};
        p.rect(front.x, front.y, front.w, front.h);
        p.linear(
            0, y, 0, a.h,
            {{0, mix(stone, a.pal("light"), 0.1 + 0.05 * static_cast<double>(i))}, {1, shade(stone, 0.45)}});
        p.fill();
        p.polygon({{left + 10 * s, y - depth}, {a.w, y - depth}, {a.w, y}, {left, y}});
        p.color(mix(stone, a.pal("light"), 0.35 + 0.1 * static_cast<double>(i)));
        p.fill();
        p.rect(left, y - 1, a.w - left, 3);
        p.color(mix(a.pal("light"), a.pal("accent"), 0.3));
        p.fill();
        p.rect(left, y, 6, a.h - y);
        p.color(withAlpha(a.pal("shadow"), 0.35));
        p.fill();
    }
}

// The full moon: a pale disc with its grey seas, lit a little more on the sun's side.
void drawMoon(Paint& p, const Art& a) {
    const double r = std::min(a.w, a.h) / 2 - 1, cx = a.w / 2, cy = a.h / 2;
    glow(p, cx, cy, r + 1, a.pal("light"), 0.5);
    p.ellipse(cx - r * 0.8, cy - r * 0.8, r * 1.6, r * 1.6);
    p.radial(cx - r * 0.3, cy - r * 0.3, r,
             {{0, 0xFFFFFFFFu}, {1, mix(a.pal("light"), a.pal("horizon"), 0.25)}});
    p.fill();
    for (auto [x, y, s] :
         {std::tuple{-0.3, -0.2, 0.22}, {0.2, 0.15, 0.28}, {-0.1, 0.4, 0.14}, {0.35, -0.35, 0.12}}) {
        p.ellipse(cx + x * r - s * r, cy + y * r - s * r, 2 * s * r, 2 * s * r);
        p.color(withAlpha(mix(a.pal("horizon"), a.pal("light"), 0.5), 0.35));
        p.fill();
    }
}

}  // namespace

KEST_DRAWER("lake_top", "leaf", drawLakeTop);
KEST_DRAWER("shore_top", "leaf", drawShoreTop);
KEST_DRAWER("fish_top", "", drawFishTop);
KEST_DRAWER("boat_top", "", drawBoatTop);
KEST_DRAWER("lake_shore", "water moon path dawn", drawLakeShore);
KEST_DRAWER("lake_water", "moonX", drawLakeWater);
KEST_DRAWER("boat_side", "", drawBoatSide);
KEST_DRAWER("boat_reflection", "", drawBoatReflection);
KEST_DRAWER("sitter", "top skin hair hairStyle facing", drawSitter);
KEST_DRAWER("camera", "", drawCamera);
KEST_DRAWER("dresser", "", drawDresser);
KEST_DRAWER("lamp_room", "floor", drawLampRoom);
KEST_DRAWER("rising_steps", "steps", drawRisingSteps);
KEST_DRAWER("moon", "", drawMoon);

}  // namespace contentgen::art
