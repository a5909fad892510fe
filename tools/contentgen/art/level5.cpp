// Chapter 5's own pictures, one night: the house from the garden and its window smashed in, the room where
// he writes his testament under six hanging lights, the nightmare room with its windows and the desk that
// stretches, and the corridor to the bathroom's red light.
#include <algorithm>
#include <cmath>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// ---------------------------------------------------------------------------------------------------------
// The house from the garden

// The night over the garden: stars, the moon, a line of trees and the lawn up to the house.
void drawNightGarden(Paint& p, const Art& a) {
    const double ground = a.p.num("ground", a.h * 0.85);
    skyInto(p, a, {0, 0, a.w, ground});
    Rng r = a.rng(11);
    // Trees far off, a dark band with round crowns.
    const std::uint32_t far = mix(a.pal("sky"), a.pal("shadow"), 0.55);
    for (double x = -20; x < a.w + 40; x += r.range(34, 60)) {
        const double s = r.range(40, 80);
        p.ellipse(x - s / 2, ground - s * 1.3, s, s * 1.4);
        p.color(far);
        p.fill();
    }
    p.rect(0, ground - 30, a.w, 30);
    p.color(far);
    p.fill();
    // The lawn, darker towards the viewer, and the path to the door.
    p.rect(0, ground, a.w, a.h - ground);
    fillVertical(p, ground, a.h, mix(a.pal("foliage"), a.pal("sky"), 0.5), shade(a.pal("foliage"), 0.35));
    const double cx = a.w / 2;
    p.polygon({{cx - 30, ground}, {cx + 30, ground}, {cx + 90, a.h}, {cx - 90, a.h}});
    fillVertical(p, ground, a.h, mix(a.pal("floor"), a.pal("light"), 0.15), shade(a.pal("floor"), 0.6));
}

// A tiled roof seen from the front: eaves wider than the wall, rows of tiles, a chimney.
void drawRoof(Paint& p, const Art& a) {
    const std::uint32_t tile = a.main("wood");
    const double inset = a.w * 0.08;
    p.polygon({{inset, 0}, {a.w - inset, 0}, {a.w, a.h * 0.86}, {0, a.h * 0.86}});
    fillVertical(p, 0, a.h, shade(tile, 0.55), shade(tile, 0.85));
    const int rows = 5;
    for (int i = 1; i < rows; ++i) {
        const double y = a.h * 0.86 * i / rows, k = y / (a.h * 0.86);
        p.rect(inset * (1 - k), y - 1, a.w - 2 * inset * (1 - k), 2);
        p.color(withAlpha(a.pal("shadow"), 0.45));
        p.fill();
        for (double x = inset * (1 - k) + (i % 2) * 11; x < a.w - inset * (1 - k); x += 22) {
            p.rect(x, y - a.h * 0.86 / rows, 1.2, a.h * 0.86 / rows);
            p.color(withAlpha(a.pal("shadow"), 0.25));
            p.fill();
        }
    }
    // Moonlight along the ridge, the eaves' shadow under it.
    p.rect(inset, 0, a.w - 2 * inset, 3);
    p.color(withAlpha(a.pal("light"), 0.35));
    p.fill();
    p.rect(0, a.h * 0.86, a.w, a.h * 0.14);
    fillVertical(p, a.h * 0.86, a.h, shade(tile, 0.45), withAlpha(a.pal("shadow"), 0.2));
    if (const double c = a.p.num("chimney", 0); c > 0) {
        p.rect(c, -2, 34, a.h * 0.45);
        solid(p, a, shade(a.pal("wall"), 0.8), {c, -2, 34, a.h * 0.45}, false);
    }
}

// The window of the lit room from outside: warm light behind the curtains. The frames are the blows:
// cracks spread from each, and at the last the glass is gone but for shards in the frame.
void drawBreakingWindow(Paint& p, const Art& a) {
    const int blows = std::max(1, a.frames - 1);
    const int stage = a.frames > 1 ? a.frame : 0;
    const bool through = a.frames > 1 && stage == a.frames - 1;
    drawInside(p, a, "window panes=2x2 sky=#F8DC98 low=#C07A48 curtains cloth=accent", {0, 0, a.w, a.h});
    const Box view = windowGlass({0, 0, a.w, a.h});
    glow(p, view.cx(), view.cy(), view.w * 0.6, a.pal("light"), 0.35);
    if (through) {
        // The panes smashed in: between the curtains, the lit room shows through a hole edged with shards.
        const Box hole{std::max(view.x, a.w * 0.2), view.y,
                       std::min(view.right(), a.w * 0.8) - std::max(view.x, a.w * 0.2), view.h};
        cairo_save(p.cr());
        p.rect(hole.x, hole.y, hole.w, hole.h);
        cairo_clip(p.cr());
        p.rect(hole.x, hole.y, hole.w, hole.h);
        fillVertical(p, hole.y, hole.bottom(), mix(a.pal("light"), a.pal("wood"), 0.55),
                     shade(a.pal("wood"), 0.6));
        glow(p, hole.cx(), hole.y + hole.h * 0.25, hole.w * 0.5, a.pal("light"), 0.8);
        Rng r = a.rng(41);
        const std::uint32_t shard = withAlpha(mix(a.pal("glass"), 0xFFFFFFFFu, 0.45), 0.85);
        auto teeth = [&](double x0, double y0, double x1, double y1, double nx, double ny) {
            const int n = 4;
            for (int k = 0; k < n; ++k) {
                const double t0 = static_cast<double>(k) / n, t1 = (k + 1.0) / n, tm = (t0 + t1) / 2;
                const double depth = r.range(0.12, 0.32) * std::min(hole.w, hole.h);
                p.polygon({{x0 + (x1 - x0) * t0, y0 + (y1 - y0) * t0},
                           {x0 + (x1 - x0) * tm + nx * depth, y0 + (y1 - y0) * tm + ny * depth},
                           {x0 + (x1 - x0) * t1, y0 + (y1 - y0) * t1}});
                p.color(shard);
                p.fill(true);
                p.color(withAlpha(0xFFFFFFFFu, 0.9));
                p.stroke(1.2);
            }
        };
        teeth(hole.x, hole.y, hole.right(), hole.y, 0, 1);
        teeth(hole.x, hole.bottom(), hole.right(), hole.bottom(), 0, -1);
        teeth(hole.x, hole.y, hole.x, hole.bottom(), 1, 0);
        teeth(hole.right(), hole.y, hole.right(), hole.bottom(), -1, 0);
        // What is left of the crossbars, snapped off.
        p.rect(hole.x, view.cy() - 2.5, hole.w * 0.22, 5);
        p.rect(hole.right() - hole.w * 0.15, view.cy() - 2.5, hole.w * 0.15, 5);
        p.rect(view.cx() - 2.5, hole.y, 5, hole.h * 0.18);
        p.color(a.pal("wood"));
        p.fill();
        cairo_restore(p.cr());
        return;
    }
    // One more web of cracks for every blow so far, each where the last left off.
    static constexpr double spots[][2] = {{0.35, 0.3}, {0.68, 0.62}, {0.3, 0.72}, {0.7, 0.25}, {0.5, 0.5}};
    for (int i = 0; i < std::min(stage, 5); ++i) {
        const double s = view.w * (0.55 + 0.25 * i / blows);
        drawInside(p, a, "crack rays=7",
                   {view.x + view.w * spots[i][0] - s / 2, view.y + view.h * spots[i][1] - s / 2, s, s});
    }
}

// ---------------------------------------------------------------------------------------------------------
// The testament room

// His chair, where he sits (`chair=x,y`, the seat in the room), its back behind him.
void chairAt(Paint& p, const Art& a) {
    const auto c = a.p.nums("chair");
    if (c.size() != 2) return;
    const std::uint32_t wood = shade(a.pal("wood"), 0.85);
    const double x = c[0] - a.originX, y = c[1] - a.originY, legs = 38;
    p.groundShadow(x, y + legs, 30, 6, 0.45);
    for (double lx : {x - 20.0, x + 16.0}) {
        p.rect(lx, y, 5, legs);
        solid(p, a, shade(wood, 0.8), {lx, y, 5, legs});
    }
    p.rect(x - 24, y - 58, 6, 58);
    solid(p, a, wood, {x - 24, y - 58, 6, 58});
    p.roundRect(x - 26, y - 2, 50, 8, 2);
    solid(p, a, wood, {x - 26, y - 2, 50, 8});
}

// The room where he writes: a striped wall in the dark, a ceiling above, the cords of the lights, the floor,
// the desk's front and legs under its top.
void drawTestamentRoom(Paint& p, const Art& a) {
    const double floorY = a.p.num("floor", a.h * 0.82), ceiling = a.p.num("ceiling", a.h * 0.08);
    drawInside(p, a, "wall paper=stripes step=30 base=0 vignette=0.5", {0, ceiling, a.w, floorY - ceiling});
    p.rect(0, 0, a.w, ceiling);
    fillVertical(p, 0, ceiling, shade(a.pal("shadow"), 0.8), shade(a.pal("wall"), 0.45));
    drawInside(p, a, "floor kind=planks", {0, floorY, a.w, a.h - floorY});
    p.rect(0, floorY - 10, a.w, 10);
    p.color(shade(a.pal("wood"), 0.6));
    p.fill();
    // A cord from the ceiling to each light.
    for (int i = 1; i <= 6; ++i) {
        const auto l = a.find("top_light" + std::to_string(i));
        if (!l) continue;
        p.rect(l->cx() - 1, 0, 2, l->y + 6);
        p.color(shade(a.pal("shadow"), 1.6));
        p.fill();
        p.rect(l->cx() - 5, 0, 10, 4);
        p.color(shade(a.pal("wall"), 0.6));
        p.fill();
    }
    // The window's recess casts a soft shadow on the wall to its side.
    if (const auto w = a.find("window_night")) {
        p.rect(w->x - 10, w->y + 8, 10, w->h - 8);
        p.color(withAlpha(a.pal("shadow"), 0.35));
        p.fill();
    }
    // The little table the phone lies on, beside the desk.
    if (const auto m = a.find("mobile")) {
        const double top = m->bottom() - 4, x = m->cx();
        p.groundShadow(x, floorY + 40, 40, 7, 0.45);
        p.rect(x - 6, top + 8, 12, floorY + 40 - top - 8);
        solid(p, a, shade(a.pal("wood"), 0.7), {x - 6, top + 8, 12, floorY + 40 - top - 8});
        p.roundRect(x - 38, top, 76, 10, 4);
        solid(p, a, a.pal("wood"), {x - 38, top, 76, 10});
    }
    // The desk: a front and four legs below the top the room draws.
    if (const auto d = a.find("desk_testament")) {
        const std::uint32_t wood = a.pal("wood");
        const double y = d->bottom(), legH = floorY + 60 - y;
        p.groundShadow(d->cx(), y + legH, d->w * 0.55, 10, 0.45);
        p.rect(d->x + 8, y, d->w - 16, 36);
        solid(p, a, shade(wood, 0.8), {d->x + 8, y, d->w - 16, 36});
        for (double x : {d->x + 14, d->right() - 26}) {
            p.rect(x, y + 36, 12, legH - 36);
            solid(p, a, shade(wood, 0.7), {x, y + 36, 12, legH - 36});
        }
        p.rect(d->cx() - 14, y + 14, 28, 5);
        p.color(a.pal("light"));
        p.fill();
    }
    chairAt(p, a);
}

// A desk's top seen a little from above: a board with its lit front edge and a few lines of grain; the
// sheet he writes on.
void drawDeskTop(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood");
    p.polygon({{6, 0}, {a.w - 6, 0}, {a.w, a.h * 0.6}, {0, a.h * 0.6}});
    fillVertical(p, 0, a.h * 0.6, shade(wood, 0.85), mix(wood, a.pal("light"), 0.2));
    p.rect(0, a.h * 0.6, a.w, a.h * 0.4);
    solid(p, a, wood, {0, a.h * 0.6, a.w, a.h * 0.4});
    for (double y : {0.2, 0.4}) {
        p.rect(a.w * 0.1, a.h * y, a.w * 0.8, 1);
        p.color(withAlpha(a.pal("shadow"), 0.3));
        p.fill();
    }
    if (a.p.flag("paper")) {
        p.polygon({{a.w * 0.42, a.h * 0.08},
                   {a.w * 0.6, a.h * 0.05},
                   {a.w * 0.63, a.h * 0.5},
                   {a.w * 0.4, a.h * 0.52}});
        p.color(a.pal("paper"));
        p.fill();
    }
}

// A hanging light: a bell of pale glass with its bulb. Near white, for the room tints it dark or lit.
void drawPendant(Paint& p, const Art& a) {
    const double cx = a.w / 2;
    const std::uint32_t glass = 0xFFF4F2EEu;
    p.rect(cx - 3, 0, 6, a.h * 0.18);
    p.color(0xFF9A96A0u);
    p.fill();
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, cx - a.w * 0.14, a.h * 0.16);
    cairo_line_to(cr, cx + a.w * 0.14, a.h * 0.16);
    cairo_curve_to(cr, cx + a.w * 0.3, a.h * 0.3, cx + a.w * 0.46, a.h * 0.55, cx + a.w * 0.47, a.h * 0.7);
    cairo_line_to(cr, cx - a.w * 0.47, a.h * 0.7);
    cairo_curve_to(cr, cx - a.w * 0.46, a.h * 0.55, cx - a.w * 0.3, a.h * 0.3, cx - a.w * 0.14, a.h * 0.16);
    cairo_close_path(cr);
    p.linear(0, 0, a.w, 0, {{0, 0xFFFFFFFFu}, {0.6, glass}, {1, 0xFFC8C4CCu}});
    p.fillOutlined(0xFF5A5662u, 1.5);
    p.ellipse(cx - a.w * 0.17, a.h * 0.6, a.w * 0.34, a.h * 0.26);
    p.radial(cx, a.h * 0.7, a.w * 0.2, {{0, 0xFFFFFFFFu}, {1, 0xFFE8E4E0u}});
    p.fill();
    p.rect(cx - a.w * 0.47, a.h * 0.68, a.w * 0.94, 2.5);
    p.color(0xFF8A8692u);
    p.fill();
}

// The phone on the desk's end, buzzing: it shakes a little from frame to frame, its screen lit.
void drawBuzzingPhone(Paint& p, const Art& a) {
    const double shake = a.frames > 1 ? (a.frame % 2 ? 1.5 : -1.5) : 0;
    const double w = a.w - 8, h = a.h - 8;
    cairo_save(p.cr());
    cairo_translate(p.cr(), 4 + shake, 4);
    drawInside(p, a, "phone screen=4,10," + std::to_string(w - 8) + "," + std::to_string(h - 22),
               {0, 0, w, h});
    p.roundRect(4, 10, w - 8, h - 22, 3);
    fillVertical(p, 10, h - 12, mix(a.pal("light"), 0xFFFFFFFFu, 0.5),
                 mix(a.pal("sky"), a.pal("light"), 0.4));
    p.roundRect(8, 18, w - 16, 9, 3);
    p.color(withAlpha(a.pal("shadow"), 0.5));
    p.fill();
    cairo_restore(p.cr());
    if (a.frames > 1 && a.frame % 2) {
        for (int side = 0; side < 2; ++side) {
            const double x = side ? a.w - 2 : 2;
            cairo_new_path(p.cr());
            cairo_arc(p.cr(), side ? x - 6 : x + 6, a.h * 0.35, 6, side ? -0.6 : M_PI - 0.6,
                      side ? 0.6 : M_PI + 0.6);
            p.color(withAlpha(a.pal("light"), 0.8));
            p.stroke(1.5);
        }
    }
}

// The camera that comes with the phone's message: the pictogram with a ring of light pulsing round it.
void drawCameraPulse(Paint& p, const Art& a) {
    const double pulse = 0.5 - 0.5 * std::cos(a.t() * 2 * M_PI);
    const std::uint32_t c = a.main("light");
    glow(p, a.w / 2, a.h / 2, a.w * (0.42 + 0.08 * pulse), c, 0.5 + 0.4 * pulse);
    block(p, a, {a.w * 0.14, a.h * 0.1, a.w * 0.72, a.h * 0.8}, a.h * 0.2, c);
    drawGlyph(p, a, "camera", a.w / 2, a.h / 2, a.h / 48 * 1.3, a.pal("shadow"));
}

// ---------------------------------------------------------------------------------------------------------
// The nightmare room

// The long room of the dream: a wall of faded paper with a dado, the floor running off into the dark, the
// light of the lamp at the far end.
void drawNightmareRoom(Paint& p, const Art& a) {
    const double floorY = a.p.num("floor", a.h * 0.73);
    drawInside(p, a, "wall paper=dots step=40 dado=150 vignette=0.2", {0, 0, a.w, floorY});
    drawInside(p, a, "floor kind=planks", {0, floorY, a.w, a.h - floorY});
    p.rect(0, floorY - 12, a.w, 12);
    fillVertical(p, floorY - 12, floorY, shade(a.pal("wood"), 0.7), shade(a.pal("wood"), 0.45));
    // The dark gathers at both ends, the lamp's warmth at its end.
    p.rect(0, 0, a.w, a.h);
    fillHorizontal(p, 0, a.w * 0.5, withAlpha(a.pal("shadow"), 0.5), withAlpha(a.pal("shadow"), 0));
    if (const auto l = a.find("lamp")) {
        glow(p, l->cx(), l->y + 20, 260, a.pal("light"), 0.25);
        // The lamp stands on a pile of books.
        const std::uint32_t covers[] = {a.pal("accent"), shade(a.pal("wood"), 0.9), a.pal("horizon")};
        const double h = (floorY - l->bottom()) / 3;
        for (int i = 0; i < 3 && h > 2; ++i) {
            const Box b{l->x - 8 + i * 3, l->bottom() + i * h, l->w + 16 - i * 2, h};
            p.rect(b.x, b.y, b.w, b.h);
            solid(p, a, covers[i], b);
            p.rect(b.x + 3, b.y + b.h * 0.35, b.w - 6, 1.5);
            p.color(withAlpha(a.pal("paper"), 0.7));
            p.fill();
        }
    }
    chairAt(p, a);
    // A faint shadow under each window, the light from outside falling on the wall.
    for (int i = 1; i <= 6; ++i) {
        if (const auto w = a.find("night_window" + std::to_string(i))) {
            p.rect(w->x + 6, w->bottom(), w->w - 12, 8);
            p.color(withAlpha(a.pal("shadow"), 0.4));
            p.fill();
        }
    }
}

// One of the six windows: the night blue outside in a heavy frame, left open for the bricks.
void drawDreamWindow(Paint& p, const Art& a) {
    drawInside(p, a, "window panes=2x2 stars moon sill=false frameWidth=0.08", {0, 0, a.w, a.h});
}

// A brick: rounded, lit on its top edge, a line of mortar under it.
void drawBrick(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("accent");
    p.rect(0, 0, a.w, a.h);
    p.color(shade(a.pal("wall"), 0.6));
    p.fill();
    p.roundRect(1.5, 1.5, a.w - 3, a.h - 3, 2);
    fillVertical(p, 1.5, a.h - 1.5, mix(c, a.pal("light"), 0.2), shade(c, 0.7));
    p.rect(3, 2.5, a.w - 6, 1.5);
    p.color(withAlpha(a.pal("light"), 0.35));
    p.fill();
}

// Where a photograph hung: a paler patch of wallpaper and the nail.
void drawFramePlace(Paint& p, const Art& a) {
    p.roundRect(2, 2, a.w - 4, a.h - 4, 3);
    p.color(withAlpha(mix(a.pal("wall"), a.pal("light"), 0.35), 0.8));
    p.fill();
    const double dash[] = {6, 5};
    cairo_set_dash(p.cr(), dash, 2, 0);
    p.roundRect(5, 5, a.w - 10, a.h - 10, 3);
    p.color(withAlpha(a.pal("light"), 0.7));
    p.stroke(2);
    cairo_set_dash(p.cr(), nullptr, 0, 0);
    p.ellipse(a.w / 2 - 3, 6, 6, 6);
    p.color(a.pal("metal"));
    p.fill();
}

// The desk that stretches: its two ends (a drawer each side) stay, the long middle is plain board.
void drawLongDesk(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood");
    p.rect(0, 0, a.w, a.h * 0.35);
    fillVertical(p, 0, a.h * 0.35, mix(wood, a.pal("light"), 0.3), wood);
    p.rect(0, a.h * 0.35, a.w, a.h * 0.65);
    fillVertical(p, a.h * 0.35, a.h, shade(wood, 0.8), shade(wood, 0.55));
    p.rect(0, a.h * 0.35, a.w, 2);
    p.color(withAlpha(a.pal("shadow"), 0.5));
    p.fill();
    for (double x : {8.0, a.w - 34}) {
        p.roundRect(x, a.h * 0.48, 26, a.h * 0.36, 2);
        p.color(shade(wood, 0.7));
        p.fill(true);
        p.color(withAlpha(a.pal("shadow"), 0.6));
        p.stroke(1.2);
        p.rect(x + 10, a.h * 0.62, 6, 3);
        p.color(a.pal("light"));
        p.fill();
    }
}

// A knife lying down: the handle on the left, the blade's edge along the bottom to the point.
void drawLyingKnife(Paint& p, const Art& a) {
    const std::uint32_t steel = a.main("metal"), handle = a.col("handle", "wood");
    const double split = a.w * 0.34, mid = a.h / 2;
    p.roundRect(1, mid - a.h * 0.22, split, a.h * 0.44, a.h * 0.2);
    solid(p, a, handle, {1, mid - a.h * 0.22, split, a.h * 0.44});
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, split, mid - a.h * 0.34);
    cairo_line_to(cr, a.w * 0.8, mid - a.h * 0.34);
    cairo_curve_to(cr, a.w * 0.92, mid - a.h * 0.3, a.w * 0.97, mid, a.w - 1, mid + a.h * 0.14);
    cairo_curve_to(cr, a.w * 0.8, mid + a.h * 0.38, a.w * 0.5, mid + a.h * 0.4, split, mid + a.h * 0.36);
    cairo_close_path(cr);
    p.linear(0, mid - a.h * 0.34, 0, mid + a.h * 0.4,
             {{0, mix(steel, 0xFFFFFFFFu, 0.6)}, {0.5, steel}, {1, shade(steel, 0.65)}});
    p.fillOutlined(inkOf(a, steel), a.h > 20 ? 2 : 1);
    p.rect(split + 3, mid - a.h * 0.2, a.w * 0.45, std::max(1.0, a.h * 0.06));
    p.color(withAlpha(0xFFFFFFFFu, 0.7));
    p.fill();
}

// ---------------------------------------------------------------------------------------------------------
// The corridor to the bathroom

Box farWall(const Art& a) {
    const auto fb = a.p.nums("far");
    const Box far =
        fb.size() == 4 ? Box{fb[0], fb[1], fb[2], fb[3]} : Box{a.w * 0.3, a.h * 0.2, a.w * 0.4, a.h * 0.4};
    return {far.x - a.originX, far.y - a.originY, far.w, far.h};
}

// The corridor's floor between its walls (which meet the picture's bottom corners): boards running to
// the far wall.
void hallFloor(Paint& p, const Art& a, Box far) {
    cairo_save(p.cr());
    p.polygon({{far.x, far.bottom()}, {far.right(), far.bottom()}, {a.w, a.h}, {0, a.h}});
    cairo_clip(p.cr());
    const double top = std::max(0.0, far.bottom());
    drawInside(p, a, "floor kind=planks color=wood", {0, top, a.w, a.h - top});
    cairo_restore(p.cr());
}

// Only the floor of the corridor, over the walls.
void drawHallFloor(Paint& p, const Art& a) {
    hallFloor(p, a, farWall(a));
}

// The corridor running away from the viewer: its walls and ceiling converge on the far wall where the
// bathroom door is. `red` draws it washed in the red light from the open door.
void drawHall(Paint& p, const Art& a) {
    const Box far = farWall(a);
    const bool red = a.p.flag("red");
    const std::uint32_t wall = red ? mix(a.pal("wall"), a.pal("accent"), 0.7) : a.main("wall");
    const std::uint32_t dark = a.pal("shadow");
    p.rect(far.x, far.y, far.w, far.h);
    fillVertical(p, far.y, far.bottom(), shade(wall, 0.7), shade(wall, 0.85));
    p.polygon({{0, 0}, {far.x, far.y}, {far.x, far.bottom()}, {0, a.h}});
    fillHorizontal(p, 0, far.x, shade(wall, 0.9), shade(wall, 0.6));
    p.polygon({{a.w, 0}, {far.right(), far.y}, {far.right(), far.bottom()}, {a.w, a.h}});
    fillHorizontal(p, far.right(), a.w, shade(wall, 0.55), shade(wall, 0.8));
    p.polygon({{0, 0}, {a.w, 0}, {far.right(), far.y}, {far.x, far.y}});
    fillVertical(p, 0, far.y, mix(dark, wall, 0.2), shade(wall, 0.5));
    hallFloor(p, a, far);
    // A picture rail along both walls, the line of the skirting.
    for (double k : {0.3, 0.97}) {
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), 0, a.h * k);
        cairo_line_to(p.cr(), far.x, far.y + far.h * k);
        cairo_move_to(p.cr(), a.w, a.h * k);
        cairo_line_to(p.cr(), far.right(), far.y + far.h * k);
        p.color(withAlpha(red ? shade(wall, 0.5) : a.pal("wood"), 0.8));
        p.stroke(3);
    }
    // A framed picture on the left wall, a dark one further down.
    p.polygon({{40, 200}, {110, 228}, {110, 330}, {40, 340}});
    p.color(shade(a.pal("wood"), red ? 0.4 : 0.8));
    p.fill();
    p.polygon({{50, 214}, {100, 234}, {100, 322}, {50, 330}});
    p.color(red ? shade(a.pal("accent"), 0.4) : mix(a.pal("sky"), a.pal("horizon"), 0.5));
    p.fill();
    if (red) {
        glow(p, far.cx(), far.cy() + far.h * 0.2, a.w * 0.8, a.pal("accent"), 0.55);
    } else {
        glow(p, far.cx(), far.y + 20, far.w * 0.8, a.pal("light"), 0.18);
        vignette(p, a, 0.45);
    }
}

// The bathroom door with its light switched on behind it: bright lines round the edges and under it.
void drawLitDoor(Paint& p, const Art& a) {
    glow(p, a.w / 2, a.h * 0.55, a.h * 0.6, a.pal("light"), 0.5);
    drawInside(p, a, "door panels=4", {0, 0, a.w, a.h});
    const double f = std::max(4.0, a.w * 0.08);
    p.rect(f - 1, f - 1, a.w - 2 * f + 2, 3);
    p.rect(a.w - f - 2, f, 3, a.h - f);
    p.rect(f - 2, a.h - 4, a.w - 2 * f + 4, 4);
    p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.5));
    p.fill();
}

// The open doorway in red light: a tiled wall inside, and across the floor the long shadow of someone
// standing in the light.
void drawRedDoorway(Paint& p, const Art& a) {
    const std::uint32_t red = a.main("accent");
    const double f = std::max(4.0, a.w * 0.08);
    p.rect(0, 0, a.w, a.h);
    solid(p, a, shade(a.pal("wood"), 0.5), {0, 0, a.w, a.h}, false);
    const Box in{f, f, a.w - 2 * f, a.h - f};
    p.rect(in.x, in.y, in.w, in.h);
    p.radial(in.cx(), in.y + in.h * 0.4, in.h * 0.7,
             {{0, mix(red, 0xFFFFFFFFu, 0.45)}, {0.5, red}, {1, shade(red, 0.45)}});
    p.fill();
    for (double y = in.y + 14; y < in.y + in.h * 0.7; y += 14) {
        p.rect(in.x, y, in.w, 1);
        p.color(withAlpha(shade(red, 0.5), 0.5));
        p.fill();
    }
    // The tub's rim, and the shadow thrown across the doorway.
    p.roundRect(in.x - 2, in.y + in.h * 0.68, in.w * 0.8, in.h * 0.1, 4);
    p.color(mix(red, 0xFFFFFFFFu, 0.3));
    p.fill();
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, in.cx() - 6, in.bottom());
    cairo_curve_to(cr, in.cx() - 10, in.bottom() - in.h * 0.3, in.cx() + 8, in.y + in.h * 0.4, in.cx() + 2,
                   in.y + in.h * 0.22);
    cairo_arc(cr, in.cx() + 3, in.y + in.h * 0.17, in.w * 0.13, M_PI * 0.6, M_PI * 2.4);
    cairo_curve_to(cr, in.cx() + 20, in.y + in.h * 0.4, in.cx() + 10, in.bottom() - in.h * 0.3, in.cx() + 10,
                   in.bottom());
    cairo_close_path(cr);
    p.color(withAlpha(shade(red, 0.15), 0.75));
    p.fill();
}

}  // namespace

KEST_DRAWER("night_garden", "ground top low stars moon", drawNightGarden);
KEST_DRAWER("roof", "chimney", drawRoof);
KEST_DRAWER("breaking_window", "", drawBreakingWindow);
KEST_DRAWER("testament_room", "floor ceiling chair", drawTestamentRoom);
KEST_DRAWER("desk_top", "paper", drawDeskTop);
KEST_DRAWER("pendant", "", drawPendant);
KEST_DRAWER("buzzing_phone", "", drawBuzzingPhone);
KEST_DRAWER("camera_pulse", "", drawCameraPulse);
KEST_DRAWER("nightmare_room", "floor chair", drawNightmareRoom);
KEST_DRAWER("dream_window", "", drawDreamWindow);
KEST_DRAWER("brick", "", drawBrick);
KEST_DRAWER("frame_place", "", drawFramePlace);
KEST_DRAWER("long_desk", "", drawLongDesk);
KEST_DRAWER("lying_knife", "handle", drawLyingKnife);
KEST_DRAWER("hall", "far red", drawHall);
KEST_DRAWER("hall_floor", "far", drawHallFloor);
KEST_DRAWER("lit_door", "", drawLitDoor);
KEST_DRAWER("red_doorway", "", drawRedDoorway);

}  // namespace contentgen::art
