// Chapter 10's own pictures, the night after: her home's long room where mother and daughter play, her
// bedroom in the moonlight, the phone in the dark, and the piano closed at the end.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// The long room of her home at night: papered walls with a picture rail, wooden floor, the light of the
// lamp by the music stand. floor= where the floor starts.
void drawHomeNight(Paint& p, const Art& a) {
    const double floor = a.p.num("floor", a.h * 0.78);
    drawInside(p, a, "wall paper=panels step=170 dado=150 base=18 vignette=0.15", {0, 0, a.w, floor});
    p.rect(0, 70, a.w, 6);
    p.color(withAlpha(a.pal("wood"), 0.8));
    p.fill();
    drawInside(p, a, "floor kind=planks step=60", {0, floor, a.w, a.h - floor});
    if (auto lamp = a.find(a.p.text("lamp", "mom_lamp")))
        glow(p, lamp->cx(), lamp->y + 30, 260, a.pal("light"), 0.3);
    if (auto win = a.find(a.p.text("window", "window_night")))
        glow(p, win->cx(), win->cy(), win->w * 1.1, a.pal("horizon"), 0.25);
    // Picture frames along the wall between the window and the shelf.
    Rng r = a.rng();
    for (double x = a.w * 0.2; x < a.w * 0.62; x += r.range(110, 160)) {
        const double w = r.range(50, 80), h = r.range(60, 90), y = r.range(140, 200);
        p.roundRect(x, y, w, h, 2);
        solid(p, a, a.pal("wood"), {x, y, w, h});
        p.rect(x + 6, y + 6, w - 12, h - 12);
        fillVertical(p, y + 6, y + h - 6, mix(a.pal("horizon"), a.pal("light"), 0.3),
                     shade(a.pal("wall"), 0.7));
    }
    p.rect(0, 0, a.w, a.h);
    fillHorizontal(p, 0, a.w, withAlpha(a.pal("shadow"), 0.45), withAlpha(a.pal("shadow"), 0));
}

// A tall bookshelf: shelves of books leaning and standing, a little plant on top.
void drawBookshelf(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood");
    p.groundShadow(a.w / 2, a.h - 2, a.w * 0.55, 6);
    block(p, a, {0, 0, a.w, a.h}, 3, wood);
    const int shelves = 5;
    const double inner = a.h - 16, row = inner / shelves;
    Rng r = a.rng();
    for (int i = 0; i < shelves; ++i) {
        const double y = 8 + i * row;
        p.rect(8, y, a.w - 16, row - 6);
        p.color(shade(wood, 0.45));
        p.fill();
        for (double x = 10; x < a.w - 20;) {
            const double bw = r.range(8, 15), bh = row - 6 - r.range(4, 16);
            const std::uint32_t c =
                mix(mix(a.pal("accent"), a.pal("horizon"), r.next()), a.pal("wall"), r.range(0.1, 0.5));
            p.rect(x, y + row - 6 - bh, bw, bh);
            solid(p, a, c, {x, y + row - 6 - bh, bw, bh}, false);
            p.rect(x + 2, y + row - 6 - bh + 6, bw - 4, 2);
            p.color(withAlpha(a.pal("light"), 0.35));
            p.fill();
            x += bw + (r.next() < 0.15 ? r.range(8, 20) : 1);
        }
        p.rect(4, y + row - 6, a.w - 8, 6);
        solid(p, a, mix(wood, a.pal("light"), 0.15), {4, y + row - 6, a.w - 8, 6}, false);
    }
}

// A lamp on the wall by the music stand: its bracket and shade; frame 0 lit, frame 1 off.
void drawWallLamp(Paint& p, const Art& a) {
    const bool lit = (a.frames > 1 ? a.frame : 0) == 0;
    const std::uint32_t cloth = a.col("cloth", "cloth"), metal = a.col("metal", "metal");
    if (lit) glow(p, a.w / 2, a.h * 0.3, a.w * 0.5, a.pal("light"), 0.9);
    p.rect(a.w / 2 - 2, a.h * 0.42, 4, a.h * 0.42);
    p.color(metal);
    p.fill();
    p.roundRect(a.w * 0.3, a.h * 0.84, a.w * 0.4, a.h * 0.1, 3);
    solid(p, a, metal, {a.w * 0.3, a.h * 0.84, a.w * 0.4, a.h * 0.1});
    p.polygon({{a.w * 0.28, a.h * 0.12},
               {a.w * 0.72, a.h * 0.12},
               {a.w * 0.92, a.h * 0.44},
               {a.w * 0.08, a.h * 0.44}});
    p.linear(0, a.h * 0.12, 0, a.h * 0.44,
             {{0, lit ? mix(cloth, a.pal("light"), 0.7) : shade(cloth, 0.8)},
              {1, lit ? mix(cloth, a.pal("light"), 0.4) : shade(cloth, 0.55)}});
    p.fillOutlined(inkOf(a, cloth), 1.5);
    if (lit) {
        p.polygon({{a.w * 0.1, a.h * 0.44}, {a.w * 0.9, a.h * 0.44}, {a.w, a.h * 0.6}, {0, a.h * 0.6}});
        p.linear(0, a.h * 0.44, 0, a.h * 0.6,
                 {{0, withAlpha(a.pal("light"), 0.5)}, {1, withAlpha(a.pal("light"), 0)}});
        p.fill();
    }
}

// A rug on the floor in perspective, its border and a pattern of diamonds.
void drawRug(Paint& p, const Art& a) {
    const std::uint32_t cloth = a.main("cloth");
    const double inset = a.w * 0.08;
    p.polygon({{inset, 6}, {a.w - inset, 6}, {a.w, a.h - 4}, {0, a.h - 4}});
    p.linear(0, 0, 0, a.h, {{0, shade(cloth, 0.8)}, {1, shade(cloth, 0.55)}});
    p.fill();
    p.polygon({{inset + 14, 16}, {a.w - inset - 14, 16}, {a.w - 18, a.h - 16}, {18, a.h - 16}});
    p.color(withAlpha(a.pal("accent"), 0.5));
    p.stroke(3);
    for (int i = 0; i < 5; ++i) {
        const double cx = a.w * (0.2 + 0.15 * i), cy = a.h * 0.5, s = 14;
        p.polygon({{cx, cy - s}, {cx + s * 1.6, cy}, {cx, cy + s}, {cx - s * 1.6, cy}});
        p.color(withAlpha(a.pal("light"), 0.18));
        p.fill();
    }
}

// Her bedroom by night: the moon through a tall window, the door at the right ajar on the lit hall.
void drawBedroomNight(Paint& p, const Art& a) {
    const double floor = a.p.num("floor", a.h * 0.78);
    drawInside(p, a, "wall paper=dots step=30 base=14 vignette=0.5", {0, 0, a.w, floor});
    drawInside(p, a, "floor kind=planks step=56", {0, floor, a.w, a.h - floor});
    const Box win{a.p.num("windowX", 60), a.p.num("windowY", 80), 170, 230};
    drawInside(p, a, "window panes=2x3 stars moon curtains", win);
    // The moonlight laid across the room in the window's shape.
    p.polygon(
        {{win.x, win.bottom()}, {win.right(), win.bottom()}, {win.right() + 160, a.h}, {win.x + 60, a.h}});
    p.color(withAlpha(a.pal("horizon"), 0.12));
    p.fill();
    // The door, ajar: the hall's warm light through the gap.
    const double dx = a.p.num("doorX", 392), dy = floor - 300;
    p.rect(dx - 8, dy - 10, a.w - dx + 8, 310);
    p.color(mix(a.pal("wood"), a.pal("shadow"), 0.3));
    p.fill();
    p.rect(dx, dy, a.w - dx, 300);
    p.color(mix(a.pal("light"), a.pal("wood"), 0.3));
    p.fill();
    glow(p, dx + 40, dy + 150, 120, a.pal("light"), 0.3);
    p.polygon({{dx + 30, dy}, {a.w, dy - 12}, {a.w, floor + 12}, {dx + 30, floor}});
    solid(p, a, a.pal("wood"), {dx + 30, dy - 12, a.w - dx - 30, 312});
    p.polygon({{dx, floor}, {dx + 30, floor}, {dx - 40, a.h}, {dx - 140, a.h}});
    p.color(withAlpha(a.pal("light"), 0.12));
    p.fill();
}

// A phone lying face up, its screen lit with a message.
void drawPhoneLit(Paint& p, const Art& a) {
    glow(p, a.w / 2, a.h / 2, a.w * 0.9, a.pal("horizon"), 0.5);
    drawInside(p, a, "phone", {a.w * 0.1, a.h * 0.06, a.w * 0.8, a.h * 0.88});
    const Box s{a.w * 0.18, a.h * 0.16, a.w * 0.64, a.h * 0.68};
    p.roundRect(s.x, s.y, s.w, s.h, 3);
    fillVertical(p, s.y, s.bottom(), mix(a.pal("horizon"), 0xFFFFFFFFu, 0.5), a.pal("horizon"));
    p.roundRect(s.x + 4, s.y + s.h * 0.3, s.w - 8, s.h * 0.22, 3);
    p.color(withAlpha(0xFFFFFFFFu, 0.85));
    p.fill();
    p.ellipse(s.x + 7, s.y + s.h * 0.34, 8, 8);
    p.color(a.pal("accent"));
    p.fill();
}

// The dark around the phone in bed: a blanket's folds in the screen's glow.
void drawBlanketDark(Paint& p, const Art& a) {
    p.rect(0, 0, a.w, a.h);
    p.color(a.pal("shadow"));
    p.fill();
    Rng r = a.rng();
    for (int i = 0; i < 9; ++i) {
        const double y = a.h * (i + r.range(0, 0.5)) / 9;
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), -20, y);
        cairo_curve_to(p.cr(), a.w * 0.3, y + r.range(-40, 40), a.w * 0.7, y + r.range(-40, 40), a.w + 20, y);
        p.color(withAlpha(mix(a.pal("cloth"), a.pal("horizon"), 0.3), 0.35));
        p.stroke(r.range(10, 26));
    }
    glow(p, a.w / 2, a.h / 2, a.w * 0.75, a.pal("horizon"), 0.35);
    vignette(p, a, 0.6);
}

// The piano closed at last: its lid over the keys, the unfinished song on the desk, a rose laid on it.
void drawPianoClosed(Paint& p, const Art& a) {
    const std::uint32_t body = mix(a.pal("shadow"), a.pal("wood"), 0.3);
    const double k = a.w / 300;
    cairo_save(p.cr());
    cairo_scale(p.cr(), k, a.h / 120);
    glow(p, 150, 40, 160, a.pal("light"), 0.25);
    // The music sheet, its last staves empty.
    p.polygon({{110, 4}, {196, 8}, {192, 56}, {106, 52}});
    p.color(a.pal("paper"));
    p.fillOutlined(inkOf(a, a.pal("paper")), 1.2);
    for (int i = 0; i < 4; ++i) {
        const double y = 16 + i * 9;
        for (int l = 0; l < 3; ++l) {
            p.rect(114, y + l * 2, 74, 0.6);
            p.color(withAlpha(a.pal("shadow"), 0.5));
            p.fill();
        }
        if (i < 2)
            for (double x = 118; x < 180; x += 9) {
                p.ellipse(x, y + std::fmod(x * 7, 5) - 1, 3.5, 2.5);
                p.color(a.pal("shadow"));
                p.fill();
            }
    }
    // The case and the closed fall board.
    block(p, a, {0, 54, 300, 26}, 4, body);
    p.rect(6, 80, 288, 16);
    solid(p, a, shade(body, 0.8), {6, 80, 288, 16});
    p.rect(6, 94, 288, 24);
    solid(p, a, shade(body, 0.6), {6, 94, 288, 24});
    p.rect(20, 60, 260, 1.5);
    p.color(withAlpha(a.pal("light"), 0.3));
    p.fill();
    // The rose across the lid.
    const std::uint32_t rose = a.pal("accent"), leaf = a.col("leaf", "foliage");
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), 96, 74);
    cairo_curve_to(p.cr(), 140, 68, 180, 72, 214, 66);
    p.color(shade(leaf, 0.8));
    p.stroke(2.5);
    for (auto [x, y, t] : {std::tuple{150.0, 70.0, -0.6}, {180.0, 69.0, 0.5}}) {
        leafPath(p, x, y, 16, 7, t);
        p.color(leaf);
        p.fillOutlined(inkOf(a, leaf), 1);
    }
    for (int i = 0; i < 3; ++i) {
        const double r = 12 - i * 3.5;
        p.ellipse(210 - r, 64 - r * 0.8, 2 * r, 1.6 * r);
        p.color(i % 2 ? shade(rose, 0.75) : rose);
        p.fillOutlined(inkOf(a, rose), i ? 0.8 : 1.4);
    }
    cairo_restore(p.cr());
}

// The end of the night: the room dim, the tall window paling towards morning, the piano's case below the
// place its keys are (the_end), the stool pushed in.
void drawLastNight(Paint& p, const Art& a) {
    const double floor = a.p.num("floor", 560);
    drawInside(p, a, "wall paper=stripes step=32 base=18 vignette=0.5", {0, 0, a.w, floor});
    drawInside(p, a, "floor kind=planks step=60", {0, floor, a.w, a.h - floor});
    drawInside(p, a, "window panes=2x3 stars moon curtains low=horizon", {110, 40, 260, 230});
    glow(p, 240, 200, 260, a.pal("horizon"), 0.2);
    if (auto keys = a.find(a.p.text("keys", "the_end"))) {
        const std::uint32_t body = mix(a.pal("shadow"), a.pal("wood"), 0.3);
        p.groundShadow(keys->cx(), floor + 4, keys->w * 0.55, 8, 0.5);
        block(p, a, {keys->x + 4, keys->bottom() - 4, keys->w - 8, floor - keys->bottom() + 4}, 3,
              shade(body, 0.8));
        for (double x : {keys->x + 14, keys->right() - 34})
            block(p, a, {x, keys->bottom() + 10, 20, floor - keys->bottom() - 10}, 2, shade(body, 0.65));
        block(p, a, {keys->cx() - 60, floor - 52, 120, 18}, 4, a.pal("wood"));
        for (double x : {keys->cx() - 52, keys->cx() + 42})
            block(p, a, {x, floor - 34, 10, 34}, 2, shade(a.pal("wood"), 0.7));
    }
}

}  // namespace

KEST_DRAWER("home_night", "floor lamp window", drawHomeNight);
KEST_DRAWER("bookshelf", "", drawBookshelf);
KEST_DRAWER("wall_lamp", "cloth metal", drawWallLamp);
KEST_DRAWER("rug", "", drawRug);
KEST_DRAWER("bedroom_night", "floor windowX windowY doorX", drawBedroomNight);
KEST_DRAWER("phone_lit", "", drawPhoneLit);
KEST_DRAWER("blanket_dark", "", drawBlanketDark);
KEST_DRAWER("piano_closed", "leaf", drawPianoClosed);
KEST_DRAWER("last_night", "floor keys", drawLastNight);

}  // namespace contentgen::art
