/*
 * Draws paths, gradients and text with Cairo into an ARGB image surface and copies the result out
 * as straight RGBA. A Paint owns one surface and one context, and the source, path, font and
 * transform set by one call stay in that context for the next. A drawing therefore picks a source
 * and a path in either order, then fills or strokes, and takes the bitmap at the end. Font faces
 * are shared by all Paints through one locked cache.
 */
#include "paint.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

namespace contentgen {

namespace {

// Shift 24 picks alpha, 16 red, 8 green and 0 blue; the result is 0..1 as Cairo wants it.
double channel(std::uint32_t argb, int shift) {
    return ((argb >> shift) & 0xFF) / 255.0;
}

void setSource(cairo_t* cr, std::uint32_t argb) {
    cairo_set_source_rgba(cr, channel(argb, 16), channel(argb, 8), channel(argb, 0), channel(argb, 24));
}

void addStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.at, channel(s.argb, 16), channel(s.argb, 8),
                                          channel(s.argb, 0), channel(s.argb, 24));
}

// Clamping comes before the conversion so an overshooting channel can't spill into its neighbour's
// bits when the caller shifts it into place.
std::uint32_t byte(double v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// Font faces live for the whole run, one per file, made under a lock (FreeType's library is not thread-safe
// for opening faces; cairo locks a face while it draws with it).
cairo_font_face_t* fontFace(const std::string& file) {
    static std::mutex mutex;
    static FT_Library library = nullptr;
    static std::map<std::string, cairo_font_face_t*> faces;
    std::lock_guard lock(mutex);
    // The returned face is borrowed from the cache, so callers must not destroy it. A file that
    // fails to open is not stored, and a later call tries it again.
    if (auto it = faces.find(file); it != faces.end()) return it->second;
    if (!library && FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType");
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0)
        throw std::runtime_error("cannot open font " + file);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    return faces[file] = cf;
}

// Hinting is off for outlines and metrics, so glyph shapes and advances aren't snapped to the
// pixel grid and text keeps the same proportions at each scale.
void useFont(cairo_t* cr, double size, const std::string& file) {
    cairo_set_font_face(cr, fontFace(file));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace

// Interpolates the four channels separately: black to white at t = 0.5 gives 127.5 per channel,
// rounded to 0x80. A t outside 0..1 extrapolates until byte() clamps it.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double va = (a >> shift) & 0xFF, vb = (b >> shift) & 0xFF;
        out |= byte(va + (vb - va) * t) << shift;
    }
    return out;
}

// A k above 1 lightens up to the clamp: at 1.5 a channel of 128 becomes 192, and one of 200 stops
// at 255.
std::uint32_t shade(std::uint32_t argb, double k) {
    std::uint32_t out = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) out |= byte(((argb >> shift) & 0xFF) * k) << shift;
    return out;
}

std::uint32_t withAlpha(std::uint32_t argb, double alpha) {
    return (argb & 0xFFFFFFu) | byte(alpha * 255) << 24;
}

Paint::Paint(double width, double height, double scale) : _width(width), _height(height), _scale(scale) {
    // Rounding up keeps a fractional last row or column, 10.5 units at scale 1 giving 11 pixels;
    // the minimum of 1 avoids an empty surface.
    const int w = std::max(1, static_cast<int>(std::ceil(width * scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(height * scale)));
    _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    _cr = cairo_create(_surface);
    // A context made on a failed surface carries that surface's error, so one check covers both.
    // Both are released by hand because the destructor doesn't run when a constructor throws.
    if (cairo_status(_cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(_cr);
        cairo_surface_destroy(_surface);
        throw std::runtime_error("cannot make a drawing surface of that size");
    }
    cairo_scale(_cr, scale, scale);
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(_cr, CAIRO_LINE_CAP_ROUND);
}

Paint::~Paint() {
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

Bitmap Paint::bitmap() const {
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(_surface);
    const int w = cairo_image_surface_get_width(_surface), h = cairo_image_surface_get_height(_surface);
    const int stride = cairo_image_surface_get_stride(_surface);
    const unsigned char* data = cairo_image_surface_get_data(_surface);
    Bitmap out(w, h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];  // premultiplied, native-endian ARGB
            const std::uint32_t a = p >> 24;
            std::uint8_t* d = out.at(x, y);
            if (a == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            // Undoes the premultiplication, rounding to nearest by adding a / 2: v = 64 at a = 128
            // gives (16320 + 64) / 128 = 128. Alpha 0 was handled above, so the division is
            // defined.
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
                d[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
            }
            d[3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

void Paint::color(std::uint32_t argb) {
    setSource(_cr, argb);
}

void Paint::linear(double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(p, stops);
    // The context takes its own reference, so the local one can be dropped. The gradient's
    // coordinates are fixed to the transform in force at this call.
    cairo_set_source(_cr, p);
    cairo_pattern_destroy(p);
}

void Paint::radial(double cx, double cy, double r, std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    addStops(p, stops);
    cairo_set_source(_cr, p);
    cairo_pattern_destroy(p);
}

void Paint::rect(double x, double y, double w, double h) {
    cairo_new_path(_cr);
    cairo_rectangle(_cr, x, y, w, h);
}

// Cairo joins the four corner arcs with straight sides. The radius is capped at half the shorter
// side, so a 20 x 10 box with radius 8 gets 5 and round ends; w and h must not be negative.
void roundRectSubPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Paint::roundRect(double x, double y, double w, double h, double radius) {
    cairo_new_path(_cr);
    roundRectSubPath(_cr, x, y, w, h, radius);
}

void Paint::ellipse(double x, double y, double w, double h) {
    cairo_new_path(_cr);
    // A zero scale would put the context into an error state, so an empty box just leaves an empty
    // path.
    if (w <= 0 || h <= 0) return;
    cairo_save(_cr);
    cairo_translate(_cr, x + w / 2, y + h / 2);
    cairo_scale(_cr, w / 2, h / 2);
    cairo_arc(_cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore, while the stretched transform doesn't, so a later stroke has
    // an even width all round.
    cairo_restore(_cr);
    cairo_close_path(_cr);
}

void Paint::polygon(const std::vector<std::pair<double, double>>& points) {
    cairo_new_path(_cr);
    for (std::size_t i = 0; i < points.size(); ++i)
        (i ? cairo_line_to : cairo_move_to)(_cr, points[i].first, points[i].second);
    cairo_close_path(_cr);
}

void Paint::smooth(const std::vector<std::pair<double, double>>& points, bool closed, double tension) {
    cairo_new_path(_cr);
    const std::size_t n = points.size();
    if (n < 3) {
        for (std::size_t i = 0; i < n; ++i)
            (i ? cairo_line_to : cairo_move_to)(_cr, points[i].first, points[i].second);
        return;
    }
    // Neighbours past the ends wrap on a closed curve (index -1 of 4 points is 3) and repeat the
    // end point on an open one.
    auto at = [&](long i) -> const std::pair<double, double>& {
        if (closed)
            return points[static_cast<std::size_t>((i % static_cast<long>(n) + static_cast<long>(n)) %
                                                   static_cast<long>(n))];
        return points[static_cast<std::size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    cairo_move_to(_cr, points[0].first, points[0].second);
    const long segments = static_cast<long>(closed ? n : n - 1);
    // Each segment becomes a Bezier whose handles follow the neighbouring points. For the open
    // points (0,0), (6,0), (6,6) at tension 1, k is 1/6 and the first segment has handles (1,0)
    // and (5,-1). Tension 0 gives straight lines.
    const double k = tension / 6;
    for (long i = 0; i < segments; ++i) {
        const auto &p0 = at(i - 1), &p1 = at(i), &p2 = at(i + 1), &p3 = at(i + 2);
        cairo_curve_to(_cr, p1.first + (p2.first - p0.first) * k, p1.second + (p2.second - p0.second) * k,
                       p2.first - (p3.first - p1.first) * k, p2.second - (p3.second - p1.second) * k,
                       p2.first, p2.second);
    }
    if (closed) cairo_close_path(_cr);
}

void Paint::fill(bool keepPath) {
    keepPath ? cairo_fill_preserve(_cr) : cairo_fill(_cr);
}

void Paint::stroke(double width, bool keepPath) {
    cairo_set_line_width(_cr, width);
    keepPath ? cairo_stroke_preserve(_cr) : cairo_stroke(_cr);
}

// The fill must keep the path for the stroke, which then clears it. The line colour stays as the
// current source afterwards.
void Paint::fillOutlined(std::uint32_t line, double width) {
    cairo_fill_preserve(_cr);
    color(line);
    stroke(width);
}

void Paint::groundShadow(double cx, double cy, double rx, double ry, double alpha) {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(_cr);
    cairo_translate(_cr, cx, cy);
    // Squashes a circular gradient into the ellipse: rx = 20 and ry = 5 scale y by 0.25. The
    // restore brings back the caller's source and transform, but the caller's path is gone.
    cairo_scale(_cr, 1, ry / rx);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, rx);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_set_source(_cr, p);
    cairo_new_path(_cr);
    cairo_arc(_cr, 0, 0, rx, 0, 2 * M_PI);
    cairo_fill(_cr);
    cairo_pattern_destroy(p);
    cairo_restore(_cr);
}

double Paint::textPath(std::string_view utf8, double x, double y, double size, const std::string& fontFile) {
    useFont(_cr, size, fontFile);
    // Cairo wants a NUL-terminated string, which a string_view doesn't promise.
    const std::string text(utf8);
    cairo_text_extents_t e;
    cairo_text_extents(_cr, text.c_str(), &e);
    cairo_new_path(_cr);
    cairo_move_to(_cr, x, y);
    cairo_text_path(_cr, text.c_str());
    return e.x_advance;
}

// Leaves the current path alone, unlike textPath, but does change the context's font.
double Paint::textWidth(std::string_view utf8, double size, const std::string& fontFile) {
    useFont(_cr, size, fontFile);
    const std::string text(utf8);
    cairo_text_extents_t e;
    cairo_text_extents(_cr, text.c_str(), &e);
    return e.x_advance;
}

}  // namespace contentgen
