// The chapter menu: a door standing in the night for each chapter, opening on warm light, the floor it
// lights, the small picture hung over each door with the chapter's number, and the menu's round buttons.
#include <cmath>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// The door in its frame; frame 0 shut, the last frame open with the light behind it.
void drawMenuDoor(Paint& p, const Art& a) {
    // A sheet with several frames takes the opening from the current frame; a single picture takes
    // it from the "open" parameter, which is shut by default. drawMenuFloor chooses the same way,
    // so door and floor drawn with the same settings agree.
    const double t = a.frames > 1 ? a.t() : a.p.num("open", 0);
    const std::uint32_t wood = a.main("wood"), frameC = shade(a.col("frame", "wood"), 0.8);
    // The frame stands on the picture's bottom edge. For a picture 100 by 200 it is 74 by 148 at
    // (13, 52), and the opening inside it is 59.2 by 140.6 at (20.4, 59.4).
    const double fw = a.w * 0.74, fh = a.h * a.p.num("door", 0.74);  // the frame's outside
    const Box frame{(a.w - fw) / 2, a.h - fh, fw, fh};
    // One thickness, taken from the width, serves both posts and the top. The opening loses it
    // only once in height, so it runs down to the floor without a sill.
    const double side = fw * 0.1;
    const Box hole{frame.x + side, frame.y + side, fw - 2 * side, fh - side};
    // Behind the door: warm light, brighter as it opens.
    p.rect(hole.x, hole.y, hole.w, hole.h);
    // The share of light grows from 0.25 to 0.9 at the top and from 0.15 to 0.95 at the bottom, so
    // past two thirds open the bottom has the larger share.
    fillVertical(p, hole.y, hole.bottom(), mix(a.pal("shadow"), a.pal("light"), 0.25 + 0.65 * t),
                 mix(a.pal("shadow"), a.pal("light"), 0.15 + 0.8 * t));
    // The leaf turns inwards on its left hinge.
    const double open = std::sin(t * M_PI / 2) * 0.8;
    // The sine makes the leaf start fast and settle slowly. Half way through, open is about 0.57
    // and the leaf covers 43% of the opening; at the end it is 0.8, so a fifth of the width still
    // shows as the leaf seen nearly edge on.
    const double sw = hole.w * (1 - open), lift = hole.h * 0.045 * open;
    // The hinge edge keeps its full height while the free edge comes down by lift at the top and
    // up by 0.3 of it at the bottom, which gives the perspective.
    p.polygon({{hole.x, hole.y},
               {hole.x + sw, hole.y + lift},
               {hole.x + sw, hole.bottom() - lift * 0.3},
               {hole.x, hole.bottom()}});
    solid(p, a, shade(wood, 1 - 0.35 * open), hole, false);
    // Two panels on the leaf, foreshortened with it.
    for (int r = 0; r < 2; ++r) {
        const double y0 = hole.y + hole.h * (r ? 0.52 : 0.08), y1 = hole.y + hole.h * (r ? 0.92 : 0.44);
        const double x0 = hole.x + sw * 0.18, x1 = hole.x + sw * 0.82;
        // The lower bound of 1 keeps a zero width out of the division.
        const double k0 = lift * (x0 - hole.x) / std::max(1.0, hole.w),
                     k1 = lift * (x1 - hole.x) / std::max(1.0, hole.w);
        p.polygon({{x0, y0 + k0}, {x1, y0 + k1}, {x1, y1 - k1 * 0.3}, {x0, y1 - k0 * 0.3}});
        p.color(shade(wood, 0.8 - 0.2 * open));
        // The argument keeps the path after filling, so the stroke below can outline the same
        // panel.
        p.fill(true);
        p.color(withAlpha(a.pal("light"), 0.18));
        p.stroke(1);
    }
    // The knob, on the free edge.
    const double kx = hole.x + sw * 0.86, ky = hole.y + hole.h * 0.52, kr = 2.6;
    // A leaf of 8 units or less has no room for the knob. Fully open, the leaf is about 0.118 of
    // the picture's width, so the knob lasts to the end only in pictures wider than about 68.
    if (sw > 8) {
        p.ellipse(kx - kr, ky - kr, 2 * kr, 2 * kr);
        p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.2));
        p.fill();
    }
    // The frame around it, with a lintel the chapter's picture stands on.
    cairo_new_path(p.cr());
    cairo_rectangle(p.cr(), frame.x, frame.y, frame.w, frame.h);
    // The negative width makes this rectangle run the opposite way round to the outer one, so
    // cairo's default winding rule leaves the opening empty. With a positive width the frame would
    // be painted over the leaf and the light.
    cairo_rectangle(p.cr(), hole.right(), hole.y, -hole.w, hole.h);
    solid(p, a, frameC, frame, false);
    p.rect(frame.x - 4, frame.y - 5, frame.w + 8, 7);
    fillVertical(p, frame.y - 5, frame.y + 2, mix(frameC, a.pal("light"), 0.25), shade(frameC, 0.8));
    // Light on the frame's inner edge once the door is open.
    if (t > 0) {
        p.rect(hole.x - 1, hole.y, 2, hole.h);
        p.color(withAlpha(a.pal("light"), 0.5 * t));
        p.fill();
    }
}

// The floor in front of a door: a soft dark patch, and the light that spills out as the door opens.
void drawMenuFloor(Paint& p, const Art& a) {
    const double t = a.frames > 1 ? a.t() : a.p.num("open", 0);
    // The dark patch is drawn even for a shut door; only the light depends on the opening.
    p.groundShadow(a.w / 2, a.h * 0.12, a.w * 0.5, a.h * 0.22, 0.45);
    if (t <= 0) return;
    // These are half widths. The light keeps its width at the door and spreads away from it: half
    // open it is 0.4 of the width to each side and 0.675 of the height long, and fully open it
    // fills the bottom edge.
    const double top = a.w * 0.27, bottom = a.w * (0.3 + 0.2 * t);
    const double reach = a.h * (0.35 + 0.65 * t);
    p.polygon({{a.w / 2 - top, 0}, {a.w / 2 + top, 0}, {a.w / 2 + bottom, reach}, {a.w / 2 - bottom, reach}});
    // The gradient ends where the polygon does, at zero alpha, so the far end of the light shows
    // no edge.
    p.linear(0, 0, 0, reach, {{0, withAlpha(a.pal("light"), 0.55 * t)}, {1, withAlpha(a.pal("light"), 0)}});
    p.fill();
}

// ---------------------------------------------------------------------------------------------------------
// The chapters' pictures: what each chapter is about, on the chapter's own colour.

struct Pic {
    // Borrowed, not owned: a Pic must not outlive the Paint and Art it was built from.
    Paint& p;
    const Art& a;
    Box b;
    std::uint32_t ink, light, accent, bg;
    // Subjects place everything by fractions of the box, so they scale with the picture.
    double x(double f) const { return b.x + b.w * f; }
    double y(double f) const { return b.y + b.h * f; }
    // Lengths measured on the shorter side, the same in both directions, so circles stay round in
    // a box that isn't square.
    double s(double f) const { return std::min(b.w, b.h) * f; }
    // Paints with the colour already set on p, which is why shape sets it first. With an outline,
    // ink is left as the current colour, so later plain fills must set their own.
    void fill(std::uint32_t c, bool outline = true) {
        if (outline) {
            p.fill(true);
            p.color(ink);
            p.stroke(1.4);
        } else {
            p.fill();
        }
        (void)c;
    }
    void shape(std::uint32_t c, bool outline = true) {
        p.color(c);
        fill(c, outline);
    }
};

void letter(Pic& q) {
    const Box e{q.x(0.2), q.y(0.28), q.b.w * 0.6, q.b.h * 0.5};
    q.p.rect(e.x, e.y, e.w, e.h);
    q.shape(q.light);
    q.p.polygon({{e.x, e.y}, {e.cx(), e.y + e.h * 0.58}, {e.right(), e.y}});
    q.shape(shade(q.light, 0.85));
    q.p.ellipse(e.cx() - q.s(0.09), e.y + e.h * 0.5, q.s(0.18), q.s(0.18));
    q.shape(q.accent);
}

void ring(Pic& q) {
    const double cx = q.x(0.5), cy = q.y(0.6), r = q.s(0.24);
    q.p.ellipse(cx - r, cy - r, 2 * r, 2 * r);
    q.p.color(0xFFE6B84Au);
    q.p.stroke(q.s(0.1));
    // The stone's lower point lies 0.16 from the ring's centre, inside the band's inner edge at
    // 0.19, so the stone sits across the band.
    q.p.polygon({{cx - q.s(0.12), cy - r - q.s(0.02)},
                 {cx, cy - r - q.s(0.2)},
                 {cx + q.s(0.12), cy - r - q.s(0.02)},
                 {cx, cy - r + q.s(0.08)}});
    q.shape(0xFFE8F4FFu);
}

void elevator(Pic& q) {
    q.p.rect(q.x(0.3), q.y(0.1), q.b.w * 0.3, q.b.h * 0.9);
    q.shape(shade(q.light, 0.75), false);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c) {
            q.p.rect(q.x(0.34 + c * 0.13), q.y(0.16 + r * 0.15), q.b.w * 0.08, q.b.h * 0.08);
            q.p.color(withAlpha(q.bg, 0.7));
            q.p.fill();
        }
    // The cable ends at 0.45 and the car begins at 0.42; the car is drawn later and hides the
    // cable's end.
    q.p.rect(q.x(0.62), q.y(0.05), 1.2, q.b.h * 0.4);
    q.p.color(q.ink);
    q.p.fill();
    q.p.roundRect(q.x(0.6), q.y(0.42), q.b.w * 0.16, q.b.h * 0.24, 2);
    q.shape(q.accent);
}

void flower(Pic& q) {
    q.p.rect(q.x(0.49), q.y(0.45), 1.6, q.b.h * 0.55);
    q.p.color(0xFF4E8A3Eu);
    q.p.fill();
    leafPath(q.p, q.x(0.5), q.y(0.72), q.s(0.3), q.s(0.1), -0.5);
    q.shape(0xFF5EA048u);
    for (int i = 0; i < 5; ++i) {
        // Starting at minus a quarter turn puts the first petal straight up, since y grows
        // downwards; the others follow every 72 degrees.
        const double an = i * 2 * M_PI / 5 - M_PI / 2;
        q.p.ellipse(q.x(0.5) + std::cos(an) * q.s(0.13) - q.s(0.12),
                    q.y(0.36) + std::sin(an) * q.s(0.13) - q.s(0.12), q.s(0.24), q.s(0.24));
        q.shape(q.accent);
    }
    // Drawn last, to cover the middle where the petals' outlines meet.
    q.p.ellipse(q.x(0.5) - q.s(0.07), q.y(0.36) - q.s(0.07), q.s(0.14), q.s(0.14));
    q.shape(q.light);
}

void knife(Pic& q) {
    q.p.polygon({{q.x(0.18), q.y(0.7)}, {q.x(0.62), q.y(0.3)}, {q.x(0.7), q.y(0.36)}, {q.x(0.3), q.y(0.74)}});
    q.shape(0xFFD8DEE6u);
    // The handle shares its first and last corners with the blade, so no gap opens between them.
    q.p.polygon(
        {{q.x(0.62), q.y(0.3)}, {q.x(0.86), q.y(0.12)}, {q.x(0.9), q.y(0.18)}, {q.x(0.7), q.y(0.36)}});
    q.shape(shade(q.accent, 0.7));
}

void brokenWindow(Pic& q) {
    const Box w{q.x(0.24), q.y(0.14), q.b.w * 0.52, q.b.h * 0.8};
    q.p.rect(w.x, w.y, w.w, w.h);
    q.shape(mix(q.bg, q.light, 0.35));
    cairo_new_path(q.p.cr());
    const double cx = w.x + w.w * 0.6, cy = w.y + w.h * 0.4;
    for (int i = 0; i < 6; ++i) {
        const double an = i * M_PI / 3 + 0.3;
        // Each crack starts anew from the point of impact, so all six are separate lines in one
        // path and one stroke draws them.
        cairo_move_to(q.p.cr(), cx, cy);
        cairo_line_to(q.p.cr(), cx + std::cos(an) * w.w * 0.6, cy + std::sin(an) * w.h * 0.5);
    }
    q.p.color(q.ink);
    q.p.stroke(1.2);
    q.p.rect(w.cx() - 1, w.y, 2, w.h);
    q.p.rect(w.x, w.cy() - 1, w.w, 2);
    q.p.color(q.ink);
    q.p.fill();
}

void rain(Pic& q) {
    Rng r = q.a.rng(11);
    q.p.ellipse(q.x(0.2), q.y(0.12), q.b.w * 0.6, q.b.h * 0.32);
    q.shape(mix(q.light, q.bg, 0.3));
    for (int i = 0; i < 9; ++i) {
        // Each drop takes two random numbers, x first, so another draw in this loop would move the
        // drops after it. With both at 0.5 a drop starts at 0.5 across and 0.675 down, below the
        // cloud, which ends at 0.44.
        const double x = q.x(0.22 + 0.56 * r.next()), y = q.y(0.5 + 0.35 * r.next());
        q.p.polygon({{x, y}, {x - 2, y + 7}, {x + 1, y + 7}});
        q.p.color(mix(q.light, 0xFF8AB8E8u, 0.5));
        q.p.fill();
    }
}

void tree(Pic& q) {
    q.p.rect(q.x(0.47), q.y(0.5), q.b.w * 0.06, q.b.h * 0.45);
    q.shape(0xFF5A3A2Au, false);
    q.p.ellipse(q.x(0.26), q.y(0.1), q.b.w * 0.48, q.b.h * 0.5);
    q.shape(0xFF3E7A44u);
    q.p.roundRect(q.x(0.66), q.y(0.7), q.b.w * 0.12, q.b.h * 0.24, 3);
    q.shape(shade(q.light, 0.7));
}

void boat(Pic& q) {
    q.p.rect(q.b.x, q.y(0.7), q.b.w, q.b.h * 0.3);
    q.p.color(mix(q.bg, 0xFF4A7AA0u, 0.6));
    q.p.fill();
    // The hull reaches down to 0.76, below the waterline at 0.7, and is painted over the water.
    q.p.polygon({{q.x(0.2), q.y(0.62)}, {q.x(0.8), q.y(0.62)}, {q.x(0.7), q.y(0.76)}, {q.x(0.3), q.y(0.76)}});
    q.shape(0xFF8A5A3Au);
    q.p.polygon({{q.x(0.5), q.y(0.14)}, {q.x(0.5), q.y(0.58)}, {q.x(0.74), q.y(0.58)}});
    q.shape(q.light);
}

void cello(Pic& q) {
    q.p.ellipse(q.x(0.36), q.y(0.44), q.b.w * 0.28, q.b.h * 0.46);
    q.shape(0xFFA0522Du);
    q.p.ellipse(q.x(0.39), q.y(0.24), q.b.w * 0.22, q.b.h * 0.34);
    q.shape(0xFFA0522Du);
    q.p.rect(q.x(0.49), q.y(0.04), q.b.w * 0.03, q.b.h * 0.5);
    q.shape(q.ink, false);
    q.p.rect(q.x(0.15), q.y(0.55), q.b.w * 0.7, 1.4);
    q.p.color(q.light);
    q.p.fill();
}

void hand(Pic& q) {
    q.p.roundRect(q.x(0.32), q.y(0.42), q.b.w * 0.34, q.b.h * 0.5, q.s(0.12));
    q.shape(0xFFE8B898u);
    for (int i = 0; i < 4; ++i) {
        // The outer two fingers start 0.08 lower than the middle ones. All four end below the
        // palm's top at 0.42, so they join it.
        q.p.roundRect(q.x(0.33 + i * 0.085), q.y(0.14 + (i == 0 || i == 3 ? 0.08 : 0)), q.b.w * 0.07,
                      q.b.h * 0.4, q.s(0.06));
        q.shape(0xFFE8B898u);
    }
    q.p.roundRect(q.x(0.62), q.y(0.46), q.b.w * 0.2, q.b.h * 0.1, q.s(0.05));
    q.shape(0xFFE8B898u);
}

// Each chapter's colour (the menu's background while its door is open) and its subject.
struct Chapter {
    std::uint32_t bg;
    void (*subject)(Pic&);
};
// The position in this table is the chapter's number, counted from 1, so rows can't be reordered
// freely. The range check follows the table's size, but its message spells out 11 and has to be
// changed by hand when a row is added.
const Chapter CHAPTERS[] = {{0xFF264C67, letter}, {0xFF623C7C, ring},  {0xFFB7932F, elevator},
                            {0xFF8F0D26, flower}, {0xFF8C8EA6, knife}, {0xFF353E6C, brokenWindow},
                            {0xFF8B1C3C, rain},   {0xFF17172D, tree},  {0xFF0E3A4A, boat},
                            {0xFFC04096, cello},  {0xFF2A0F21, hand}};

void drawDoorPicture(Paint& p, const Art& a) {
    const int n = a.p.integer("chapter", 1);
    // Must come before the table is indexed with n - 1.
    if (n < 1 || n > static_cast<int>(std::size(CHAPTERS))) throw Error(a.p.where() + ": chapter is 1 to 11");
    const Chapter& ch = CHAPTERS[n - 1];
    const std::uint32_t frame = a.col("frame", "wood");
    const double f = 4;
    // The frame, then the picture on the chapter's colour, lit from its top.
    p.roundRect(1, 1, a.w - 2, a.h - 2, 3);
    solid(p, a, frame, {0, 0, a.w, a.h}, true);
    // The picture lies 5 units in from each side: for a door picture of 120 by 60 it is 110 by 50
    // at (5, 5).
    const Box inner{f + 1, f + 1, a.w - 2 * f - 2, a.h - 2 * f - 2};
    p.rect(inner.x, inner.y, inner.w, inner.h);
    fillVertical(p, inner.y, inner.bottom(), mix(ch.bg, a.pal("light"), 0.25), shade(ch.bg, 0.75));
    // The clip keeps a subject from painting over the frame, and the restore after it lifts the
    // clip again.
    cairo_save(p.cr());
    p.rect(inner.x, inner.y, inner.w, inner.h);
    cairo_clip(p.cr());
    Pic q{p,
          a,
          {inner.x + inner.w * 0.28, inner.y, inner.w * 0.72, inner.h},
          a.pal("shadow"),
          a.pal("light"),
          a.col("subject", "accent"),
          ch.bg};
    q.accent = mix(0xFFE8503Cu, ch.bg, 0.1);
    ch.subject(q);
    cairo_restore(p.cr());
    // The chapter's number on the left, in the game's title lettering.
    const double cx = inner.x + inner.w * 0.2, cy = inner.cy();
    // Limited by both width and height. In the 110 by 50 example the radius is 18, and the disc
    // spans 9 to 45 while the subject's box starts at 35.8; being drawn later, the disc lies on
    // top.
    const double r = std::min(inner.w * 0.17, inner.h * 0.36);
    p.ellipse(cx - r, cy - r, 2 * r, 2 * r);
    p.color(a.pal("accent"));
    p.fill(true);
    p.color(a.pal("shadow"));
    p.stroke(1.2);
    const std::string num = std::to_string(n);
    // Two digits are set smaller to fit the disc: 22.5 instead of 27 for a radius of 18.
    storyText(p, num, cx, cy + r * 0.5, r * (num.size() > 1 ? 1.25 : 1.5), a.pal("shadow"), "sans");
}

void drawTick(Paint& p, const Art& a) {
    const std::uint32_t face = a.main("accent");
    // The 1 left over makes room for the outer half of the 2 wide ring, which would otherwise be
    // cut at the picture's edge.
    const double r = std::min(a.w, a.h) / 2 - 1;
    p.ellipse(a.w / 2 - r, a.h / 2 - r, 2 * r, 2 * r);
    solid(p, a, face, {0, 0, a.w, a.h}, false);
    p.ellipse(a.w / 2 - r, a.h / 2 - r, 2 * r, 2 * r);
    p.color(a.pal("light"));
    p.stroke(2);
    cairo_new_path(p.cr());
    // The tick sets no colour and takes the light one left from the ring.
    cairo_move_to(p.cr(), a.w * 0.27, a.h * 0.52);
    cairo_line_to(p.cr(), a.w * 0.44, a.h * 0.69);
    cairo_line_to(p.cr(), a.w * 0.74, a.h * 0.33);
    p.stroke(a.w * 0.1);
}

void drawShadow(Paint& p, const Art& a) {
    p.groundShadow(a.w / 2, a.h / 2, a.w / 2, a.h / 2, a.p.num("alpha", 0.5));
}

}  // namespace

// The second string lists the parameters a drawer reads by name, apart from its main colour; a
// drawer that reads a new one needs it added here.
KEST_DRAWER("menu_door", "open frame door", drawMenuDoor);
KEST_DRAWER("menu_floor", "open", drawMenuFloor);
KEST_DRAWER("door_picture", "chapter frame subject", drawDoorPicture);
KEST_DRAWER("tick", "", drawTick);
KEST_DRAWER("shadow", "alpha", drawShadow);

}  // namespace contentgen::art
