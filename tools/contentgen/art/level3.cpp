// Chapter 3's own pictures, an office tower on a clear day: the city beyond the tower, the office walls,
// the corridor to the office, the garland over the wall of photos, and the photos of her.
#include <algorithm>
#include <cmath>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// The city far off in the day's haze, paler the farther it lies.
void drawCityDay(Paint& p, const Art& a) {
    // The town starts at `top`, or at 55% of the height when the parameter is not given.
    const double top = a.p.num("top", a.h * 0.55);
    drawInside(p, a, "skyline layers=3 lit=0 far=horizon color=#7A8CA0", {0, top, a.w, a.h - top});
    // The haze begins a fifth of the height above the skyline's box. With a height of 100 and the
    // default top of 55 it covers 35 to 100, and the 0.45 stop puts its thickest point near 64.
    // Starting from alpha 0 keeps its upper edge from showing as a line across the sky.
    p.rect(0, top - a.h * 0.2, a.w, a.h - top + a.h * 0.2);
    p.linear(0, top - a.h * 0.2, 0, a.h,
             {{0, withAlpha(a.pal("horizon"), 0)},
              {0.45, withAlpha(a.pal("horizon"), 0.4)},
              {1, withAlpha(a.pal("horizon"), 0.1)}});
    p.fill();
}

// The office's walls: warm grey panels, a skirting, a window on the city when asked, a plant.
void drawOfficeWall(Paint& p, const Art& a) {
    drawInside(p, a, "wall paper=panels step=96 base=16 vignette=0.3", {0, 0, a.w, a.h});
    // Exactly four numbers (x, y, width, height) are needed; with any other count the wall stays
    // without a window.
    if (const auto w = a.p.nums("window"); w.size() == 4)
        drawInside(p, a, "window panes=3x2 sill=false frame=metal frameWidth=0.05 skyline",
                   {w[0], w[1], w[2], w[3]});
    if (const auto pl = a.p.nums("plant"); pl.size() == 2) {
        const double x = pl[0], y = pl[1];
        p.groundShadow(x + 22, y, 26, 4);
        for (int i = 0; i < 7; ++i) {
            // Seven leaves fan out around straight up, 0.38 radians apart, so the outermost lean
            // about 65 degrees to either side.
            leafPath(p, x + 22, y - 40, 46, 9, -M_PI / 2 + (i - 3) * 0.38);
            solid(p, a, a.pal("foliage"), {x - 20, y - 90, 84, 60});
        }
        // The pot is painted after the leaves because they spring from y - 40, just below its rim
        // at y - 42, and it hides their bases.
        p.polygon({{x + 6, y - 42}, {x + 38, y - 42}, {x + 34, y}, {x + 10, y}});
        solid(p, a, a.pal("accent"), {x + 6, y - 42, 32, 42});
    }
}

// The corridor's sides: walls, ceiling and lights converging on its far end.
void drawCorridor(Paint& p, const Art& a) {
    const auto end = a.find(a.p.text("end", "corridor"));
    // Without a picture of that name the far end falls back to a box with equal margins of 17% of
    // the width. Room is needed on both sides of it, as the door arithmetic below divides by those
    // margins.
    const Box far = end ? *end : Box{a.w * 0.17, 0, a.w * 0.66, a.h * 0.4};
    const std::uint32_t wall = a.main("wall");
    // Left and right walls, the ceiling above.
    p.polygon({{0, 0}, {far.x, far.y}, {far.x, far.bottom()}, {0, a.h}});
    fillHorizontal(p, 0, far.x, shade(wall, 0.75), shade(wall, 0.95));
    p.polygon({{a.w, 0}, {far.right(), far.y}, {far.right(), far.bottom()}, {a.w, a.h}});
    fillHorizontal(p, far.right(), a.w, shade(wall, 0.9), shade(wall, 0.65));
    // Doors along the walls, smaller towards the far end.
    for (double f : {0.25, 0.6}) {
        for (int side = 0; side < 2; ++side) {
            // A door covers 18% of its wall's run, measured from the near edge. On the left, with
            // far.x = 100 and f = 0.25, it spans x = 25 to 43; the right side mirrors this.
            const double x0 = side ? a.w - (a.w - far.right()) * f : far.x * f;
            const double x1 = side ? a.w - (a.w - far.right()) * (f + 0.18) : far.x * (f + 0.18);
            auto yAt = [&](double x, double t) {
                // k is 0 at the picture's edge and 1 at the far end, and it blends the wall's top
                // and bottom lines between the two. With the fallback box and k = 0.25 the wall
                // runs from 0 to 0.85 of the height, so a door's head (t = 0.35) lies at about
                // 0.30 and its foot (t = 1) at 0.85.
                const double k = side ? (a.w - x) / (a.w - far.right()) : x / far.x;
                const double top = (1 - k) * 0 + k * far.y, bottom = (1 - k) * a.h + k * far.bottom();
                return top + (bottom - top) * t;
            };
            p.polygon({{x0, yAt(x0, 0.35)}, {x1, yAt(x1, 0.35)}, {x1, yAt(x1, 1)}, {x0, yAt(x0, 1)}});
            p.color(shade(a.pal("wood"), 0.8));
            p.fill();
        }
    }
    // Ceiling lights down the middle.
    for (double t : {0.15, 0.45, 0.7, 0.88}) {
        const double y = far.y * (1 - t) - 10 * (1 - t);
        // The lower limit of 4 keeps a light's centre inside the picture. With far.y = 0, the
        // first light would come to 1.5 and is moved to 4.
        glow(p, a.w / 2, std::max(4.0, y + 10), 50 * (1.2 - t), a.pal("light"), 0.45);
    }
    vignette(p, a, 0.35);
}

// A garland over the wall: a cord with small pennants and lights, sagging between its ends.
void drawGarland(Paint& p, const Art& a) {
    cairo_t* cr = p.cr();
    const double sag = a.h * 0.55;
    // A parabola stands in for the hanging cord: 4u(1 - u) is 0 at both ends and 1 in the middle,
    // so the cord drops from 15% of the height to 70%.
    auto yAt = [&](double x) { return a.h * 0.15 + sag * 4 * (x / a.w) * (1 - x / a.w); };
    cairo_new_path(cr);
    for (double x = 0; x <= a.w; x += 10) (x ? cairo_line_to : cairo_move_to)(cr, x, yAt(x));
    p.color(a.pal("shadow"));
    p.stroke(1.5);
    const std::uint32_t colours[] = {a.pal("accent"), a.pal("sky"), mix(a.pal("accent"), 0xFFFFFFFFu, 0.5)};
    int i = 0;
    for (double x = 20; x < a.w - 10; x += 36, ++i) {
        const double y = yAt(x);
        p.polygon({{x - 11, y}, {x + 11, y}, {x, y + 26}});
        solid(p, a, colours[i % 3], {x - 11, y, 22, 26});
        // Half of the 36 step puts each light midway between two pennants, and yAt keeps it on the
        // cord.
        glow(p, x + 18, yAt(x + 18) + 3, 10, a.pal("light"), 0.8);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Photos of her: the same girl (dark hair, a pink dress) in the places of their days together.

struct Her {
    std::uint32_t dress = 0xFFD070A0u, hair = 0xFF3A2420u, skin = 0xFFF0C8A8u;
    // Picks the small cap of hair and leaves out the block that falls beside the face.
    bool shortHair = false;  // him
};

// Everything is a fraction of h measured up from `feet`, so a figure scales as a whole. The parts
// are painted from back to front, and `arm` raises only the arm on the viewer's right: at 0 the
// hand hangs 0.42h above the feet, at 1 it is at 0.77h, above the shoulder.
void her(Paint& p, double x, double feet, double h, const Her& look, double arm = 0) {
    const double head = h * 0.14;
    p.groundShadow(x, feet, h * 0.2, h * 0.03, 0.3);
    // The legs reach 0.3h while the hem is at 0.28h, so the dress painted next covers their tops.
    for (double side : {-1.0, 1.0}) {
        p.rect(x + side * h * 0.05 - h * 0.025, feet - h * 0.3, h * 0.05, h * 0.3);
        p.color(look.skin);
        p.fill();
    }
    p.polygon({{x - h * 0.08, feet - h * 0.72},
               {x + h * 0.08, feet - h * 0.72},
               {x + h * 0.2, feet - h * 0.28},
               {x - h * 0.2, feet - h * 0.28}});
    p.color(look.dress);
    p.fill();
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), x - h * 0.08, feet - h * 0.68);
    cairo_line_to(p.cr(), x - h * 0.16, feet - h * 0.42);
    cairo_move_to(p.cr(), x + h * 0.08, feet - h * 0.68);
    cairo_line_to(p.cr(), x + h * (0.16 + arm * 0.05), feet - h * (0.42 + arm * 0.35));
    p.color(look.skin);
    p.stroke(h * 0.045);
    if (look.shortHair)
        p.ellipse(x - head * 0.95, feet - h * 0.99, head * 1.9, head * 1.3);
    else
        p.ellipse(x - head * 1.15, feet - h * 0.98, head * 2.3, head * 2.6);
    p.color(look.hair);
    p.fill();
    if (!look.shortHair) {
        // This fill uses the hair colour set just above, so it has to come before the face changes
        // the colour.
        p.roundRect(x - head * 1.15, feet - h * 0.86, head * 2.3, h * 0.2, head * 0.5);
        p.fill();
    }
    p.ellipse(x - head * 0.8, feet - h * 0.93, head * 1.6, head * 1.8);
    p.color(look.skin);
    p.fill();
}

// `until` is a fraction of the height; a `land` call starting at the same fraction joins it
// without a gap.
void sky(Paint& p, const Art& a, std::uint32_t top, std::uint32_t low, double until) {
    p.rect(0, 0, a.w, a.h * until);
    fillVertical(p, 0, a.h * until, top, low);
}

void land(Paint& p, const Art& a, double from, std::uint32_t c) {
    p.rect(0, a.h * from, a.w, a.h * (1 - from));
    fillVertical(p, a.h * from, a.h, c, shade(c, 0.7));
}

void drawHerPhoto(Paint& p, const Art& a) {
    const int look = a.p.integer("look", 0);
    const bool late = a.p.flag("late");
    const Her h;
    // X takes one of three places, 0.4, 0.5 or 0.6 of the width: looks 0, 1 and 2 give them in
    // that order, and look 3 is back at 0.4.
    const double H = a.h * 0.62, X = a.w * (0.4 + 0.2 * ((look * 7) % 3) / 2.0), F = a.h * 0.9;
    const std::uint32_t warm = late ? 0xFFF0A070u : 0xFFBFE0F4u;
    // Look 8 reaches the default, and look 9 starts over with the sea.
    switch (look % 9) {
        case 0:  // by the sea at sunset
            sky(p, a, late ? 0xFF6A4A8Au : 0xFF6AA8E0u, warm, 0.6);
            glow(p, a.w * 0.7, a.h * 0.58, a.w * 0.3, 0xFFFFE0A0u, 0.8);
            p.rect(0, a.h * 0.6, a.w, a.h * 0.2);
            fillVertical(p, a.h * 0.6, a.h * 0.8, 0xFF3A6A9Au, 0xFF2A4A7Au);
            land(p, a, 0.8, 0xFFE8D0A0u);
            her(p, X, F, H, h, 1);
            break;
        case 1:  // in the rain, under an umbrella
            sky(p, a, 0xFF5A6A7Au, 0xFF9AA8B0u, 0.75);
            land(p, a, 0.75, 0xFF4A5058u);
            her(p, X, F, H, h, 1);
            // The canopy's lower edge is at 1.02H, just clear of her hair, which ends at 0.98H.
            p.polygon({{X - H * 0.45, F - H * 1.02}, {X, F - H * 1.28}, {X + H * 0.45, F - H * 1.02}});
            p.color(a.pal("accent"));
            p.fill();
            for (int i = 0; i < 30; ++i) {
                Rng r = a.rng(i);
                // The declarators run in order, so x takes the drop's first number and y its
                // second.
                const double x = r.range(0, a.w), y = r.range(0, a.h);
                p.rect(x, y, 1, 8);
                p.color(withAlpha(0xFFFFFFFFu, 0.5));
                p.fill();
            }
            break;
        case 2:  // at the piano
            sky(p, a, 0xFF3A2E3Au, 0xFF5A4650u, 1);
            glow(p, a.w * 0.5, a.h * 0.3, a.w * 0.7, 0xFFFFE0B0u, 0.4);
            p.rect(a.w * 0.08, a.h * 0.45, a.w * 0.5, a.h * 0.4);
            p.color(0xFF1A1418u);
            p.fill();
            p.rect(a.w * 0.08, a.h * 0.6, a.w * 0.5, a.h * 0.05);
            p.color(0xFFF6F0E2u);
            p.fill();
            her(p, a.w * 0.72, F, H, h, 1);
            break;
        case 3:  // with flowers
            sky(p, a, 0xFFF0D8E0u, 0xFFF8ECE0u, 1);
            her(p, X, F, H, h, 1);
            for (int i = 0; i < 5; ++i) {
                // i % 3 is the column and i / 3 the row: three blossoms below, two above. Painted
                // after her, they cover the raised hand at 0.21H across and 0.77H up.
                p.ellipse(X + H * 0.12 + (i % 3) * H * 0.07, F - H * (0.84 + 0.06 * (i / 3)), H * 0.1,
                          H * 0.1);
                p.color(i % 2 ? 0xFFE8503Cu : 0xFFF0C040u);
                p.fill();
            }
            break;
        case 4:  // on a swing in the park
            sky(p, a, 0xFF8AC0E8u, 0xFFD8ECD0u, 0.7);
            land(p, a, 0.7, 0xFF6AA050u);
            // Both ropes go into one path and are filled together. They come before her so that
            // she is in front of them.
            p.rect(X - H * 0.3, 0, 2, F - H * 0.4);
            p.rect(X + H * 0.3, 0, 2, F - H * 0.4);
            p.color(0xFF5A3A2Au);
            p.fill();
            her(p, X, F - H * 0.15, H, h);
            break;
        case 5:  // in the snow
            sky(p, a, 0xFFB0C0D8u, 0xFFE8EEF4u, 0.7);
            land(p, a, 0.7, 0xFFF4F6FAu);
            // The values follow the field order: dress, hair, skin. Only the dress differs from
            // the defaults.
            her(p, X, F, H, Her{0xFFB04A6Au, 0xFF3A2420u, 0xFFF0C8A8u});
            for (int i = 0; i < 40; ++i) {
                Rng r = a.rng(100 + i);
                p.ellipse(r.range(0, a.w), r.range(0, a.h), 3, 3);
                p.color(0xFFFFFFFFu);
                p.fill();
            }
            break;
        case 6:  // reading by a window
            sky(p, a, 0xFFE8D8C0u, 0xFFC8B098u, 1);
            p.rect(a.w * 0.1, a.h * 0.1, a.w * 0.4, a.h * 0.45);
            p.color(warm);
            p.fill();
            her(p, X + a.w * 0.1, F, H, h, 1);
            // The same shift of a tenth of the width as in the call above keeps the book over her
            // raised hand.
            p.rect(X + a.w * 0.1 + H * 0.1, F - H * 0.82, H * 0.2, H * 0.14);
            p.color(0xFF8A4A3Au);
            p.fill();
            break;
        case 7:  // at a cafe table, a cup
            sky(p, a, 0xFF8A5A4Au, 0xFFC8906Au, 1);
            glow(p, a.w * 0.3, a.h * 0.2, a.w * 0.5, 0xFFFFD8A0u, 0.5);
            her(p, X, F, H, h);
            p.rect(0, a.h * 0.68, a.w, a.h * 0.06);
            p.color(0xFF5A3A2Au);
            p.fill();
            // The cup's foot comes to about 0.682 of the height, just past the table's top edge at
            // 0.68, so it stands on the table.
            p.roundRect(X + H * 0.25, a.h * 0.62, H * 0.12, H * 0.1, 2);
            p.color(0xFFF4F0E8u);
            p.fill();
            break;
        default:  // a kite on a hill
            sky(p, a, 0xFF6AB0E8u, 0xFFE0F0F8u, 0.72);
            p.ellipse(-a.w * 0.3, a.h * 0.66, a.w * 1.6, a.h * 0.8);
            p.color(0xFF7AB058u);
            p.fill();
            her(p, X, F, H, h, 1);
            p.polygon({{a.w * 0.8, a.h * 0.1},
                       {a.w * 0.9, a.h * 0.2},
                       {a.w * 0.8, a.h * 0.32},
                       {a.w * 0.7, a.h * 0.2}});
            p.color(a.pal("accent"));
            p.fill();
            cairo_new_path(p.cr());
            cairo_move_to(p.cr(), a.w * 0.8, a.h * 0.32);
            // The string ends beside her raised hand, so it depends on the arm value of 1 passed
            // above.
            cairo_line_to(p.cr(), X + H * 0.2, F - H * 0.8);
            p.color(0xFF404040u);
            p.stroke(1);
            break;
    }
    // The evening tint goes on last so that it warms the figure as well as the scene.
    if (late) {
        p.rect(0, 0, a.w, a.h);
        p.color(withAlpha(0xFFF08A40u, 0.14));
        p.fill();
    }
}

// The two of them together: him in blue, her in pink, against a day of their own.
void drawUsPhoto(Paint& p, const Art& a) {
    const int look = a.p.integer("look", 0);
    const std::uint32_t tops[] = {0xFF6AA8E0u, 0xFF2A2E5Au, 0xFFF0A070u, 0xFF8AC0A0u, 0xFF3A5A8Au};
    const std::uint32_t lows[] = {0xFFE0F0F8u, 0xFF7A5A8Au, 0xFFF8E0B0u, 0xFFE8F0D0u, 0xFFD8E8F0u};
    // Both colour tables need five entries to match this remainder, and `look` must not be
    // negative, since the remainder would keep its sign.
    const int i = look % 5;
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, tops[i], lows[i]);
    // This backdrop and the tower's both end at 0.75 of the height, exactly where the ground
    // begins.
    if (i == 1) drawInside(p, a, "skyline layers=2 lit=0.4", {0, a.h * 0.45, a.w, a.h * 0.3});
    if (i == 4) drawInside(p, a, "tower floors=10 cols=3", {a.w * 0.3, a.h * 0.05, a.w * 0.4, a.h * 0.7});
    p.rect(0, a.h * 0.75, a.w, a.h * 0.25);
    fillVertical(p, a.h * 0.75, a.h, shade(lows[i], 0.6), shade(lows[i], 0.45));
    const double H = a.h * 0.55, F = a.h * 0.92;
    // He is 8% taller on the same foot line, and is painted first, so she is in front wherever
    // they overlap.
    her(p, a.w * 0.42, F, H * 1.08, Her{0xFF3A5A9Au, 0xFF2A1E1Au, 0xFFE8B898u, true});
    her(p, a.w * 0.6, F, H, Her{});
    glow(p, a.w * 0.5, a.h * 0.4, a.w * 0.4, 0xFFFFFFFFu, 0.15);
}

}  // namespace

// The second string names the parameters the drawer reads through a.p; keep it in step with the
// function.
KEST_DRAWER("city_day", "top", drawCityDay);
KEST_DRAWER("office_wall", "window plant", drawOfficeWall);
KEST_DRAWER("corridor", "end", drawCorridor);
KEST_DRAWER("garland", "", drawGarland);
KEST_DRAWER("her_photo", "look late", drawHerPhoto);
KEST_DRAWER("us_photo", "look", drawUsPhoto);

}  // namespace contentgen::art
