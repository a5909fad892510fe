// The people: one image a part of the rig, drawn with Paint in the flat-vector style of the pack. Parts are
// drawn in pose units (a figure 100 tall) around their joint, facing right in three-quarters view (or from
// the front), then scaled to the figure's size.
#include <algorithm>
#include <cmath>

#include "figure_paint.hpp"
#include "figures.hpp"

namespace contentgen::figures {

namespace {

// Body measures in pose units, feet at 0, y down.
constexpr double HIPS_Y = -45, TORSO_UP = 3, TORSO_LEN = 22.5, NECK_LEN = 4.5;
// The head's bone sits at the chin, so these sizes run upwards from it: standing, the chin is at
// -45 - 3 - 22.5 - 4.5 = -75 and the bare crown at -94.5. Hair adds the last few units.
constexpr double HEAD_H = 19.5, HEAD_W = 17.5;
// Each length serves twice in personRig, as the offset to the next joint and as the drawn length
// of the limb, so art and skeleton stay in step when one changes.
constexpr double UPPER_ARM = 14.5, FOREARM = 13, HAND = 5.4;
// These must add up to the height of the hips, or a standing figure floats or sinks: -45 + 1.5 +
// 20 + 19.5 + 4 = 0, which puts the soles on the floor.
constexpr double HIP_JOINT = 1.5, THIGH = 20, SHIN = 19.5, ANKLE = 4;

// A look with its defaults settled, so the drawing functions need not touch the JSON. The colours
// without an initialiser hold no value until designOf has assigned them.
struct Design {
    bool female = false, glasses = false, beard = false, moustache = false, bowtie = false, tie = false;
    bool glow = false;  // a shadow's face: two pale eyes and nothing else
    // Multiplies the widths of trunk, arms and legs. Lengths, head, neck, hands and feet ignore
    // it, so a broad figure keeps its height and its joints.
    double build = 1;
    std::uint32_t skin, hair, brows, top, accent, bottom, legs, shoes, gloves, lips;
    // Style names are compared as plain text and are not checked: a name that no branch knows
    // draws the plain base shape, or no hair at all, and raises no error. Only face names can
    // throw.
    std::string hairStyle, topStyle, bottomStyle, sleeves, hands;
    bool flat = false;  // one colour, no details (a silhouette)
    std::uint32_t line = INK;
};

// The order matters here: some defaults are derived from colours read just before, and the
// silhouette comes last so that it overrides whatever the design asked for.
Design designOf(const Look& look) {
    const Json& d = look.design;
    Design s;
    s.female = d.value("female", false);
    s.build = d.value("build", 1.0);
    s.skin = colorOf(d, "skin", 0xFFE8B890u);
    s.hair = colorOf(d, "hair", 0xFF3A2A20u);
    // Falls back to a darker tone of the hair, so s.hair has to be set first. Legs depend on
    // bottom and lips on skin in the same way.
    s.brows = colorOf(d, "brows", shade(s.hair, 0.8));
    s.top = colorOf(d, "top", 0xFF808080u);
    s.accent = colorOf(d, "accent", 0xFFF0ECE4u);
    s.bottom = colorOf(d, "bottom", 0xFF404850u);
    // Without its own colour a leg matches the bottom, which suits trousers. A skirt over bare or
    // stockinged legs needs "legs" in the design, because thighColor and shinColor use this value
    // there too.
    s.legs = colorOf(d, "legs", s.bottom);
    s.shoes = colorOf(d, "shoes", 0xFF2A2426u);
    s.gloves = colorOf(d, "gloves", 0xFFC03030u);
    s.lips = colorOf(d, "lips", shade(s.skin, 0.62));
    s.hairStyle = d.value("hairStyle", "short");
    s.topStyle = d.value("topStyle", "jacket");
    s.bottomStyle = d.value("bottomStyle", "trousers");
    s.sleeves = d.value("sleeves", "long");
    s.hands = d.value("hands", "bare");
    s.glasses = d.value("glasses", false);
    s.beard = d.value("beard", false);
    s.moustache = d.value("moustache", false);
    s.bowtie = d.value("bowtie", false);
    s.tie = d.value("tie", false);
    s.glow = d.value("face", "") == "glow";
    if (!look.silhouette.empty()) {
        const std::uint32_t c = parseColor(Json(look.silhouette));
        // Lips are left out because faceDisplay returns an empty image for a flat figure before it
        // draws a mouth.
        s.skin = s.hair = s.brows = s.top = s.accent = s.bottom = s.legs = s.shoes = s.gloves = c;
        // With the outline in the same colour, neighbouring parts merge instead of showing their
        // borders.
        s.line = c;
        s.flat = true;
    }
    return s;
}

// Widths of the trunk.
double shoulderW(const Design& s) {
    // Full widths, which callers halve around the part's axis. With female unset, build 1 gives 19
    // and so shoulders at 9.5 either side; build 1.2 gives 22.8.
    return (s.female ? 16.5 : 19) * s.build;
}
double waistW(const Design& s) {
    return (s.female ? 13 : 16) * s.build;
}
double hipsW(const Design& s) {
    // With female set the hips come out wider than the shoulders (17 against 16.5), otherwise
    // narrower (16.5 against 19). Build scales both alike, so the relation holds for every build.
    return (s.female ? 17 : 16.5) * s.build;
}

// A part's fill: shaded across, or flat for a silhouette.
void fillPart(PartCanvas& c, const Design& s, std::uint32_t color, double x0, double x1) {
    // The caller must already have laid the path on the canvas. This choice only sets the paint,
    // with x0 and x1 as the ends of the shading, and the outlining step below then uses path and
    // paint together.
    if (s.flat)
        c.p().color(color);
    else
        c.shadeAcross(color, x0, x1);
    c.outlined(s.line);
}

// A limb piece: a capsule from the joint down to length, w wide.
Display limb(const std::string& name, const Design& s, std::uint32_t color, double w, double length, double u,
             double ppu, std::uint32_t cuff = 0, double cuffAt = -1) {
    // The canvas reaches half a width past both joints because the round caps are centred on them.
    // An upper arm 6.4 wide and 14.5 long runs from -3.2 to 17.7. At a bend the caps of two
    // neighbouring pieces lie around the same joint, so no wedge opens between them.
    PartCanvas c(-w / 2, -w / 2, w / 2, length + w / 2, u, ppu);
    c.p().roundRect(-w / 2, -w / 2, w, length + w, w / 2);
    fillPart(c, s, color, -w / 2, w / 2);
    // A cuff needs both a colour other than 0 and a position of 0 or more; the default arguments
    // fail both tests, so most limbs simply omit them.
    if (cuff && !s.flat && cuffAt >= 0) {
        // Inset by half the line width on each side, so the band stays between the outlines
        // instead of painting over them.
        c.p().rect(-w / 2 + c.line() / 2, cuffAt, w - c.line(), 2.2);
        c.p().color(cuff);
        c.p().fill();
    }
    return c.take(name);
}

// ---------------------------------------------------------------------------------------------------------
// Head, face and hair. Head space: the joint (chin-neck) at (0, 0), the head above it.

struct HeadGeo {
    double cx, cy, w, h;      // the skull's ellipse
    double eyeY, eye1, eye2;  // eye height and the two eyes' x (eye2 nearer the front)
    double mouthX, mouthY;
    bool front;
};

// Places the features for one view. Eyes, brows, mouth, glasses and moustache read these values
// and so move together, but the outlines in headShape and the hair shapes are fixed points and
// must be adjusted by hand when the view's proportions change.
HeadGeo headGeo(bool front) {
    HeadGeo g;
    g.front = front;
    g.w = HEAD_W;
    g.h = HEAD_H;
    g.cx = front ? 0 : 0.8;
    g.cy = -HEAD_H / 2 - 0.3;
    g.eyeY = -9.6;
    // In three-quarters view both eyes shift to the right and stand closer, 4.6 apart instead of
    // 6.6, which makes the head look turned.
    g.eye1 = front ? -3.3 : 2.6;
    g.eye2 = front ? 3.3 : 7.2;
    g.mouthX = front ? 0 : 5.6;
    g.mouthY = -4.4;
    return g;
}

// A closed outline from the crown around the chin and back. The front version is mirrored by hand,
// so a point moved at x needs the same move at -x. The chin passes slightly below y 0 to overlap
// the neck.
Points headShape(const HeadGeo& g) {
    if (g.front)
        return {{0, -HEAD_H}, {6.5, -18},   {8.6, -12},   {8.2, -6.5}, {5.5, -1.8},
                {0, 0.2},     {-5.5, -1.8}, {-8.2, -6.5}, {-8.6, -12}, {-6.5, -18}};
    // Three-quarters to the right: round skull at the back, the jaw and chin forward.
    return {{0.5, -HEAD_H}, {6.8, -18}, {9.4, -13},   {9.9, -9.5},  {9.3, -6.5}, {8.3, -2.6},
            {5.8, -0.4},    {2.4, 0.3}, {-2.8, -1.8}, {-6.8, -5.5}, {-8.4, -11}, {-6.6, -17}};
}

Display headDisplay(const std::string& name, const Design& s, const HeadGeo& g, double u, double ppu) {
    PartCanvas c(-9.5, -HEAD_H - 1, 11, 1.5, u, ppu);
    Paint& p = c.p();
    p.smooth(headShape(g));
    fillPart(c, s, s.skin, -8, 10);
    // A silhouette needs just the outline of the head; ears and shine would add tones to it.
    if (s.flat) return c.take(name);
    // Ears: the near one behind the cheek, both from the front.
    auto ear = [&](double x) {
        p.ellipse(x - 1.6, -11.8, 3.2, 4.6);
        p.color(shade(s.skin, 0.95));
        c.outlined(s.line);
    };
    if (g.front) {
        ear(-9);
        ear(9);
    } else {
        // One ear only, spanning x -4.2 to -1. The arm of the glasses in hairDisplay ends at -2.4
        // to meet it, so move both together.
        ear(-2.6);
    }
    // A bald head shines.
    if (s.hairStyle == "bald") {
        p.smooth({{-3, -18.2}, {1.5, -19}, {4.5, -17.8}, {1.5, -17.4}}, true);
        p.color(withAlpha(0xFFFFFFFFu, 0.35));
        p.fill();
    }
    return c.take(name);
}

// Brows as two short strokes: tilt > 0 raises the inner ends (sad, afraid), < 0 lowers them (angry).
void brows(PartCanvas& c, const Design& s, const HeadGeo& g, double lift, double tilt, double arch = 0) {
    Paint& p = c.p();
    // The middle between the eyes, 0 from the front and (2.6 + 7.2) / 2 = 4.9 in three-quarters.
    // Comparing with it tells which end of a brow is the inner one, whichever way the head is
    // turned.
    const double inner = (g.eye1 + g.eye2) / 2;
    for (double ex : {g.eye1, g.eye2}) {
        const double dir = ex < inner ? -1 : 1;  // outward from the face's middle
        // In three-quarters the rear brow is shorter. The exact comparison of doubles is sound
        // because ex is a copy of g.eye1.
        const double half = g.front ? 1.9 : (ex == g.eye1 ? 1.5 : 1.9);
        // y grows downwards, so a positive lift is subtracted to move the brow up. At lift 0 it
        // sits at -9.6 - 2.7 = -12.3.
        const double y = g.eyeY - 2.7 - lift;
        const double xi = ex - dir * half, xo = ex + dir * half;
        // The inner end moves almost twice as far as the outer one, in the opposite direction. For
        // "angry", tilt -1.9 drops the inner end by 1.71 and raises the outer by 0.95, giving the
        // V of a frown.
        const double yi = y - tilt * 0.9, yo = y + tilt * 0.5;
        // Cairo keeps its current path until it is cleared, so without this a leftover path could
        // be stroked along with the brow.
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), xi, yi);
        // Both control points are the same, which pulls the curve to a soft peak over the eye. A
        // larger arch raises that peak and leaves the ends where they are.
        cairo_curve_to(p.cr(), ex, y - arch - tilt * 0.2, ex, y - arch - tilt * 0.2, xo, yo);
        p.color(s.brows);
        p.stroke(1.25);
    }
}

void eyeDots(PartCanvas& c, const HeadGeo& g, std::uint32_t color, double r = 1.15, double dy = 0) {
    for (double ex : {g.eye1, g.eye2}) {
        c.p().ellipse(ex - r, g.eyeY - r + dy, 2 * r, 2 * r);
        c.p().color(color);
        c.p().fill();
    }
}

// Closed eyes: arcs, down (content, a kiss) or up (crying, pain).
void eyeArcs(PartCanvas& c, const HeadGeo& g, std::uint32_t color, bool smile) {
    Paint& p = c.p();
    for (double ex : {g.eye1, g.eye2}) {
        cairo_new_path(p.cr());
        const double y = g.eyeY + 0.2;
        cairo_move_to(p.cr(), ex - 1.5, y);
        // With smile set the control points lie below the ends and the lid sags like a U;
        // otherwise they lie above and it humps. In faceDisplay only "closed" sags, while "happy",
        // "cry" and "blink" hump.
        cairo_curve_to(p.cr(), ex - 0.7, y + (smile ? 1.2 : -1.1), ex + 0.7, y + (smile ? 1.2 : -1.1),
                       ex + 1.5, y);
        p.color(color);
        p.stroke(0.9);
    }
}

// The mouth: a curve of width w; bend > 0 smiles, < 0 frowns.
void mouthLine(PartCanvas& c, const Design& s, const HeadGeo& g, double w, double bend, double dx = 0) {
    Paint& p = c.p();
    const double x = g.mouthX + dx, y = g.mouthY;
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), x - w / 2, y - bend * 0.4);
    // The corners move against the bend and the control points with it. For a bend of 1.8 the
    // corners rise by 0.72 and the control points drop by 1.08, so the middle of the curve ends up
    // 0.25 * -0.72 + 0.75 * 1.08 = 0.63 below y. A bend of 0 gives a straight line.
    cairo_curve_to(p.cr(), x - w / 4, y + bend * 0.6, x + w / 4, y + bend * 0.6, x + w / 2, y - bend * 0.4);
    p.color(s.lips);
    p.stroke(0.95);
}

// An ellipse centred on the mouth point, with a fixed dark colour that ignores the design's lips.
// Taller than wide (2.2 by 2.8) reads as surprise, wider than tall (3.4 by 2.2) as fear.
void mouthOpen(PartCanvas& c, const HeadGeo& g, double w, double h) {
    c.p().ellipse(g.mouthX - w / 2, g.mouthY - h / 2, w, h);
    c.p().color(0xFF5A2630u);
    c.p().fill();
}

// The same twelve names appear in the branches of faceDisplay and in its error text. Add a new
// face in all three places: a name listed only here would pass isFace and then throw while the rig
// is built.
const char* const FACES[] = {"calm", "happy", "sad",    "angry", "surprised", "scared",
                             "hurt", "cry",   "closed", "blink", "focus",     "smile"};

bool knownFace(const std::string& f) {
    return std::find(std::begin(FACES), std::end(FACES), f) != std::end(FACES);
}

// Draws only the features, on a canvas of the same bounds for each face, so the displays of the
// face slot can be swapped without a shift. Cheeks and nose come first, then one branch sets eyes,
// brows and mouth for the mood.
Display faceDisplay(const std::string& name, const std::string& face, const Design& s, const HeadGeo& g,
                    double u, double ppu) {
    PartCanvas c(-7, -16.5, 10.5, -1.5, u, ppu);
    Paint& p = c.p();
    const std::uint32_t eye = 0xFF1E1A22u;
    // Still returns an image, though an empty one, so the face slot keeps one display for each
    // requested name.
    if (s.flat) return c.take(name);
    if (s.glow) {  // a shadow: pale eyes that narrow or widen with the mood
        // The radius alone carries the mood. The ellipse is 2.4 r by 1.6 r: 3.36 by 2.24 for
        // surprise, 1.2 by 0.8 for "closed", and 2.64 by 1.76 for each other name, since names are
        // not checked on this path.
        const double r = face == "surprised" || face == "scared" ? 1.4 : face == "closed" ? 0.5 : 1.1;
        for (double ex : {g.eye1, g.eye2}) {
            p.ellipse(ex - r * 1.2, g.eyeY - r * 0.8, 2.4 * r, 1.6 * r);
            p.color(0xFFD8D0FFu);
            p.fill();
        }
        return c.take(name);
    }
    // Cheeks.
    if (s.female) {
        for (double ex : {g.eye1, g.eye2}) {
            // In three-quarters only the cheek under the front eye shows; the other would fall in
            // the middle of the face.
            if (!g.front && ex == g.eye1) continue;
            p.ellipse(ex - 1.6 + (g.front ? 0 : 0.6), -6.6, 3.2, 1.8);
            p.color(withAlpha(0xFFE87A80u, 0.35));
            p.fill();
        }
    }
    // A nose in three-quarters.
    if (!g.front) {
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), 9.2, -9);
        cairo_curve_to(p.cr(), 10.4, -7.6, 10.2, -6.6, 8.9, -6.4);
        p.color(shade(s.skin, 0.7));
        p.stroke(0.8);
    }
    if (face == "calm") {
        eyeDots(c, g, eye);
        brows(c, s, g, 0, 0);
        mouthLine(c, s, g, 3, 0.4);
    } else if (face == "smile" || face == "happy") {
        // These two faces share brows and mouth and differ only in the eyes, which are shut for
        // "happy" and open for "smile".
        if (face == "happy")
            eyeArcs(c, g, eye, false);
        else
            eyeDots(c, g, eye);
        brows(c, s, g, 0.6, 0, 0.5);
        mouthLine(c, s, g, 4.2, 1.8);
    } else if (face == "sad") {
        eyeDots(c, g, eye, 1.05, 0.3);
        brows(c, s, g, 0.4, 1.6);
        mouthLine(c, s, g, 3.4, -1.3);
    } else if (face == "angry") {
        eyeDots(c, g, eye, 1.05);
        brows(c, s, g, -0.5, -1.9);
        mouthLine(c, s, g, 3.4, -0.6);
    } else if (face == "focus") {
        eyeDots(c, g, eye, 1.05);
        brows(c, s, g, -0.3, -1.0);
        mouthLine(c, s, g, 2.6, 0);
    } else if (face == "surprised") {
        eyeDots(c, g, eye, 1.3);
        brows(c, s, g, 1.5, 0.3, 0.7);
        mouthOpen(c, g, 2.2, 2.8);
    } else if (face == "scared") {
        eyeDots(c, g, eye, 1.3);
        brows(c, s, g, 1.2, 1.9);
        mouthOpen(c, g, 3.4, 2.2);
    } else if (face == "hurt") {
        // Eyes screwed shut, a crooked mouth.
        Paint& q = c.p();
        for (double ex : {g.eye1, g.eye2}) {
            cairo_new_path(q.cr());
            cairo_move_to(q.cr(), ex - 1.4, g.eyeY - 0.9);
            cairo_line_to(q.cr(), ex + 1.4, g.eyeY + 0.9);
            // Moving the pen starts a second piece of the same path, so one stroke draws both bars
            // of the cross without a line joining them.
            cairo_move_to(q.cr(), ex - 1.4, g.eyeY + 0.9);
            cairo_line_to(q.cr(), ex + 1.4, g.eyeY - 0.9);
            q.color(eye);
            q.stroke(0.9);
        }
        brows(c, s, g, 0.2, 1.2);
        // The eyes and brows have used this path before; start afresh for the mouth, which is
        // drawn here by hand because mouthLine can only make symmetrical curves.
        cairo_new_path(q.cr());
        const double x = g.mouthX, y = g.mouthY;
        cairo_move_to(q.cr(), x - 1.8, y);
        cairo_curve_to(q.cr(), x - 0.8, y - 1, x + 0.2, y + 1, x + 1.8, y - 0.2);
        q.color(s.lips);
        q.stroke(0.95);
    } else if (face == "cry") {
        eyeArcs(c, g, eye, false);
        brows(c, s, g, 0.3, 1.9);
        mouthLine(c, s, g, 3.2, -1.5);
        for (double ex : {g.eye1, g.eye2}) {  // tears
            // Each tear is a closed drop that hangs from just below its eye, pointed at the top
            // and widest at 3.4 below the eye's height. It follows the eye positions, so it fits
            // both views.
            p.smooth({{ex + 0.3, g.eyeY + 1.2},
                      {ex + 1.1, g.eyeY + 3.4},
                      {ex + 0.3, g.eyeY + 4.1},
                      {ex - 0.5, g.eyeY + 3.4}});
            p.color(0xFF7FC4F0u);
            p.fill();
        }
    } else if (face == "closed" || face == "blink") {
        eyeArcs(c, g, eye, face == "closed");
        brows(c, s, g, 0, face == "closed" ? 0.5 : 0);
        mouthLine(c, s, g, 2.8, face == "closed" ? 0.8 : 0.4);
    } else {
        // Reached only for figures with a drawn face, because silhouettes and glowing faces return
        // earlier. The exception leaves personRig too, so no partial rig comes back.
        throw Error("face \"" + face +
                    "\" is none of calm, happy, smile, sad, angry, focus, surprised, scared, "
                    "hurt, cry, closed, blink");
    }
    return c.take(name);
}

// Hair in two layers: hairBack behind the body (long hair, a bob's mass, a bun), hair in front of the face
// (the crown, a fringe) with glasses and beards.
Points hairCap(const HeadGeo& g, double top, double fringeY) {
    // The outline goes over the crown and returns along the hairline. A larger top raises the
    // crown: with 0.8 it peaks at -21.6 against the skull's -19.5. As y grows downwards, a fringeY
    // of -13.6 hangs lower on the forehead than -16.6.
    if (g.front)
        return {{-8.8, -9}, {-9, -15},  {-6, -19.5 - top}, {0, -20.8 - top}, {6, -19.5 - top}, {9, -15},
                {8.8, -9},  {7.2, -13}, {3, fringeY},      {-3, fringeY},    {-7.2, -13}};
    return {{-7.4, -6.5},         {-8.8, -12},  {-6.8, -18.4 - top}, {-0.5, -20.9 - top},
            {6, -19.6 - top},     {9.6, -15.5}, {9, -13.4},          {6.5, fringeY},
            {3.2, fringeY + 0.3}, {0.5, -14.6}, {-2.2, -12},         {-3.6, -9.2}};
}

void hairShape(PartCanvas& c, const Design& s, const Points& pts) {
    // The shading below runs over a fixed range of head space rather than over each shape, so
    // crown, back hair and beard have the same tone at the same height where they meet.
    c.p().smooth(pts);
    if (s.flat)
        c.p().color(s.hair);
    else
        c.shadeDown(s.hair, -22, -4);
    c.outlined(s.line);
}

// Must name the same styles as the branches of hairBackDisplay. A style missing here gets no back
// layer at all, and one missing there gets an empty image in the slot.
bool hasHairBack(const Design& s) {
    return s.hairStyle == "long" || s.hairStyle == "bob" || s.hairStyle == "bun" || s.hairStyle == "hood";
}

// The canvas reaches far below the chin, to y 16, because long hair falls to 14.8. Being attached
// to the head, this hair turns with it and not with the trunk.
Display hairBackDisplay(const std::string& name, const Design& s, const HeadGeo& g, double u, double ppu) {
    PartCanvas c(-11.5, -23.5, 11.5, 16, u, ppu);
    if (s.hairStyle == "long") {
        if (g.front)
            hairShape(c, s,
                      {{0, -21},
                       {8, -18},
                       {10.4, -9},
                       {10.8, 4},
                       {11, 13},
                       {6, 14.5},
                       {-6, 14.5},
                       {-11, 13},
                       {-10.8, 4},
                       {-10.4, -9},
                       {-8, -18}});
        else
            hairShape(c, s,
                      {{0, -21},
                       {7, -18.5},
                       {8.6, -12},
                       {4.5, -6},
                       {2, 2},
                       {1.5, 12},
                       {-3, 14.8},
                       {-8.6, 12.5},
                       {-10.8, 3},
                       {-10.6, -8},
                       {-8.6, -16}});
    } else if (s.hairStyle == "bob") {
        if (g.front)
            hairShape(c, s,
                      {{0, -21.2},
                       {8.4, -18.5},
                       {10.8, -10},
                       {10.6, -2.5},
                       {7.5, -1},
                       {-7.5, -1},
                       {-10.6, -2.5},
                       {-10.8, -10},
                       {-8.4, -18.5}});
        else
            hairShape(c, s,
                      {{0, -21.2},
                       {7.2, -19},
                       {9.4, -13},
                       {6, -7},
                       {4.2, -1.4},
                       {-2, -0.6},
                       {-8.4, -2},
                       {-10.6, -8},
                       {-9.8, -16}});
    } else if (s.hairStyle == "bun") {
        // In three-quarters the bun moves to the back of the skull. It is shaded over its own
        // height, by - 4 to by + 4, so the ball gets the whole range of tones instead of a slice
        // of hairShape's.
        const double bx = g.front ? 0 : -7.2, by = g.front ? -21.5 : -17.8;
        c.p().ellipse(bx - 4.4, by - 4.4, 8.8, 8.8);
        if (s.flat)
            c.p().color(s.hair);
        else
            c.shadeDown(s.hair, by - 4, by + 4);
        c.outlined(s.line);
    } else if (s.hairStyle == "hood") {
        hairShape(c, s,
                  {{0.5, -22.5},
                   {8, -19.5},
                   {10.8, -12},
                   {10.4, -3},
                   {8, 4},
                   {-4, 5},
                   {-10, 2},
                   {-11, -9},
                   {-8.6, -18.5}});
    }
    return c.take(name);
}

// The front layer goes from back to front: hair, beard, moustache, glasses. "bald" matches no hair
// branch on purpose of its shape in headDisplay, yet its beard and glasses are still drawn here.
Display hairDisplay(const std::string& name, const Design& s, const HeadGeo& g, double u, double ppu) {
    PartCanvas c(-11, -24, 12, 2.5, u, ppu);
    Paint& p = c.p();
    const std::string& st = s.hairStyle;
    if (st == "short") {
        Points cap = hairCap(g, 0.8, -15.8);
        hairShape(c, s, cap);
        // The spikes are filled without an outline in the hair's own colour, so they look like
        // part of the cap. They point forward and therefore make sense only in three-quarters
        // view.
        if (!s.flat && !g.front) {  // a few spikes over the brow
            p.polygon({{4, -17.8}, {8.6, -16.8}, {6.8, -15.2}});
            p.color(s.hair);
            p.fill();
        }
    } else if (st == "wavy") {
        // Points has to be named in both arms, since a bare braced list cannot be an operand of
        // the conditional operator.
        hairShape(c, s,
                  g.front ? Points{{-9, -9},
                                   {-9.6, -16},
                                   {-6.5, -21},
                                   {0, -23},
                                   {5.5, -22.2},
                                   {9.2, -18.5},
                                   {9, -9},
                                   {7.4, -14.6},
                                   {4, -15.8},
                                   {0, -14.4},
                                   {-4.5, -16},
                                   {-7.4, -13.5}}
                          : Points{{-7.6, -5.5},
                                   {-9.6, -11},
                                   {-8.2, -18},
                                   {-3, -22.2},
                                   {3.5, -23.2},
                                   {8.6, -21.4},
                                   {10.6, -17.6},
                                   {9.4, -14.5},
                                   {6.4, -15.4},
                                   {3.4, -14.2},
                                   {0.2, -15.2},
                                   {-2.4, -12.4},
                                   {-3.8, -8.8}});
    } else if (st == "long" || st == "bob") {
        // These two styles share a cap with a low fringe; what tells them apart is the back layer.
        hairShape(c, s, hairCap(g, 0.6, -13.6));
    } else if (st == "bun" || st == "slick") {
        hairShape(c, s, hairCap(g, st == "slick" ? 0.5 : 0.1, -16.6));
        if (st == "slick" && !s.flat) {
            cairo_new_path(p.cr());
            cairo_move_to(p.cr(), g.front ? -3 : 1, -20.2);
            cairo_curve_to(p.cr(), g.front ? -1 : 3, -18.5, g.front ? 2 : 6, -17.6, g.front ? 6 : 9, -16.6);
            p.color(shade(s.hair, 1.6));
            p.stroke(0.7);
        }
    } else if (st == "bald_ring") {
        hairShape(
            c, s,
            g.front
                ? Points{{-8.9, -8}, {-9.6, -13.5}, {-8.4, -16.5}, {-7, -12}, {-7.2, -8}}
                : Points{{-7.4, -5.5}, {-9, -10.5}, {-8.6, -15.4}, {-6.4, -16.8}, {-5.2, -12}, {-3.6, -8.6}});
        // From the front the ring shows as two separate tufts. This one is the mirror image of the
        // left tuft above, so change both together.
        if (g.front) hairShape(c, s, {{8.9, -8}, {9.6, -13.5}, {8.4, -16.5}, {7, -12}, {7.2, -8}});
    } else if (st == "hood") {
        hairShape(c, s,
                  g.front ? Points{{-9.8, -4},
                                   {-10.4, -14},
                                   {-6.5, -21},
                                   {0, -22.6},
                                   {6.5, -21},
                                   {10.4, -14},
                                   {9.8, -4},
                                   {7.6, -12},
                                   {4, -16.4},
                                   {-4, -16.4},
                                   {-7.6, -12}}
                          : Points{{-8.6, -2},
                                   {-10.6, -11},
                                   {-8.2, -19},
                                   {-1, -22.6},
                                   {6.4, -21},
                                   {10.4, -16},
                                   {10.6, -11},
                                   {8.4, -14.8},
                                   {4.2, -16.4},
                                   {0.5, -15.2},
                                   {-2.8, -10},
                                   {-3.6, -3}});
    }
    // Beard, moustache and glasses are left off a silhouette, which keeps only the hair's own
    // outline.
    if (!s.flat) {
        if (s.beard) {
            hairShape(c, s,
                      g.front ? Points{{-7.8, -7.5},
                                       {-6, -2.5},
                                       {-2.6, 0.8},
                                       {2.6, 0.8},
                                       {6, -2.5},
                                       {7.8, -7.5},
                                       {4, -5.6},
                                       {0, -6.4},
                                       {-4, -5.6}}
                              : Points{{-2, -8.6},
                                       {1, -3.6},
                                       {3.6, -0.2},
                                       {7.2, 0.4},
                                       {9.4, -2.8},
                                       {9.6, -6.4},
                                       {7.2, -5.8},
                                       {4.2, -6.2},
                                       {1.6, -7.6}});
        }
        // A beard always brings a moustache, slightly darkened so that it stands out from the
        // beard. It follows mouthX sideways, but its heights are fixed numbers and must be changed
        // by hand if mouthY moves.
        if (s.moustache || s.beard) {
            const double x = g.mouthX;
            p.smooth({{x - 2.8, -4.6}, {x, -6.2}, {x + 2.8, -4.6}, {x, -5.4}});
            p.color(s.beard ? shade(s.hair, 0.9) : s.hair);
            p.fill();
        }
        if (s.glasses) {
            for (double ex : {g.eye1, g.eye2}) {
                p.ellipse(ex - 2.1, g.eyeY - 1.8, 4.2, 3.6);
                p.color(withAlpha(0xFFFFFFFFu, 0.25));
                // The argument keeps the ellipse as the current path, so the stroke that follows
                // can draw the frame around the same lens.
                p.fill(true);
                p.color(0xFF3A3236u);
                p.stroke(0.7);
            }
            cairo_new_path(p.cr());
            // The bridge spans the gap between the lenses, from -1.2 to 1.2 from the front but
            // only from 4.7 to 5.1 in three-quarters, where the lenses nearly touch.
            cairo_move_to(p.cr(), g.eye1 + 2.1, g.eyeY - 0.4);
            cairo_line_to(p.cr(), g.eye2 - 2.1, g.eyeY - 0.4);
            if (!g.front) {
                cairo_move_to(p.cr(), g.eye1 - 2.1, g.eyeY - 0.4);
                cairo_line_to(p.cr(), -2.4, g.eyeY - 1.2);
            }
            p.color(0xFF3A3236u);
            p.stroke(0.7);
        }
    }
    return c.take(name);
}

// ---------------------------------------------------------------------------------------------------------
// Trunk. Torso space: the waist at (0, 0), the shoulders at y = -TORSO_LEN.

Points torsoShape(const Design& s, bool front) {
    // Half widths, measured from the spine. Both outlines run down to y 1.5, a little below the
    // waist joint, so trunk and hips overlap and show no gap when the torso leans.
    const double ws = shoulderW(s) / 2, ww = waistW(s) / 2, t = TORSO_LEN;
    if (front)
        return {{-ww, 1.5},    {-ws * 0.96, -t + 5}, {-ws + 1.8, -t - 0.2},
                {0, -t - 0.9}, {ws - 1.8, -t - 0.2}, {ws * 0.96, -t + 5},
                {ww, 1.5}};
    // Pushes the chest forward in three-quarters only; the front outline stays symmetrical.
    const double chest = s.female ? 1.6 : 0.6;
    return {{-ww + 0.5, 1.5},     {-ws + 0.8, -t + 6},  {-ws + 2.6, -t - 0.3}, {0.6, -t - 1},
            {ws - 1.8, -t - 0.2}, {ws + 0.2, -t + 4.5}, {ws + chest, -t + 9},  {ww + 0.6, 1.5}};
}

// Lays the whole trunk in one base colour, then adds the details of the style on top. Everything
// after the flat check is detail, so the silhouette depends on torsoShape alone.
Display torsoDisplay(const std::string& name, const Design& s, bool front, double u, double ppu) {
    const double ws = shoulderW(s) / 2 + 2;
    PartCanvas c(-ws, -TORSO_LEN - 4, ws + 1, 3, u, ppu);
    Paint& p = c.p();
    const std::string& st = s.topStyle;
    // "vest_shirt" starts from the shirt's colour because the waistcoat is patched over it later;
    // sleeveColor picks the same accent for its arms.
    const std::uint32_t base = st == "bare" ? s.skin : st == "vest_shirt" ? s.accent : s.top;
    p.smooth(torsoShape(s, front), true, 0.6);
    fillPart(c, s, base, -ws, ws);
    if (s.flat) return c.take(name);
    const double t = TORSO_LEN;
    const double mid = front ? 0 : 3.2;  // the front line of the chest
    // Two helpers for the details: this one strokes an open curve, the next fills a closed shape.
    // Neither draws an outline, so details stay lighter than the edges of the part.
    auto line = [&](const Points& pts, std::uint32_t col, double w) {
        p.smooth(pts, false, 0.6);
        p.color(col);
        p.stroke(w);
    };
    auto patch = [&](const Points& pts, std::uint32_t col) {
        p.smooth(pts, true, 0.5);
        p.color(col);
        p.fill();
    };
    if (st == "hoodie") {
        patch({{mid - 4, -t + 0.5}, {mid + 4, -t + 0.5}, {mid + 2.5, -t + 3.5}, {mid - 2.5, -t + 3.5}},
              shade(s.top, 0.8));
        line({{mid - 1.2, -t + 3}, {mid - 1.5, -t + 9}}, s.accent, 0.8);
        line({{mid + 1.2, -t + 3}, {mid + 1, -t + 9}}, s.accent, 0.8);
        patch({{mid - 4.5, -6.5}, {mid + 4.5, -6.5}, {mid + 5.5, -1}, {mid - 5.5, -1}}, shade(s.top, 0.88));
        p.rect(-waistW(s) / 2 + 0.5, -1.6, waistW(s) - 0.4, 2.6);
        p.color(shade(s.top, 0.82));
        p.fill();
    } else if (st == "jacket" || st == "blazer" || st == "coat" || st == "cardigan") {
        // The shirt or blouse in the open front, the lapels over it.
        const double open = st == "cardigan" ? 2.6 : 3.4;
        // A wedge of shirt, widest at the neck and 1.2 wide where it ends at y -11.5. The lapels
        // run down its sides and the closing line starts at the same height, so the three share
        // the offset -t + 11.
        patch({{mid - open, -t - 0.4}, {mid + open, -t - 0.4}, {mid + 0.6, -t + 11}, {mid - 0.6, -t + 11}},
              s.accent);
        if (st != "cardigan") {
            line({{mid - open, -t}, {mid - 1.2, -t + 7}, {mid - 0.3, -t + 11}}, shade(s.top, 0.62), 0.9);
            line({{mid + open, -t}, {mid + 1.2, -t + 7}, {mid + 0.3, -t + 11}}, shade(s.top, 0.62), 0.9);
        }
        // Only the open-fronted tops can show a tie; other styles ignore the flag. A bow tie is
        // handled after the style branches and so works with any top.
        if (s.tie)
            patch({{mid - 0.8, -t + 0.6},
                   {mid + 0.8, -t + 0.6},
                   {mid + 1.2, -t + 9},
                   {mid, -t + 10.6},
                   {mid - 1.2, -t + 9}},
                  shade(s.top, 0.55));
        line({{mid, -t + 11}, {mid, 1}}, shade(s.top, 0.62), 0.8);
        for (double y : {-t + 13.5, -t + 18.5}) {
            p.ellipse(mid + 0.6, y, 1.3, 1.3);
            p.color(shade(s.top, 0.55));
            p.fill();
        }
        // This adds only the belt. The tails belong to hipsDisplay and appear when bottomStyle is
        // "coat" as well.
        if (st == "coat") {
            p.rect(-waistW(s) / 2, -3, waistW(s) + 1, 2.4);
            p.color(shade(s.top, 0.7));
            p.fill();
        }
    } else if (st == "dress") {
        // A round neckline and a sash at the waist.
        patch({{mid - 3.6, -t - 0.3}, {mid + 3.6, -t - 0.3}, {mid + 2.2, -t + 3.4}, {mid - 2.2, -t + 3.4}},
              s.skin);
        p.rect(-waistW(s) / 2, -3.4, waistW(s) + 1.2, 3);
        p.color(s.accent);
        p.fill();
    } else if (st == "vest_shirt") {
        // A dark waistcoat over the white shirt, and a bow tie.
        const double ws2 = shoulderW(s) / 2;
        patch({{-ws2 + 1.6, -t + 2},
               {mid - 1.8, -t + 1},
               {mid, -t + 9},
               {mid + 2.5, -t + 1},
               {ws2 - 0.2, -t + 4},
               {waistW(s) / 2 + 0.6, 1},
               {mid, 2.4},
               {-waistW(s) / 2 + 0.5, 1}},
              s.top);
        for (double y : {-t + 12, -t + 16, -t + 20}) {
            p.ellipse(mid - 0.2, y, 1.2, 1.2);
            p.color(0xFFD8D0B0u);
            p.fill();
        }
    } else if (st == "bare") {
        line({{mid - 4, -t + 7.5}, {mid, -t + 9}, {mid + 3.5, -t + 7.5}}, shade(s.skin, 0.78), 0.7);
        line({{mid, -t + 11}, {mid, -t + 18}}, shade(s.skin, 0.8), 0.6);
        p.ellipse(mid - 0.5, -3.4, 1.2, 1.4);
        p.color(shade(s.skin, 0.7));
        p.fill();
    }
    // Last, so the bow lies over shirt, lapels or waistcoat. Its two triangles meet at one point,
    // 1.4 below the shoulder line.
    if (s.bowtie) {
        patch({{mid - 2.8, -t + 0.2}, {mid, -t + 1.4}, {mid - 2.8, -t + 2.8}}, 0xFF1E1A20u);
        patch({{mid + 2.8, -t + 0.2}, {mid, -t + 1.4}, {mid + 2.8, -t + 2.8}}, 0xFF1E1A20u);
    }
    return c.take(name);
}

// Hips space: the hip bone at (0, 0); the trunk above, the legs from y = HIP_JOINT.
Display hipsDisplay(const std::string& name, const Design& s, bool front, double u, double ppu) {
    const std::string& st = s.bottomStyle;
    const double ww = waistW(s) / 2, wh = hipsW(s) / 2;
    // hem is the depth below the hip bone and flare the half width down there. Standing, the knee
    // is at -45 + 1.5 + 20 = -23.5, so a skirt with hem 18 ends at -27, above the knee, and a long
    // skirt with hem 33 at -12.
    double hem = 8, flare = wh;
    std::uint32_t color = s.bottom;
    if (st == "shorts") hem = 13, flare = wh + 2.2;
    if (st == "skirt") hem = 18, flare = wh + 4;
    // A dress, a coat and a cloak continue the garment above, so they take the top's colour
    // instead of the bottom's.
    if (st == "dress") hem = 18.5, flare = wh + 4.5, color = s.top;
    if (st == "long_skirt") hem = 33, flare = wh + 6.5;
    if (st == "coat") hem = 21, flare = wh + 3, color = s.top;
    if (st == "cloak") hem = 36, flare = wh + 7, color = s.top;
    PartCanvas c(-flare - 1, -4, flare + 1, hem + 1, u, ppu);
    Paint& p = c.p();
    const double sway = front ? 0 : 0.8;  // a skirt hangs a little to the back in three-quarters
    if (st == "trousers") {
        p.smooth({{-ww, -3}, {ww + 0.6, -3}, {wh + 0.4, 2}, {wh, 8}, {-wh, 8}, {-wh - 0.2, 2}}, true, 0.5);
    } else {
        // Shorts use this flared outline too. Their hem of 13 covers the upper part of the thighs,
        // which thighColor leaves in skin tone.
        p.smooth({{-ww, -3},
                  {ww + 0.6, -3},
                  {wh, 2},
                  {flare - sway * 0.5, hem - 2},
                  {flare * 0.5, hem + 0.4},
                  {-flare * 0.5 - sway, hem + 0.4},
                  {-flare - sway, hem - 2},
                  {-wh - 0.2, 2}},
                 true, 0.45);
    }
    fillPart(c, s, color, -flare, flare);
    if (s.flat) return c.take(name);
    if (st == "trousers" || st == "shorts") {
        p.rect(-ww - 0.2, -3, 2 * ww + 1, 2.2);
        p.color(st == "shorts" ? s.accent : shade(color, 0.7));
        p.fill();
    }
    if (st == "long_skirt" || st == "dress" || st == "skirt" || st == "cloak") {  // folds
        // The folds start close to the middle at 0.4 of x and spread towards the hem, so they
        // follow the flare of each skirt.
        for (double x : {-flare * 0.35, flare * 0.25}) {
            p.smooth({{x * 0.4, 3}, {x, hem - 1}}, false);
            p.color(shade(color, 0.78));
            p.stroke(0.7);
        }
    }
    if (st == "coat") {
        // Continues the closing line of the torso: 0 from the front, and about x 3 in
        // three-quarters, where the torso has it at 3.2.
        p.smooth({{front ? 0 : 3, -1}, {front ? 0 : 3.6, hem}}, false);
        p.color(shade(color, 0.62));
        p.stroke(0.8);
    }
    return c.take(name);
}

// The neck is longer than the 4.5 between its joints: it runs from -6.7 to 2.4, so its ends stay
// tucked behind head and torso when either turns. That works because personRig adds its slot
// before theirs.
Display neckDisplay(const std::string& name, const Design& s, double u, double ppu) {
    PartCanvas c(-3, -NECK_LEN - 2.5, 3, 3, u, ppu);
    c.p().roundRect(-2.6, -NECK_LEN - 2.2, 5.2, NECK_LEN + 4.6, 2.2);
    fillPart(c, s, s.skin, -2.6, 2.6);
    return c.take(name);
}

// Drawn hanging down from the wrist at (0, 0). A glove has a radius of 4.2 against 2.7 for a bare
// hand, so canvas and shapes are derived from r.
Display handDisplay(const std::string& name, const Design& s, double u, double ppu, bool far) {
    const bool gloves = s.hands == "gloves";
    const double r = gloves ? 4.2 : HAND / 2;
    PartCanvas c(-r - 1, -2.2, r + 1.5, 2 * r + 1, u, ppu);
    Paint& p = c.p();
    const std::uint32_t color = shade(gloves ? s.gloves : s.skin, far ? 0.85 : 1);
    if (gloves) {
        p.roundRect(-r, -1.6, 2 * r, 2 * r + 1.6, r);
        fillPart(c, s, color, -r, r);
        if (!s.flat) {
            p.rect(-r + 0.6, -1.6, 2 * r - 1.2, 2);
            p.color(0xFFF2F2F2u);
            p.fill();
        }
    } else {
        p.smooth({{-r * 0.8, -1.2},
                  {r * 0.8, -1.2},
                  {r, r},
                  {r * 0.6, 2 * r - 0.2},
                  {-r * 0.6, 2 * r - 0.2},
                  {-r, r}},
                 true, 0.8);
        fillPart(c, s, color, -r, r);
        if (!s.flat) {  // the thumb
            // The thumb sticks out on the +x side, the direction the figure faces, and is drawn
            // after the palm so that it overlaps it.
            p.smooth({{r * 0.6, 0.2}, {r + 1.2, 1.4}, {r + 0.9, 3}, {r * 0.5, 2.6}});
            p.color(color);
            c.outlined(s.line);
        }
    }
    return c.take(name);
}

// The joint is the ankle and y = ANKLE is the floor for a standing figure, so both canvases end
// there. In three-quarters the toe reaches forward along +x, while the front view shows a short
// rounded block.
Display footDisplay(const std::string& name, const Design& s, double u, double ppu, bool front, bool far) {
    const std::uint32_t color = shade(s.shoes, far ? 0.82 : 1);
    if (front) {
        PartCanvas c(-3.4, -1.5, 3.4, ANKLE, u, ppu);
        c.p().roundRect(-3.1, -1, 6.2, ANKLE + 0.6, 2);
        fillPart(c, s, color, -3, 3);
        return c.take(name);
    }
    const double toe = s.female ? 6.6 : 7.4;
    PartCanvas c(-3.4, -2.2, toe + 1.2, ANKLE, u, ppu);
    c.p().smooth({{-2.6, -1.6},
                  {2.2, -1.4},
                  {toe - 1, 1.2},
                  {toe + 0.4, ANKLE - 0.6},
                  {toe - 0.6, ANKLE},
                  {-2.6, ANKLE},
                  {-3, ANKLE - 2}},
                 true, 0.55);
    fillPart(c, s, color, -3, toe);
    return c.take(name);
}

// The shadow lies just behind the feet, so nothing of the figure reaches below its origin.
Display groundShadow(double u, double ppu) {
    // The bounds match the ellipse: centred at y -3 with a half height of 2.6, it covers -5.6 to
    // -0.4.
    PartCanvas c(-19, -5.6, 19, -0.4, u, ppu);
    c.p().groundShadow(0, -3, 18, 2.6, 0.32);
    return c.take("shadow");
}

std::uint32_t sleeveColor(const Design& s, bool upper) {
    // A bare top wins over any sleeve setting, so it is tested first.
    if (s.topStyle == "bare") return s.skin;
    if (s.sleeves == "none") return s.skin;
    // Short sleeves end at the elbow: the upper arm is cloth and the forearm skin. Any value other
    // than "none" and "short" counts as long.
    if (s.sleeves == "short") return upper ? (s.topStyle == "dress" ? s.top : s.top) : s.skin;
    return s.topStyle == "vest_shirt" ? s.accent : s.top;
}

std::uint32_t thighColor(const Design& s) {
    // The shorts themselves are part of the hips image, so the leg below them is plain skin. Every
    // other bottom uses the legs' colour.
    return s.bottomStyle == "shorts" ? s.skin : s.legs;
}

std::uint32_t shinColor(const Design& s) {
    return s.bottomStyle == "shorts" ? s.skin : s.legs;
}

}  // namespace

// Lets other code test a face name before it asks personRig for it, where an unknown name would
// throw.
bool isFace(const std::string& name) {
    return knownFace(name);
}

// Builds the skeleton first and then the slots, whose order is the order of layers from back to
// front. Moving a slot call changes what covers what.
Rig personRig(const Look& look, double ppu) {
    const Design s = designOf(look);
    const double u = look.height;
    const bool front = look.front;
    const HeadGeo g = headGeo(front);
    Rig rig;
    rig.person = true;
    rig.unit = u;
    const double ws = shoulderW(s) / 2;
    // Bones (screen units: y down, facing right).
    auto bone = [&](const char* name, const char* parent, double x, double y, double sign) {
        // Offsets are given in pose units relative to the parent and scaled by the same u that the
        // canvases receive. Bones are listed with each parent ahead of its children; keep that
        // order when adding one.
        rig.bones.push_back({name, parent, x * u, y * u, sign});
    };
    // In three-quarters both sides carry the same sign, so equal angles turn both limbs the same
    // way. From the front the "_r" side is the mirror of the "_l" side. The legs use these two
    // signs as well.
    const double nearArm = front ? -1 : -1, farArm = front ? 1 : -1;  // front: both arms swing outward
    bone("root", "", 0, 0, 1);
    bone("ground", "root", 0, 0, 1);  // where the shadow lies: under the hips, on the floor
    bone("hips", "root", 0, HIPS_Y, 1);
    bone("torso", "hips", 0, -TORSO_UP, 1);
    bone("skirt", "hips", 0, 0, 1);  // a skirt or a coat's tails: it drapes over the thighs when seated
    bone("neck", "torso", front ? 0 : 0.8, -TORSO_LEN, 1);
    bone("head", "neck", front ? 0 : 0.3, -NECK_LEN, 1);
    // From the front the shoulders sit just inside the trunk's edge, at 9.5 - 0.9 = 8.6 for a
    // width of 19. In three-quarters they are only 4 apart and ignore the width.
    const double shoulderX = front ? ws - 0.9 : 1.4, farShoulderX = front ? -(ws - 0.9) : -2.6;
    bone("shoulder_r", "torso", farShoulderX, -TORSO_LEN + 2.6, 1);
    bone("upper_arm_r", "shoulder_r", 0, 0, farArm);
    bone("forearm_r", "upper_arm_r", 0, UPPER_ARM, farArm);
    bone("hand_r", "forearm_r", 0, FOREARM, farArm);
    bone("shoulder_l", "torso", shoulderX, -TORSO_LEN + 2.6, 1);
    bone("upper_arm_l", "shoulder_l", 0, 0, nearArm);
    bone("forearm_l", "upper_arm_l", 0, UPPER_ARM, nearArm);
    bone("hand_l", "forearm_l", 0, FOREARM, nearArm);
    // Half the distance between the legs: 8.4 apart from the front, 3 apart in three-quarters,
    // where one largely hides the other.
    const double legX = front ? 4.2 : 1.5;
    bone("thigh_r", "hips", -legX, HIP_JOINT, farArm);
    bone("shin_r", "thigh_r", 0, THIGH, farArm);
    bone("foot_r", "shin_r", 0, SHIN, farArm);
    bone("thigh_l", "hips", legX, HIP_JOINT, nearArm);
    bone("shin_l", "thigh_l", 0, THIGH, nearArm);
    bone("foot_l", "shin_l", 0, SHIN, nearArm);

    auto slot = [&](const std::string& name, const std::string& b, Display d) {
        // The extent points become contacts tied to the slot's bone. They must be read here,
        // before the display is moved into the slot below.
        for (const auto& c : d.extent) rig.contacts.push_back({name, b, c[0], c[1]});
        RigSlot sl;
        sl.name = name;
        sl.bone = b;
        sl.displays.push_back(std::move(d));
        rig.slots.push_back(std::move(sl));
    };
    const double upperW = (s.female ? 5.6 : 6.4) * s.build, foreW = (s.female ? 4.8 : 5.4) * s.build;
    const double thighW = (s.female ? 7.4 : 8) * s.build, shinW = (s.female ? 5.8 : 6.4) * s.build;
    // 0 means no cuff, which is what limb tests for. The arm helper therefore passes a 0 on
    // untouched and shades only a real colour.
    const std::uint32_t cuff = s.topStyle == "hoodie" ? shade(s.top, 0.8) : 0;
    auto arm = [&](const std::string& side, bool far) {
        // Darkening the far limb sets it apart from the near one. Hands and feet apply their own,
        // similar factors from the far flag.
        const double k = far ? 0.84 : 1;
        slot("upper_arm_" + side, "upper_arm_" + side,
             limb("upper_arm_" + side, s, shade(sleeveColor(s, true), k), upperW, UPPER_ARM, u, ppu));
        // The cuff covers 11.4 to 13.6 along the forearm, across the wrist at 13. The hand's slot
        // follows and lies over its end.
        slot("forearm_" + side, "forearm_" + side,
             limb("forearm_" + side, s, shade(sleeveColor(s, false), k), foreW, FOREARM, u, ppu,
                  cuff ? shade(cuff, k) : 0, FOREARM - 1.6));
        slot("hand_" + side, "hand_" + side, handDisplay("hand_" + side, s, u, ppu, far));
    };
    auto leg = [&](const std::string& side, bool far) {
        const double k = far ? 0.84 : 1;
        slot("thigh_" + side, "thigh_" + side,
             limb("thigh_" + side, s, shade(thighColor(s), k), thighW, THIGH, u, ppu));
        slot("shin_" + side, "shin_" + side,
             limb("shin_" + side, s, shade(shinColor(s), k), shinW, SHIN, u, ppu));
        slot("foot_" + side, "foot_" + side, footDisplay("foot_" + side, s, u, ppu, front, far));
    };
    if (look.shadow) {
        Display sh = groundShadow(u, ppu);
        sh.extent.clear();  // the shadow lies on the floor: it does not stand
        slot("shadow", "ground", std::move(sh));
    }
    // From the front both arms hang beside the trunk, over it; in three-quarters the far arm is behind.
    if (!front) arm("r", true);
    // The right leg counts as far only in three-quarters; from the front both legs get full
    // brightness.
    leg("r", !front);
    // Added after the far arm and leg but before the trunk, so back hair covers the former and
    // falls behind the latter.
    if (hasHairBack(s)) slot("hair_back", "head", hairBackDisplay("hair_back", s, g, u, ppu));
    leg("l", false);
    // Anything but trousers and shorts hangs on the "skirt" bone, which can move apart from the
    // hips. An unknown bottomStyle counts as draped too.
    const bool draped = s.bottomStyle != "trousers" && s.bottomStyle != "shorts";
    slot("hips", draped ? "skirt" : "hips", hipsDisplay("hips", s, front, u, ppu));
    slot("neck", "neck", neckDisplay("neck", s, u, ppu));
    slot("torso", "torso", torsoDisplay("torso", s, front, u, ppu));
    slot("head", "head", headDisplay("head", s, g, u, ppu));
    {
        // Built by hand because this slot holds several displays, and the helper makes one slot
        // for each. It also adds no contacts, so a change of face cannot affect them.
        RigSlot face;
        face.name = "face";
        face.bone = "head";
        for (const std::string& f : look.faces) {
            face.displays.push_back(faceDisplay("face_" + f, f, s, g, u, ppu));
            // Names and displays are parallel lists in the order of look.faces, so push to both or
            // neither. An empty list leaves a slot without displays.
            face.displayNames.push_back(f);
        }
        rig.slots.push_back(std::move(face));
    }
    // After the face, so that fringe, glasses and beard lie over the features.
    slot("hair", "head", hairDisplay("hair", s, g, u, ppu));
    if (front) arm("r", false);
    arm("l", false);
    return rig;
}

}  // namespace contentgen::figures
