// Pictograms of the controls, one grid and one stroke for all: every glyph is drawn in a 24-unit box around
// the middle of its button (a 48-unit button), with the same round stroke, so they read alike in every
// language. A muted toggle crosses its glyph with one diagonal bar.
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// Draws round-ended line pictograms through cairo, along with the button plates, particle, marker,
// level meter and photo frame that go with them. A static table maps a name to a function that
// draws one glyph around the origin. glyphAt looks the name up, moves and scales the context, sets
// ink and stroke, runs the function and, for a muted icon, lays a bar across it. The drawers
// registered at the end size their work from the Art they are given, and those with a button face
// paint the plate before the glyph. drawGlyph opens the same table to other code.
constexpr double STROKE = 3.4;  // glyph units (24 to a 48-unit button)

// A thin wrapper that borrows the cairo context and owns nothing. The shape methods only add to
// the current path; stroke and fill paint that path and clear it, so several shapes can share one
// stroke, and a shape left unpainted would join the next one.
struct Glyph {
    cairo_t* cr;
    void move(double x, double y) { cairo_move_to(cr, x, y); }
    void line(double x, double y) { cairo_line_to(cr, x, y); }
    void stroke() { cairo_stroke(cr); }
    void fill() { cairo_fill(cr); }
    void circle(double x, double y, double r) {
        // Starting a new sub-path keeps cairo from drawing a line from the current point to the
        // start of the arc.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    }
    // Angles are in degrees and, with y pointing down, run clockwise on screen: 0 is right, 90 is
    // down, 270 is up. So 180 to 360 is an upper half circle.
    void arc(double x, double y, double r, double a0, double a1) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, r, a0 * M_PI / 180, a1 * M_PI / 180);
    }
    // Each call begins with a move, so consecutive polylines stay separate within one path.
    // Without close the ends stay open and get the round caps.
    void poly(std::initializer_list<std::pair<double, double>> pts, bool close = false) {
        bool first = true;
        for (auto [x, y] : pts) {
            first ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
            first = false;
        }
        if (close) cairo_close_path(cr);
    }
    void rrect(double x, double y, double w, double h, double r) { roundRectSubPath(cr, x, y, w, h, r); }
};

// At s = 1 and y = 0 the head spans -8.6 to -1.4, and the shoulders are the top of a circle
// centred at 7.5 with radius 7, peaking at 0.5, which leaves a gap below the head. The scale
// changes the shape but not the stroke width.
void person(Glyph& g, double x, double y, double s) {
    g.circle(x, y - 5 * s, 3.6 * s);
    g.stroke();
    g.arc(x, y + 7.5 * s, 7 * s, 195, 345);
    g.stroke();
}

void cloud(Glyph& g, double y) {
    cairo_t* cr = g.cr;
    const double d = M_PI / 180;
    cairo_new_path(cr);
    cairo_move_to(cr, -7, y + 6);
    cairo_line_to(cr, 7, y + 6);
    // The outline runs along the base, then back over three lobes from right to left with falling
    // angles. This lobe starts at 90 degrees, exactly where the base line ended (7, y + 6), and
    // the last one ends at -270, back at (-7, y + 6). Between lobes cairo joins one arc's end to
    // the next one's start with a short line.
    cairo_arc_negative(cr, 7, y + 2, 4, 90 * d, -100 * d);
    cairo_arc_negative(cr, 0, y - 1, 6.5, -20 * d, -160 * d);
    cairo_arc_negative(cr, -7, y + 2, 4, -80 * d, -270 * d);
    cairo_close_path(cr);
    g.stroke();
}

using GlyphFn = std::function<void(Glyph&)>;

// The table is built on the first call and shared after that, so the returned reference stays
// valid. Each entry may assume the origin at the button's middle, an empty path, and the ink,
// width and round caps set by glyphAt. It must paint everything it adds, since a leftover path
// would be dropped or painted with the wrong shape.
const std::map<std::string, GlyphFn>& glyphs() {
    static const std::map<std::string, GlyphFn> table = {
        {"menu",
         [](Glyph& g) {
             for (double y : {-7.0, 0.0, 7.0}) g.poly({{-9, y}, {9, y}});
             g.stroke();
         }},
        {"close",
         [](Glyph& g) {
             g.poly({{-7, -7}, {7, 7}});
             g.poly({{7, -7}, {-7, 7}});
             g.stroke();
         }},
        {"camera",
         [](Glyph& g) {
             g.rrect(-11, -6, 22, 16, 3.5);
             g.stroke();
             g.poly({{-5, -6}, {-3, -9.5}, {3, -9.5}, {5, -6}});
             g.stroke();
             g.circle(0, 2, 4.3);
             g.stroke();
         }},
        {"camera_tick",
         [](Glyph& g) {
             g.rrect(-11, -6, 22, 16, 3.5);
             g.stroke();
             g.poly({{-5, -6}, {-3, -9.5}, {3, -9.5}, {5, -6}});
             g.stroke();
             g.poly({{-4.5, 2}, {-1, 5.5}, {5, -1}});
             g.stroke();
         }},
        {"phone",
         [](Glyph& g) {
             g.rrect(-6.5, -10.5, 13, 21, 2.8);
             g.stroke();
             g.poly({{-2, 6.5}, {2, 6.5}});
             g.stroke();
         }},
        {"hint",
         [](Glyph& g) {
             // The sweep of 260 degrees goes over the top and leaves the bulb open for 100 degrees
             // at the bottom, above its socket.
             g.arc(0, -3, 7, 140, 400);
             g.poly({{-3.5, 4.5}, {-3.5, 6.5}, {3.5, 6.5}, {3.5, 4.5}});
             g.stroke();
             g.poly({{-2.5, 10}, {2.5, 10}});
             g.stroke();
         }},
        {"home",
         [](Glyph& g) {
             g.poly({{-10.5, 0}, {0, -9.5}, {10.5, 0}});
             g.stroke();
             g.poly({{-7, -2}, {-7, 10}, {7, 10}, {7, -2}});
             g.stroke();
             g.poly({{-2.5, 10}, {-2.5, 4}, {2.5, 4}, {2.5, 10}});
             g.stroke();
         }},
        {"restart",
         [](Glyph& g) {
             g.arc(0, 1, 8.5, -130, 290);
             g.stroke();
             // The arrowhead sits on the circle at 300 degrees, where c = 0.5 and s is about
             // -0.87. That puts (x, y) near (4.25, -6.36), and the tangent (-s, c) near (0.87,
             // 0.5) points clockwise.
             const double a = 300 * M_PI / 180, c = std::cos(a), s = std::sin(a);
             const double x = 8.5 * c, y = 1 + 8.5 * s, tx = -s, ty = c;
             // The tip lies 4 units ahead along the tangent; the two base corners lie 2.5 behind
             // it and 4.8 to either side along the radius.
             g.poly({{x + 4 * tx, y + 4 * ty},
                     {x - 2.5 * tx + 4.8 * c, y - 2.5 * ty + 4.8 * s},
                     {x - 2.5 * tx - 4.8 * c, y - 2.5 * ty - 4.8 * s}},
                    true);
             g.fill();
         }},
        {"music",
         [](Glyph& g) {
             g.poly({{-4, 7}, {-4, -7}, {8, -10}, {8, 4}});
             g.stroke();
             cairo_save(g.cr);
             cairo_translate(g.cr, -7, 7);
             // The stretch turns the circle into an oval note head, 4.16 wide by 3.2 high in
             // radius. Cairo fixes path points as they are added, so restoring before the fill
             // keeps the oval.
             cairo_scale(g.cr, 1.3, 1);
             g.circle(0, 0, 3.2);
             cairo_restore(g.cr);
             g.fill();
             cairo_save(g.cr);
             cairo_translate(g.cr, 5, 4);
             cairo_scale(g.cr, 1.3, 1);
             g.circle(0, 0, 3.2);
             cairo_restore(g.cr);
             g.fill();
         }},
        {"sound",
         [](Glyph& g) {
             g.poly({{-10, -4}, {-5, -4}, {1, -9.5}, {1, 9.5}, {-5, 4}, {-10, 4}}, true);
             g.stroke();
             g.arc(2, 0, 5, -45, 45);
             g.stroke();
             g.arc(2, 0, 9.5, -48, 48);
             g.stroke();
         }},
        {"options",
         [](Glyph& g) {
             g.circle(0, 0, 6.3);
             g.stroke();
             for (int i = 0; i < 8; ++i) {
                 // The extra eighth of pi turns the rays by 22.5 degrees, so none points straight
                 // up or sideways.
                 const double a = i * M_PI / 4 + M_PI / 8;
                 g.poly({{7.5 * std::cos(a), 7.5 * std::sin(a)}, {10.5 * std::cos(a), 10.5 * std::sin(a)}});
             }
             // Cairo reads the width when it strokes, so all eight rays gathered by the loop come
             // out 4.25 wide.
             cairo_set_line_width(g.cr, STROKE * 1.25);
             g.stroke();
             cairo_set_line_width(g.cr, STROKE);
             g.circle(0, 0, 2);
             g.fill();
         }},
        {"trophy",
         [](Glyph& g) {
             cairo_new_path(g.cr);
             g.move(-7, -9);
             g.line(7, -9);
             cairo_curve_to(g.cr, 7, -1, 4, 2.5, 0, 2.5);
             cairo_curve_to(g.cr, -4, 2.5, -7, -1, -7, -9);
             cairo_close_path(g.cr);
             g.stroke();
             // The handles are half circles that bulge outwards: 90 to 270 passes through the
             // left, -90 to 90 through the right.
             g.arc(-7, -5, 3.5, 90, 270);
             g.stroke();
             g.arc(7, -5, 3.5, -90, 90);
             g.stroke();
             g.poly({{0, 3}, {0, 7}});
             g.poly({{-6, 9.5}, {6, 9.5}});
             g.stroke();
         }},
        {"invite",
         [](Glyph& g) {
             person(g, -3, 0, 1);
             g.poly({{7, -4}, {7, 4}});
             g.poly({{3, 0}, {11, 0}});
             g.stroke();
         }},
        {"signin",
         [](Glyph& g) {
             g.poly({{1, -10}, {9, -10}, {9, 10}, {1, 10}});
             g.stroke();
             g.poly({{-10, 0}, {4, 0}});
             g.poly({{-1, -5}, {4, 0}, {-1, 5}});
             g.stroke();
         }},
        {"signout",
         [](Glyph& g) {
             g.poly({{-1, -10}, {-9, -10}, {-9, 10}, {-1, 10}});
             g.stroke();
             g.poly({{-3, 0}, {11, 0}});
             g.poly({{6, -5}, {11, 0}, {6, 5}});
             g.stroke();
         }},
        {"gallery",
         [](Glyph& g) {
             g.rrect(-11, -8.5, 22, 17, 2.5);
             g.stroke();
             g.poly({{-8, 6}, {-2.5, -0.5}, {1.5, 3.5}, {4.5, 0.5}, {8.5, 6}});
             g.stroke();
             g.circle(4.5, -4, 1.9);
             g.fill();
         }},
        {"share",
         [](Glyph& g) {
             g.poly({{6, -7}, {-6, 0}, {6, 7}});
             g.stroke();
             for (auto [x, y] : {std::pair{6.0, -7.0}, std::pair{-6.0, 0.0}, std::pair{6.0, 7.0}})
                 g.circle(x, y, 3.3);
             g.fill();
         }},
        {"share_box",
         [](Glyph& g) {
             g.poly({{-4, -2}, {-8, -2}, {-8, 10}, {8, 10}, {8, -2}, {4, -2}});
             g.stroke();
             g.poly({{0, 4}, {0, -10}});
             g.poly({{-4, -6}, {0, -10.5}, {4, -6}});
             g.stroke();
         }},
        {"back",
         [](Glyph& g) {
             g.poly({{4, -8.5}, {-4.5, 0}, {4, 8.5}});
             g.stroke();
         }},
        {"forward",
         [](Glyph& g) {
             g.poly({{-4, -8.5}, {4.5, 0}, {-4, 8.5}});
             g.stroke();
         }},
        {"undo",
         [](Glyph& g) {
             // The right half circle runs from (1, -5) to (1, 9), the very points where the two
             // straight lines begin, so the pieces read as one bent line.
             g.arc(1, 2, 7, -90, 90);
             g.poly({{1, 9}, {-6, 9}});
             g.stroke();
             g.poly({{1, -5}, {-9, -5}});
             g.poly({{-5, -9.5}, {-9.5, -5}, {-5, -0.5}});
             g.stroke();
         }},
        {"tick",
         [](Glyph& g) {
             g.poly({{-8.5, 0.5}, {-2.5, 6.5}, {9, -6}});
             g.stroke();
         }},
        {"globe",
         [](Glyph& g) {
             g.circle(0, 0, 10);
             g.stroke();
             cairo_save(g.cr);
             cairo_scale(g.cr, 0.45, 1);
             g.circle(0, 0, 10);
             // The scale is undone before the stroke; otherwise the pen would be squeezed too and
             // the meridian's sides would come out thinner than its top and bottom.
             cairo_restore(g.cr);
             g.stroke();
             g.poly({{-10, 0}, {10, 0}});
             g.poly({{-8.5, -5}, {8.5, -5}});
             g.poly({{-8.5, 5}, {8.5, 5}});
             // The three parallels are drawn at 0.7 of the stroke, about 2.4, which keeps the
             // space between them open.
             cairo_set_line_width(g.cr, STROKE * 0.7);
             g.stroke();
             cairo_set_line_width(g.cr, STROKE);
         }},
        {"speech",
         [](Glyph& g) {
             g.rrect(-10.5, -9, 21, 14, 5);
             g.stroke();
             g.poly({{-4, 5}, {-6.5, 10}, {1, 5}});
             g.stroke();
         }},
        {"play",
         [](Glyph& g) {
             g.poly({{-5, -8.5}, {8.5, 0}, {-5, 8.5}}, true);
             g.fill();
         }},
        {"stop",
         [](Glyph& g) {
             g.rrect(-6.5, -6.5, 13, 13, 1.5);
             g.fill();
         }},
        {"lock",
         [](Glyph& g) {
             g.rrect(-8.5, -2, 17, 12.5, 2.5);
             g.fill();
             g.arc(0, -3, 5.5, 180, 360);
             // Short legs carry the shackle from the arc's ends at -3 down to -1, past the body's
             // top edge at -2, so no gap shows.
             g.poly({{-5.5, -3}, {-5.5, -1}});
             g.poly({{5.5, -3}, {5.5, -1}});
             g.stroke();
         }},
        {"cloud_up",
         [](Glyph& g) {
             cloud(g, -2);
             g.poly({{0, 11}, {0, 1}});
             g.poly({{-3.5, 4.5}, {0, 1}, {3.5, 4.5}});
             g.stroke();
         }},
        {"cloud_down",
         [](Glyph& g) {
             cloud(g, -2);
             g.poly({{0, 1}, {0, 11}});
             g.poly({{-3.5, 7.5}, {0, 11}, {3.5, 7.5}});
             g.stroke();
         }},
        {"cloud_ok",
         [](Glyph& g) {
             cloud(g, -2);
             g.poly({{-4, 7}, {-1, 10}, {5, 4}});
             g.stroke();
         }},
        {"cloud_fail",
         [](Glyph& g) {
             cloud(g, -2);
             g.poly({{-3, 4}, {3, 10}});
             g.poly({{3, 4}, {-3, 10}});
             g.stroke();
         }},
        {"arrow",
         [](Glyph& g) {
             g.poly({{0, -10}, {9, 1}, {3.5, 1}, {3.5, 10}, {-3.5, 10}, {-3.5, 1}, {-9, 1}}, true);
             g.fill();
         }},
    };
    return table;
}

// The plate every button stands on: a rounded square, lit from above, with a soft rim.
double luma(std::uint32_t c) {
    // Weighted brightness from 0 (black) to 255 (white); the alpha byte is ignored.
    return (((c >> 16) & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + (c & 0xFF) * 114) / 1000.0;
}

// Paints a shadow, then the body, then the rim, each over the last. The base's brightness picks
// the treatment: a grey of 0xC0 has luma 192 and gets a darker rim of its own colour, while 0x80
// has 128 and gets a faint light one. With round set, radius is unused and the shape is an ellipse
// filling the same box.
void plate(Paint& p, const Art& a, Box b, double radius, bool round = false) {
    const std::uint32_t base = a.main("shadow");
    const bool light = luma(base) > 150;
    auto shape = [&](double x, double y, double w, double h) {
        round ? p.ellipse(x, y, w, h) : p.roundRect(x, y, w, h, radius);
    };
    // In a box 48 high the shadow's lower edge is at 48.5 and the body's at 46, so 2.5 units of
    // shadow show beneath.
    shape(b.x + 1, b.y + 2.5, b.w - 2, b.h - 2);
    p.color(withAlpha(0xFF000000u, 0.3));
    p.fill();
    shape(b.x + 1, b.y + 1, b.w - 2, b.h - 3);
    // The rim's stroke adds no shape of its own, so it needs the body's path to be still there
    // after this fill.
    fillVertical(p, b.y, b.bottom(), mix(base, 0xFFFFFFFFu, light ? 0.3 : 0.15),
                 shade(base, light ? 0.88 : 0.8), true);
    p.color(light ? shade(base, 0.55) : withAlpha(a.pal("light"), 0.4));
    p.stroke(1.6);
}

// The glyph centred on (cx, cy) at k times its 48-unit size; a muted one is crossed by the bar, over a gap of
// `gap` so that it reads on any glyph.
void glyphAt(Paint& p, const Art& a, const std::string& name, double cx, double cy, double k,
             std::uint32_t ink, std::optional<std::uint32_t> gap = std::nullopt) {
    auto it = glyphs().find(name);
    // The check comes before cairo_save, so a throw leaves no saved state behind. An empty name
    // fails here too.
    if (it == glyphs().end()) throw Error(a.p.where() + ": no glyph \"" + name + "\"");
    cairo_t* cr = p.cr();
    cairo_save(cr);
    // Moving before scaling keeps cx and cy in the caller's units; only the glyph is multiplied by
    // k. The stroke grows with it: at k = 2 it is 6.8 wide.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, k, k);
    cairo_set_line_width(cr, STROKE);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    p.color(ink);
    cairo_new_path(cr);
    Glyph g{cr};
    it->second(g);
    // The presence of a gap colour is what marks the glyph as muted. The first pass lays a bar
    // 8.16 wide in that colour, the second the real bar at 3.4, leaving a margin of 2.38 on each
    // side. The order matters, as the wide bar would hide the narrow one.
    if (gap) {
        for (auto [color, width] :
             {std::pair{*gap, STROKE * 2.4}, std::pair{a.col("bar", "accent"), STROKE}}) {
            cairo_new_path(cr);
            g.poly({{-11, -11}, {11, 11}});
            p.color(color);
            cairo_set_line_width(cr, width);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

void drawIcon(Paint& p, const Art& a) {
    const double s = std::min(a.w, a.h);
    const bool onPlate = a.p.flag("plate", true);
    if (onPlate) plate(p, a, {0, 0, a.w, a.h}, s * 0.24, a.p.flag("round"));
    std::optional<std::uint32_t> gap;
    if (a.p.flag("muted"))
        gap = onPlate ? mix(a.main("shadow"), a.pal("light"), 0.1) : withAlpha(0xFF000000u, 0.5);
    // The plate's body runs from 1 to h - 2, so its middle is half a unit above the box's: 23.5
    // for a height of 48. The glyph is raised to match. The shorter side sets the size, so a
    // 96-unit icon has k = 2 before the scale parameter.
    glyphAt(p, a, a.p.text("glyph", ""), a.w / 2, a.h / 2 - (onPlate ? 0.5 : 0), s / 48 * a.p.num("scale", 1),
            a.col("ink", "light"), gap);
}

// A wide light button face with its glyph at the left; the button's words go in the middle.
void drawButtonFace(Paint& p, const Art& a) {
    // plate takes its base colour from the Art it is given, so a copy with the palette's light as
    // its colour gives the pale face while the glyph still uses the original.
    const Art light{.w = a.w, .h = a.h, .pal = a.pal, .p = a.p, .color = a.pal("light"), .seed = a.seed};
    plate(p, light, {0, 0, a.w, a.h}, std::min(a.w, a.h) * 0.3);
    // Position and size follow the height alone, so a wider button leaves more room for words
    // without moving the glyph. At height 48 its centre is at x = 29.76.
    glyphAt(p, a, a.p.text("glyph", "signin"), a.h * 0.62, a.h / 2 - 0.5, a.h / 48, a.pal("shadow"));
}

// A plain plate (a text button's face, a popup's pane).
void drawPlate(Paint& p, const Art& a) {
    plate(p, a, {0, 0, a.w, a.h}, a.p.num("radius", std::min(a.w, a.h) * 0.3));
}

// A soft round dot of light (particles).
void drawParticle(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("light");
    const double r = std::min(a.w, a.h) / 2;
    // The colour's own alpha is carried into the stops: an alpha byte of 0x80 gives about 0.5 in
    // the middle, 0.4 at the core's edge and 0 at the rim.
    const double alpha = (c >> 24) / 255.0;
    p.radial(
        a.w / 2, a.h / 2, r,
        {{0, withAlpha(c, alpha)}, {a.p.num("core", 0.35), withAlpha(c, alpha * 0.8)}, {1, withAlpha(c, 0)}});
    p.rect(0, 0, a.w, a.h);
    p.fill();
}

// The hint marker: a bright ring with a soft halo.
void drawSpot(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("light");
    const double r = std::min(a.w, a.h) / 2;
    glow(p, a.w / 2, a.h / 2, r, c, 0.35);
    // With r as half the shorter side, the ring has radius 0.62 r and a stroke of 0.12 r, so it
    // covers 0.56 r to 0.68 r, well clear of the centre dot of radius 0.2 r.
    p.ellipse(a.w / 2 - r * 0.62, a.h / 2 - r * 0.62, r * 1.24, r * 1.24);
    p.color(withAlpha(0xFFFFFFFFu, 0.9));
    p.stroke(r * 0.12);
    p.ellipse(a.w / 2 - r * 0.2, a.h / 2 - r * 0.2, r * 0.4, r * 0.4);
    p.color(withAlpha(c, 0.85));
    p.fill();
}

// Bars of a level meter, rising and falling from frame to frame.
void drawMeter(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("accent");
    const int bars = a.p.integer("bars", 5);
    // Each bar gets a slot of three gaps, two for itself and half a gap on either side. For a
    // width of 150 and 5 bars the gap is 10 and the bars are 20 wide, the first from 5 and the
    // last ending at 145.
    const double gap = a.w / (bars * 3.0), bw = gap * 2;
    for (int i = 0; i < bars; ++i) {
        const double phase = a.frame * 0.9 + i * 1.7;
        // The sine moves with the frame, while the cosine factor is fixed per bar and gives each
        // its own peak. Heights stay between 0.25 and 0.95 of the picture, and the same frame
        // gives the same bars.
        const double h = a.h * (0.25 + 0.7 * (0.5 + 0.5 * std::sin(phase)) * (0.6 + 0.4 * std::cos(i * 2.3)));
        p.roundRect(gap / 2 + i * (bw + gap), a.h - h, bw, h, bw / 2.5);
        p.color(c);
        p.fill();
    }
}

// The photo frame of the capture mode: bright corners around a clear middle.
void drawViewfinder(Paint& p, const Art& a) {
    const double s = std::min(a.w, a.h), l = s * 0.2, wgt = s * 0.035;
    p.rect(wgt / 2, wgt / 2, a.w - wgt, a.h - wgt);
    p.color(withAlpha(0xFFFFFFFFu, 0.55));
    p.stroke(wgt * 0.4);
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    // dx and dy point from each corner towards the middle. Every mark runs arm, corner, arm, so
    // the corner is a join and not two loose ends. For a side of 200 the arms are 40 long and the
    // 11.2 stroke, centred 7 in from the edge, stays inside the picture.
    for (auto [x, y, dx, dy] :
         {std::tuple{wgt, wgt, 1, 1}, std::tuple{a.w - wgt, wgt, -1, 1}, std::tuple{wgt, a.h - wgt, 1, -1},
          std::tuple{a.w - wgt, a.h - wgt, -1, -1}}) {
        cairo_move_to(cr, x + dx * l, y);
        cairo_line_to(cr, x, y);
        cairo_line_to(cr, x, y + dy * l);
    }
    p.color(0xFFFFFFFFu);
    p.stroke(wgt * 1.6);
}

}  // namespace

// Passes no gap colour, so a glyph drawn this way is never crossed by the bar. An unknown name
// throws as it does in glyphAt.
void drawGlyph(Paint& p, const Art& a, const std::string& name, double cx, double cy, double k,
               std::uint32_t ink) {
    glyphAt(p, a, name, cx, cy, k, ink);
}

// The second string lists the parameters the drawer reads, including those read further down: bar
// is looked up in glyphAt. Keep it in step when a drawer starts or stops reading one.
KEST_DRAWER("icon", "glyph muted plate round scale ink bar", drawIcon);
KEST_DRAWER("plate", "radius", drawPlate);
KEST_DRAWER("button_face", "glyph", drawButtonFace);
KEST_DRAWER("particle", "core", drawParticle);
KEST_DRAWER("spot", "", drawSpot);
KEST_DRAWER("meter", "bars", drawMeter);
KEST_DRAWER("viewfinder", "", drawViewfinder);

}  // namespace contentgen::art
