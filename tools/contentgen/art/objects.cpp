// Things of the rooms, in the figures' plane (outlined, lit from the room's light): a knife, a phone and its
// screen, photographs and their covers, a piano and its keys, a television, lamps, a bed, desks, and the
// parts of an elevator.
#include <algorithm>
#include <cmath>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// ---------------------------------------------------------------------------------------------------------
// A kitchen knife hanging point down; "glow" makes it light up, pulsing over the frames.

void drawKnife(Paint& p, const Art& a) {
    const std::uint32_t steel = a.main("metal"), handle = a.col("handle", "wood");
    if (a.p.flag("glow")) {
        const double pulse = 0.5 + 0.5 * std::sin(a.frame * 2 * M_PI / std::max(1, a.frames));
        glow(p, a.w / 2, a.h * 0.55, std::max(a.w, a.h) * (0.42 + 0.12 * pulse), a.col("glowColor", "accent"),
             0.5 + 0.35 * pulse);
    }
    const double cx = a.w / 2, hw = a.w * 0.26;
    const double handleTop = a.h * 0.06, guard = a.h * 0.36, tip = a.h * 0.96;
    // The handle, with two rivets.
    p.roundRect(cx - hw * 0.8, handleTop, hw * 1.6, guard - handleTop, hw * 0.6);
    solid(p, a, handle, {cx - hw, handleTop, hw * 2, guard - handleTop});
    for (double f : {0.35, 0.7}) {
        p.ellipse(cx - 1.5, handleTop + (guard - handleTop) * f - 1.5, 3, 3);
        p.color(mix(steel, 0xFFFFFFFFu, 0.4));
        p.fill();
    }
    // The blade: straight back, curved edge to the point.
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, cx - hw, guard);
    cairo_line_to(cr, cx + hw * 0.9, guard);
    cairo_curve_to(cr, cx + hw * 1.05, guard + (tip - guard) * 0.55, cx + hw * 0.3, tip - (tip - guard) * 0.1,
                   cx - hw * 0.85, tip);
    cairo_line_to(cr, cx - hw, guard);
    cairo_close_path(cr);
    p.linear(cx - hw, 0, cx + hw, 0,
             {{0, mix(steel, 0xFFFFFFFFu, 0.55)}, {0.5, steel}, {1, shade(steel, 0.7)}});
    p.fillOutlined(inkOf(a, steel), 1.5);
    p.rect(cx - hw * 0.75, guard + 3, 1.5, (tip - guard) * 0.75);
    p.color(withAlpha(0xFFFFFFFFu, 0.6));
    p.fill();
    // The hook it hangs from.
    p.ellipse(cx - 2.5, 0.5, 5, 5);
    p.color(inkOf(a, steel));
    p.stroke(1.2);
}

// ---------------------------------------------------------------------------------------------------------
// A phone seen from the front: a dark body, its glass, a speaker slit and a camera.

void drawPhone(Paint& p, const Art& a) {
    const std::uint32_t body = a.main("shadow");
    const double r = std::min(a.w, a.h) * 0.09;
    p.roundRect(1, 1, a.w - 2, a.h - 2, r);
    p.linear(0, 0, a.w, a.h, {{0, mix(body, a.pal("light"), 0.18)}, {0.5, body}, {1, shade(body, 0.7)}});
    p.fillOutlined(mix(body, 0xFF000000u, 0.5), Paint::OUTLINE);
    // The rim, a line of light along the lit edge.
    p.roundRect(4, 4, a.w - 8, a.h - 8, r * 0.8);
    p.color(withAlpha(a.pal("light"), 0.18));
    p.stroke(1.5);
    if (const auto s = a.p.nums("screen"); s.size() == 4) {
        p.roundRect(s[0] - 2, s[1] - 2, s[2] + 4, s[3] + 4, 4);
        p.color(0xFF050507u);
        p.fill();
    }
    const double top = a.p.num("speaker", a.h * 0.03);
    p.roundRect(a.w * 0.4, top, a.w * 0.2, 5, 2.5);
    p.color(0xFF050507u);
    p.fill();
    p.ellipse(a.w * 0.66 - 3.5, top - 1, 7, 7);
    p.color(0xFF101828u);
    p.fill(true);
    p.color(withAlpha(0xFF4A6A9Au, 0.6));
    p.stroke(1);
    // Side buttons, as the edge shows them.
    for (double y : {0.18, 0.26}) {
        p.rect(a.w - 3, a.h * y, 2, a.h * 0.05);
        p.color(withAlpha(a.pal("light"), 0.3));
        p.fill();
    }
}

// The messenger's wallpaper: a pale ground with a faint pattern of bubbles.
void drawChatPaper(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("paper");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(c, 0xFFFFFFFFu, 0.3), shade(c, 0.93));
    Rng r = a.rng();
    for (int i = 0; i < a.w * a.h / 3500; ++i) {
        const double x = r.range(0, a.w), y = r.range(0, a.h), s = r.range(6, 14);
        p.roundRect(x, y, s * 1.5, s, s * 0.45);
        p.color(withAlpha(shade(c, 0.8), 0.18));
        p.stroke(1.2);
    }
}

// A bar across the top of a screen with a round contact picture at the left.
void drawHeaderBar(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("accent");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(c, 0xFFFFFFFFu, 0.12), shade(c, 0.82));
    const double r = a.h * 0.22;
    const double cx = a.p.num("avatarX", a.w - r - 12), cy = a.p.num("avatarY", a.h * 0.62);
    p.ellipse(cx - r, cy - r, 2 * r, 2 * r);
    p.color(mix(c, 0xFFFFFFFFu, 0.7));
    p.fill();
    p.ellipse(cx - r * 0.38, cy - r * 0.55, r * 0.76, r * 0.76);
    p.color(shade(c, 0.7));
    p.fill();
    p.ellipse(cx - r * 0.7, cy + r * 0.15, r * 1.4, r * 1.1);
    p.fill();
    p.rect(0, a.h - 1.5, a.w, 1.5);
    p.color(withAlpha(0xFF000000u, 0.25));
    p.fill();
}

// ---------------------------------------------------------------------------------------------------------
// Photographs: a print with a white border (in a frame when asked) showing a subject drawn by another
// drawer; its cover is the blank paper before it comes up.

void frameAround(Paint& p, const Art& a, Box b, double f) {
    const std::uint32_t wood = a.col("frame", "wood");
    cairo_new_path(p.cr());
    cairo_rectangle(p.cr(), b.x, b.y, b.w, b.h);
    cairo_rectangle(p.cr(), b.x + f, b.bottom() - f, b.w - 2 * f, -(b.h - 2 * f));
    solid(p, a, wood, b, false);
    p.rect(b.x + 0.75, b.y + 0.75, b.w - 1.5, b.h - 1.5);
    p.color(inkOf(a, wood));
    p.stroke(1.5);
    p.rect(b.x + f, b.y + f, b.w - 2 * f, 3);
    p.color(withAlpha(a.pal("shadow"), 0.35));
    p.fill();
}

Box printArea(const Art& a, bool framed) {
    const double f = framed ? std::min(a.w, a.h) * 0.07 : 0;
    const double m = std::min(a.w, a.h) * 0.07;
    return {f + m, f + m, a.w - 2 * (f + m), a.h - 2 * (f + m) - (a.p.flag("polaroid") ? m * 1.5 : 0)};
}

void drawPrint(Paint& p, const Art& a) {
    const bool framed = a.p.flag("framed");
    const double f = framed ? std::min(a.w, a.h) * 0.07 : 0;
    p.rect(f, f, a.w - 2 * f, a.h - 2 * f);
    p.color(a.pal("paper"));
    p.fill();
    const Box inside = printArea(a, framed);
    const std::string subject = a.p.text("subject", "");
    cairo_save(p.cr());
    p.rect(inside.x, inside.y, inside.w, inside.h);
    cairo_clip(p.cr());
    std::string recipe = subject;
    if (a.p.has("look")) recipe += " look=" + a.p.text("look");
    if (a.p.flag("late")) recipe += " late";
    if (!subject.empty()) drawInside(p, a, recipe, inside);
    p.rect(inside.x, inside.y, inside.w, inside.h);
    p.linear(inside.x, inside.y, inside.right(), inside.bottom(),
             {{0, withAlpha(0xFFFFFFFFu, 0.16)},
              {0.4, withAlpha(0xFFFFFFFFu, 0)},
              {1, withAlpha(0xFF000000u, 0.12)}});
    p.fill();
    cairo_restore(p.cr());
    if (framed) frameAround(p, a, {0, 0, a.w, a.h}, f);
}

// The paper before the picture comes up: blank, a little uneven, in the same border and frame.
void drawPrintCover(Paint& p, const Art& a) {
    const bool framed = a.p.flag("framed");
    const double f = framed ? std::min(a.w, a.h) * 0.07 : 0;
    const std::uint32_t paper = a.main("paper");
    p.rect(f, f, a.w - 2 * f, a.h - 2 * f);
    p.color(paper);
    p.fill();
    const Box inside = printArea(a, framed);
    p.rect(inside.x, inside.y, inside.w, inside.h);
    p.linear(
        inside.x, inside.y, inside.right(), inside.bottom(),
        {{0, mix(paper, a.col("tone", "shadow"), 0.28)}, {1, mix(paper, a.col("tone", "shadow"), 0.42)}});
    p.fill();
    Rng r = a.rng();
    for (int i = 0; i < 6; ++i) {
        const double x = inside.x + r.range(0, inside.w), y = inside.y + r.range(0, inside.h);
        glow(p, x, y, inside.w * r.range(0.15, 0.35), paper, 0.15);
    }
    if (framed) frameAround(p, a, {0, 0, a.w, a.h}, f);
}

// ---------------------------------------------------------------------------------------------------------
// An upright piano from the front: its case, the music desk, and the keyboard.

void keyboard(Paint& p, const Art& a, Box k, int whites) {
    const double kw = k.w / whites;
    p.rect(k.x, k.y, k.w, k.h);
    p.color(0xFFF6F0E2u);
    p.fill();
    for (int i = 1; i < whites; ++i) {
        p.rect(k.x + i * kw - 0.5, k.y, 1, k.h);
        p.color(withAlpha(a.pal("shadow"), 0.45));
        p.fill();
    }
    for (int i = 0; i < whites - 1; ++i) {
        const int n = i % 7;
        if (n == 2 || n == 6) continue;  // no black key between E-F and B-C
        p.roundRect(k.x + (i + 0.68) * kw, k.y, kw * 0.64, k.h * 0.6, 1);
        p.color(0xFF141216u);
        p.fill();
    }
    p.rect(k.x, k.bottom() - k.h * 0.12, k.w, k.h * 0.12);
    p.color(withAlpha(a.pal("shadow"), 0.25));
    p.fill();
}

void drawPiano(Paint& p, const Art& a) {
    const std::uint32_t body = a.main("shadow");
    const std::uint32_t lacquer = mix(body, a.pal("wood"), 0.25);
    p.groundShadow(a.w / 2, a.h - 2, a.w * 0.55, 6, 0.45);
    const double lid = a.h * 0.08, desk = a.h * 0.5, keysTop = a.h * 0.58, keysH = a.h * 0.14;
    // The case.
    block(p, a, {a.w * 0.02, lid, a.w * 0.96, keysTop - lid}, 4, lacquer);
    p.roundRect(0, 0, a.w, lid + 2, 3);
    solid(p, a, mix(lacquer, a.pal("light"), 0.1), {0, 0, a.w, lid});
    // The front panel with two gold lines and a candle glow's reflection.
    p.rect(a.w * 0.12, lid + a.h * 0.08, a.w * 0.76, desk - lid - a.h * 0.14);
    p.color(withAlpha(a.pal("light"), 0.1));
    p.stroke(1.5);
    p.rect(a.w * 0.3, desk - a.h * 0.04, a.w * 0.4, a.h * 0.08);
    p.color(mix(a.pal("paper"), a.pal("light"), 0.3));
    p.fill(true);
    p.color(inkOf(a, a.pal("paper")));
    p.stroke(1);
    keyboard(p, a, {a.w * 0.04, keysTop, a.w * 0.92, keysH}, 36);
    // The keybed and the legs below it.
    block(p, a, {0, keysTop + keysH, a.w, a.h * 0.08}, 3, lacquer);
    for (double x : {a.w * 0.06, a.w * 0.88})
        block(p, a, {x, keysTop + keysH + a.h * 0.08, a.w * 0.06, a.h * 0.2 - 2}, 2, shade(lacquer, 0.85));
    glassSheenFor(p, a, {a.w * 0.02, lid, a.w * 0.96, keysTop - lid});
}

// A car seen from above, its nose up: a rounded body, windscreen and rear window, lamps at both ends.
void drawCarTop(Paint& p, const Art& a) {
    const std::uint32_t body = a.main("accent");
    const double r = a.w * 0.3;
    p.roundRect(1, 1, a.w - 2, a.h - 2, r);
    fillHorizontal(p, 0, a.w, mix(body, 0xFFFFFFFFu, 0.25), shade(body, 0.7), true);
    p.color(inkOf(a, body));
    p.stroke(1.5);
    const std::uint32_t glass = mix(a.pal("glass"), a.pal("shadow"), 0.45);
    p.polygon({{a.w * 0.16, a.h * 0.3},
               {a.w * 0.84, a.h * 0.3},
               {a.w * 0.76, a.h * 0.44},
               {a.w * 0.24, a.h * 0.44}});
    p.color(glass);
    p.fill();
    p.polygon({{a.w * 0.22, a.h * 0.74},
               {a.w * 0.78, a.h * 0.74},
               {a.w * 0.84, a.h * 0.84},
               {a.w * 0.16, a.h * 0.84}});
    p.fill();
    p.roundRect(a.w * 0.22, a.h * 0.46, a.w * 0.56, a.h * 0.26, 4);
    p.color(mix(body, 0xFFFFFFFFu, 0.12));
    p.fill();
    for (double x : {0.14, 0.74}) {
        p.roundRect(a.w * x, a.h * 0.03, a.w * 0.12, a.h * 0.05, 2);
        p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.5));
        p.fill();
        p.roundRect(a.w * x, a.h * 0.92, a.w * 0.12, a.h * 0.05, 2);
        p.color(0xFFD83A2Eu);
        p.fill();
    }
}

// A steel cable.
void drawCable(Paint& p, const Art& a) {
    p.rect(0, 0, a.w, a.h);
    fillHorizontal(p, 0, a.w, mix(a.main("metal"), 0xFFFFFFFFu, 0.3), shade(a.main("metal"), 0.45));
}

// A key of the floor: an ivory slab in perspective with its front edge, tinted by the room.
void drawFloorKey(Paint& p, const Art& a) {
    const std::uint32_t ivory = a.main("paper");
    const double front = a.h * 0.3;
    p.roundRect(1, 1, a.w - 2, a.h - 2, 3);
    fillVertical(p, 0, a.h - front, mix(ivory, 0xFFFFFFFFu, 0.5), ivory);
    p.roundRect(1, a.h - front, a.w - 2, front - 1, 2);
    p.color(shade(ivory, 0.72));
    p.fill();
    p.roundRect(1, 1, a.w - 2, a.h - 2, 3);
    p.color(shade(ivory, 0.5));
    p.stroke(1.5);
    // A black key stands at the far edge of the keys that have a sharp.
    if (a.p.flag("sharps")) {
        p.roundRect(a.w * 0.3, -0.5, a.w * 0.4, (a.h - front) * 0.62, 3);
        fillVertical(p, 0, (a.h - front) * 0.62, 0xFF2A2428u, 0xFF0E0C10u);
        p.rect(a.w * 0.31, (a.h - front) * 0.62 - 2.5, a.w * 0.38, 1.5);
        p.color(withAlpha(0xFFFFFFFFu, 0.35));
        p.fill();
    }
}

// ---------------------------------------------------------------------------------------------------------
// A television set of years ago: a wooden box, a rounded screen glowing, two knobs.

void drawTelevision(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood");
    block(p, a, {0, 0, a.w, a.h * 0.9}, 6, wood);
    const Box screen{a.w * 0.08, a.h * 0.1, a.w * 0.64, a.h * 0.66};
    p.roundRect(screen.x, screen.y, screen.w, screen.h, 8);
    p.radial(screen.cx(), screen.cy(), screen.w * 0.7,
             {{0, mix(a.col("glowColor", "glass"), 0xFFFFFFFFu, 0.6)},
              {1, shade(a.col("glowColor", "glass"), 0.55)}});
    p.fill(true);
    p.color(shade(wood, 0.4));
    p.stroke(2);
    for (double y : {0.25, 0.5}) {
        p.ellipse(a.w * 0.8, a.h * y, a.w * 0.09, a.w * 0.09);
        p.color(shade(wood, 0.55));
        p.fill();
    }
    for (double y = 0.62; y < 0.8; y += 0.05) {
        p.rect(a.w * 0.78, a.h * y, a.w * 0.14, 1.2);
        p.color(shade(wood, 0.55));
        p.fill();
    }
    for (double x : {0.12, 0.82}) {
        p.rect(a.w * x, a.h * 0.88, a.w * 0.06, a.h * 0.12);
        p.color(shade(wood, 0.5));
        p.fill();
    }
}

// A desk lamp with a hinged arm, its shade turned down, standing on its round foot; `broken`, its bulb burst.
void drawDeskLamp(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("accent");
    p.groundShadow(a.w / 2, a.h - 3, a.w * 0.45, 3);
    p.ellipse(a.w * 0.15, a.h - 9, a.w * 0.7, 8);
    solid(p, a, shade(c, 0.8), {a.w * 0.15, a.h - 9, a.w * 0.7, 8});
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), a.w * 0.5, a.h - 8);
    cairo_line_to(p.cr(), a.w * 0.3, a.h * 0.45);
    cairo_line_to(p.cr(), a.w * 0.62, a.h * 0.18);
    p.color(shade(c, 0.6));
    p.stroke(3);
    if (a.p.flag("broken")) {
        // The bulb burst: the shade hangs from the arm's end, splinters of glass where the bulb was.
        cairo_save(p.cr());
        cairo_translate(p.cr(), a.w * 0.62, a.h * 0.18);
        cairo_rotate(p.cr(), 1.2);
        p.polygon({{-a.w * 0.1, -a.h * 0.1},
                   {a.w * 0.16, -a.h * 0.14},
                   {a.w * 0.36, a.h * 0.22},
                   {-a.w * 0.12, a.h * 0.22}});
        solid(p, a, shade(c, 0.85), {-a.w * 0.12, -a.h * 0.14, a.w * 0.48, a.h * 0.36});
        p.polygon({{0, a.h * 0.22},
                   {a.w * 0.05, a.h * 0.3},
                   {a.w * 0.1, a.h * 0.23},
                   {a.w * 0.16, a.h * 0.31},
                   {a.w * 0.22, a.h * 0.22}});
        p.color(withAlpha(a.pal("glass"), 0.85));
        p.fill();
        cairo_restore(p.cr());
        return;
    }
    p.polygon({{a.w * 0.52, a.h * 0.08},
               {a.w * 0.78, a.h * 0.04},
               {a.w * 0.98, a.h * 0.4},
               {a.w * 0.5, a.h * 0.4}});
    solid(p, a, c, {a.w * 0.5, a.h * 0.04, a.w * 0.48, a.h * 0.36});
    p.ellipse(a.w * 0.62, a.h * 0.36, a.w * 0.24, 5);
    p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.5));
    p.fill();
}

// A standing lamp: a pole and a shade; frame 0 off, frame 1 lit.
void drawFloorLamp(Paint& p, const Art& a) {
    const bool lit = a.frames > 1 ? a.frame % 2 == 1 : a.p.flag("lit");
    const std::uint32_t shadeC = a.main("cloth"), pole = a.col("pole", "metal");
    const double shadeH = a.h * 0.3;
    p.groundShadow(a.w / 2, a.h - 2, a.w * 0.4, 4);
    p.rect(a.w / 2 - 1.5, shadeH, 3, a.h - shadeH - 6);
    p.color(pole);
    p.fill();
    p.ellipse(a.w * 0.25, a.h - 8, a.w * 0.5, 7);
    solid(p, a, pole, {a.w * 0.25, a.h - 8, a.w * 0.5, 7});
    if (lit) glow(p, a.w / 2, shadeH, a.w * 0.55, a.pal("light"), 0.6);
    p.polygon({{a.w * 0.3, 2}, {a.w * 0.7, 2}, {a.w * 0.92, shadeH}, {a.w * 0.08, shadeH}});
    p.linear(0, 0, 0, shadeH,
             {{0, lit ? mix(shadeC, a.pal("light"), 0.6) : shadeC},
              {1, lit ? mix(shadeC, a.pal("light"), 0.35) : shade(shadeC, 0.75)}});
    p.fillOutlined(inkOf(a, shadeC), 1.5);
}

// The light a lamp throws on the wall behind it; frame 0 dark, frame 1 lit.
void drawLampLight(Paint& p, const Art& a) {
    const bool lit = a.frames > 1 ? a.frame % 2 == 1 : a.p.flag("lit");
    if (!lit) return;
    cairo_save(p.cr());
    cairo_translate(p.cr(), a.w / 2, a.h * 0.55);
    cairo_scale(p.cr(), a.w / 2, a.h * 0.55);
    p.radial(0, 0, 1,
             {{0, withAlpha(a.pal("light"), 0.6)},
              {0.5, withAlpha(a.pal("light"), 0.25)},
              {1, withAlpha(a.pal("light"), 0)}});
    p.rect(-1, -1, 2, 2);
    p.fill();
    cairo_restore(p.cr());
}

// A bed seen from its side: headboard at the left, a mattress, a pillow and a blanket.
void drawBed(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood"), cloth = a.col("cloth", "cloth");
    p.groundShadow(a.w / 2, a.h - 2, a.w * 0.55, 7);
    block(p, a, {0, 0, a.w * 0.08, a.h - 2}, 4, wood);
    block(p, a, {a.w * 0.94, a.h * 0.4, a.w * 0.06, a.h * 0.6 - 2}, 3, wood);
    block(p, a, {a.w * 0.06, a.h * 0.42, a.w * 0.9, a.h * 0.3}, 6, mix(a.pal("paper"), wood, 0.1));
    block(p, a, {a.w * 0.06, a.h * 0.72, a.w * 0.9, a.h * 0.14}, 3, shade(wood, 0.9));
    for (double x : {0.1, 0.86})
        block(p, a, {a.w * x, a.h * 0.84, a.w * 0.04, a.h * 0.16 - 2}, 2, shade(wood, 0.8));
    p.roundRect(a.w * 0.1, a.h * 0.28, a.w * 0.2, a.h * 0.2, a.h * 0.09);
    solid(p, a, a.pal("paper"), {a.w * 0.1, a.h * 0.28, a.w * 0.2, a.h * 0.2});
    // The blanket, folded back at its top.
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), a.w * 0.32, a.h * 0.38);
    cairo_curve_to(p.cr(), a.w * 0.55, a.h * 0.3, a.w * 0.8, a.h * 0.34, a.w * 0.97, a.h * 0.42);
    cairo_line_to(p.cr(), a.w * 0.97, a.h * 0.78);
    cairo_line_to(p.cr(), a.w * 0.3, a.h * 0.78);
    cairo_close_path(p.cr());
    solid(p, a, cloth, {a.w * 0.3, a.h * 0.3, a.w * 0.67, a.h * 0.48});
    p.rect(a.w * 0.3, a.h * 0.4, a.w * 0.05, a.h * 0.38);
    p.color(mix(cloth, a.pal("light"), 0.35));
    p.fill();
}

// An office desk with a computer, seen from the visitor's side.
void drawOfficeDesk(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood");
    p.groundShadow(a.w / 2, a.h - 2, a.w * 0.55, 6);
    // The monitor, its back to the visitor, and a lamp.
    block(p, a, {a.w * 0.5, 0, a.w * 0.3, a.h * 0.34}, 4, a.pal("metal"));
    p.rect(a.w * 0.62, a.h * 0.33, a.w * 0.06, a.h * 0.08);
    p.color(shade(a.pal("metal"), 0.7));
    p.fill();
    block(p, a, {a.w * 0.12, a.h * 0.22, a.w * 0.22, a.h * 0.12}, 2, a.pal("paper"));
    p.rect(a.w * 0.15, a.h * 0.27, a.w * 0.16, 1);
    p.color(withAlpha(a.pal("shadow"), 0.4));
    p.fill();
    // Top and the front panel.
    block(p, a, {0, a.h * 0.38, a.w, a.h * 0.12}, 3, mix(wood, a.pal("light"), 0.1));
    block(p, a, {a.w * 0.03, a.h * 0.5, a.w * 0.94, a.h * 0.5 - 2}, 3, shade(wood, 0.85));
    p.rect(a.w * 0.03, a.h * 0.62, a.w * 0.94, a.h * 0.04);
    p.color(withAlpha(a.col("stripe", "accent"), 0.7));
    p.fill();
}

// ---------------------------------------------------------------------------------------------------------
// An office tower's face: a grid of glass catching the sky, floors and mullions.

void drawTower(Paint& p, const Art& a) {
    const std::uint32_t frame = a.main("wall"), glass = a.col("glassColor", "glass");
    const int floors = a.p.integer("floors", 14), cols = a.p.integer("cols", 4);
    p.rect(0, 0, a.w, a.h);
    fillHorizontal(p, 0, a.w, mix(frame, a.pal("light"), 0.2), shade(frame, 0.78));
    const double fh = a.h / floors, cw = a.w / cols, m = 4;
    Rng r = a.rng();
    for (int f = 0; f < floors; ++f)
        for (int c = 0; c < cols; ++c) {
            const Box g{c * cw + m, f * fh + m, cw - 2 * m, fh - 2 * m - 3};
            p.rect(g.x, g.y, g.w, g.h);
            p.linear(g.x, g.y, g.right(), g.bottom(),
                     {{0, mix(glass, 0xFFFFFFFFu, 0.35 + 0.1 * r.next())},
                      {1, shade(glass, 0.75 + 0.15 * r.next())}});
            p.fill();
        }
    // Sky reflected across the glass in one sweep.
    p.polygon({{a.w * 0.1, 0}, {a.w * 0.45, 0}, {a.w * 0.05, a.h * 0.55}, {0, a.h * 0.55}});
    p.color(withAlpha(0xFFFFFFFFu, 0.12));
    p.fill();
    // The rails of the outside elevator.
    if (const double rail = a.p.num("rail", -1); rail >= 0) {
        for (double x : {rail - 3, rail + 3 + a.p.num("railGap", 80)}) {
            p.rect(x - 2, 0, 4, a.h);
            p.color(shade(frame, 0.55));
            p.fill();
        }
    }
    p.rect(0, 0, a.w, 6);
    p.color(shade(frame, 0.6));
    p.fill();
}

// A glass elevator car: a metal frame, glass walls with the sky behind, a floor and a roof.
void drawGlassCar(Paint& p, const Art& a) {
    const std::uint32_t metal = a.main("metal");
    const Box g{a.w * 0.06, a.h * 0.12, a.w * 0.88, a.h * 0.74};
    // Warm light inside, glass tinted by the sky, a frame of steel.
    p.rect(g.x, g.y, g.w, g.h);
    fillVertical(p, g.y, g.bottom(), withAlpha(mix(a.pal("glass"), a.pal("light"), 0.5), 0.75),
                 withAlpha(a.pal("glass"), 0.7));
    glow(p, g.cx(), g.y + 6, g.w * 0.7, a.pal("light"), 0.5);
    p.polygon({{g.x + g.w * 0.15, g.y},
               {g.x + g.w * 0.35, g.y},
               {g.x + g.w * 0.05, g.bottom()},
               {g.x, g.bottom()}});
    p.color(withAlpha(0xFFFFFFFFu, 0.35));
    p.fill();
    p.rect(g.x, g.y + g.h * 0.55, g.w, 3);
    p.color(mix(metal, a.pal("light"), 0.3));
    p.fill();
    for (double x : {g.x - 1, g.right() - 3}) block(p, a, {x, g.y, 4, g.h}, 1, metal);
    block(p, a, {0, 0, a.w, a.h * 0.13}, 3, a.col("trim", "accent"));
    block(p, a, {0, a.h * 0.86, a.w, a.h * 0.14}, 3, a.col("trim", "accent"));
    p.rect(a.w / 2 - 1.5, -1, 3, 3);
    p.color(shade(metal, 0.5));
    p.fill();
}

// The car's inside, seen through open doors: a lit ceiling, a back wall with a rail, a floor.
void drawCarInside(Paint& p, const Art& a) {
    const std::uint32_t wall = a.main("metal");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(wall, a.pal("light"), 0.35), shade(wall, 0.8));
    glow(p, a.w / 2, 0, a.w * 0.8, a.pal("light"), 0.5);
    p.rect(0, 0, a.w, a.h * 0.04);
    p.color(mix(a.pal("light"), 0xFFFFFFFFu, 0.4));
    p.fill();
    for (double x = a.w / 3; x < a.w - 1; x += a.w / 3) {
        p.rect(x - 0.75, a.h * 0.04, 1.5, a.h * 0.8);
        p.color(withAlpha(a.pal("shadow"), 0.2));
        p.fill();
    }
    p.roundRect(a.w * 0.08, a.h * 0.5, a.w * 0.84, 4, 2);
    p.color(mix(wall, 0xFFFFFFFFu, 0.5));
    p.fill();
    p.rect(0, a.h * 0.84, a.w, a.h * 0.16);
    fillVertical(p, a.h * 0.84, a.h, shade(a.pal("floor"), 1.1), shade(a.pal("floor"), 0.8));
}

// A brushed steel door leaf.
void drawSteelDoor(Paint& p, const Art& a) {
    const std::uint32_t metal = a.main("metal");
    p.rect(0, 0, a.w, a.h);
    fillHorizontal(p, 0, a.w, mix(metal, 0xFFFFFFFFu, 0.35), shade(metal, 0.85));
    for (double x = 3; x < a.w; x += 5) {
        p.rect(x, 0, 1, a.h);
        p.color(withAlpha(0xFFFFFFFFu, 0.06));
        p.fill();
    }
    const bool right = a.p.text("side", "left") == "right";
    p.rect(right ? 0 : a.w - 2, 0, 2, a.h);
    p.color(shade(metal, 0.5));
    p.fill();
    p.rect(0, 0, a.w, a.h);
    p.color(withAlpha(shade(metal, 0.5), 0.8));
    p.stroke(1.5);
}

// The surround of an elevator in a wall: a steel frame and a lintel.
void drawElevatorFrame(Paint& p, const Art& a) {
    const std::uint32_t metal = a.main("metal");
    const auto inner = a.p.nums("hole");  // x, y, w, h of the opening
    cairo_new_path(p.cr());
    cairo_rectangle(p.cr(), 0, 0, a.w, a.h);
    if (inner.size() == 4) cairo_rectangle(p.cr(), inner[0] + inner[2], inner[1], -inner[2], inner[3]);
    solid(p, a, metal, {0, 0, a.w, a.h});
    if (inner.size() == 4) {
        p.rect(inner[0] - 3, inner[1] - 3, inner[2] + 6, inner[3] + 3);
        p.color(shade(metal, 0.55));
        p.stroke(3);
    }
}

// A control panel of brushed steel with a dark display window at the top.
void drawPanel(Paint& p, const Art& a) {
    const std::uint32_t metal = a.main("metal");
    block(p, a, {0, 0, a.w, a.h}, 8, metal);
    p.roundRect(a.w * 0.08, a.h * 0.03, a.w * 0.84, a.h * 0.15, 5);
    p.color(0xFF0E1418u);
    p.fill(true);
    p.color(shade(metal, 0.5));
    p.stroke(1.5);
    for (double x = 6; x < a.w - 4; x += 6) {
        p.rect(x, a.h * 0.22, 1, a.h * 0.74);
        p.color(withAlpha(0xFFFFFFFFu, 0.05));
        p.fill();
    }
}

// A round push button: a steel ring, its face dark or lit.
void drawPushButton(Paint& p, const Art& a) {
    const bool lit = a.p.flag("lit");
    const double r = std::min(a.w, a.h) / 2 - 1.5;
    const std::uint32_t ring = a.col("ring", "metal");
    p.ellipse(a.w / 2 - r, a.h / 2 - r, 2 * r, 2 * r);
    p.linear(0, 0, a.w, a.h, {{0, mix(ring, 0xFFFFFFFFu, 0.5)}, {1, shade(ring, 0.6)}});
    p.fillOutlined(inkOf(a, ring), 1.5);
    const double fr = r * 0.74;
    const std::uint32_t face = lit ? a.main("accent") : mix(a.main("paper"), ring, 0.3);
    if (lit) glow(p, a.w / 2, a.h / 2, r * 1.1, face, 0.6);
    p.ellipse(a.w / 2 - fr, a.h / 2 - fr, 2 * fr, 2 * fr);
    p.radial(a.w / 2 - fr * 0.3, a.h / 2 - fr * 0.3, fr * 1.4, {{0, mix(face, 0xFFFFFFFFu, 0.5)}, {1, face}});
    p.fill();
}

// A lamp with an arrow: up or down, lit.
void drawArrowLamp(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("accent");
    const bool down = a.p.text("dir", "up") == "down";
    block(p, a, {0, 0, a.w, a.h}, std::min(a.w, a.h) * 0.2, 0xFF141A1Eu);
    glow(p, a.w / 2, a.h / 2, std::min(a.w, a.h) * 0.6, c, 0.5);
    const double s = std::min(a.w, a.h) * 0.32, cy = a.h / 2, d = down ? 1 : -1;
    p.polygon({{a.w / 2, cy + d * s}, {a.w / 2 + s, cy - d * s * 0.6}, {a.w / 2 - s, cy - d * s * 0.6}});
    p.color(mix(c, 0xFFFFFFFFu, 0.3));
    p.fill();
}

// A floor counter of lit digits: frame i shows floor first + i.
void drawCounter(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("accent");
    block(p, a, {0, 0, a.w, a.h}, 4, 0xFF0C1014u);
    const int first = a.p.integer("first", 1);
    const std::string n = std::to_string(first + a.frame);
    storyText(p, n, a.w / 2, a.h * 0.74, a.h * 0.66, withAlpha(c, 0.25), "sans");
    storyText(p, n, a.w / 2, a.h * 0.74, a.h * 0.62, c, "sans");
}

// Panes of a hint: an arrow pointing up (at a button above).
void drawPointer(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("accent");
    const double w = a.w, h = a.h;
    p.polygon({{w / 2, 1.5},
               {w - 1.5, h * 0.45},
               {w * 0.68, h * 0.45},
               {w * 0.68, h - 1.5},
               {w * 0.32, h - 1.5},
               {w * 0.32, h * 0.45},
               {1.5, h * 0.45}});
    p.linear(0, 0, 0, h, {{0, mix(c, 0xFFFFFFFFu, 0.35)}, {1, shade(c, 0.8)}});
    p.fillOutlined(inkOf(a, c), 1.5);
}

// A screen switched off: near black glass with a faint reflection.
void drawDarkScreen(Paint& p, const Art& a) {
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, 0xFF0C0E14u, 0xFF040406u);
    p.polygon({{a.w * 0.55, 0}, {a.w * 0.8, 0}, {a.w * 0.2, a.h}, {0, a.h}, {0, a.h * 0.8}});
    p.color(withAlpha(a.pal("light"), 0.05));
    p.fill();
}

// A cord a picture hangs from: a twisted line, lit along one side.
void drawCord(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("wood");
    p.roundRect(0, 0, a.w, a.h, a.w / 2);
    fillHorizontal(p, 0, a.w, mix(c, a.pal("light"), 0.3), shade(c, 0.6));
    for (double y = 3; y < a.h; y += 6) {
        p.rect(0, y, a.w, 1);
        p.color(withAlpha(shade(c, 0.5), 0.5));
        p.fill();
    }
}

// A wooden beam across a ceiling.
void drawBeam(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("wood");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(c, a.pal("light"), 0.2), shade(c, 0.55));
    for (double x = 40; x < a.w; x += 120) {
        p.ellipse(x, a.h * 0.35, 4, 4);
        p.color(shade(c, 0.4));
        p.fill();
    }
}

}  // namespace

void glassSheenFor(Paint& p, const Art& a, Box b) {
    cairo_save(p.cr());
    p.rect(b.x, b.y, b.w, b.h);
    cairo_clip(p.cr());
    p.polygon(
        {{b.x + b.w * 0.1, b.y}, {b.x + b.w * 0.22, b.y}, {b.x + b.w * 0.12, b.bottom()}, {b.x, b.bottom()}});
    p.color(withAlpha(a.pal("light"), 0.08));
    p.fill();
    cairo_restore(p.cr());
}

KEST_DRAWER("knife", "glow handle glowColor", drawKnife);
KEST_DRAWER("phone", "screen speaker", drawPhone);
KEST_DRAWER("chat_paper", "", drawChatPaper);
KEST_DRAWER("header_bar", "avatarX avatarY", drawHeaderBar);
KEST_DRAWER("print", "framed subject look late frame polaroid", drawPrint);
KEST_DRAWER("print_cover", "framed frame tone polaroid", drawPrintCover);
KEST_DRAWER("piano", "", drawPiano);
KEST_DRAWER("floor_key", "sharps", drawFloorKey);
KEST_DRAWER("cable", "", drawCable);
KEST_DRAWER("car_top", "", drawCarTop);
KEST_DRAWER("television", "glowColor", drawTelevision);
KEST_DRAWER("desk_lamp", "broken", drawDeskLamp);
KEST_DRAWER("floor_lamp", "lit pole", drawFloorLamp);
KEST_DRAWER("lamp_light", "lit", drawLampLight);
KEST_DRAWER("bed", "cloth", drawBed);
KEST_DRAWER("office_desk", "stripe", drawOfficeDesk);
KEST_DRAWER("tower", "floors cols glassColor rail railGap", drawTower);
KEST_DRAWER("glass_car", "trim", drawGlassCar);
KEST_DRAWER("car_inside", "", drawCarInside);
KEST_DRAWER("steel_door", "side", drawSteelDoor);
KEST_DRAWER("elevator_frame", "hole", drawElevatorFrame);
KEST_DRAWER("panel", "", drawPanel);
KEST_DRAWER("push_button", "lit ring", drawPushButton);
KEST_DRAWER("arrow_lamp", "dir", drawArrowLamp);
KEST_DRAWER("counter", "first", drawCounter);
KEST_DRAWER("pointer", "", drawPointer);
KEST_DRAWER("dark_screen", "", drawDarkScreen);
KEST_DRAWER("cord", "", drawCord);
KEST_DRAWER("beam", "", drawBeam);

}  // namespace contentgen::art
