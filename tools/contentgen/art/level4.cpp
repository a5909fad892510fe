// Chapter 4's own pictures, an evening in town under falling stars: the cafe's front with its window and
// awning, the restaurant's big window on the night, cars in the street, the phone's messages, the church
// with its bell.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// ---------------------------------------------------------------------------------------------------------
// The cafe street

// The town at night behind the cafe: the starry sky and the dark roofs of the street.
void drawTownNight(Paint& p, const Art& a) {
    const double ground = a.p.num("ground", a.h * 0.8);
    skyInto(p, a, {0, 0, a.w, a.h});
    drawInside(p, a, "skyline layers=2 lit=0.2 far=horizon", {0, ground * 0.55, a.w, ground * 0.45});
    p.rect(0, ground, a.w, a.h - ground);
    p.color(shade(a.pal("floor"), 0.7));
    p.fill();
    // The cafe is the ground floor of an old house: two storeys over it, a cornice, a few lit windows.
    if (const auto c = a.find(a.p.text("house", "cafe_front"))) {
        const double top = c->y - 200;
        p.rect(c->x + 6, top, c->w - 12, c->y - top);
        solid(p, a, shade(a.pal("wall"), 0.75), {c->x + 6, top, c->w - 12, c->y - top}, false);
        p.rect(c->x, top - 10, c->w, 12);
        p.color(shade(a.pal("wall"), 0.5));
        p.fill();
        Rng r = a.rng(21);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 4; ++col) {
                const double wx = c->x + 40 + col * (c->w - 80) / 3.5, wy = top + 30 + row * 95;
                const bool lit = r.next() < 0.45;
                drawInside(p, a, lit ? "window panes=2x2 sky=#FFE0A0 low=#C47A40" : "window panes=2x2",
                           {wx, wy, 56, 70});
            }
    }
}

// The cafe's front: warm brick, a striped awning over the window and the door, a round sign with a cup,
// lanterns either side. The window itself is its own picture.
void drawCafeFront(Paint& p, const Art& a) {
    const std::uint32_t brick = a.main("wall");
    const double awning = a.h * 0.1;
    p.rect(0, 0, a.w, a.h);
    solid(p, a, brick, {0, 0, a.w, a.h}, false);
    drawInside(p, a, "wall paper=bricks step=30 base=14 vignette=0.25", {0, 0, a.w, a.h});
    // The awning: stripes in the accent and cream, scalloped edge.
    const int stripes = 12;
    const double sw = a.w / stripes;
    for (int i = 0; i < stripes; ++i) {
        p.polygon({{i * sw, 0}, {(i + 1) * sw, 0}, {(i + 1) * sw + 4, awning}, {i * sw + 4, awning}});
        p.color(i % 2 ? mix(a.pal("light"), 0xFFFFFFFFu, 0.4) : a.pal("accent"));
        p.fill();
        p.ellipse(i * sw + 4, awning - sw * 0.3, sw, sw * 0.6);
        p.fill();
    }
    p.rect(0, awning + sw * 0.3, a.w, 6);
    p.color(withAlpha(a.pal("shadow"), 0.4));
    p.fill();
    // The door at the right, lit glass in it.
    const Box door{a.w * 0.72, a.h * 0.3, a.w * 0.18, a.h * 0.7};
    drawInside(p, a, "door panels=2 glass", door);
    glow(p, door.cx(), door.y + door.h * 0.25, door.w, a.pal("light"), 0.35);
    // The sign over the door: a disc with a steaming cup.
    const double sx = door.cx(), sy = a.h * 0.2, r = 20;
    p.ellipse(sx - r, sy - r, 2 * r, 2 * r);
    solid(p, a, a.pal("wood"), {sx - r, sy - r, 2 * r, 2 * r});
    p.roundRect(sx - 9, sy - 4, 16, 13, 3);
    p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.5));
    p.fill();
    cairo_new_path(p.cr());
    cairo_arc(p.cr(), sx + 8, sy + 2, 4, -M_PI / 2, M_PI / 2);
    p.stroke(2);
    for (double dx : {-4.0, 1.0}) {
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), sx + dx, sy - 7);
        cairo_curve_to(p.cr(), sx + dx - 3, sy - 11, sx + dx + 3, sy - 13, sx + dx, sy - 17);
        p.stroke(1.5);
    }
    // The pianist's stool (`stool=x,y`, its seat in the room).
    if (const auto st = a.p.nums("stool"); st.size() == 2) {
        const double x = st[0] - a.originX, y = st[1] - a.originY;
        for (double lx : {x - 14.0, x + 10.0}) {
            p.rect(lx, y, 4, a.h - y);
            solid(p, a, shade(a.pal("wood"), 0.7), {lx, y, 4, a.h - y});
        }
        p.roundRect(x - 20, y - 3, 40, 8, 3);
        solid(p, a, a.pal("shadow"), {x - 20, y - 3, 40, 8});
    }
    // Lanterns on the wall.
    for (double x : {a.w * 0.47, a.w * 0.97}) {
        glow(p, x, a.h * 0.38, 40, a.pal("light"), 0.7);
        p.roundRect(x - 5, a.h * 0.36, 10, 16, 3);
        p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.5));
        p.fill();
    }
}

// The cafe's window from the street: warm light, two small tables and the lamps inside.
void drawCafeWindow(Paint& p, const Art& a) {
    drawInside(p, a, "window panes=3x2 sky=#FFE0A0 low=#C47A40 frameWidth=0.06", {0, 0, a.w, a.h});
    const Box view = windowGlass({0, 0, a.w, a.h}, 0.06);
    cairo_save(p.cr());
    p.rect(view.x, view.y, view.w, view.h);
    cairo_clip(p.cr());
    for (double x : {0.3, 0.75}) {
        const double cx = view.x + view.w * x, top = view.bottom() - view.h * 0.3;
        p.ellipse(cx - 14, top - 3, 28, 6);
        p.color(shade(a.pal("wood"), 0.7));
        p.fill();
        p.rect(cx - 1.5, top, 3, view.bottom() - top);
        p.fill();
        glow(p, cx, view.y + 12, 18, 0xFFFFFFFFu, 0.6);
    }
    cairo_restore(p.cr());
}

// A comet falling across the stars: a bright head and a tail that grows, then thins.
void drawComet(Paint& p, const Art& a) {
    const double t = a.t();
    const double len = a.w * (0.5 + 0.5 * std::sin(t * M_PI));
    const double hx = a.w * 0.15, hy = a.h * 0.8;
    const std::uint32_t c = a.main("light");
    p.polygon({{hx, hy - 3}, {hx + len, hy - len * 0.45}, {hx + len, hy - len * 0.45 + 2}, {hx, hy + 3}});
    p.linear(hx, hy, hx + len, hy - len * 0.45, {{0, withAlpha(c, 0.95)}, {1, withAlpha(c, 0)}});
    p.fill();
    glow(p, hx, hy, 6 + 2 * std::sin(t * M_PI), 0xFFFFFFFFu, 0.95);
}

// ---------------------------------------------------------------------------------------------------------
// The restaurant

// The restaurant's upper wall around its big window: the window is left open (the night and its falling
// stars are behind), its recess drawn, sconces either side.
void drawRestaurantRoom(Paint& p, const Art& a) {
    const auto w = a.find(a.p.text("window", "restaurant_window"));
    const Box win = w ? *w : Box{a.w * 0.1, a.h * 0.1, a.w * 0.8, a.h * 0.4};
    cairo_save(p.cr());
    cairo_new_path(p.cr());
    cairo_rectangle(p.cr(), 0, 0, a.w, a.h);
    cairo_rectangle(p.cr(), win.right(), win.y, -win.w, win.h);
    cairo_clip(p.cr());
    drawInside(p, a, "wall paper=panels step=60 vignette=0.3", {0, 0, a.w, a.h});
    cairo_restore(p.cr());
    for (double x : {win.x / 2, (win.right() + a.w) / 2}) {
        glow(p, x, win.y + 70, 40, a.pal("light"), 0.7);
        p.roundRect(x - 6, win.y + 62, 12, 18, 4);
        p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.5));
        p.fill();
    }
}

// The restaurant's lower wall and floor: a dado of wood, the warm floor, the light from the table lamp.
void drawRestaurantWall(Paint& p, const Art& a) {
    const double floorY = a.p.num("floor", a.h * 0.35);
    drawInside(p, a, "wall paper=stripes step=28 vignette=0.2", {0, 0, a.w, floorY});
    drawInside(p, a, "floor kind=carpet", {0, floorY, a.w, a.h - floorY});
    p.rect(0, floorY - 8, a.w, 8);
    p.color(shade(a.pal("wood"), 0.6));
    p.fill();
    if (const auto t = a.find("table")) glow(p, t->cx(), t->y, t->w * 0.9, a.pal("light"), 0.3);
}

// A table under its white cloth, a candle and two glasses on it.
void drawDinnerTable(Paint& p, const Art& a) {
    const std::uint32_t cloth = a.main("paper");
    p.groundShadow(a.w / 2, a.h - 2, a.w * 0.5, 6, 0.45);
    p.polygon({{a.w * 0.08, a.h * 0.12}, {a.w * 0.92, a.h * 0.12}, {a.w, a.h * 0.3}, {0, a.h * 0.3}});
    fillVertical(p, a.h * 0.12, a.h * 0.3, mix(cloth, 0xFFFFFFFFu, 0.4), cloth);
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, a.h * 0.3);
    cairo_line_to(cr, a.w, a.h * 0.3);
    for (int i = 6; i >= 0; --i) cairo_line_to(cr, a.w * i / 6.0, a.h * (i % 2 ? 0.72 : 0.68));
    cairo_close_path(cr);
    solid(p, a, shade(cloth, 0.9), {0, a.h * 0.3, a.w, a.h * 0.4});
    for (double x : {0.3, 0.7}) {
        p.rect(a.w * x - 2, a.h * 0.7, 4, a.h * 0.28);
        p.color(shade(a.pal("wood"), 0.6));
        p.fill();
    }
    // The candle between two glasses.
    glow(p, a.w / 2, a.h * 0.02, 24, a.pal("light"), 0.8);
    p.rect(a.w / 2 - 2.5, a.h * 0.03, 5, a.h * 0.15);
    p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.6));
    p.fill();
    for (double x : {0.32, 0.68}) {
        p.polygon({{a.w * x - 5, a.h * 0.0},
                   {a.w * x + 5, a.h * 0.0},
                   {a.w * x + 2, a.h * 0.12},
                   {a.w * x - 2, a.h * 0.12}});
        p.color(withAlpha(a.pal("accent"), 0.7));
        p.fill();
        p.rect(a.w * x - 0.75, a.h * 0.12, 1.5, a.h * 0.06);
        p.color(withAlpha(0xFFFFFFFFu, 0.7));
        p.fill();
    }
}

// A length of moulded wood: the window's frame and sill, lit along its top or left edge.
void drawWoodBar(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("wood");
    p.rect(0, 0, a.w, a.h);
    if (a.w >= a.h)
        fillVertical(p, 0, a.h, mix(c, a.pal("light"), 0.3), shade(c, 0.6));
    else
        fillHorizontal(p, 0, a.w, mix(c, a.pal("light"), 0.3), shade(c, 0.6));
}

// ---------------------------------------------------------------------------------------------------------
// The street at night

// A car from the side: the body, its windows, wheels, the lights; `taxi` gives it the roof sign and a
// checker line.
void drawSideCar(Paint& p, const Art& a) {
    const std::uint32_t body = a.main("accent");
    const bool taxi = a.p.flag("taxi");
    const double wheel = a.h * 0.2, base = a.h - wheel - 2;
    p.groundShadow(a.w / 2, a.h - 3, a.w * 0.48, 5, 0.5);
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, a.w * 0.02, base);
    cairo_line_to(cr, a.w * 0.02, a.h * 0.48);
    cairo_curve_to(cr, a.w * 0.04, a.h * 0.42, a.w * 0.12, a.h * 0.4, a.w * 0.22, a.h * 0.39);
    cairo_line_to(cr, a.w * 0.32, a.h * 0.16);
    cairo_line_to(cr, a.w * 0.68, a.h * 0.16);
    cairo_line_to(cr, a.w * 0.8, a.h * 0.39);
    cairo_curve_to(cr, a.w * 0.92, a.h * 0.4, a.w * 0.98, a.h * 0.44, a.w * 0.98, a.h * 0.55);
    cairo_line_to(cr, a.w * 0.98, base);
    cairo_close_path(cr);
    solid(p, a, body, {0, a.h * 0.16, a.w, base - a.h * 0.16});
    const std::uint32_t glass = mix(a.pal("glass"), a.pal("shadow"), 0.35);
    p.polygon({{a.w * 0.26, a.h * 0.39},
               {a.w * 0.34, a.h * 0.22},
               {a.w * 0.49, a.h * 0.22},
               {a.w * 0.49, a.h * 0.39}});
    p.color(glass);
    p.fill();
    p.polygon({{a.w * 0.52, a.h * 0.39},
               {a.w * 0.52, a.h * 0.22},
               {a.w * 0.66, a.h * 0.22},
               {a.w * 0.75, a.h * 0.39}});
    p.fill();
    p.rect(a.w * 0.5 - 1, a.h * 0.42, 2, base - a.h * 0.45);
    p.color(withAlpha(a.pal("shadow"), 0.5));
    p.fill();
    if (taxi) {
        p.roundRect(a.w * 0.42, a.h * 0.04, a.w * 0.16, a.h * 0.12, 2);
        solid(p, a, mix(a.pal("light"), 0xFFFFFFFFu, 0.4), {a.w * 0.42, a.h * 0.04, a.w * 0.16, a.h * 0.12});
        for (int i = 0; i < 12; ++i) {
            p.rect(a.w * (0.1 + i * 0.066), a.h * 0.55 + (i % 2) * 4, a.w * 0.066, 4);
            p.color(a.pal("shadow"));
            p.fill();
        }
    }
    // Lights: white at the front (right), red at the back.
    glow(p, a.w * 0.98, a.h * 0.5, a.h * 0.35, a.pal("light"), 0.8);
    p.roundRect(a.w * 0.94, a.h * 0.46, a.w * 0.04, a.h * 0.08, 2);
    p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.6));
    p.fill();
    p.roundRect(a.w * 0.02, a.h * 0.5, a.w * 0.03, a.h * 0.08, 2);
    p.color(0xFFD8302Au);
    p.fill();
    for (double x : {0.22, 0.78}) {
        p.ellipse(a.w * x - wheel, a.h - 2 * wheel - 2, 2 * wheel, 2 * wheel);
        p.color(0xFF141418u);
        p.fill();
        p.ellipse(a.w * x - wheel * 0.45, a.h - wheel * 1.45 - 2, wheel * 0.9, wheel * 0.9);
        p.color(0xFF8A8C94u);
        p.fill();
    }
}

// A row of houses with nothing behind them (the sky is the room's own): roofs, lit windows, trees.
// The street's picture leaves the sky clear but darkens its corners; painting it through its own alpha
// twice over keeps the houses whole and lets that faint veil go.
void drawHouses(Paint& p, const Art& a) {
    cairo_t* cr = p.cr();
    cairo_push_group(cr);
    drawInside(p, a, "night_street top=#00000000 low=#00000000 ground=" + std::to_string(a.h * 0.98),
               {0, 0, a.w, a.h});
    cairo_pattern_t* once = cairo_pop_group(cr);
    cairo_push_group(cr);
    cairo_set_source(cr, once);
    cairo_mask(cr, once);
    cairo_pattern_t* twice = cairo_pop_group(cr);
    cairo_set_source(cr, twice);
    cairo_mask(cr, twice);
    cairo_pattern_destroy(twice);
    cairo_pattern_destroy(once);
}

// The back seat of the taxi at night: dark upholstery in stitched panels, the street's lights sliding
// over it.
void drawTaxiSeat(Paint& p, const Art& a) {
    const std::uint32_t seat = mix(a.pal("shadow"), a.pal("wood"), 0.35);
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, shade(seat, 0.7), seat);
    for (double x = a.w / 6; x < a.w; x += a.w / 3) {
        p.roundRect(x - a.w / 7, a.h * 0.1, a.w * 2 / 7, a.h * 0.8, 24);
        p.color(withAlpha(mix(seat, a.pal("light"), 0.12), 0.6));
        p.fill(true);
        p.color(withAlpha(a.pal("shadow"), 0.6));
        p.stroke(2);
    }
    for (int i = 0; i < 3; ++i) {
        const double y = a.h * (0.2 + 0.3 * i);
        p.polygon({{0, y}, {a.w, y - a.h * 0.25}, {a.w, y - a.h * 0.18}, {0, y + a.h * 0.07}});
        p.color(withAlpha(i == 1 ? a.pal("accent") : a.pal("light"), 0.08));
        p.fill();
    }
}

// ---------------------------------------------------------------------------------------------------------
// The phone's messages

// A light card of the phone's screen, a little lighter at its top; `band` darkens a header of that height.
void card(Paint& p, const Art& a, Box b, double radius, double band) {
    const std::uint32_t c = a.main("paper");
    p.roundRect(b.x, b.y, b.w, b.h, radius);
    fillVertical(p, b.y, b.bottom(), mix(c, 0xFFFFFFFFu, 0.4), c, true);
    p.color(withAlpha(shade(c, 0.7), 0.8));
    p.stroke(1.5);
    if (band > 0) {
        p.roundRect(b.x, b.y, b.w, band, radius);
        p.rect(b.x, b.y + band - radius, b.w, radius);
        p.color(shade(c, 0.82));
        p.fill();
    }
}

// One message in the list: a light card, an unread dot at its right.
void drawMessageRow(Paint& p, const Art& a) {
    card(p, a, {2, 4, a.w - 4, a.h - 8}, 10, 0);
    p.ellipse(a.w - 34, a.h / 2 - 7, 14, 14);
    p.color(a.pal("accent"));
    p.fill();
}

// A message opened: a sheet with a coloured band at its top, under which the text goes.
void drawMessageSheet(Paint& p, const Art& a) {
    card(p, a, {2, 2, a.w - 4, a.h - 4}, 12, 44);
    drawGlyph(p, a, "speech", a.w - 30, 24, 0.5, shade(a.main("paper"), 0.45));
}

// A pill-shaped button with the back arrow on it.
void drawBackPill(Paint& p, const Art& a) {
    block(p, a, {2, 2, a.w - 4, a.h - 4}, (a.h - 4) / 2, mix(a.pal("light"), 0xFFFFFFFFu, 0.5));
    drawGlyph(p, a, "back", a.w / 2, a.h / 2, a.h / 48 * 1.1, a.pal("shadow"));
}

// ---------------------------------------------------------------------------------------------------------
// The church

// The church at the end of the street: a tall nave with a round window, and the tower with its bell in the
// open belfry.
void drawChurch(Paint& p, const Art& a) {
    const std::uint32_t stone = a.main("wall");
    const double towerW = a.w * 0.5, tx = a.w * 0.25, belfry = a.h * 0.18;
    p.groundShadow(a.w / 2, a.h - 2, a.w * 0.6, 8, 0.5);
    // The spire.
    p.polygon({{tx - 4, a.h * 0.16}, {tx + towerW / 2, 0}, {tx + towerW + 4, a.h * 0.16}});
    solid(p, a, shade(a.pal("wood"), 0.6), {tx, 0, towerW, a.h * 0.16});
    p.rect(tx, a.h * 0.16, towerW, a.h * 0.84);
    solid(p, a, stone, {tx, a.h * 0.16, towerW, a.h * 0.84});
    // The belfry: an arched opening, the bell hanging in the light.
    const Box b{tx + towerW * 0.2, a.h * 0.16 + 10, towerW * 0.6, belfry};
    archPath(p, b);
    p.color(shade(a.pal("shadow"), 1.2));
    p.fill();
    glow(p, b.cx(), b.cy() + 8, b.w * 0.6, a.pal("light"), 0.45);
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    const double bx = b.cx(), by = b.y + b.h * 0.3, bw = b.w * 0.34;
    cairo_move_to(cr, bx - bw * 0.45, by);
    cairo_curve_to(cr, bx - bw * 0.5, by + bw * 0.6, bx - bw, by + bw * 0.8, bx - bw, by + bw * 1.1);
    cairo_line_to(cr, bx + bw, by + bw * 1.1);
    cairo_curve_to(cr, bx + bw, by + bw * 0.8, bx + bw * 0.5, by + bw * 0.6, bx + bw * 0.45, by);
    cairo_close_path(cr);
    solid(p, a, a.pal("accent"), {bx - bw, by, 2 * bw, bw * 1.1});
    // The nave's round window and the door below.
    const double rr = towerW * 0.28, ry = a.h * 0.52;
    p.ellipse(a.w / 2 - rr, ry - rr, 2 * rr, 2 * rr);
    p.radial(a.w / 2, ry, rr, {{0, mix(a.pal("light"), 0xFFFFFFFFu, 0.3)}, {1, a.pal("accent")}});
    p.fillOutlined(inkOf(a, stone), 2);
    for (int i = 0; i < 4; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, a.w / 2 + std::cos(i * M_PI / 4) * rr, ry + std::sin(i * M_PI / 4) * rr);
        cairo_line_to(cr, a.w / 2 - std::cos(i * M_PI / 4) * rr, ry - std::sin(i * M_PI / 4) * rr);
        p.color(inkOf(a, stone));
        p.stroke(1.5);
    }
    archPath(p, {a.w / 2 - towerW * 0.25, a.h * 0.76, towerW * 0.5, a.h * 0.24});
    solid(p, a, a.pal("wood"), {a.w / 2 - towerW * 0.25, a.h * 0.76, towerW * 0.5, a.h * 0.24});
}

}  // namespace

KEST_DRAWER("town_night", "ground house top low stars moon", drawTownNight);
KEST_DRAWER("cafe_front", "stool", drawCafeFront);
KEST_DRAWER("cafe_window", "", drawCafeWindow);
KEST_DRAWER("comet", "", drawComet);
KEST_DRAWER("restaurant_room", "window", drawRestaurantRoom);
KEST_DRAWER("restaurant_wall", "floor", drawRestaurantWall);
KEST_DRAWER("dinner_table", "", drawDinnerTable);
KEST_DRAWER("wood_bar", "", drawWoodBar);
KEST_DRAWER("side_car", "taxi", drawSideCar);
KEST_DRAWER("houses", "", drawHouses);
KEST_DRAWER("taxi_seat", "", drawTaxiSeat);
KEST_DRAWER("message_row", "", drawMessageRow);
KEST_DRAWER("message_sheet", "", drawMessageSheet);
KEST_DRAWER("back_pill", "", drawBackPill);
KEST_DRAWER("church", "", drawChurch);

}  // namespace contentgen::art
