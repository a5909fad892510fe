// Chapter 11's own pictures, the last night: the call between two rooms, the cold bathroom where he lies
// bleeding, and the morning lake the credits open on.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// A thick round-capped stroke in the figures' plane: its outline first, then its fill.
void limb(Paint& p, const Art& a, double x0, double y0, double x1, double y1, double width,
          std::uint32_t fill) {
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), x0, y0);
        cairo_line_to(p.cr(), x1, y1);
        cairo_set_line_cap(p.cr(), CAIRO_LINE_CAP_ROUND);
        p.color(pass ? fill : inkOf(a, fill));
        p.stroke(pass ? width : width + 2 * Paint::OUTLINE);
    }
    cairo_set_line_cap(p.cr(), CAIRO_LINE_CAP_BUTT);
}

// Friend's room, late: a warm lamp by the bed, shelves, a window on the night.
void drawFriendRoom(Paint& p, const Art& a) {
    drawInside(p, a, "wall paper=stripes step=30 base=16 lamp=380,120,220 vignette=0.4", {0, 0, a.w, a.h});
    const double floor = a.p.num("floor", a.h * 0.86);
    p.rect(0, floor, a.w, a.h - floor);
    fillVertical(p, floor, a.h, a.pal("floor"), shade(a.pal("floor"), 0.6));
    drawInside(p, a, "window panes=2x2 stars moon curtains", {40, 40, 150, 170});
    // A shelf of books over the bed's head.
    const std::uint32_t wood = a.pal("wood");
    Rng r = a.rng();
    for (double x = 250; x < 350; x += r.range(9, 14)) {
        const double h = r.range(26, 38);
        p.rect(x, 96 - h, 8, h);
        p.color(mix(a.pal("accent"), wood, r.range(0.2, 0.9)));
        p.fill();
    }
    block(p, a, {240, 96, 130, 8}, 2, wood);
    // The bedside lamp, lit.
    glow(p, 405, 150, 90, a.pal("light"), 0.55);
    block(p, a, {372, 200, 70, floor - 200}, 3, shade(wood, 0.9));
    p.polygon({{390, 128}, {420, 128}, {432, 162}, {378, 162}});
    p.color(mix(a.pal("light"), a.pal("accent"), 0.2));
    p.fill();
    p.rect(403, 162, 4, 38);
    p.color(shade(wood, 0.6));
    p.fill();
}

// His own room, dark: only the night in the window and the cold light of the phone.
void drawNightRoom(Paint& p, const Art& a) {
    const std::uint32_t wall = a.main("wall");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, shade(mix(wall, a.pal("sky"), 0.6), 0.5), shade(a.pal("shadow"), 1.2));
    const double floor = a.p.num("floor", a.h * 0.72);
    p.rect(0, floor, a.w, a.h - floor);
    fillVertical(p, floor, a.h, shade(a.pal("floor"), 0.55), a.pal("shadow"));
    const Box win{300, 40, 140, 170};
    glow(p, win.cx(), win.bottom() + 120, 200, a.pal("horizon"), 0.18);
    drawInside(p, a, "window panes=2x2 stars moon sky=night frame=shadow", win);
    // The moonlight lies on the floor in the window's shape.
    p.polygon({{win.x - 40, floor + 40},
               {win.right() - 40, floor + 40},
               {win.right() - 120, a.h},
               {win.x - 150, a.h}});
    p.color(withAlpha(a.pal("horizon"), 0.12));
    p.fill();
    // An unmade bed in the dark at the left.
    block(p, a, {-10, floor - 60, 170, 80}, 8, shade(a.pal("wood"), 0.55));
    block(p, a, {-10, floor - 80, 20, 100}, 3, shade(a.pal("wood"), 0.45));
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), 0, floor - 58);
    cairo_curve_to(p.cr(), 40, floor - 80, 110, floor - 50, 160, floor - 62);
    cairo_line_to(p.cr(), 160, floor + 10);
    cairo_line_to(p.cr(), 0, floor + 10);
    cairo_close_path(p.cr());
    solid(p, a, mix(a.pal("horizon"), a.pal("shadow"), 0.5), {0, floor - 80, 160, 90}, false);
    vignette(p, a, 0.55);
}

// A small bathroom of cold tiles: a mirror over the basin, the bath along the back, one bare bulb.
// floor= where the tiled floor starts (none when it lies below the picture); door: the door stands open at
// the left; blood: what is left on the floor.
void drawBathroom(Paint& p, const Art& a) {
    const double floor = a.p.num("floor", a.h);
    const double wallH = std::min(floor, a.h);
    drawInside(p, a, "wall paper=tiles step=34 vignette=0.2", {0, 0, a.w, wallH});
    // A band of darker tiles at the foot of the wall.
    p.rect(0, wallH - 120, a.w, 120);
    p.color(withAlpha(mix(a.pal("wall"), a.pal("shadow"), 0.5), 0.3));
    p.fill();
    p.rect(0, wallH - 122, a.w, 4);
    p.color(withAlpha(a.pal("light"), 0.5));
    p.fill();
    glow(p, 240, 30, 260, a.pal("light"), 0.35);
    // The bulb on its cord.
    p.rect(239, 0, 2, 28);
    p.color(a.pal("shadow"));
    p.fill();
    p.ellipse(232, 26, 16, 18);
    p.color(0xFFFFFFFFu);
    p.fill();
    glow(p, 240, 35, 40, a.pal("light"), 0.8);
    // The mirror and the basin.
    const Box mirror{50, wallH - 300, 110, 130};
    p.roundRect(mirror.x - 6, mirror.y - 6, mirror.w + 12, mirror.h + 12, 8);
    solid(p, a, a.pal("metal"), {mirror.x - 6, mirror.y - 6, mirror.w + 12, mirror.h + 12});
    p.roundRect(mirror.x, mirror.y, mirror.w, mirror.h, 5);
    fillVertical(p, mirror.y, mirror.bottom(), mix(a.pal("glass"), a.pal("light"), 0.3),
                 shade(a.pal("glass"), 0.7));
    glassSheenFor(p, a, mirror);
    const double basinY = wallH - 150;
    p.rect(98, basinY + 30, 14, 120);
    solid(p, a, mix(a.pal("light"), a.pal("wall"), 0.4), {98, basinY + 30, 14, 120});
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), 40, basinY);
    cairo_line_to(p.cr(), 170, basinY);
    cairo_curve_to(p.cr(), 165, basinY + 40, 130, basinY + 46, 105, basinY + 46);
    cairo_curve_to(p.cr(), 80, basinY + 46, 45, basinY + 40, 40, basinY);
    cairo_close_path(p.cr());
    solid(p, a, mix(a.pal("light"), a.pal("wall"), 0.25), {40, basinY, 130, 46});
    p.rect(100, basinY - 16, 10, 16);
    solid(p, a, a.pal("metal"), {100, basinY - 16, 10, 16});
    // The bath along the back wall, at the right.
    const Box bath{250, wallH - 100, a.w - 250 + 10, 100};
    block(p, a, {bath.x, bath.y, bath.w, bath.h + 4}, 14, mix(a.pal("light"), a.pal("wall"), 0.3));
    p.rect(bath.x + 6, bath.y + 4, bath.w - 6, 10);
    p.color(withAlpha(a.pal("shadow"), 0.2));
    p.fill();
    p.rect(bath.x + 40, bath.y - 46, 8, 46);
    solid(p, a, a.pal("metal"), {bath.x + 40, bath.y - 46, 8, 46});
    p.roundRect(bath.x + 30, bath.y - 52, 30, 8, 4);
    solid(p, a, a.pal("metal"), {bath.x + 30, bath.y - 52, 30, 8});
    if (a.p.flag("door")) {
        // The door he came in by, flung open: the hall's light on the tiles.
        p.rect(0, wallH - 330, 26, 330);
        p.color(a.pal("shadow"));
        p.fill();
        p.polygon({{26, wallH - 330}, {60, wallH - 350}, {60, wallH + 14}, {26, wallH}});
        solid(p, a, a.pal("wood"), {26, wallH - 350, 34, 364});
    }
    if (floor < a.h) {
        drawInside(p, a, "floor kind=tiles step=60 rows=6", {0, floor, a.w, a.h - floor});
        if (a.p.flag("door")) {
            p.polygon({{0, floor}, {26, floor}, {200, a.h}, {0, a.h}});
            p.color(withAlpha(a.pal("light"), 0.18));
            p.fill();
        }
        if (a.p.flag("blood")) {
            const double bx = a.p.num("bloodX", 230), by = a.p.num("bloodY", 620);
            Rng r = a.rng(5);
            cairo_new_path(p.cr());
            std::vector<std::pair<double, double>> rim;
            for (int i = 0; i < 10; ++i) {
                const double t = i * 2 * M_PI / 10, k = r.range(0.8, 1.1);
                rim.emplace_back(bx + std::cos(t) * 130 * k, by + std::sin(t) * 34 * k);
            }
            // Through the midpoints, each point a control: one smooth rounded edge.
            auto mid = [&](int i) {
                const auto& u = rim[i % 10];
                const auto& v = rim[(i + 1) % 10];
                return std::pair{(u.first + v.first) / 2, (u.second + v.second) / 2};
            };
            cairo_new_path(p.cr());
            cairo_move_to(p.cr(), mid(0).first, mid(0).second);
            for (int i = 1; i <= 10; ++i) {
                const auto& c = rim[i % 10];
                const auto m = mid(i);
                cairo_curve_to(p.cr(), c.first, c.second, c.first, c.second, m.first, m.second);
            }
            cairo_close_path(p.cr());
            p.radial(bx, by, 130,
                     {{0, a.pal("accent")},
                      {0.8, shade(a.pal("accent"), 0.75)},
                      {1, shade(a.pal("accent"), 0.6)}});
            p.fill();
            p.ellipse(bx - 60, by - 14, 50, 8);
            p.color(withAlpha(0xFFFFFFFFu, 0.25));
            p.fill();
            if (a.p.flag("knife")) drawInside(p, a, "lying_knife", {bx + 110, by + 34, 70, 18});
        }
    }
}

// Him lying on his back on the floor, head to the left, one arm flung out towards us with the cut wrist.
// The colours are his: the red hoodie, dark trousers, short black hair.
void drawLyingMan(Paint& p, const Art& a) {
    const std::uint32_t top = a.col("top", "accent"), bottom = a.col("bottom", "shadow");
    const std::uint32_t skin = a.col("skin", "light"), hair = a.col("hair", "shadow");
    const double k = a.w / 220;
    cairo_save(p.cr());
    cairo_scale(p.cr(), k, a.h / 130);
    p.groundShadow(115, 104, 100, 14, 0.35);
    // The far arm lies across his chest.
    limb(p, a, 62, 74, 100, 84, 13, shade(top, 0.8));
    // Legs, one knee a little raised.
    limb(p, a, 140, 86, 172, 74, 17, bottom);
    limb(p, a, 172, 74, 204, 90, 15, bottom);
    limb(p, a, 140, 94, 202, 100, 17, shade(bottom, 0.9));
    for (auto [x, y] : {std::pair{208.0, 90.0}, {206.0, 100.0}}) {
        p.ellipse(x - 8, y - 7, 16, 13);
        solid(p, a, shade(bottom, 0.6), {x - 8, y - 7, 16, 13});
    }
    // The hoodie.
    p.roundRect(52, 64, 96, 40, 16);
    solid(p, a, top, {52, 64, 96, 40});
    p.rect(58, 66, 4, 36);
    p.color(withAlpha(a.pal("shadow"), 0.2));
    p.fill();
    // The near arm, out across the tiles, the hand open.
    limb(p, a, 76, 98, 104, 116, 14, top);
    limb(p, a, 104, 116, 132, 118, 10, skin);
    p.ellipse(128, 111, 16, 13);
    solid(p, a, skin, {128, 111, 16, 13});
    p.rect(118, 114, 6, 8);
    p.color(a.pal("accent"));
    p.fill();
    // The hood under his head, the head turned a little towards us.
    p.ellipse(18, 60, 44, 40);
    solid(p, a, shade(top, 0.85), {18, 60, 44, 40});
    p.ellipse(22, 60, 34, 36);
    solid(p, a, skin, {22, 60, 34, 36});
    // The face drawn upright, then turned so the top of his head points left.
    cairo_save(p.cr());
    cairo_translate(p.cr(), 39, 78);
    cairo_rotate(p.cr(), -M_PI / 2);
    cairo_new_path(p.cr());
    cairo_arc(p.cr(), 0, 0, 17.5, M_PI * 1.02, M_PI * 1.98);
    cairo_curve_to(p.cr(), 10, -10, -6, -14, -17.5, -2);
    cairo_close_path(p.cr());
    p.color(hair);
    p.fill();
    for (double x : {-6.0, 6.0}) {
        cairo_new_path(p.cr());
        cairo_arc(p.cr(), x, 0, 3, M_PI * 0.1, M_PI * 0.9);
        p.color(inkOf(a, skin));
        p.stroke(1.4);
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), x - 3.5, -4.5 - (x < 0 ? 0 : 1));
        cairo_line_to(p.cr(), x + 3.5, -4.5 - (x < 0 ? 1 : 0));
        p.stroke(1.2);
    }
    p.rect(-3, 8, 6, 1.5);
    p.color(shade(skin, 0.55));
    p.fill();
    cairo_restore(p.cr());
    cairo_restore(p.cr());
}

// The mask he drains away through: opaque where the blood leaves last, by the cut wrist, fading out to his
// head and feet, so a rising threshold takes him from the ends in.
void drawBloodMask(Paint& p, const Art& a) {
    const double cx = a.p.num("x", a.w * 0.56), cy = a.p.num("y", a.h * 0.88),
                 r = std::hypot(a.w, a.h) * 0.62;
    p.radial(cx, cy, r, {{0, 0xFAFFFFFFu}, {0.25, 0xD0FFFFFFu}, {1, 0x04FFFFFFu}});
    p.rect(0, 0, a.w, a.h);
    p.fill();
}

// The rowing boat left alone on the water, the camera left on its seat.
void drawEmptyBoat(Paint& p, const Art& a) {
    const double kx = a.w / 300, ky = a.h / 120;
    cairo_save(p.cr());
    cairo_scale(p.cr(), kx, ky);
    drawInside(p, a, "boat_reflection", {70, 92, 160, 26});
    drawInside(p, a, "camera", {132, 36, 34, 22});
    drawInside(p, a, "boat_side", {40, 44, 220, 60});
    cairo_restore(p.cr());
}

}  // namespace

KEST_DRAWER("friend_room", "floor", drawFriendRoom);
KEST_DRAWER("night_room", "floor", drawNightRoom);
KEST_DRAWER("bathroom", "floor door blood bloodX bloodY knife", drawBathroom);
KEST_DRAWER("lying_man", "top bottom skin hair", drawLyingMan);
KEST_DRAWER("blood_mask", "x y", drawBloodMask);
KEST_DRAWER("empty_boat", "", drawEmptyBoat);

}  // namespace contentgen::art
