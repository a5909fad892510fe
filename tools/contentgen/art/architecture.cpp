// Rooms and buildings: walls, floors in perspective, windows, glass, doors, stairs, railings, signs.
#include <algorithm>
#include <cmath>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// ---------------------------------------------------------------------------------------------------------
// Walls

void drawWall(Paint& p, const Art& a) {
    // The wall is built in coats, each over the last: colour, paper, panelling and skirting, lamp
    // glow, then the vignette that dims all of them. A new detail has to go in at the right depth.
    const std::uint32_t wall = a.main("wall");
    // Light falls from the room's light: the lit side a little warmer, the far side in shadow.
    const double lx = a.lightX();
    const std::uint32_t lit = mix(wall, a.pal("light"), 0.16), dark = shade(wall, 0.7);
    p.rect(0, 0, a.w, a.h);
    // A light straight ahead (lx of 0) counts as coming from the left, so the wall always has one
    // lit and one dark end.
    fillHorizontal(p, 0, a.w, lx <= 0 ? lit : dark, lx <= 0 ? dark : lit);
    p.rect(0, 0, a.w, a.h);
    // This coat of shadow is strongest at the ceiling and gone at the floor; it needs its own
    // rectangle because the fill before it used up the path.
    fillVertical(p, 0, a.h, withAlpha(a.pal("shadow"), 0.25), withAlpha(a.pal("shadow"), 0.0));
    const std::string paper = a.p.text("paper", "plain");
    const std::uint32_t line = withAlpha(shade(wall, 0.78), 0.55);
    if (paper == "stripes") {
        // Stripes begin half a step in and are 0.3 of a step wide: a step of 24 puts them at 12,
        // 36 and 60, each 7.2 wide.
        const double step = a.p.num("step", 24);
        for (double x = step / 2; x < a.w; x += step) {
            p.rect(x, 0, step * 0.3, a.h);
            p.color(withAlpha(mix(wall, a.pal("light"), 0.2), 0.35));
            p.fill();
        }
    } else if (paper == "bricks") {
        // The brick's height follows its width, 44 giving 18.48, so the one key scales the whole
        // pattern.
        const double bw = a.p.num("step", 44);
        masonry(p, a, wall, bw, bw * 0.42, 1.5, 2, 0.55, 0.3);
    } else if (paper == "tiles") {
        const double s = a.p.num("step", 40);
        // Starting at s leaves the left edge without a joint: a wall 120 wide with tiles of 40
        // gets lines at 40 and 80 only.
        for (double x = s; x < a.w; x += s) {
            p.rect(x - 0.75, 0, 1.5, a.h);
            p.color(line);
            p.fill();
        }
        for (double y = s; y < a.h; y += s) {
            p.rect(0, y - 0.75, a.w, 1.5);
            p.color(line);
            p.fill();
        }
    } else if (paper == "panels") {
        const double s = a.p.num("step", 80);
        for (double x = s; x < a.w; x += s) {
            // Each joint is a dark groove from x - 1 to x + 1 with a light edge directly to its
            // right, which together read as a raised panel border.
            p.rect(x - 1, 0, 2, a.h);
            p.color(withAlpha(a.pal("shadow"), 0.25));
            p.fill();
            p.rect(x + 1, 0, 1.5, a.h);
            p.color(withAlpha(a.pal("light"), 0.12));
            p.fill();
        }
    } else if (paper == "dots") {
        const double s = a.p.num("step", 30);
        int row = 0;
        // Odd rows are shifted by half a step so the dots stagger: with a step of 30, even rows
        // start at x 15 and odd rows at x 30.
        for (double y = s / 2; y < a.h; y += s, ++row)
            for (double x = row % 2 ? s : s / 2; x < a.w; x += s) {
                p.ellipse(x - 2.5, y - 2.5, 5, 5);
                p.color(withAlpha(mix(wall, a.pal("light"), 0.35), 0.45));
                p.fill();
            }
    } else if (paper != "plain") {
        throw Error(a.p.where() + ": paper is plain, stripes, bricks, tiles, panels or dots");
    }
    if (const double dado = a.p.num("dado", 0); dado > 0) {
        const std::uint32_t wood = a.col("trim", "wood");
        p.rect(0, a.h - dado, a.w, dado);
        fillVertical(p, a.h - dado, a.h, mix(wood, a.pal("light"), 0.1), shade(wood, 0.75));
        // The cap starts 4 above the panelling and is 5 high, so it overlaps by 1 and no wall
        // shows through the joint.
        p.rect(0, a.h - dado - 4, a.w, 5);
        p.color(shade(wood, 1.12));
        p.fill();
    }
    // Drawn after the dado, the skirting covers the dado's lower part when both are given, and
    // takes its colour from the same key.
    if (const double base = a.p.num("base", 0); base > 0) {
        const std::uint32_t wood = a.col("trim", "wood");
        p.rect(0, a.h - base, a.w, base);
        fillVertical(p, a.h - base, a.h, shade(wood, 1.05), shade(wood, 0.7));
        p.rect(0, a.h - base, a.w, 2);
        p.color(withAlpha(a.pal("light"), 0.25));
        p.fill();
    }
    // The lamp is given as x,y or x,y,radius. The radius defaults to 160, and a single number
    // draws no glow.
    if (const auto lamp = a.p.nums("lamp"); lamp.size() >= 2)
        glow(p, lamp[0], lamp[1], lamp.size() > 2 ? lamp[2] : 160, a.pal("light"), 0.35);
    vignette(p, a, a.p.num("vignette", 0.35));
}

// ---------------------------------------------------------------------------------------------------------
// Floors: boards or tiles converging on the room's vanishing point, darker towards the viewer.

void drawFloor(Paint& p, const Art& a) {
    const std::uint32_t floor = a.main("floor");
    // Here y is 0 where the floor meets the wall, so a horizon above that edge is negative. With
    // hz -100, vx 200 and a height of 100, a line through x0 100 reaches the bottom at 200 +
    // (-100) * 200 / 100 = 0.
    const double hz = a.horizon(), vx = a.vanishX();
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(floor, a.pal("light"), 0.12), shade(floor, 0.62));
    const std::string kind = a.p.text("kind", "planks");
    const std::uint32_t seam = withAlpha(shade(floor, 0.55), 0.7);
    // x at the picture's bottom of a line from the vanishing point through (x0, 0).
    auto through = [&](double x0, double y) { return vx + (x0 - vx) * (y - hz) / std::max(1.0, -hz); };
    if (kind == "planks" || kind == "tiles") {
        const double step = a.p.num("step", kind == "planks" ? 34 : 60);
        // The phase fmod(vx, step) puts one of the lines on vx itself, where it runs straight
        // down. The 40 extra steps on each side are for a vanishing point outside the picture,
        // from which lines that start off the edge slant into view.
        for (double x0 = std::fmod(vx, step) - 40 * step; x0 < a.w + 40 * step; x0 += step) {
            const double xb = through(x0, a.h);
            // A line is dropped only when both its ends lie beyond the same side; one that crosses
            // the picture is kept even if both ends are outside.
            if (std::max(x0, xb) < -5 || std::min(x0, xb) > a.w + 5) continue;
            // The seam widens from 1.2 at the wall to 2.4 at the viewer, in keeping with the
            // perspective.
            p.polygon({{x0 - 0.6, 0}, {x0 + 0.6, 0}, {xb + 1.2, a.h}, {xb - 1.2, a.h}});
            p.color(seam);
            p.fill();
        }
        // Rows across, closer together towards the horizon.
        const double rows = a.p.num("rows", kind == "planks" ? 0 : 6);
        for (int i = 1; i <= rows; ++i) {
            // Squaring f crowds the rows towards the wall, and dividing by rows + 1 keeps the last
            // one off the bottom edge. Six rows on a floor 98 high run from y 2 (f = 1/7) to y 72
            // (f = 6/7).
            const double f = i / (rows + 1);
            const double y = a.h * f * f;
            p.rect(0, y - 0.6, a.w, 1.2 + f);
            p.color(seam);
            p.fill();
        }
        if (kind == "planks") {
            Rng r = a.rng(7);
            // Grain gets one stroke for about every 5000 square units, so a floor of 400 by 100
            // has 8. The length factor grows from 0.4 at the wall to 1.4 at the front.
            for (int i = 0; i < a.w * a.h / 5000; ++i) {
                const double x = r.range(0, a.w), y = r.range(0, a.h),
                             len = r.range(12, 40) * (0.4 + y / a.h);
                p.rect(x, y, len, 1.2);
                p.color(withAlpha(shade(floor, 0.7), 0.35));
                p.fill();
            }
        }
    } else if (kind == "carpet") {
        const double m = a.p.num("border", 14);
        // The bare border is half as deep at top and bottom as at the sides: 14 leaves 14 left and
        // right, but 7 above and below.
        p.rect(m, m * 0.5, a.w - 2 * m, a.h - m);
        p.color(withAlpha(a.col("pattern", "accent"), 0.22));
        p.fill();
    } else if (kind != "plain") {
        throw Error(a.p.where() + ": kind is planks, tiles, carpet or plain");
    }
    // The edge against the wall catches the wall's shadow.
    p.rect(0, 0, a.w, 10);
    // This comes after the pattern so that seams and carpet are darkened along with the boards.
    fillVertical(p, 0, 10, withAlpha(a.pal("shadow"), 0.45), withAlpha(a.pal("shadow"), 0));
    vignette(p, a, 0.3);
}

// ---------------------------------------------------------------------------------------------------------
// Windows and glass

// The view through a window: sky from top to horizon, a moon or sun, stars at night.
void windowView(Paint& p, const Art& a, Box b) {
    const std::uint32_t sky = a.col("sky", "sky"), low = a.col("low", "horizon");
    p.rect(b.x, b.y, b.w, b.h);
    fillVertical(p, b.y, b.bottom(), sky, low);
    // Stars and trees take their numbers from this one sequence in turn, so switching the stars on
    // also changes the outline of the trees.
    Rng r = a.rng(3);
    if (a.p.flag("stars")) {
        // One star for every 900 square units, 20 in a view of 180 by 100, all starting in the
        // upper 70 percent to stay clear of the horizon.
        for (int i = 0; i < b.w * b.h / 900; ++i) {
            const double x = b.x + r.range(0, b.w), y = b.y + r.range(0, b.h * 0.7), s = r.range(0.8, 2);
            p.ellipse(x, y, s, s);
            p.color(withAlpha(a.pal("light"), 0.5 + 0.5 * r.next()));
            p.fill();
        }
    }
    if (a.p.flag("moon")) {
        const double m = std::min(b.w, b.h) * 0.22;
        // The glow goes down before the disc so that the disc stays crisp on top. Both share a
        // centre 70 percent across and 28 percent down; the glow's radius is 2.2 times the disc's
        // diameter.
        glow(p, b.x + b.w * 0.7, b.y + b.h * 0.28, m * 2.2, a.pal("light"), 0.35);
        p.ellipse(b.x + b.w * 0.7 - m / 2, b.y + b.h * 0.28 - m / 2, m, m);
        p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.5));
        p.fill();
    }
    if (a.p.flag("skyline"))
        drawInside(p, a, "skyline layers=2 lit=0.1 far=horizon", {b.x, b.y + b.h * 0.45, b.w, b.h * 0.55});
    if (a.p.flag("trees")) {
        // The treetops are one closed outline with a point every 10 units. The sine and the random
        // part keep their height between 0.07 and 0.28 of the view.
        const std::uint32_t far = mix(low, a.pal("shadow"), 0.55);
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), b.x, b.bottom());
        for (double x = b.x; x <= b.right() + 10; x += 10)
            cairo_line_to(p.cr(), x, b.bottom() - b.h * (0.15 + 0.08 * std::sin(x * 0.13) + 0.05 * r.next()));
        cairo_line_to(p.cr(), b.right(), b.bottom());
        cairo_close_path(p.cr());
        p.color(far);
        p.fill();
    }
}

// Light on glass: two soft diagonal streaks.
void glassSheen(Paint& p, const Art& a, Box b, double alpha) {
    // The streaks lean left by 0.6 of the height, so they leave the box and must be clipped: in a
    // box of 100 by 100 the first runs from x 25 at the top to x -35 at the bottom. The save and
    // restore lift the clip again for later drawing.
    cairo_save(p.cr());
    p.rect(b.x, b.y, b.w, b.h);
    cairo_clip(p.cr());
    const std::uint32_t l = mix(a.pal("light"), 0xFFFFFFFFu, 0.6);
    for (auto [at, wide] : {std::pair{0.25, 0.16}, std::pair{0.52, 0.06}}) {
        const double x = b.x + b.w * at;
        p.polygon({{x, b.y},
                   {x + b.w * wide, b.y},
                   {x + b.w * wide - b.h * 0.6, b.bottom()},
                   {x - b.h * 0.6, b.bottom()}});
        p.color(withAlpha(l, alpha));
        p.fill();
    }
    cairo_restore(p.cr());
}

// Bars stand only between panes, so 3 columns need 2 bars, at 30 and 60 in a width of 90, and a
// count of 1 or less draws none. Each bar is centred on its division.
void muntins(Paint& p, std::uint32_t color, Box b, int cols, int rows, double bar) {
    for (int c = 1; c < cols; ++c) {
        p.rect(b.x + b.w * c / cols - bar / 2, b.y, bar, b.h);
        p.color(color);
        p.fill();
    }
    for (int r = 1; r < rows; ++r) {
        p.rect(b.x, b.y + b.h * r / rows - bar / 2, b.w, bar);
        p.color(color);
        p.fill();
    }
}

// The window is painted from back to front: recess, view, glass or open casements, frame,
// curtains, sill. The frame relies on this, since it covers the edges of what lies behind it.
void drawWindow(Paint& p, const Art& a) {
    const std::uint32_t frame = a.col("frame", "wood");
    const double f = std::min(a.w, a.h) * a.p.num("frameWidth", 0.09);
    const bool sill = a.p.flag("sill", true);
    // The sill's height must be worked out as in windowGlass(), or the frame's outer edge and its
    // opening no longer fit together.
    const double sillH = sill ? std::max(6.0, a.h * 0.05) : 0;
    const Box outer{0, 0, a.w, a.h - sillH};
    const Box view = windowGlass({0, 0, a.w, a.h}, a.p.num("frameWidth", 0.09), sill);
    // The recess in the wall, then the view.
    p.roundRect(outer.x, outer.y, outer.w, outer.h, 3);
    p.color(shade(frame, 0.55));
    p.fill();
    windowView(p, a, view);
    // Columns come first, so 3x2 is three across and two down. A number left out counts as 2.
    const auto panes = a.p.nums("panes");
    const int cols = panes.size() > 0 ? static_cast<int>(panes[0]) : 2;
    const int rows = panes.size() > 1 ? static_cast<int>(panes[1]) : 2;
    // With several frames a.t() scales the opening, so the window can move through the animation;
    // a single picture shows the key's value in full. The clamp keeps the casement sums below
    // within range.
    const double open = std::clamp(a.p.num("open", 0) * (a.frames > 1 ? a.t() : 1.0), 0.0, 1.0);
    if (open <= 0) {
        glassSheen(p, a, view, 0.16);
        muntins(p, frame, view, cols, rows, std::max(2.5, f * 0.45));
    } else {
        // Two casements swung outwards: each a narrowing trapezoid on its hinge side.
        const double half = view.w / 2, sw = half * (1 - open * 0.8), lift = view.h * 0.06 * open;
        // In a view 100 wide and 100 high at open 0.5, each casement shrinks from 50 to 30 and its
        // free edge sticks out by 3 above and below. Even fully open it keeps a fifth of its
        // width.
        for (int side = 0; side < 2; ++side) {
            const double hinge = side ? view.right() : view.x, edge = side ? hinge - sw : hinge + sw;
            p.polygon({{hinge, view.y},
                       {edge, view.y - lift},
                       {edge, view.bottom() + lift},
                       {hinge, view.bottom()}});
            p.color(withAlpha(a.pal("glass"), 0.45));
            // The path is kept so that the stroke below outlines the same trapezoid.
            p.fill(true);
            p.color(frame);
            p.stroke(std::max(2.5, f * 0.45));
        }
    }
    // The frame, lit on the light's side.
    p.rect(0, 0, a.w, outer.h);
    p.rect(view.x, view.y, view.w, view.h);
    cairo_new_path(p.cr());
    cairo_rectangle(p.cr(), 0, 0, a.w, outer.h);
    // The negative width makes this rectangle run the other way round, so under cairo's default
    // winding rule it cuts a hole in the frame. Drawn in the same direction, it would let the
    // frame fill over the view.
    cairo_rectangle(p.cr(), view.right(), view.y, -view.w, view.h);
    solid(p, a, frame, outer, false);
    // A thin shadow at the top of the opening sets the view back behind the frame.
    p.rect(view.x, view.y, view.w, 3);
    p.color(withAlpha(a.pal("shadow"), 0.35));
    p.fill();
    if (a.p.flag("curtains")) {
        const std::uint32_t cloth = a.col("cloth", "cloth");
        for (int side = 0; side < 2; ++side) {
            const double x0 = side ? a.w - a.w * 0.2 : 0, x1 = side ? a.w : a.w * 0.2;
            const double waist = side ? a.w - a.w * 0.12 : a.w * 0.12;
            cairo_new_path(p.cr());
            cairo_move_to(p.cr(), x0, 0);
            cairo_line_to(p.cr(), x1, 0);
            cairo_curve_to(p.cr(), side ? x0 : x1, outer.h * 0.4, waist, outer.h * 0.55,
                           side ? x0 + a.w * 0.06 : x1 - a.w * 0.06, outer.h);
            cairo_line_to(p.cr(), side ? x1 : x0, outer.h);
            cairo_close_path(p.cr());
            solid(p, a, cloth, {x0, 0, x1 - x0, outer.h}, false);
            // Two fold lines divide the cloth into thirds: a curtain from 0 to 60 has them at 20
            // and 40.
            for (int k = 1; k < 3; ++k) {
                const double x = x0 + (x1 - x0) * k / 3;
                p.rect(x, 0, 1.5, outer.h);
                p.color(withAlpha(shade(cloth, 0.6), 0.5));
                p.fill();
            }
        }
    }
    // The sill comes last and begins 2 above the frame's lower edge, which hides the joint and the
    // curtains' hems.
    if (sill) {
        p.roundRect(-2, outer.h - 2, a.w + 4, sillH + 2, 2);
        p.rect(0, outer.h - 2, a.w, sillH + 2);
        fillVertical(p, outer.h - 2, a.h, mix(frame, a.pal("light"), 0.25), shade(frame, 0.7));
    }
}

}  // namespace

// Gives the glass opening of a window drawn in box b; drawWindow() uses it too, so both agree on
// where the view is. A box of 100 by 200 at the origin with a frame of 0.09 and a sill has f 9 and
// a sill of 10, which leaves x 9, y 9, width 82 and height 172.
Box windowGlass(Box b, double frameWidth, bool sill) {
    const double f = std::min(b.w, b.h) * frameWidth, sillH = sill ? std::max(6.0, b.h * 0.05) : 0;
    return {b.x + f, b.y + f, b.w - 2 * f, b.h - sillH - 2 * f};
}

namespace {

// A pane of glass by itself (a window that breaks shows it over the view behind).
void drawGlass(Paint& p, const Art& a) {
    const std::uint32_t glass = a.main("glass");
    const std::string shape = a.p.text("shape", "rect");
    // Any shape but an arch is drawn as a plain rectangle, without an error.
    if (shape == "arch") {
        archPath(p, {0, 0, a.w, a.h});
    } else {
        p.rect(0, 0, a.w, a.h);
    }
    cairo_save(p.cr());
    // Clipping while keeping the path lets the fill below use it at once, and holds the sheen and
    // the bars inside an arch as well.
    cairo_clip_preserve(p.cr());
    fillVertical(p, 0, a.h, withAlpha(mix(glass, a.pal("light"), 0.3), a.p.num("alpha", 0.55)),
                 withAlpha(glass, a.p.num("alpha", 0.55) * 0.8));
    glassSheen(p, a, {0, 0, a.w, a.h}, 0.22);
    const auto panes = a.p.nums("panes");
    // Unlike a window, bare glass gets bars only when both numbers are given.
    if (panes.size() >= 2)
        muntins(p, a.col("frame", "wood"), {0, 0, a.w, a.h}, static_cast<int>(panes[0]),
                static_cast<int>(panes[1]), std::max(3.0, a.w * 0.04));
    cairo_restore(p.cr());
}

// The shape a window's glass is cut to: opaque inside, clear outside.
void drawMask(Paint& p, const Art& a) {
    // A shape that is not named here falls back to the full rectangle. The default corner radius
    // is an eighth of the shorter side.
    const std::string shape = a.p.text("shape", "rect");
    if (shape == "arch")
        archPath(p, {0, 0, a.w, a.h});
    else if (shape == "ellipse")
        p.ellipse(0, 0, a.w, a.h);
    else if (shape == "roundRect")
        p.roundRect(0, 0, a.w, a.h, a.p.num("radius", std::min(a.w, a.h) / 8));
    else
        p.rect(0, 0, a.w, a.h);
    p.color(0xFFFFFFFFu);
    p.fill();
}

// ---------------------------------------------------------------------------------------------------------
// Doors

void drawDoor(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood");
    const std::uint32_t frameC = a.col("frame", "wood");
    const double f = a.p.flag("noframe") ? 0 : std::max(4.0, a.w * 0.08);
    // The frame takes room at the left, right and top but not below, so the leaf reaches the
    // floor: a door of 100 by 200 has f 8 and a leaf 84 wide and 192 high.
    const Box leafBox{f, f, a.w - 2 * f, a.h - f};
    const double open = std::clamp(a.p.num("open", 0) * (a.frames > 1 ? a.t() : 1.0), 0.0, 1.0);
    // The doorway behind the leaf.
    p.rect(leafBox.x, leafBox.y, leafBox.w, leafBox.h);
    const std::uint32_t inside = a.col("inside", "shadow");
    fillVertical(p, leafBox.y, leafBox.bottom(), shade(inside, 0.8), inside);
    // The glow's strength is multiplied by how far the door stands open, so a closed door lets no
    // light out.
    if (a.p.flag("lit"))
        glow(p, leafBox.cx(), leafBox.bottom() - leafBox.h * 0.3, leafBox.h * 0.7, a.pal("light"),
             0.5 * open);
    // The leaf swings inwards on its left hinge: narrower and taller at its free edge as it turns.
    const double sw = leafBox.w * (1 - open * 0.78);
    const double lift = leafBox.h * 0.05 * open;
    auto leafPath = [&] {
        p.polygon({{leafBox.x, leafBox.y},
                   {leafBox.x + sw, leafBox.y - lift},
                   {leafBox.x + sw, leafBox.bottom() + lift * 0.2},
                   {leafBox.x, leafBox.bottom()}});
    };
    leafPath();
    // The leaf darkens as it turns from the light, down to three quarters of its colour when fully
    // open.
    solid(p, a, open > 0 ? shade(wood, 1 - 0.25 * open) : wood, leafBox, false);
    // Panels, recessed: dark on the top and light edges, foreshortened with the leaf.
    const int panels = a.p.integer("panels", 2);
    const bool glazed = a.p.flag("glass");
    // Four panels or more stand in two columns, so 4 gives two rows and 6 gives three.
    const int rows = std::max(1, panels / 2 + (panels % 2)), cols = panels >= 4 ? 2 : 1;
    const double px = sw * 0.16, py = leafBox.h * 0.08, gap = leafBox.h * 0.05;
    // What the margins and gaps leave is shared equally among the rows: two rows in a leaf 200
    // high get (200 - 32 - 10) / 2 = 79 each.
    const double ph = (leafBox.h - 2 * py - gap * (rows - 1)) / rows;
    const double pw = (sw - 2 * px - px * 0.5 * (cols - 1)) / cols;
    for (int r = 0; r < rows && panels > 0; ++r)
        for (int c = 0; c < cols; ++c) {
            const double x = leafBox.x + px + c * (pw + px * 0.5), y = leafBox.y + py + r * (ph + gap);
            // k is how far along the leaf the panel starts, from 0 at the hinge. It scales the
            // lift so that the panel's top follows the slanting edge of the leaf.
            const double k = (x - leafBox.x) / std::max(1.0, sw);
            const double y0 = y - lift * k, y1 = y + ph + lift * 0.2 * k;
            // Only the top row is glazed; a door with a single row has glass in all of it, and one
            // without panels ignores the flag.
            if (glazed && r == 0) {
                p.polygon({{x, y0}, {x + pw, y0 - lift * pw / sw}, {x + pw, y1}, {x, y1}});
                fillVertical(p, y0, y1, mix(a.pal("glass"), a.pal("light"), 0.3), a.pal("glass"));
                continue;
            }
            p.polygon({{x, y0}, {x + pw, y0 - lift * pw / sw}, {x + pw, y1}, {x, y1}});
            p.color(shade(wood, 0.82));
            p.fill(true);
            p.color(withAlpha(a.pal("shadow"), 0.35));
            p.stroke(1.5);
        }
    // A round plaque on the upper panel names where the door leads, as a pictogram.
    if (const std::string emblem = a.p.text("emblem", ""); !emblem.empty() && open < 0.5) {
        // The plaque is drawn as a true circle, without the leaf's slant, and so is left off once
        // the door is half open. Its radius follows the narrower leaf.
        const double r = std::min(sw, leafBox.h) * 0.2, cx = leafBox.x + sw / 2,
                     cy = leafBox.y + leafBox.h * 0.26;
        p.ellipse(cx - r, cy - r, 2 * r, 2 * r);
        p.radial(cx - r * 0.3, cy - r * 0.3, r * 1.5,
                 {{0, mix(a.col("plaque", "light"), 0xFFFFFFFFu, 0.4)},
                  {1, shade(a.col("plaque", "light"), 0.75)}});
        p.fillOutlined(inkOf(a, a.col("plaque", "light")), 1.5);
        drawGlyph(p, a, emblem, cx, cy, r * 1.45 / 24, inkOf(a, wood));
    }
    // Knob on the free edge.
    const double kr = std::max(2.5, a.w * 0.045);
    // The knob is measured from the free edge and so travels with it. The minimum of 2.2 radii
    // keeps it whole on a narrow leaf: with kr 4.5 and sw 18.48 it sits 9.9 in from the edge.
    const double kx = leafBox.x + sw - std::max(kr * 2.2, sw * 0.12), ky = leafBox.y + leafBox.h * 0.55;
    p.ellipse(kx - kr, ky - kr, 2 * kr, 2 * kr);
    p.radial(kx - kr * 0.3, ky - kr * 0.3, kr * 1.2,
             {{0, mix(a.col("knob", "light"), 0xFFFFFFFFu, 0.5)}, {1, shade(a.col("knob", "light"), 0.6)}});
    p.fill();
    // The frame.
    if (f > 0) {
        cairo_new_path(p.cr());
        cairo_rectangle(p.cr(), 0, 0, a.w, a.h);
        // Reversed as in the window, this rectangle cuts the doorway out of the frame. It reaches
        // the picture's bottom, so no bar crosses the threshold.
        cairo_rectangle(p.cr(), leafBox.right(), leafBox.y, -leafBox.w, leafBox.h);
        solid(p, a, frameC, {0, 0, a.w, a.h}, false);
        p.rect(leafBox.x, leafBox.y, leafBox.w, 3);
        p.color(withAlpha(a.pal("shadow"), 0.4));
        p.fill();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Stairs: steps rising away from the viewer towards one side, with a banister.

void drawStairs(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood");
    const int steps = a.p.integer("steps", 9);
    const bool right = a.p.text("rise", "left") == "right";
    // Step i spans from the bottom (i = 0, widest) to the top.
    for (int i = steps - 1; i >= 0; --i) {
        // f0 and f1 are the step's lower and upper edges as parts of the climb. With 9 steps in a
        // picture 90 high, step 0 fills y 80 to 90: 5.5 of tread above 4.5 of riser.
        const double f0 = static_cast<double>(i) / steps, f1 = static_cast<double>(i + 1) / steps;
        const double y0 = a.h * (1 - f1), y1 = a.h * (1 - f0);
        const double reach0 = a.w * (1 - f1 * 0.55), reach1 = a.w * (1 - f0 * 0.55);
        const double x0 = right ? a.w - reach0 : 0, x1 = right ? a.w : reach0;
        const double rise = (y1 - y0) * 0.45;
        // tread
        p.rect(right ? a.w - reach1 : 0, y0, reach1, y1 - y0 - rise);
        p.color(mix(wood, a.pal("light"), 0.18 - 0.1 * f0));
        p.fill();
        // riser
        p.rect(right ? a.w - reach1 : 0, y1 - rise, reach1, rise);
        p.color(shade(wood, 0.68));
        p.fill();
        (void)x0;
        (void)x1;
    }
    // Banister along the open side.
    const std::uint32_t rail = shade(wood, 0.8);
    // These ends follow the open side of the steps, whose reach shrinks from the full width to
    // 0.45 of it at the top. Changing the 0.55 in the steps means changing the slope here too.
    const double bx0 = right ? a.w * 0.0 : a.w, bx1 = right ? a.w * 0.55 : a.w * 0.45;
    // There is one post more than there are steps, as both ends of the flight get one.
    for (int i = 0; i <= steps; i += 1) {
        const double f = static_cast<double>(i) / steps;
        const double x = bx0 + (bx1 - bx0) * f, y = a.h * (1 - f);
        p.rect(x - 1.5, y - a.h * 0.22, 3, a.h * 0.22);
        p.color(rail);
        p.fill();
    }
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), bx0, a.h * 0.78);
    // The rail joins the tops of the posts, 0.22 of the height above the steps, so its upper end
    // runs out over the picture's top edge.
    cairo_line_to(p.cr(), bx1, -a.h * 0.22);
    p.color(shade(wood, 0.6));
    p.stroke(6);
    cairo_move_to(p.cr(), bx0, a.h * 0.78 - 2);
    cairo_line_to(p.cr(), bx1, -a.h * 0.22 - 2);
    p.color(withAlpha(a.pal("light"), 0.3));
    p.stroke(1.5);
}

// A railing: a top rail over bars.
void drawRailing(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("metal");
    const double bar = a.p.num("bar", 3), step = a.p.num("step", 22), top = a.p.num("rail", 6);
    // Bars start half a step in, at 11, 33 and 55 for a step of 22, so none stands right on the
    // left edge where the next length of railing may join.
    for (double x = step / 2; x < a.w; x += step) {
        p.roundRect(x - bar / 2, top, bar, a.h - top, bar / 2);
        p.color(shade(c, 0.85));
        p.fill();
    }
    p.roundRect(0, 0, a.w, top, top / 2);
    fillVertical(p, 0, top, mix(c, a.pal("light"), 0.35), shade(c, 0.7));
    // The strip along the bottom covers the rounded feet of the bars.
    p.rect(0, a.h - 3, a.w, 3);
    p.color(shade(c, 0.7));
    p.fill();
}

// A board on the wall: a frame, an optional arrow; its words, if any, are the room's own text on top.
void drawSign(Paint& p, const Art& a) {
    const std::uint32_t board = a.main("accent");
    block(p, a, {0, 0, a.w, a.h}, std::min(a.w, a.h) * 0.12, board);
    p.roundRect(4, 4, a.w - 8, a.h - 8, std::min(a.w, a.h) * 0.08);
    p.color(withAlpha(a.pal("light"), 0.25));
    p.stroke(1.5);
    const std::string arrow = a.p.text("arrow", "");
    if (!arrow.empty()) {
        const double s = std::min(a.w, a.h) * 0.28, cy = a.p.num("arrowY", a.h * 0.3);
        // Any value other than left points right. On a board of 200 by 100, s is 28 and cx 164, so
        // the tip is at x 192 and the back edge at 158.4.
        const double cx = arrow == "left" ? a.w * 0.18 : a.w * 0.82, d = arrow == "left" ? -1 : 1;
        p.polygon({{cx + d * s, cy}, {cx - d * s * 0.2, cy - s * 0.8}, {cx - d * s * 0.2, cy + s * 0.8}});
        p.color(a.pal("light"));
        p.fill();
    }
}

}  // namespace

// The second string lists the keys the drawer may be given, and check() refuses the rest. A drawer
// that starts to read a new key needs it added here; color, horizon and vanish are accepted for
// all.
KEST_DRAWER("wall", "paper step dado base trim lamp vignette", drawWall);
KEST_DRAWER("floor", "kind step rows border pattern", drawFloor);
KEST_DRAWER("window", "panes open sky low stars moon trees skyline curtains cloth sill frame frameWidth",
            drawWindow);
KEST_DRAWER("glass", "shape alpha panes frame", drawGlass);
KEST_DRAWER("mask", "shape radius", drawMask);
KEST_DRAWER("door", "open panels glass frame noframe inside lit knob emblem plaque", drawDoor);
KEST_DRAWER("stairs", "steps rise", drawStairs);
KEST_DRAWER("railing", "bar step rail", drawRailing);
KEST_DRAWER("sign", "arrow arrowY", drawSign);

}  // namespace contentgen::art
