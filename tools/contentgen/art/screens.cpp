// The screens around the story: lettering of titles and logos, the gallery's stone chamber and its desk.
#include <algorithm>
#include <cmath>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// A recipe's text value: "_" stands for a blank, since a recipe's words are split at blanks.
std::string words(std::string s) {
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

// A title or a logo: the story's own words in the game's lettering, with a soft shadow and a rule.
void drawLettering(Paint& p, const Art& a) {
    const std::string text = words(a.p.text("text", ""));
    const std::string sub = words(a.p.text("sub", ""));
    const std::string font = a.p.text("font", "title");
    const std::uint32_t ink = a.main("accent");
    if (a.p.has("back")) {
        p.roundRect(0, 0, a.w, a.h, std::min(a.w, a.h) * 0.15);
        fillVertical(p, 0, a.h, mix(a.col("back", "shadow"), a.pal("light"), 0.12), a.col("back", "shadow"));
    }
    double size = a.p.num("size", a.h * 0.4);
    const double room = a.w * 0.88;
    if (!text.empty()) {
        const double w = storyTextWidth(p, text, size, font);
        if (w > room) size *= room / w;
    }
    const double subSize = size * 0.38;
    const double total = size * 0.75 + (sub.empty() ? 0 : subSize * 1.6);
    const double baseline = (a.h - total) / 2 + size * 0.75;
    if (a.p.flag("emblem")) {
        // A small door standing ajar, the game's own sign, left of the words.
        const double eh = size * 0.9, ew = eh * 0.55;
        const double tw = storyTextWidth(p, text, size, font);
        const double ex = a.w / 2 - tw / 2 - ew - size * 0.25, ey = baseline - eh + size * 0.05;
        p.rect(ex, ey, ew, eh);
        p.color(a.pal("light"));
        p.fill();
        p.polygon(
            {{ex, ey}, {ex + ew * 0.55, ey + eh * 0.08}, {ex + ew * 0.55, ey + eh * 0.95}, {ex, ey + eh}});
        p.color(ink);
        p.fill();
    }
    if (!text.empty()) {
        storyText(p, text, a.w / 2 + 1.5, baseline + 2, size, withAlpha(a.pal("shadow"), 0.6), font);
        storyText(p, text, a.w / 2, baseline, size, ink, font);
    }
    if (!sub.empty()) {
        const double y = baseline + subSize * 1.5;
        p.rect(a.w * 0.3, baseline + subSize * 0.35, a.w * 0.4, 1.2);
        p.color(withAlpha(ink, 0.6));
        p.fill();
        storyText(p, sub, a.w / 2, y, subSize, mix(ink, a.pal("light"), 0.5), "normal");
    }
}

// A stone chamber under a cold light from above: the gallery's walls.
void drawVault(Paint& p, const Art& a) {
    const std::uint32_t stone = a.main("wall");
    p.rect(0, 0, a.w, a.h);
    fillVertical(p, 0, a.h, mix(stone, a.pal("light"), 0.12), shade(stone, 0.55));
    // Courses of stone blocks, each a little different.
    const double bh = a.p.num("step", 46);
    masonry(p, a, stone, bh * 1.9, bh, 2, 4, 0.25, 0.25);
    // The light from an opening above.
    const double cx = a.p.num("lightX", a.w / 2);
    p.polygon({{cx - a.w * 0.14, 0}, {cx + a.w * 0.14, 0}, {cx + a.w * 0.45, a.h}, {cx - a.w * 0.45, a.h}});
    p.linear(0, 0, 0, a.h, {{0, withAlpha(a.pal("light"), 0.22)}, {1, withAlpha(a.pal("light"), 0.0)}});
    p.fill();
    vignette(p, a, 0.6);
}

// A writing desk with its chair, seen from the front, standing in the foreground.
void drawDesk(Paint& p, const Art& a) {
    const std::uint32_t wood = a.main("wood");
    const double top = a.h * 0.36, thick = a.h * 0.08;
    p.groundShadow(a.w * 0.5, a.h - 3, a.w * 0.5, 6, 0.45);
    // The chair behind, its back showing above the desk: two posts, a curved top rail, slats.
    const std::uint32_t chair = shade(wood, 0.8);
    const double cx = a.w * 0.6, cw = a.w * 0.24, ct = a.h * 0.04;
    for (double x : {cx, cx + cw - 6}) block(p, a, {x, ct, 6, top - ct + 2}, 2, chair);
    p.roundRect(cx - 2, ct, cw + 4, a.h * 0.1, a.h * 0.05);
    solid(p, a, chair, {cx, ct, cw, a.h * 0.1});
    for (int i = 1; i < 4; ++i)
        block(p, a, {cx + cw * i / 4 - 2, ct + a.h * 0.1, 4, top - ct - a.h * 0.1}, 1, chair);
    // Legs and drawers, then the top.
    for (double x : {a.w * 0.05, a.w * 0.9})
        block(p, a, {x, top, a.w * 0.05, a.h - top - 2}, 2, shade(wood, 0.75));
    block(p, a, {a.w * 0.08, top + thick, a.w * 0.36, a.h * 0.4}, 3, shade(wood, 0.9));
    for (int i = 0; i < 2; ++i) {
        p.rect(a.w * 0.2, top + thick + a.h * (0.12 + i * 0.18), a.w * 0.12, 3);
        p.color(a.pal("light"));
        p.fill();
    }
    block(p, a, {0, top, a.w, thick}, 3, wood);
    // A lamp on the desk, lit.
    const double lx = a.w * 0.2;
    glow(p, lx, top - a.h * 0.2, a.h * 0.35, a.pal("light"), 0.35);
    p.polygon({{lx - a.w * 0.06, top - a.h * 0.18},
               {lx + a.w * 0.06, top - a.h * 0.18},
               {lx + a.w * 0.03, top - a.h * 0.3},
               {lx - a.w * 0.03, top - a.h * 0.3}});
    solid(p, a, a.pal("accent"), {lx - a.w * 0.06, top - a.h * 0.3, a.w * 0.12, a.h * 0.12});
    p.rect(lx - 1, top - a.h * 0.18, 2, a.h * 0.18);
    p.color(a.pal("shadow"));
    p.fill();
}

}  // namespace

KEST_DRAWER("lettering", "text sub font size back emblem", drawLettering);
KEST_DRAWER("vault", "step lightX", drawVault);
KEST_DRAWER("desk", "", drawDesk);

}  // namespace contentgen::art
