// Things in motion, one frame each: cracks spreading through glass, a pane smashing, a camera's flash, dots
// of someone typing, clouds of a memory gathering into a balloon.
#include <algorithm>
#include <cmath>
#include <vector>

#include "art/art.hpp"
#include "art/shapes.hpp"

namespace contentgen::art {

namespace {

// Cracks in glass around the picture's middle: rays that fork, and rings that join them. `amount` 0..1 is how
// far they have run.
void cracks(Paint& p, const Art& a, Rng& r, double cx, double cy, double reach, double amount, int rays) {
    if (amount <= 0) return;
    cairo_t* cr = p.cr();
    struct Ray {
        std::vector<std::pair<double, double>> pts;
    };
    std::vector<Ray> all;
    for (int i = 0; i < rays; ++i) {
        Ray ray;
        double an = (i + r.range(-0.3, 0.3)) * 2 * M_PI / rays, x = cx, y = cy;
        const double len = reach * r.range(0.6, 1.0) * amount;
        const int steps = 4;
        ray.pts.push_back({x, y});
        for (int s = 0; s < steps; ++s) {
            an += r.range(-0.35, 0.35);
            x += std::cos(an) * len / steps;
            y += std::sin(an) * len / steps;
            ray.pts.push_back({x, y});
        }
        all.push_back(ray);
    }
    auto path = [&](double dx, double dy) {
        cairo_new_path(cr);
        for (const Ray& ray : all) {
            cairo_move_to(cr, ray.pts[0].first + dx, ray.pts[0].second + dy);
            for (std::size_t k = 1; k < ray.pts.size(); ++k)
                cairo_line_to(cr, ray.pts[k].first + dx, ray.pts[k].second + dy);
        }
        // Rings between neighbouring rays, at the second and third joints.
        for (int ring = 2; ring <= 3; ++ring) {
            if (ring / 4.0 > amount + 0.2) break;
            for (std::size_t i = 0; i < all.size(); ++i) {
                if ((i + ring) % 3 == 0) continue;
                const auto& a0 = all[i].pts[std::min<std::size_t>(ring, all[i].pts.size() - 1)];
                const auto& a1 =
                    all[(i + 1) % all.size()].pts[std::min<std::size_t>(ring, all[i].pts.size() - 1)];
                cairo_move_to(cr, a0.first + dx, a0.second + dy);
                cairo_line_to(cr, (a0.first + a1.first) / 2 + r.range(-2, 2) + dx,
                              (a0.second + a1.second) / 2 + dy);
                cairo_line_to(cr, a1.first + dx, a1.second + dy);
            }
        }
    };
    const double wgt = std::max(1.0, reach * 0.025);
    path(0.8, 0.8);
    p.color(withAlpha(a.pal("shadow"), 0.45));
    p.stroke(wgt * 1.6);
    path(0, 0);
    p.color(withAlpha(0xFFFFFFFFu, 0.95));
    p.stroke(wgt);
    // The white star where the blow landed.
    glow(p, cx, cy, reach * 0.18 * std::min(1.0, amount * 2), 0xFFFFFFFFu, 0.8);
}

// A crack. Frames as variants (variants=5: the first five small, the next five grown) or as one crack
// running (grow) or healing (heal) over the frames.
void drawCrack(Paint& p, const Art& a) {
    const int variants = a.p.integer("variants", 0);
    double amount = 1;
    std::uint32_t salt = 0;
    if (variants > 0) {
        salt = a.frame % variants;
        amount = a.frame < variants ? 0.55 : 1.0;
    } else if (a.p.flag("heal")) {
        amount = 1 - a.t() * 0.95;
    } else if (a.p.flag("grow")) {
        amount = 0.15 + 0.85 * a.t();
    }
    Rng r = a.rng(salt * 977);
    const double reach = std::min(a.w, a.h) / 2 * 0.95;
    cracks(p, a, r, a.w / 2, a.h / 2, reach, amount, a.p.integer("rays", 7));
}

// A pane smashing: shards spread from where it broke and fall, turning and fading, frame by frame.
void drawSmash(Paint& p, const Art& a) {
    const double t = a.t();
    Rng r = a.rng();
    const std::uint32_t glass = mix(a.pal("glass"), 0xFFFFFFFFu, 0.45);
    const double cx = a.w * 0.5, cy = a.h * 0.45;
    const int cols = 4, rows = 5;
    for (int i = 0; i < cols * rows; ++i) {
        const double gx = (i % cols + 0.5) / cols * a.w, gy = (i / cols + 0.5) / rows * a.h;
        const double dx = gx - cx, dy = gy - cy;
        const double fall = t * t * a.h * r.range(0.6, 1.2);
        const double x = gx + dx * t * r.range(0.4, 1.0), y = gy + dy * t * 0.5 + fall;
        const double s = std::min(a.w / cols, a.h / rows) * r.range(0.55, 0.9) * (1 - 0.35 * t);
        const double an = r.range(0, 2 * M_PI) + t * r.range(-4, 4);
        cairo_save(p.cr());
        cairo_translate(p.cr(), x, y);
        cairo_rotate(p.cr(), an);
        p.polygon({{-s * 0.5, -s * 0.45},
                   {s * r.range(0.2, 0.6), -s * 0.5},
                   {s * 0.5, s * r.range(0.1, 0.5)},
                   {-s * r.range(0.1, 0.4), s * 0.5}});
        cairo_restore(p.cr());
        const double alpha = std::clamp(1 - t * 1.1, 0.0, 1.0);
        p.color(withAlpha(glass, 0.55 * alpha));
        p.fill(true);
        p.color(withAlpha(0xFFFFFFFFu, 0.9 * alpha));
        p.stroke(1.2);
    }
    if (t < 0.35) glow(p, cx, cy, a.w * 0.5, 0xFFFFFFFFu, 0.6 * (1 - t / 0.35));
}

// A camera's flash: a white burst with four rays.
void drawFlash(Paint& p, const Art& a) {
    const double r = std::min(a.w, a.h) / 2;
    glow(p, a.w / 2, a.h / 2, r, 0xFFFFFFFFu, 0.9);
    for (int i = 0; i < 4; ++i) {
        cairo_save(p.cr());
        cairo_translate(p.cr(), a.w / 2, a.h / 2);
        cairo_rotate(p.cr(), i * M_PI / 2 + M_PI / 4 * (i % 2 ? 0 : 0));
        p.polygon({{0, -r * 0.06}, {r, 0}, {0, r * 0.06}});
        p.linear(0, 0, r, 0, {{0, withAlpha(0xFFFFFFFFu, 0.9)}, {1, withAlpha(0xFFFFFFFFu, 0)}});
        p.fill();
        cairo_restore(p.cr());
    }
    p.ellipse(a.w / 2 - r * 0.16, a.h / 2 - r * 0.16, r * 0.32, r * 0.32);
    p.color(0xFFFFFFFFu);
    p.fill();
}

// Three dots of someone typing: one after the other rises and brightens.
void drawTyping(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("light");
    const double r = std::min(a.h * 0.3, a.w / 9);
    for (int i = 0; i < 3; ++i) {
        const bool up = a.frames > 1 && a.frame % a.frames == i;
        const double x = a.w * (0.22 + 0.28 * i), y = a.h / 2 - (up ? a.h * 0.15 : 0);
        p.ellipse(x - r, y - r, 2 * r, 2 * r);
        p.color(withAlpha(c, up ? 1.0 : 0.45));
        p.fill();
    }
}

// A thought balloon: a white cloud with a soft outline.
void drawThought(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("paper");
    Rng r = a.rng();
    cairo_t* cr = p.cr();
    const int lobes = 9;
    cairo_new_path(cr);
    const double rx = a.w / 2 * 0.78, ry = a.h / 2 * 0.72;
    for (int i = 0; i < lobes; ++i) {
        const double an = i * 2 * M_PI / lobes;
        const double lr = std::min(a.w, a.h) * r.range(0.18, 0.24);
        cairo_new_sub_path(cr);
        cairo_arc(cr, a.w / 2 + std::cos(an) * rx, a.h / 2 + std::sin(an) * ry, lr, 0, 2 * M_PI);
    }
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, a.w / 2, a.h / 2);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    p.color(withAlpha(inkOf(a, c), 0.5));
    cairo_save(cr);
    cairo_set_line_width(cr, std::max(1.0, std::min(a.w, a.h) * 0.04));
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    p.linear(0, 0, 0, a.h, {{0, mix(c, 0xFFFFFFFFu, 0.5)}, {1, mix(c, a.pal("accent"), 0.12)}});
    p.fill();
}

// Clouds of a memory gathering: puffs rise one by one around the middle until they ring it.
void drawMemoryClouds(Paint& p, const Art& a) {
    const double t = a.t();
    const std::uint32_t c = a.main("paper");
    Rng r = a.rng();
    const int puffs = 12;
    for (int i = 0; i < puffs; ++i) {
        const double start = static_cast<double>(i) / puffs * 0.7;
        const double grow = std::clamp((t - start) / 0.3, 0.0, 1.0);
        const double an = M_PI * 0.75 + i * 2 * M_PI / puffs;
        const double rad = std::min(a.w, a.h) * r.range(0.1, 0.16) * grow;
        if (rad <= 0.5) continue;
        const double x = a.w / 2 + std::cos(an) * a.w * 0.4, y = a.h / 2 + std::sin(an) * a.h * 0.38;
        p.ellipse(x - rad, y - rad, 2 * rad, 2 * rad);
        p.linear(0, y - rad, 0, y + rad,
                 {{0, withAlpha(mix(c, 0xFFFFFFFFu, 0.5), 0.95)},
                  {1, withAlpha(mix(c, a.pal("accent"), 0.2), 0.9)}});
        p.fill();
    }
    // The small bubbles that lead up from her head, first of all.
    for (int i = 0; i < 3; ++i) {
        const double grow = std::clamp(t * 4 - i, 0.0, 1.0);
        const double rad = (4 + i * 3) * grow;
        if (rad <= 0.3) continue;
        const double x = a.w * (0.5 + 0.03 * i), y = a.h * (1.0 - 0.05 - 0.07 * i);
        p.ellipse(x - rad, y - rad, 2 * rad, 2 * rad);
        p.color(withAlpha(c, 0.95));
        p.fill();
    }
}

// A streak of rain, falling along the picture's width (the rain turns it to its fall): a thin line whose
// head, at the right, is brightest; each frame a little longer or fainter, so the rain does not march.
void drawRainStreak(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("light");
    const double len = a.w * (0.7 + 0.3 * std::fmod(a.frame * 0.618, 1.0)),
                 alpha = 0.55 + 0.1 * (a.frame % 3);
    p.roundRect(a.w - len, a.h * 0.2, len, a.h * 0.6, a.h * 0.3);
    p.linear(a.w - len, 0, a.w, 0,
             {{0, withAlpha(c, 0)}, {0.7, withAlpha(c, alpha * 0.7)}, {1, withAlpha(c, alpha)}});
    p.fill();
}

// A raindrop splashing: a ring spreading from where it hit, drops thrown up and falling back, all fading.
void drawRainSplash(Paint& p, const Art& a) {
    const std::uint32_t c = a.main("light");
    const double t = a.t(), fade = 1 - t * 0.85;
    const double rx = a.w / 2 * (0.25 + 0.75 * t), ry = a.h / 2 * (0.25 + 0.75 * t);
    p.ellipse(a.w / 2 - rx, a.h * 0.6 - ry * 0.6, 2 * rx, 1.2 * ry);
    p.color(withAlpha(c, 0.8 * fade));
    p.stroke(std::max(0.6, a.h * 0.12 * (1 - t * 0.5)));
    for (int side : {-1, 1}) {
        const double x = a.w / 2 + side * a.w * 0.28 * t, y = a.h * (0.5 - 0.9 * t * (1 - t));
        p.ellipse(x - 1, y - 1, 2, 2);
        p.color(withAlpha(c, 0.9 * fade));
        p.fill();
    }
}

}  // namespace

KEST_DRAWER("crack", "variants heal grow rays", drawCrack);
KEST_DRAWER("smash", "", drawSmash);
KEST_DRAWER("flash", "", drawFlash);
KEST_DRAWER("typing", "", drawTyping);
KEST_DRAWER("thought", "", drawThought);
KEST_DRAWER("memory_clouds", "", drawMemoryClouds);
KEST_DRAWER("rain_streak", "", drawRainStreak);
KEST_DRAWER("rain_splash", "", drawRainSplash);

}  // namespace contentgen::art
