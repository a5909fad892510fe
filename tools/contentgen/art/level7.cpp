// Chapter 7's own pictures, a rainy night on the way home: her car in the rain, the map of the town, the
// house with the police and the ambulance before it, the officer at the door, and the living room inside.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

constexpr std::uint32_t HER_SKIN = 0xFFE4AE86u, HER_HAIR = 0xFF141216u, HER_COAT = 0xFF8E1E40u;

// Rain over a picture: thin slanted streaks, fainter far up.
void rainOver(Paint& p, const Art& a, int count, double alpha) {
    Rng r = a.rng(77);
    for (int i = 0; i < count; ++i) {
        const double x = r.range(-20, a.w + 20), y = r.range(0, a.h), len = r.range(10, 22);
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), x, y);
        cairo_line_to(p.cr(), x - len * 0.16, y + len);
        p.color(withAlpha(a.pal("light"), alpha * r.range(0.4, 1.0)));
        p.stroke(0.8);
    }
}

// A light smeared down a wet surface: a soft vertical streak under where it shines.
void reflection(Paint& p, double x, double y0, double y1, double w, std::uint32_t c, double alpha) {
    cairo_t* cr = p.cr();
    cairo_push_group(cr);
    p.rect(x - w / 2, y0, w, y1 - y0);
    p.linear(x - w / 2, 0, x + w / 2, 0,
             {{0, withAlpha(c, 0)}, {0.5, withAlpha(c, alpha)}, {1, withAlpha(c, 0)}});
    p.fill();
    cairo_pop_group_to_source(cr);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
}

// A car's wheel seen from the side: the tyre, a rim lit on the light's side.
void wheel(Paint& p, const Art& a, double cx, double cy, double r) {
    p.ellipse(cx - r, cy - r, 2 * r, 2 * r);
    p.color(0xFF16161Au);
    p.fill();
    p.ellipse(cx - r * 0.55, cy - r * 0.55, r * 1.1, r * 1.1);
    p.linear(cx - r, cy - r, cx + r, cy + r, {{0, 0xFFB8BCC4u}, {1, 0xFF4A4E56u}});
    p.fill();
    p.ellipse(cx - r * 0.15, cy - r * 0.15, r * 0.3, r * 0.3);
    p.color(a.pal("shadow"));
    p.fill();
}

// ---------------------------------------------------------------------------------------------------------
// Room 1: the car in the rain

// The wet road at night, from the horizon at its top edge: kerbs and lane marks converging, the lights of
// the town and of her car smeared down the asphalt, puddles holding the sky.
void drawWetRoad(Paint& p, const Art& a) {
    const std::uint32_t tar = a.main("floor");
    const double vx = a.vanishX();
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(tar, a.pal("horizon"), 0.35), shade(tar, 0.55));
    // Pavements on both sides, beyond the kerbs.
    for (int side : {-1, 1}) {
        const double edge = side < 0 ? 0 : a.w;
        p.polygon({{vx + side * 40, 0}, {edge, 0}, {edge, a.h}, {vx + side * a.w * 1.1, a.h}});
        fillVertical(p, 0, a.h, mix(a.pal("wall"), tar, 0.5), shade(a.pal("wall"), 0.45));
    }
    roadMarks(p, a, vx, 40, a.w * 1.1, withAlpha(a.pal("light"), 0.25),
              withAlpha(mix(a.pal("light"), 0xFFFFFFFFu, 0.4), 0.55), 5);
    // The town's lights and her headlights run down the wet road.
    Rng r = a.rng();
    for (int i = 0; i < 7; ++i) {
        const double x = r.range(0, a.w);
        reflection(p, x, 0, a.h * r.range(0.2, 0.45), r.range(4, 10), a.pal("light"), 0.3);
    }
    if (auto car = a.find(a.p.text("beams", "car/car_diviz_front"))) {
        for (double f : {0.08, 0.92}) {
            const double x = car->x + car->w * f;
            reflection(p, x, std::max(0.0, car->bottom() - 40), a.h, car->w * 0.22,
                       mix(a.pal("light"), 0xFFFFFFFFu, 0.3), 0.4);
        }
        p.groundShadow(car->cx(), car->bottom() - 4, car->w * 0.55, 12, 0.55);
    }
    for (int i = 0; i < 6; ++i) {
        const double y = a.h * r.range(0.15, 0.95), w = 30 + y * 0.5;
        p.ellipse(r.range(0, a.w) - w / 2, y, w, w * 0.12);
        p.color(withAlpha(mix(a.pal("horizon"), a.pal("light"), 0.3), 0.25));
        p.fill();
    }
}

// Her car from the front in the rain, seen close: the roof and the tall windscreen with the dark inside
// behind it, where she sits at the wheel; the dashboard at the glass's foot, the lamps lit in the wings, the
// grille and the bumper under them.
void drawCarFront(Paint& p, const Art& a) {
    const std::uint32_t body = a.main("accent"), ink = inkOf(a, body);
    const double W = a.w, H = a.h, sill = H * 0.84;
    p.groundShadow(W / 2, H - 4, W * 0.5, 10, 0.5);
    for (double x : {W * 0.06, W * 0.8}) {
        p.roundRect(x, H * 0.88, W * 0.14, H * 0.12, 8);
        p.color(0xFF141418u);
        p.fill();
    }
    // The body: the roof narrow at the top, widening down the pillars to the wings.
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.2, H * 0.01);
    cairo_line_to(cr, W * 0.8, H * 0.01);
    cairo_curve_to(cr, W * 0.86, H * 0.03, W * 0.93, H * 0.55, W * 0.97, H * 0.68);
    cairo_line_to(cr, W * 0.99, H * 0.94);
    cairo_line_to(cr, W * 0.01, H * 0.94);
    cairo_line_to(cr, W * 0.03, H * 0.68);
    cairo_curve_to(cr, W * 0.07, H * 0.55, W * 0.14, H * 0.03, W * 0.2, H * 0.01);
    cairo_close_path(cr);
    p.linear(0, 0, 0, H, {{0, mix(body, a.pal("light"), 0.25)}, {0.6, body}, {1, shade(body, 0.55)}});
    p.fillOutlined(ink);
    // The windscreen, and the dark car inside it: the seat backs, the mirror.
    const std::vector<std::pair<double, double>> glass = {
        {W * 0.24, H * 0.05}, {W * 0.76, H * 0.05}, {W * 0.86, sill}, {W * 0.14, sill}};
    p.polygon(glass);
    fillVertical(p, H * 0.05, sill, mix(a.pal("shadow"), a.pal("sky"), 0.6), a.pal("shadow"));
    for (double x : {0.28, 0.6}) {
        p.roundRect(W * x, H * 0.34, W * 0.16, H * 0.46, 10);
        p.color(withAlpha(mix(a.pal("shadow"), body, 0.25), 0.9));
        p.fill();
    }
    p.roundRect(W * 0.45, H * 0.07, W * 0.1, H * 0.04, 3);
    p.color(a.pal("shadow"));
    p.fill();
    // The steering wheel in front of her, its top where her hand holds it, and the dashboard's glow.
    if (auto hand = a.find("hand_on_steering")) {
        cairo_new_path(cr);
        cairo_arc(cr, hand->cx(), hand->y + 62, 52, M_PI * 1.02, M_PI * 1.98);
        p.color(0xFF1A1A20u);
        p.stroke(7);
    }
    p.polygon({{W * 0.15, sill - 12}, {W * 0.85, sill - 12}, {W * 0.86, sill}, {W * 0.14, sill}});
    p.color(0xFF16161Cu);
    p.fill();
    glow(p, W * 0.5, sill - 8, W * 0.1, mix(a.pal("light"), 0xFF60A0FFu, 0.4), 0.4);
    // Light on the glass, drops on it, the wipers at rest.
    glassSheenFor(p, a, {W * 0.14, H * 0.05, W * 0.72, sill - H * 0.05});
    Rng r = a.rng();
    for (int i = 0; i < 24; ++i) {
        const double y = r.range(H * 0.07, sill - 14), x = r.range(W * 0.2, W * 0.8), s = r.range(1.5, 4);
        p.ellipse(x, y, s, s * 1.3);
        p.color(withAlpha(a.pal("light"), r.range(0.25, 0.6)));
        p.fill();
    }
    for (double x : {0.18, 0.5}) {
        cairo_new_path(cr);
        cairo_move_to(cr, W * x, sill - 2);
        cairo_line_to(cr, W * (x + 0.28), sill - 6);
        p.color(0xFF101014u);
        p.stroke(3);
    }
    p.polygon(glass);
    p.color(ink);
    p.stroke(Paint::OUTLINE);
    // The lamps lit in the wings, the grille, the bumper with a blank plate.
    for (double x : {0.025, 0.865}) {
        const Box l{W * x, H * 0.72, W * 0.11, H * 0.1};
        glow(p, l.cx(), l.cy(), W * 0.1, mix(a.pal("light"), 0xFFFFFFFFu, 0.5), 0.55);
        p.roundRect(l.x, l.y, l.w, l.h, 6);
        p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.7));
        p.fillOutlined(ink, 1.5);
    }
    p.roundRect(W * 0.32, sill + H * 0.02, W * 0.36, H * 0.05, 4);
    solid(p, a, 0xFF202024u, {W * 0.32, sill + H * 0.02, W * 0.36, H * 0.05});
    p.roundRect(W * 0.03, H * 0.91, W * 0.94, H * 0.06, 8);
    solid(p, a, mix(body, 0xFF202024u, 0.6), {W * 0.03, H * 0.91, W * 0.94, H * 0.06});
    p.roundRect(W * 0.42, H * 0.915, W * 0.16, H * 0.045, 2);
    p.color(0xFFE8E6DEu);
    p.fillOutlined(ink, 1);
    for (int side : {-1, 1}) {
        const double x = side < 0 ? W * 0.03 : W * 0.97;
        p.roundRect(x - W * 0.045, H * 0.46, W * 0.09, H * 0.07, 6);
        solid(p, a, body, {x - W * 0.045, H * 0.46, W * 0.09, H * 0.07});
    }
}

// Her hand on the top of the steering wheel: the rim, her fingers round it, the cuff of her coat.
void drawHandOnWheel(Paint& p, const Art& a) {
    const double W = a.w, H = a.h;
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_arc(cr, W / 2, 62, 52, M_PI * 1.3, M_PI * 1.7);
    p.color(0xFF1A1A20u);
    p.stroke(7);
    p.roundRect(W * 0.34, H * 0.08, W * 0.34, H * 0.62, H * 0.2);
    p.linear(0, 0, 0, H, {{0, mix(HER_SKIN, 0xFFFFFFFFu, 0.15)}, {1, shade(HER_SKIN, 0.8)}});
    p.fillOutlined(inkOf(a, HER_SKIN), 1.5);
    for (int i = 1; i < 4; ++i) {
        p.rect(W * (0.34 + i * 0.085), H * 0.16, 1, H * 0.3);
        p.color(withAlpha(shade(HER_SKIN, 0.6), 0.8));
        p.fill();
    }
    p.polygon({{W * 0.62, H * 0.3}, {W * 0.98, H * 0.46}, {W * 0.98, H * 0.98}, {W * 0.64, H * 0.8}});
    p.linear(0, 0, W, 0, {{0, HER_COAT}, {1, shade(HER_COAT, 0.65)}});
    p.fillOutlined(inkOf(a, HER_COAT), 1.5);
}

// ---------------------------------------------------------------------------------------------------------
// Room 2: the map

// The town's map on paper, folded in four: blocks of houses between the streets (h= and v= the streets'
// middles across and down), a park, the river with its bridges.
void drawTownMap(Paint& p, const Art& a) {
    const std::uint32_t paper = a.main("paper");
    p.groundShadow(a.w / 2 + 6, a.h - 2, a.w * 0.5, 10, 0.5);
    p.rect(0, 0, a.w, a.h);
    p.linear(0, 0, a.w, a.h, {{0, mix(paper, 0xFFFFFFFFu, 0.2)}, {1, shade(paper, 0.85)}});
    p.fill();
    auto h = a.p.nums("h"), v = a.p.nums("v");
    for (const auto& [key, ys] : {std::pair{"h", h}, std::pair{"v", v}})
        for (double y : ys)
            if (y < 0 || y > (key[0] == 'h' ? a.h : a.w))
                throw Error(a.p.where() + ": the street " + key + "=" + std::to_string(static_cast<int>(y)) +
                            " lies off the map");
    if (h.empty()) h = {a.h * 0.3, a.h * 0.7};
    if (v.empty()) v = {a.w * 0.3, a.w * 0.7};
    const double river = a.p.num("river", a.h * 0.88), street = 14;
    // Blocks of houses, a park among them.
    const std::uint32_t block = mix(paper, 0xFFC89870u, 0.35), park = mix(paper, 0xFF6A9A58u, 0.5);
    Rng r = a.rng();
    for (double y = 6; y < a.h; y += 26)
        for (double x = 6; x < a.w; x += 30) {
            if (r.next() < 0.15) continue;
            const bool green = x > a.w * 0.62 && y < a.h * 0.34;
            p.roundRect(x, y, green ? 30 : 22, green ? 26 : 18, 3);
            p.color(green ? park : block);
            p.fill();
        }
    for (int i = 0; i < 6; ++i) {  // trees of the park
        p.ellipse(a.w * 0.66 + i * 22, a.h * 0.08 + (i % 2) * 30, 12, 12);
        p.color(mix(park, 0xFF2A5A30u, 0.5));
        p.fill();
    }
    // The river, and the streets over everything: white with a grey edge.
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    for (double x = 0; x <= a.w; x += 10)
        (x ? cairo_line_to : cairo_move_to)(cr, x, river + std::sin(x / 60) * 8);
    p.color(mix(paper, 0xFF4A7AB0u, 0.6));
    p.stroke(22);
    auto streets = [&](double width, std::uint32_t c) {
        for (double y : h) {
            p.rect(0, y - width / 2, a.w, width);
            p.color(c);
            p.fill();
        }
        for (double x : v) {
            p.rect(x - width / 2, 0, width, a.h);
            p.color(c);
            p.fill();
        }
    };
    streets(street + 3, mix(paper, a.pal("shadow"), 0.3));
    streets(street, 0xFFFAF8F0u);
    // Folds and the worn edge.
    for (double f : {0.5}) {
        p.rect(a.w * f - 1, 0, 2, a.h);
        p.rect(0, a.h * f - 1, a.w, 2);
        p.color(withAlpha(a.pal("shadow"), 0.15));
        p.fill();
    }
    p.rect(0, 0, a.w, a.h);
    p.color(withAlpha(shade(paper, 0.6), 0.8));
    p.stroke(2);
    vignette(p, a, 0.15);
}

// Where home is on the map: a pin in the accent with a house in it.
void drawMapHome(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("accent");
    const double r = std::min(a.w, a.h) * 0.45, cx = a.w / 2, cy = a.h * 0.45;
    p.groundShadow(cx, a.h - 3, r * 0.8, 3);
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, M_PI * 0.8, M_PI * 2.2);
    cairo_line_to(cr, cx, a.h - 2);
    cairo_close_path(cr);
    p.linear(0, 0, 0, a.h, {{0, mix(c, 0xFFFFFFFFu, 0.2)}, {1, shade(c, 0.7)}});
    p.fillOutlined(inkOf(a, c));
    drawGlyph(p, a, "home", cx, cy, r * 1.5 / 24, 0xFFFFFFFFu);
}

// The joystick's base: a round dark plate, a groove where the knob runs, four small arrows.
void drawJoystickBase(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("metal");
    const double cx = a.w / 2, cy = a.h / 2, r = std::min(a.w, a.h) / 2 - 2;
    p.ellipse(cx - r, cy - r, 2 * r, 2 * r);
    p.linear(0, 0, 0, a.h, {{0, mix(c, 0xFFFFFFFFu, 0.15)}, {1, shade(c, 0.55)}});
    p.fillOutlined(inkOf(a, c));
    p.ellipse(cx - r * 0.62, cy - r * 0.62, r * 1.24, r * 1.24);
    p.linear(0, cy - r, 0, cy + r, {{0, shade(c, 0.5)}, {1, shade(c, 0.8)}});
    p.fill();
    for (int i = 0; i < 4; ++i) {
        const double an = i * M_PI / 2, d = r * 0.8, s = r * 0.09;
        const double x = cx + std::cos(an) * d, y = cy + std::sin(an) * d;
        p.polygon({{x + std::cos(an) * s, y + std::sin(an) * s},
                   {x + std::cos(an + 2.2) * s, y + std::sin(an + 2.2) * s},
                   {x + std::cos(an - 2.2) * s, y + std::sin(an - 2.2) * s}});
        p.color(withAlpha(a.pal("light"), 0.7));
        p.fill();
    }
}

// The joystick's knob: a domed cap lit from above, a grip ring.
void drawJoystickKnob(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("metal");
    const double cx = a.w / 2, cy = a.h / 2, r = std::min(a.w, a.h) / 2 - 2;
    p.groundShadow(cx, cy + r * 0.5, r, r * 0.5, 0.4);
    p.ellipse(cx - r, cy - r, 2 * r, 2 * r);
    p.radial(cx - r * 0.3, cy - r * 0.4, r * 1.6,
             {{0, mix(c, 0xFFFFFFFFu, 0.6)}, {0.5, c}, {1, shade(c, 0.6)}});
    p.fillOutlined(inkOf(a, c));
    p.ellipse(cx - r * 0.55, cy - r * 0.55, r * 1.1, r * 1.1);
    p.color(withAlpha(shade(c, 0.6), 0.6));
    p.stroke(1.5);
}

// ---------------------------------------------------------------------------------------------------------
// Room 3: the house with the police and the ambulance

// A house at night: walls, a roof, the door open on its hall light, windows lit; in the box, seen from the
// front.
void house(Paint& p, const Art& a, Box b, bool open) {
    const std::uint32_t wall = a.main("wall");
    const double roof = b.h * 0.3;
    p.polygon({{b.x - b.w * 0.05, b.y + roof}, {b.cx(), b.y}, {b.right() + b.w * 0.05, b.y + roof}});
    fillVertical(p, b.y, b.y + roof, shade(a.pal("wood"), 0.6), shade(a.pal("wood"), 0.35));
    p.rect(b.x, b.y + roof, b.w, b.h - roof);
    fillHorizontal(p, b.x, b.right(), mix(wall, a.pal("light"), 0.1), shade(wall, 0.6));
    // Rows of the siding.
    for (double y = b.y + roof + 8; y < b.bottom(); y += 10) {
        p.rect(b.x, y, b.w, 1);
        p.color(withAlpha(a.pal("shadow"), 0.2));
        p.fill();
    }
    p.rect(b.x, b.y + roof, b.w, 6);
    p.color(withAlpha(a.pal("shadow"), 0.4));
    p.fill();
    // A chimney, windows upstairs and down, the door in the middle.
    p.rect(b.x + b.w * 0.72, b.y + roof * 0.25, b.w * 0.07, roof * 0.5);
    p.color(shade(wall, 0.5));
    p.fill();
    const double ww = b.w * 0.16, wh = b.h * 0.17;
    const double rows[] = {b.y + roof + b.h * 0.08, b.y + roof + b.h * 0.38};
    for (int row = 0; row < 2; ++row)
        for (double fx : {0.12, 0.72}) {
            const Box w{b.x + b.w * fx, rows[row], ww, wh};
            const bool lit = (row + (fx > 0.5)) % 2 == 0 || open;
            glow(p, w.cx(), w.cy(), ww * 1.2, a.pal("light"), lit ? 0.3 : 0);
            p.rect(w.x, w.y, w.w, w.h);
            p.color(lit ? mix(a.pal("light"), a.pal("wood"), 0.25) : mix(a.pal("shadow"), a.pal("sky"), 0.5));
            p.fill();
            p.rect(w.cx() - 1, w.y, 2, w.h);
            p.rect(w.x, w.cy() - 1, w.w, 2);
            p.rect(w.x - 3, w.bottom(), w.w + 6, 3);
            p.color(mix(wall, 0xFFFFFFFFu, 0.3));
            p.fill();
        }
    const Box door{b.cx() - b.w * 0.07, b.bottom() - b.h * 0.3, b.w * 0.14, b.h * 0.3};
    p.rect(door.x - 4, door.y - 4, door.w + 8, door.h + 4);
    p.color(mix(wall, 0xFFFFFFFFu, 0.3));
    p.fill();
    p.rect(door.x, door.y, door.w, door.h);
    p.color(open ? mix(a.pal("light"), 0xFFFFFFFFu, 0.2) : shade(a.pal("wood"), 0.7));
    p.fill();
    if (open) {
        glow(p, door.cx(), door.bottom(), door.w * 2.5, a.pal("light"), 0.35);
        p.polygon({{door.x, door.y},
                   {door.x + door.w * 0.35, door.y + 4},
                   {door.x + door.w * 0.35, door.bottom()},
                   {door.x, door.bottom()}});
        p.color(shade(a.pal("wood"), 0.6));
        p.fill();
    }
    // The porch lamp.
    glow(p, door.right() + 10, door.y + 8, 26, a.pal("light"), 0.7);
}

// Police tape tied between two points, sagging: yellow with black bands, lit by the rain's sheen.
void tape(Paint& p, double x0, double y0, double x1, double y1, double sag, double width) {
    cairo_t* cr = p.cr();
    auto at = [&](double t) {
        return std::pair{x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + sag * 4 * t * (1 - t)};
    };
    cairo_new_path(cr);
    for (int i = 0; i <= 24; ++i) {
        const auto [x, y] = at(i / 24.0);
        (i ? cairo_line_to : cairo_move_to)(cr, x, y);
    }
    p.color(0xFFF2C81Eu);
    p.stroke(width);
    for (int i = 0; i < 24; i += 2) {
        const auto [xa, ya] = at(i / 24.0);
        const auto [xb, yb] = at((i + 0.6) / 24.0);
        cairo_new_path(cr);
        cairo_move_to(cr, xa, ya);
        cairo_line_to(cr, xb, yb);
        p.color(0xFF1A1A1Au);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        p.stroke(width * 0.8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    }
    for (auto [x, y] : {at(0), at(1)}) {
        p.rect(x - 2.5, y - 4, 5, 60);
        p.color(0xFF2A2A2Eu);
        p.fill();
    }
}

// A police car, side on and facing left: white doors, a dark stripe, the light bar on its roof.
void policeCar(Paint& p, const Art& a, double x, double ground, double w) {
    const double h = w * 0.42;
    p.groundShadow(x + w / 2, ground, w * 0.55, 6, 0.5);
    p.polygon({{x + w * 0.28, ground - h},
               {x + w * 0.72, ground - h},
               {x + w * 0.86, ground - h * 0.58},
               {x + w, ground - h * 0.52},
               {x + w, ground - h * 0.12},
               {x, ground - h * 0.12},
               {x, ground - h * 0.5},
               {x + w * 0.14, ground - h * 0.58}});
    p.linear(0, ground - h, 0, ground, {{0, 0xFFF2F2F4u}, {1, 0xFF9A9EAAu}});
    p.fillOutlined(inkOf(a, 0xFFE0E0E8u), 1.5);
    for (double fx : {0.3, 0.52}) {
        p.polygon({{x + w * fx, ground - h * 0.94},
                   {x + w * (fx + 0.19), ground - h * 0.94},
                   {x + w * (fx + 0.19), ground - h * 0.62},
                   {x + w * (fx - 0.06), ground - h * 0.62}});
        p.color(0xFF1E2634u);
        p.fill();
    }
    p.rect(x, ground - h * 0.42, w, h * 0.1);
    p.color(0xFF1E3A8Au);
    p.fill();
    p.roundRect(x + w * 0.4, ground - h - 8, w * 0.2, 9, 3);
    p.color(0xFF2A2E3Au);
    p.fill();
    for (double fx : {0.2, 0.8}) wheel(p, a, x + w * fx, ground - h * 0.12, h * 0.22);
}

// An ambulance, side on and facing left: a tall white box with a red band, the cab at the front.
void ambulance(Paint& p, const Art& a, double x, double ground, double w) {
    const double h = w * 0.56;
    p.groundShadow(x + w / 2, ground, w * 0.55, 6, 0.5);
    p.polygon({{x, ground - h * 0.1},
               {x, ground - h * 0.5},
               {x + w * 0.08, ground - h * 0.72},
               {x + w * 0.22, ground - h * 0.72},
               {x + w * 0.22, ground - h},
               {x + w, ground - h},
               {x + w, ground - h * 0.1}});
    p.linear(0, ground - h, 0, ground, {{0, 0xFFF6F4F0u}, {1, 0xFFA8A8AEu}});
    p.fillOutlined(inkOf(a, 0xFFE0E0E8u), 1.5);
    p.polygon({{x + w * 0.03, ground - h * 0.52},
               {x + w * 0.09, ground - h * 0.68},
               {x + w * 0.19, ground - h * 0.68},
               {x + w * 0.19, ground - h * 0.52}});
    p.color(0xFF1E2634u);
    p.fill();
    p.rect(x, ground - h * 0.4, w, h * 0.09);
    p.color(0xFFC8202Au);
    p.fill();
    // A cross on the box's side.
    const double cx = x + w * 0.62, cy = ground - h * 0.68, s = h * 0.12;
    p.rect(cx - s / 3, cy - s, s * 2 / 3, s * 2);
    p.rect(cx - s, cy - s / 3, s * 2, s * 2 / 3);
    p.color(0xFFC8202Au);
    p.fill();
    p.rect(x + w * 0.88, ground - h * 0.9, 2, h * 0.7);
    p.color(withAlpha(a.pal("shadow"), 0.4));
    p.fill();
    p.roundRect(x + w * 0.42, ground - h - 7, w * 0.3, 8, 3);
    p.color(0xFF3A2A2Eu);
    p.fill();
    for (double fx : {0.16, 0.82}) wheel(p, a, x + w * fx, ground - h * 0.1, h * 0.17);
}

// The house with the police car and the ambulance before it, the tape across the garden, the wet street in
// front; the blue and red lights wash over all of it.
void drawPoliceHouse(Paint& p, const Art& a) {
    const double ground = a.p.num("ground", a.h * 0.57);
    const auto police = a.find(a.p.text("police", "light_turning_police"));
    const auto amb = a.find(a.p.text("ambulance", "ambulance_reflection"));
    skyInto(p, a, {0, 0, a.w, ground});
    drawInside(p, a, "skyline layers=2 lit=0.15", {0, ground - 230, a.w, 130});
    house(p, a, {a.w * 0.2, ground - 320, a.w * 0.6, 290}, true);
    // A hedge along the garden, the tape in front of it.
    p.rect(0, ground - 40, a.w, 34);
    fillVertical(p, ground - 40, ground - 6, mix(a.pal("foliage"), a.pal("shadow"), 0.4), a.pal("shadow"));
    for (double x = 0; x < a.w; x += 18) {
        p.ellipse(x - 4, ground - 50, 26, 22);
        p.color(mix(a.pal("foliage"), a.pal("shadow"), 0.45));
        p.fill();
    }
    // The street in front, wet, and the kerb.
    p.rect(0, ground, a.w, a.h - ground);
    fillVertical(p, ground, a.h, mix(a.pal("floor"), a.pal("horizon"), 0.3), shade(a.pal("floor"), 0.5));
    p.rect(0, ground - 6, a.w, 8);
    p.color(mix(a.pal("wall"), a.pal("light"), 0.2));
    p.fill();
    for (double x = -40; x < a.w; x += 120) {
        p.rect(x, ground + (a.h - ground) * 0.55, 60, 5);
        p.color(withAlpha(a.pal("light"), 0.35));
        p.fill();
    }
    tape(p, 8, ground - 60, a.w - 8, ground - 64, 18, 7);
    // The police car under its beacon, the ambulance under its lights, both at the kerb.
    const double pcx = police ? police->cx() : a.w * 0.25, acx = amb ? amb->cx() : a.w * 0.75;
    const double pRoof = police ? police->cy() + 10 : ground - 60, aRoof = amb ? amb->cy() + 4 : ground - 70;
    policeCar(p, a, pcx - 105, pRoof + 210 * 0.42, 210);
    ambulance(p, a, acx - 80, aRoof + 190 * 0.56, 190);
    // The lights in the wet street and on the walls.
    reflection(p, pcx, pRoof + 80, a.h, 120, 0xFF3A60FFu, 0.35);
    reflection(p, acx, aRoof + 100, a.h, 120, 0xFFFF3A40u, 0.3);
    reflection(p, a.w / 2, ground + 4, a.h * 0.9, 30, a.pal("light"), 0.2);
    glow(p, pcx, ground - 120, 200, 0xFF3050FFu, 0.18);
    glow(p, acx, ground - 120, 200, 0xFFFF3040u, 0.16);
    rainOver(p, a, 70, 0.3);
    vignette(p, a, 0.35);
}

// A light on a roof, one frame of its turn or its flash: the lamp's glow and, when `turn`, a beam sweeping
// round (brightest when it faces the viewer); else two lamps blinking in turn.
void drawBeacon(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("accent");
    const double phase = a.frames > 1 ? static_cast<double>(a.frame) / a.frames : 0;
    const double cx = a.w / 2, cy = a.h / 2;
    if (a.p.flag("turn")) {
        const double facing = 0.5 + 0.5 * std::cos(phase * 2 * M_PI);
        const double sweep = std::sin(phase * 2 * M_PI);
        p.polygon(
            {{cx, cy}, {cx + sweep * a.w * 0.5, cy - a.h * 0.45}, {cx + sweep * a.w * 0.5, cy + a.h * 0.45}});
        p.linear(cx, 0, cx + sweep * a.w * 0.5, 0,
                 {{0, withAlpha(c, 0.5 * (1 - facing) + 0.2)}, {1, withAlpha(c, 0)}});
        p.fill();
        glow(p, cx, cy, a.h * (0.3 + 0.2 * facing), c, 0.5 + 0.45 * facing);
    } else {
        for (int side : {-1, 1}) {
            const bool on = (a.frame < a.frames / 2) == (side < 0);
            glow(p, cx + side * a.w * 0.2, cy, a.h * (on ? 0.5 : 0.3), c, on ? 0.9 : 0.35);
        }
    }
    p.roundRect(cx - 10, cy - 4, 20, 8, 3);
    p.color(mix(c, 0xFFFFFFFFu, 0.6));
    p.fill();
}

// Her car seen from the side, driving to the right: the wine-red body, dark windows, the headlight's beam in
// the rain, the tail light.
void drawCarSide(Paint& p, const Art& a) {
    const std::uint32_t body = a.main("accent"), ink = inkOf(a, body);
    const double W = a.w, H = a.h, ground = H - 4;
    p.groundShadow(W / 2, ground, W * 0.5, 7, 0.55);
    glow(p, W * 0.95, H * 0.56, W * 0.05, mix(a.pal("light"), 0xFFFFFFFFu, 0.5), 0.6);
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.02, H * 0.82);
    cairo_line_to(cr, W * 0.02, H * 0.52);
    cairo_curve_to(cr, W * 0.05, H * 0.44, W * 0.18, H * 0.42, W * 0.24, H * 0.4);
    cairo_curve_to(cr, W * 0.3, H * 0.14, W * 0.38, H * 0.1, W * 0.5, H * 0.1);
    cairo_line_to(cr, W * 0.62, H * 0.1);
    cairo_curve_to(cr, W * 0.7, H * 0.12, W * 0.74, H * 0.3, W * 0.8, H * 0.4);
    cairo_curve_to(cr, W * 0.94, H * 0.44, W * 0.99, H * 0.5, W * 0.99, H * 0.62);
    cairo_line_to(cr, W * 0.99, H * 0.82);
    cairo_close_path(cr);
    p.linear(0, 0, 0, H, {{0, mix(body, a.pal("light"), 0.3)}, {0.55, body}, {1, shade(body, 0.5)}});
    p.fillOutlined(ink);
    // Windows, their pillar, a streak of light along the body.
    p.polygon({{W * 0.3, H * 0.4}, {W * 0.36, H * 0.18}, {W * 0.5, H * 0.16}, {W * 0.5, H * 0.4}});
    p.polygon({{W * 0.53, H * 0.4}, {W * 0.53, H * 0.16}, {W * 0.62, H * 0.17}, {W * 0.74, H * 0.4}});
    p.color(mix(a.pal("shadow"), a.pal("sky"), 0.5));
    p.fill();
    p.rect(W * 0.1, H * 0.5, W * 0.82, 2);
    p.color(withAlpha(a.pal("light"), 0.35));
    p.fill();
    p.rect(W * 0.51, H * 0.42, 1.5, H * 0.34);
    p.color(withAlpha(ink, 0.6));
    p.fill();
    p.roundRect(W * 0.92, H * 0.52, W * 0.07, H * 0.08, 3);
    p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.6));
    p.fill();
    p.roundRect(W * 0.01, H * 0.52, W * 0.04, H * 0.09, 2);
    p.color(0xFFE02828u);
    p.fill();
    glow(p, W * 0.03, H * 0.56, W * 0.03, 0xFFFF3030u, 0.5);
    for (double fx : {0.2, 0.8}) wheel(p, a, W * fx, H * 0.8, H * 0.17);
    rainOver(p, a, 10, 0.35);
}

// ---------------------------------------------------------------------------------------------------------
// Room 4: the officer at the door

// The house's front close by, its door open on the hall, the tape across before it, the lights of the
// police car (off to the left) on its walls.
void drawHouseFront(Paint& p, const Art& a) {
    house(p, a, {a.w * 0.04, 0, a.w * 0.92, a.h * 0.98}, true);
    // The lights and the rain fall on the house only, not on the sky round its roof.
    cairo_set_operator(p.cr(), CAIRO_OPERATOR_ATOP);
    glow(p, 0, a.h * 0.5, a.w * 0.6, 0xFF3050FFu, 0.25);
    glow(p, a.w, a.h * 0.4, a.w * 0.5, 0xFFFF3040u, 0.14);
    rainOver(p, a, 50, 0.3);
    cairo_set_operator(p.cr(), CAIRO_OPERATOR_OVER);
    if (a.p.flag("tape")) tape(p, 0, a.h * 0.8, a.w, a.h * 0.78, 20, 8);
}

// The front garden in the rain: wet grass, the flagstone path to the door, puddles with the lights in them.
void drawYard(Paint& p, const Art& a) {
    const std::uint32_t grass = mix(a.pal("foliage"), a.pal("shadow"), 0.45);
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(grass, a.pal("horizon"), 0.2), shade(grass, 0.5));
    const double vx = a.vanishX();
    p.polygon({{vx - 30, 0}, {vx + 30, 0}, {vx + 150, a.h}, {vx - 150, a.h}});
    fillVertical(p, 0, a.h, mix(a.pal("wall"), a.pal("light"), 0.1), shade(a.pal("wall"), 0.55));
    for (double t = 0.08; t < 1; t += 0.08 + t * 0.12) {
        const double y = a.h * t, half = 30 + 120 * t;
        p.rect(vx - half, y, 2 * half, 1.5);
        p.color(withAlpha(a.pal("shadow"), 0.5));
        p.fill();
    }
    reflection(p, vx, 0, a.h * 0.6, 40, a.pal("light"), 0.25);
    reflection(p, a.w * 0.1, 0, a.h * 0.5, 80, 0xFF3050FFu, 0.2);
    Rng r = a.rng();
    for (int i = 0; i < 5; ++i) {
        const double y = a.h * r.range(0.2, 0.9), w = 40 + y * 0.3;
        p.ellipse(r.range(0, a.w) - w / 2, y, w, w * 0.15);
        p.color(withAlpha(mix(a.pal("horizon"), a.pal("light"), 0.4), 0.3));
        p.fill();
    }
    vignette(p, a, 0.3);
}

// A head and a face, as the cast draws them: skin, dot eyes under brows, a short mouth.
void face(Paint& p, double cx, double cy, double r, std::uint32_t skin, std::uint32_t ink, double frown) {
    p.ellipse(cx - r, cy - r * 1.1, 2 * r, 2.2 * r);
    p.linear(cx - r, 0, cx + r, 0, {{0, mix(skin, 0xFFFFFFFFu, 0.15)}, {1, shade(skin, 0.8)}});
    p.fillOutlined(ink, 1.5);
    for (int side : {-1, 1}) {
        p.ellipse(cx + side * r * 0.4 - r * 0.1, cy - r * 0.05, r * 0.2, r * 0.22);
        p.color(0xFF1A1418u);
        p.fill();
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), cx + side * r * 0.2, cy - r * (0.32 + frown * 0.1));
        cairo_line_to(p.cr(), cx + side * r * 0.62, cy - r * (0.34 - frown * 0.06));
        p.color(0xFF2A2024u);
        p.stroke(r * 0.1);
    }
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), cx - r * 0.22, cy + r * 0.5);
    cairo_line_to(p.cr(), cx + r * 0.22, cy + r * 0.5);
    p.color(shade(skin, 0.45));
    p.stroke(r * 0.09);
}

// A person standing straight, facing us or turned away, in fractions of the picture: legs and shoes, arms
// hanging by a coat, the coat from the shoulders to its hem. The head is the caller's.
struct Standing {
    std::uint32_t legs, shoes, coat, skin;
    double legW, legTop, shoeW, armW, armH, hand, shoulder, hem, hemHalf;
};

void standing(Paint& p, const Art& a, const Standing& b) {
    const double W = a.w, H = a.h, cx = W / 2;
    for (int side : {-1, 1}) {
        p.roundRect(cx + side * W * 0.1 - W * b.legW / 2, H * b.legTop, W * b.legW, H * (0.97 - b.legTop), 4);
        solid(p, a, b.legs, {cx - W * 0.2, H * b.legTop, W * 0.4, H * (0.97 - b.legTop)});
        p.roundRect(cx + side * W * 0.1 - W * b.shoeW / 2, H * 0.95, W * b.shoeW, H * 0.04, 3);
        p.color(b.shoes);
        p.fill();
    }
    for (int side : {-1, 1}) {
        p.roundRect(cx + side * W * 0.3 - W * b.armW / 2, H * 0.22, W * b.armW, H * b.armH, W * 0.08);
        solid(p, a, shade(b.coat, 0.85), {cx - W * 0.4, H * 0.22, W * 0.8, H * b.armH});
        p.ellipse(cx + side * W * 0.3 - W * b.hand / 2, H * (0.22 + b.armH) - W * b.hand * 0.7, W * b.hand,
                  W * b.hand);
        p.color(b.skin);
        p.fillOutlined(inkOf(a, b.skin), 1.5);
    }
    p.polygon({{cx - W * b.shoulder, H * 0.2},
               {cx + W * b.shoulder, H * 0.2},
               {cx + W * b.hemHalf, H * b.hem},
               {cx - W * b.hemHalf, H * b.hem}});
    solid(p, a, b.coat, {cx - W * b.hemHalf, H * 0.2, W * b.hemHalf * 2, H * (b.hem - 0.2)});
}

// The police officer facing her in the rain: a peaked cap, a dark rain jacket with a bright vest and a radio
// on the shoulder, dark trousers.
void drawOfficer(Paint& p, const Art& a) {
    const std::uint32_t coat = a.main("accent"), skin = 0xFFD8A07Au, ink = inkOf(a, coat);
    const double W = a.w, H = a.h, cx = W / 2, head = W * 0.14;
    p.groundShadow(cx, H - 4, W * 0.4, 6, 0.5);
    standing(p, a,
             {.legs = 0xFF1C2030u,
              .shoes = 0xFF0C0C10u,
              .coat = coat,
              .skin = skin,
              .legW = 0.16,
              .legTop = 0.6,
              .shoeW = 0.2,
              .armW = 0.16,
              .armH = 0.42,
              .hand = 0.12,
              .shoulder = 0.24,
              .hem = 0.64,
              .hemHalf = 0.27});
    const std::uint32_t vest = 0xFFD8E040u;
    p.polygon({{cx - W * 0.2, H * 0.26},
               {cx + W * 0.2, H * 0.26},
               {cx + W * 0.22, H * 0.5},
               {cx - W * 0.22, H * 0.5}});
    p.linear(0, H * 0.26, 0, H * 0.5, {{0, vest}, {1, shade(vest, 0.75)}});
    p.fillOutlined(inkOf(a, vest), 1.5);
    for (double y : {0.36, 0.44}) {
        p.rect(cx - W * 0.21, H * y, W * 0.42, H * 0.02);
        p.color(0xFFE8ECF0u);
        p.fill();
    }
    p.rect(cx - 1, H * 0.22, 2, H * 0.42);
    p.color(withAlpha(ink, 0.6));
    p.fill();
    p.roundRect(cx + W * 0.08, H * 0.2, W * 0.08, H * 0.07, 2);
    p.color(0xFF14141Au);
    p.fill();
    // Head under the cap.
    face(p, cx, H * 0.12, head, skin, inkOf(a, skin), 1);
    p.roundRect(cx - head * 1.15, H * 0.04, head * 2.3, head * 0.7, head * 0.25);
    solid(p, a, shade(coat, 0.8), {cx - head * 1.15, H * 0.04, head * 2.3, head * 0.7});
    p.ellipse(cx - head * 1.3, H * 0.04 + head * 0.5, head * 2.6, head * 0.4);
    p.color(0xFF0C0C12u);
    p.fill();
    p.ellipse(cx - head * 0.15, H * 0.05, head * 0.3, head * 0.3);
    p.color(0xFFE0C050u);
    p.fill();
    // The rain runs off his shoulders.
    for (int side : {-1, 1}) {
        p.rect(cx + side * W * 0.3, H * 0.2, 1, H * 0.04);
        p.color(withAlpha(a.pal("light"), 0.6));
        p.fill();
    }
}

// Her from behind, facing the officer: the black bob, the wine-red coat to her knees, dark stockings.
void drawHerBack(Paint& p, const Art& a) {
    const double W = a.w, H = a.h, cx = W / 2, head = W * 0.17;
    const std::uint32_t ink = inkOf(a, HER_COAT);
    p.groundShadow(cx, H - 4, W * 0.4, 5, 0.5);
    standing(p, a,
             {.legs = 0xFF2E2A34u,
              .shoes = 0xFF1E1A1Eu,
              .coat = HER_COAT,
              .skin = HER_SKIN,
              .legW = 0.12,
              .legTop = 0.62,
              .shoeW = 0.14,
              .armW = 0.18,
              .armH = 0.36,
              .hand = 0.14,
              .shoulder = 0.22,
              .hem = 0.66,
              .hemHalf = 0.3});
    p.rect(cx - W * 0.16, H * 0.44, W * 0.32, H * 0.025);
    p.color(withAlpha(ink, 0.6));
    p.fill();
    // The back of her head: skin of the neck, the bob over it.
    p.rect(cx - head * 0.4, H * 0.15, head * 0.8, H * 0.06);
    p.color(shade(HER_SKIN, 0.85));
    p.fill();
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    // A bob: round over the crown, swinging out a little at the ends, cut straight at her jaw.
    cairo_move_to(cr, cx - head * 1.12, H * 0.19);
    cairo_curve_to(cr, cx - head * 1.2, H * 0.1, cx - head * 1.1, H * 0.1 - head * 1.05, cx,
                   H * 0.1 - head * 1.05);
    cairo_curve_to(cr, cx + head * 1.1, H * 0.1 - head * 1.05, cx + head * 1.2, H * 0.1, cx + head * 1.12,
                   H * 0.19);
    cairo_curve_to(cr, cx + head * 0.5, H * 0.175, cx - head * 0.5, H * 0.175, cx - head * 1.12, H * 0.19);
    cairo_close_path(cr);
    p.linear(cx - head, 0, cx + head, 0, {{0, mix(HER_HAIR, 0xFF6A6A80u, 0.3)}, {1, HER_HAIR}});
    p.fillOutlined(inkOf(a, HER_HAIR), 1.5);
}

// ---------------------------------------------------------------------------------------------------------
// Room 5: the living room

// The living room at night: warm paper under a lamp, the window black and streaming with rain, a sofa, a
// picture, the floor boards from `floor` down.
void drawLivingRoom(Paint& p, const Art& a) {
    const double floor = a.p.num("floor", a.h * 0.78);
    char wall[16];
    std::snprintf(wall, sizeof wall, "#%06X", a.main("wall") & 0xFFFFFFu);
    drawInside(
        p, a,
        std::string("wall paper=stripes step=34 dado=150 base=12 lamp=380,170,200 vignette=0.35 color=") +
            wall,
        {0, 0, a.w, floor});
    drawInside(p, a, "floor_part to=768 color=" + a.p.text("boards", "#5A3E2C"),
               {0, floor, a.w, a.h - floor});
    // The window onto the wet night.
    const Box win{40, 60, 150, 180};
    drawInside(p, a, "window panes=2x2 curtains sky=#0A0E18 low=#1C2434", win);
    cairo_save(p.cr());
    p.rect(win.x + 12, win.y + 12, win.w - 24, win.h - 34);
    cairo_clip(p.cr());
    Rng r = a.rng(3);
    for (int i = 0; i < 40; ++i) {
        const double x = win.x + r.range(0, win.w), y = win.y + r.range(0, win.h), l = r.range(6, 16);
        p.rect(x, y, 1, l);
        p.color(withAlpha(a.pal("light"), 0.35));
        p.fill();
    }
    cairo_restore(p.cr());
    // A picture over the sofa, the sofa, a floor lamp lit.
    drawInside(p, a, "print framed subject=sea", {250, 90, 100, 74});
    const double sofaY = floor - 96;
    p.groundShadow(300, floor + 4, 150, 8, 0.4);
    const std::uint32_t cloth = mix(a.pal("accent"), a.pal("wood"), 0.45);
    block(p, a, {170, sofaY, 260, 60}, 14, shade(cloth, 0.9));
    block(p, a, {160, sofaY + 44, 280, 44}, 12, cloth);
    for (double x : {150.0, 420.0}) block(p, a, {x, sofaY + 30, 30, 62}, 12, shade(cloth, 0.8));
    drawInside(p, a, "floor_lamp lit", {420, floor - 200, 56, 206});
}

// A part of a room's floor that runs on in the picture below: the boards from this picture's top down to the
// room's `to`, cut at this picture's edge, so the two pictures meet without a seam.
void drawFloorPart(Paint& p, const Art& a) {
    const double from = a.p.num("from", a.originY), to = a.p.num("to", a.originY + a.h);
    char recipe[64];
    std::snprintf(recipe, sizeof recipe, "floor kind=planks step=44 color=#%06X",
                  a.main("floor") & 0xFFFFFFu);
    drawInside(p, a, recipe, {0, from - a.originY, a.w, to - from});
}

}  // namespace

KEST_DRAWER("wet_road", "beams", drawWetRoad);
KEST_DRAWER("car_front", "", drawCarFront);
KEST_DRAWER("hand_on_wheel", "", drawHandOnWheel);
KEST_DRAWER("town_map", "h v river", drawTownMap);
KEST_DRAWER("map_home", "", drawMapHome);
KEST_DRAWER("joystick_base", "", drawJoystickBase);
KEST_DRAWER("joystick_knob", "", drawJoystickKnob);
KEST_DRAWER("police_house", "ground police ambulance", drawPoliceHouse);
KEST_DRAWER("beacon", "turn", drawBeacon);
KEST_DRAWER("car_side", "", drawCarSide);
KEST_DRAWER("house_front", "tape", drawHouseFront);
KEST_DRAWER("yard", "", drawYard);
KEST_DRAWER("officer", "", drawOfficer);
KEST_DRAWER("her_back", "", drawHerBack);
KEST_DRAWER("floor_part", "from to", drawFloorPart);
KEST_DRAWER("living_room", "floor boards", drawLivingRoom);

}  // namespace contentgen::art
