/*
 * Builds outlines on the picture's cairo context and paints effects that several drawers share.
 * The path builders discard the current path and leave a new one behind, so the caller must fill
 * or stroke it before starting another shape. The other functions paint at once over what is
 * already there, so the order of calls decides what covers what. A recipe can also be painted
 * inside a box, by looking up its drawer and handing it a smaller picture of its own.
 */
#include "art/shapes.hpp"

#include <algorithm>
#include <cmath>

namespace contentgen::art {

void archPath(Paint& p, Box b) {
    const double r = std::min(b.w / 2, b.h / 2);
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, b.x, b.bottom());
    cairo_line_to(cr, b.x, b.y + r);
    // Angles grow clockwise because y points down, so pi to 2 pi runs from the left side over the
    // top to the right. A box 40 wide and 100 high gets straight sides up to 20 below its top,
    // then a half circle.
    cairo_arc(cr, b.cx(), b.y + r, b.w / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, b.right(), b.bottom());
    cairo_close_path(cr);
}

void cloudPath(Paint& p, Box b, Rng& r) {
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    const int lobes = 4;
    // A flat base and lobes whose tops rise towards the middle.
    for (int i = 0; i < lobes; ++i) {
        const double f = (i + 0.5) / lobes;
        // The sine makes the inner lobes bigger: about 0.52 of the height against 0.40 for the
        // outer ones, before the random 0.85 to 1.15. One number is drawn per lobe, so changing
        // the lobe count shifts what the caller's generator yields next.
        const double rad = b.h * (0.32 + 0.22 * std::sin(f * M_PI)) * (0.85 + 0.3 * r.next());
        const double cx = b.x + b.w * (0.12 + 0.76 * f), cy = b.bottom() - rad * 0.95;
        cairo_new_sub_path(cr);
        // The max lowers a large lobe's centre so that its top stays within the box.
        cairo_arc(cr, cx, std::max(b.y + rad, cy), rad, 0, 2 * M_PI);
    }
    // The base is a bar with a half disc at each end. Each piece is its own subpath, so no line
    // joins them, and cairo's default winding rule fills the overlaps as one shape.
    cairo_new_sub_path(cr);
    const double base = b.h * 0.32;
    cairo_rectangle(cr, b.x + b.w * 0.1, b.bottom() - base, b.w * 0.8, base);
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.x + b.w * 0.1, b.bottom() - base / 2, base / 2, M_PI / 2, 3 * M_PI / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.x + b.w * 0.9, b.bottom() - base / 2, base / 2, -M_PI / 2, M_PI / 2);
}

void leafPath(Paint& p, double x, double y, double length, double width, double angle) {
    cairo_t* cr = p.cr();
    const double c = std::cos(angle), s = std::sin(angle);
    // Turns leaf coordinates, u along the leaf and v across it, into picture coordinates.
    auto at = [&](double u, double v) { return std::pair{x + u * c - v * s, y + u * s + v * c}; };
    const auto [ex, ey] = at(length, 0);
    // Curves stay inside their control points: halfway along, each side bulges to about 0.68 of
    // width, not the full width.
    const auto [c1x, c1y] = at(length * 0.3, width);
    const auto [c2x, c2y] = at(length * 0.75, width * 0.8);
    const auto [d1x, d1y] = at(length * 0.75, -width * 0.8);
    const auto [d2x, d2y] = at(length * 0.3, -width);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, c1x, c1y, c2x, c2y, ex, ey);
    cairo_curve_to(cr, d1x, d1y, d2x, d2y, x, y);
    cairo_close_path(cr);
}

void vignette(Paint& p, const Art& a, double strength) {
    if (strength <= 0) return;
    const double r = std::hypot(a.w, a.h) / 2;
    // Clear up to 45% of the half diagonal, full strength only at the corners. At 800 x 600 the
    // radius is 500, so the darkening starts 225 from the centre.
    cairo_pattern_t* g = cairo_pattern_create_radial(a.w / 2, a.h / 2, r * 0.45, a.w / 2, a.h / 2, r);
    const std::uint32_t s = a.pal("shadow");
    const double cr = ((s >> 16) & 0xFF) / 255.0, cg = ((s >> 8) & 0xFF) / 255.0, cb = (s & 0xFF) / 255.0;
    cairo_pattern_add_color_stop_rgba(g, 0, cr, cg, cb, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, cr, cg, cb, strength);
    cairo_set_source(p.cr(), g);
    // The context holds its own reference to the pattern, so ours can go before the fill.
    cairo_pattern_destroy(g);
    p.rect(0, 0, a.w, a.h);
    p.fill();
}

void masonry(Paint& p, const Art& a, std::uint32_t base, double bw, double bh, double gap, double radius,
             double alpha, double spread) {
    Rng r = a.rng();
    int row = 0;
    // Odd courses start half a block left of the edge so that no hole is left there. Both block
    // sizes must be above zero for the loops to end.
    for (double y = 0; y < a.h; y += bh, ++row)
        for (double x = row % 2 ? -bw / 2 : 0; x < a.w; x += bw) {
            // The gap is taken off every side, so neighbouring blocks stand 2 * gap apart.
            p.roundRect(x + gap, y + gap, bw - 2 * gap, bh - 2 * gap, radius);
            p.color(withAlpha(mix(base, r.next() < 0.5 ? a.pal("shadow") : a.pal("light"), 0.13),
                              alpha + spread * r.next()));
            p.fill();
        }
}

void skyDisc(Paint& p, const Art& a, double x, double y, double r, double haloScale, double haloAlpha,
             double pale) {
    glow(p, x, y, r * haloScale, a.pal("light"), haloAlpha);
    p.ellipse(x - r, y - r, 2 * r, 2 * r);
    p.color(mix(a.pal("light"), 0xFFFFFFFFu, pale));
    p.fill();
}

void drawInside(Paint& p, const Art& a, std::string_view recipe, Box b) {
    const Params params = Params::parse(recipe, a.p.where());
    const Drawer* d = findDrawer(params.drawer());
    if (!d) throw Error(a.p.where() + ": no drawer \"" + params.drawer() + "\"");
    cairo_save(p.cr());
    cairo_translate(p.cr(), b.x, b.y);
    // The inner picture has the box's size and is moved, not scaled or clipped. Its seed is
    // derived from the outer one, 1 giving 38, so it differs yet repeats from run to run. The
    // origins add up through nested pictures.
    const Art inner{.w = b.w,
                    .h = b.h,
                    .pal = a.pal,
                    .p = params,
                    .frame = a.frame,
                    .frames = a.frames,
                    .seed = a.seed * 31 + 7,
                    .scene = a.scene,
                    .originX = a.originX + b.x,
                    .originY = a.originY + b.y};
    d->fn(p, inner);
    cairo_restore(p.cr());
}

void roadMarks(Paint& p, const Art& a, double vx, double edgeTop, double edgeBottom, std::uint32_t edge,
               std::uint32_t dash, double dashGrow) {
    for (int side : {-1, 1}) {
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), vx + side * edgeTop, 0);
        cairo_line_to(p.cr(), vx + side * edgeBottom, a.h);
        p.color(edge);
        p.stroke(2);
    }
    // Each start lies further from the last: 0.02, 0.07, 0.17, 0.32 and 0.59 of the height, five
    // dashes in all. The last one ends at about 0.81.
    for (double t = 0.02; t < 1; t = t * 1.7 + 0.04) {
        const double t1 = std::min(1.0, t * 1.35 + 0.02), w0 = 1 + dashGrow * t, w1 = 1 + dashGrow * t1;
        p.polygon({{vx - w0, a.h * t}, {vx + w0, a.h * t}, {vx + w1, a.h * t1}, {vx - w1, a.h * t1}});
        p.color(dash);
        p.fill();
    }
}

}  // namespace contentgen::art
