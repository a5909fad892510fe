/*
 * Turns shapes and text given in design units into pixels of one bitmap. Each shape multiplies its
 * coordinates by _scale once, picks the pixels whose centres it covers and hands them to
 * blendPixel, which clips to the bitmap and mixes the colour in. The composite shapes build on
 * simpler ones: outlines of rectangles and glyphs become fillRect calls, a line becomes two
 * triangles, and a filled ellipse is a stroke thick enough to leave no hole. Composites pass
 * design units on, because scaling them first would apply the scale twice.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "contentgen.hpp"

// The built-in font: stb_easy_font's segment glyphs, drawn as filled rectangles.
#ifdef __GNUC__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_easy_font.h>
#ifdef __GNUC__
#pragma GCC diagnostic pop
#endif

namespace contentgen {

namespace {

// stb_easy_font's capital letters are 7 units high.
constexpr double FONT_CAP = 7.0;

// Mirrors the 16-byte vertex stb_easy_font writes, three floats and four colour bytes, so the
// field order and sizes must not change.
struct FontVertex {
    float x, y, z;
    unsigned char rgba[4];
};

}  // namespace

std::uint32_t parseColor(const Json& value) {
    if (value.is_number_unsigned() || value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        // Numbers carry no alpha, so anything above 24 bits is refused rather than read as
        // 0xAARRGGBB. 65280 (0x00FF00) becomes 0xFF00FF00.
        if (v < 0 || v > 0xFFFFFF) throw Error("colour out of range: " + value.dump());
        return 0xFF000000u | static_cast<std::uint32_t>(v);
    }
    if (value.is_string()) {
        std::string s = value.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9) &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // At most eight hex digits get here, so the value fits 32 bits. "#FF0000" gains full
            // alpha and becomes 0xFFFF0000, while "#80FF0000" keeps its own alpha of 0x80.
            auto v = static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
            return s.size() == 7 ? (0xFF000000u | v) : v;
        }
    }
    throw Error("not a colour: " + value.dump());
}

// Sizes round to the nearest pixel but never below 1, so a 0.3 unit wide canvas at scale 1 still
// has a column to draw on.
Canvas::Canvas(double width, double height, double scale, std::uint32_t argb)
    : _bitmap(std::max(1, static_cast<int>(std::lround(width * scale))),
              std::max(1, static_cast<int>(std::lround(height * scale))), argb),
      _width(width),
      _height(height),
      _scale(scale) {}

void Canvas::blendPixel(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= _bitmap.width || y >= _bitmap.height) return;
    const unsigned sa = argb >> 24;
    if (sa == 0) return;
    std::uint8_t* p = _bitmap.at(x, y);
    const unsigned sr = (argb >> 16) & 0xFF, sg = (argb >> 8) & 0xFF, sb = argb & 0xFF;
    if (sa == 255) {
        p[0] = static_cast<std::uint8_t>(sr);
        p[1] = static_cast<std::uint8_t>(sg);
        p[2] = static_cast<std::uint8_t>(sb);
        p[3] = 255;
        return;
    }
    // Source-over on straight alpha, in integers so every machine gives the same bytes.
    const unsigned da = p[3];
    // Keeping alpha multiplied by 255 delays the division, so each channel is rounded once. Red at
    // alpha 128 over opaque blue gives oa = 128 * 255 + 255 * 127 = 65025, hence red 128, blue 127
    // and alpha 255. Dividing by oa in mix takes the alpha back out, as the bitmap stores straight
    // alpha.
    const unsigned oa = sa * 255 + da * (255 - sa);  // alpha * 255
    if (oa == 0) return;
    auto mix = [&](unsigned s, unsigned d) {
        return static_cast<std::uint8_t>((s * sa * 255 + d * da * (255 - sa) + oa / 2) / oa);
    };
    p[0] = mix(sr, p[0]);
    p[1] = mix(sg, p[1]);
    p[2] = mix(sb, p[2]);
    p[3] = static_cast<std::uint8_t>((oa + 127) / 255);
}

// Pixels whose centres lie in [x0, x1) x [y0, y1), in pixel coordinates.
void Canvas::fillPixels(double x0, double y0, double x1, double y1, std::uint32_t argb) {
    // ceil(v - 0.5) is the first pixel whose centre is at or after v. From 1.2 to 3.5 this gives
    // pixels 1 and 2: centre 3.5 lies on the open end and belongs to the next rectangle.
    // Rectangles sharing an edge therefore neither overlap nor leave a gap.
    const int px0 = std::max(0, static_cast<int>(std::ceil(x0 - 0.5)));
    const int py0 = std::max(0, static_cast<int>(std::ceil(y0 - 0.5)));
    const int px1 = std::min(_bitmap.width, static_cast<int>(std::ceil(x1 - 0.5)));
    const int py1 = std::min(_bitmap.height, static_cast<int>(std::ceil(y1 - 0.5)));
    for (int y = py0; y < py1; ++y)
        for (int x = px0; x < px1; ++x) blendPixel(x, y, argb);
}

void Canvas::fillRect(double x, double y, double w, double h, std::uint32_t argb) {
    fillPixels(x * _scale, y * _scale, (x + w) * _scale, (y + h) * _scale, argb);
}

void Canvas::strokeRect(double x, double y, double w, double h, double t, std::uint32_t argb) {
    // Limiting the thickness to half the shorter side keeps the bands from crossing: a 10 x 4 box
    // with thickness 3 uses 2, and its side bands get height 0. The sides also leave out the
    // corners, so a translucent colour is blended once per pixel.
    t = std::min({t, w / 2, h / 2});
    fillRect(x, y, w, t, argb);
    fillRect(x, y + h - t, w, t, argb);
    fillRect(x, y + t, t, h - 2 * t, argb);
    fillRect(x + w - t, y + t, t, h - 2 * t, argb);
}

void Canvas::fillRoundRect(double x, double y, double w, double h, double radius, std::uint32_t argb) {
    // The radius stops at half the shorter side, where the short ends become half circles; a
    // negative one counts as 0 and gives a plain rectangle.
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2) * _scale;
    const double left = x * _scale, top = y * _scale, right = (x + w) * _scale, bottom = (y + h) * _scale;
    for (int py = std::max(0, static_cast<int>(top));
         py < std::min(_bitmap.height, static_cast<int>(std::ceil(bottom))); ++py) {
        for (int px = std::max(0, static_cast<int>(left));
             px < std::min(_bitmap.width, static_cast<int>(std::ceil(right))); ++px) {
            const double cx = px + 0.5, cy = py + 0.5;
            if (cx < left || cx >= right || cy < top || cy >= bottom) continue;
            // dx and dy measure how far the centre lies outside the rectangle inset by r, and both
            // are above 0 only in a corner. With left = top = 0 and r = 4, pixel (0, 0) has 3.5² +
            // 3.5² = 24.5 > 16 and is left out, while (1, 1) has 12.5 and is drawn.
            const double dx = std::max({left + r - cx, cx - (right - r), 0.0});
            const double dy = std::max({top + r - cy, cy - (bottom - r), 0.0});
            if (dx * dx + dy * dy <= r * r) blendPixel(px, py, argb);
        }
    }
}

void Canvas::fillEllipse(double x, double y, double w, double h, std::uint32_t argb) {
    // With the longer side as thickness both inner radii go negative, which switches off the hole
    // test in strokeEllipse.
    strokeEllipse(x, y, w, h, std::max(w, h), argb);
}

void Canvas::strokeEllipse(double x, double y, double w, double h, double t, std::uint32_t argb) {
    const double cx = (x + w / 2) * _scale, cy = (y + h / 2) * _scale;
    const double rx = w / 2 * _scale, ry = h / 2 * _scale;
    // The stroke grows inwards from the box. Once the thickness reaches half of either side an
    // inner radius is 0 or less, and the ellipse is drawn solid.
    const double irx = rx - t * _scale, iry = ry - t * _scale;
    if (rx <= 0 || ry <= 0) return;
    for (int py = std::max(0, static_cast<int>(cy - ry));
         py < std::min(_bitmap.height, static_cast<int>(cy + ry) + 1); ++py) {
        for (int px = std::max(0, static_cast<int>(cx - rx));
             px < std::min(_bitmap.width, static_cast<int>(cx + rx) + 1); ++px) {
            const double dx = px + 0.5 - cx, dy = py + 0.5 - cy;
            if ((dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) > 1) continue;
            if (irx > 0 && iry > 0 && (dx * dx) / (irx * irx) + (dy * dy) / (iry * iry) < 1) continue;
            blendPixel(px, py, argb);
        }
    }
}

void Canvas::fillTriangle(double x0, double y0, double x1, double y1, double x2, double y2,
                          std::uint32_t argb) {
    x0 *= _scale, y0 *= _scale, x1 *= _scale, y1 *= _scale, x2 *= _scale, y2 *= _scale;
    const int minX = std::max(0, static_cast<int>(std::min({x0, x1, x2})));
    const int maxX = std::min(_bitmap.width - 1, static_cast<int>(std::max({x0, x1, x2})));
    const int minY = std::max(0, static_cast<int>(std::min({y0, y1, y2})));
    const int maxY = std::min(_bitmap.height - 1, static_cast<int>(std::max({y0, y1, y2})));
    auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    // Twice the signed area; its sign tells the winding, so corners may come in either order. A
    // centre is inside when all three edge values share that sign, and one exactly on an edge
    // counts as inside. For (0,0), (4,0), (0,4) the area is 16, and centre (1.5, 1.5) gives 6, 4
    // and 6.
    const double area = edge(x0, y0, x1, y1, x2, y2);
    if (area == 0) return;
    for (int py = minY; py <= maxY; ++py) {
        for (int px = minX; px <= maxX; ++px) {
            const double cx = px + 0.5, cy = py + 0.5;
            const double a = edge(x0, y0, x1, y1, cx, cy), b = edge(x1, y1, x2, y2, cx, cy),
                         c = edge(x2, y2, x0, y0, cx, cy);
            if ((area > 0 && a >= 0 && b >= 0 && c >= 0) || (area < 0 && a <= 0 && b <= 0 && c <= 0))
                blendPixel(px, py, argb);
        }
    }
}

void Canvas::line(double x0, double y0, double x1, double y1, double thickness, std::uint32_t argb) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) return;
    // Half the thickness, at right angles to the line. From (0, 0) to (10, 0) with thickness 2 the
    // offset is (0, 1), so the band spans y -1 to 1 and ends flush at both points. The zero-length
    // exit above prevents a division by zero.
    const double nx = -dy / len * thickness / 2, ny = dx / len * thickness / 2;
    fillTriangle(x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, argb);
    fillTriangle(x0 + nx, y0 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny, argb);
}

double Canvas::textWidth(std::string_view text, double size) {
    // stb_easy_font takes a mutable, null-terminated char*, which a string_view cannot provide.
    std::string copy(text);
    return stb_easy_font_width(copy.data()) * size / FONT_CAP;
}

void Canvas::text(std::string_view text, double x, double y, double size, std::uint32_t argb, Align align) {
    const double width = textWidth(text, size);
    if (align == Align::Center) x -= width / 2;
    if (align == Align::Right) x -= width;
    std::string copy(text);
    // Allows 70 quads of four vertices per character; the extra four keep the buffer non-empty for
    // empty text.
    std::vector<FontVertex> quads(copy.size() * 70 * 4 + 4);
    const int count = stb_easy_font_print(0, 0, copy.data(), nullptr, quads.data(),
                                          static_cast<int>(quads.size() * sizeof(FontVertex)));
    const double k = size / FONT_CAP;
    for (int q = 0; q < count; ++q) {
        // Vertices 0 and 2 are opposite corners of an axis-aligned quad, enough to rebuild it as a
        // rectangle. The vertex colour is ignored in favour of argb.
        const FontVertex& a = quads[static_cast<size_t>(q) * 4];
        const FontVertex& c = quads[static_cast<size_t>(q) * 4 + 2];
        fillRect(x + a.x * k, y + a.y * k, (c.x - a.x) * k, (c.y - a.y) * k, argb);
    }
}

void Canvas::textInBox(std::string_view text, double x, double y, double w, double h, double size,
                       std::uint32_t argb) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty text still yields one empty line, and a trailing '\n' adds another, so lines is never
    // empty.
    while (true) {
        size_t end = text.find('\n', start);
        lines.emplace_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    auto fits = [&](double s) {
        // Each line takes 1.5 times the cap height, and both the block's height and its widest
        // line must fit. Size drops by 1 per try and stops at 3, where text that is still too
        // large spills over the box evenly on opposite sides.
        if (s * 1.5 * static_cast<double>(lines.size()) > h) return false;
        for (const auto& l : lines)
            if (textWidth(l, s) > w) return false;
        return true;
    };
    while (size > 3 && !fits(size)) size = std::max(3.0, size - 1);
    const double lineHeight = size * 1.5;
    // The quarter size centres the capitals within their 1.5 line. Two lines of size 12 in a box
    // 40 high fill 36, so the first starts at y + 2 + 3.
    double top = y + (h - lineHeight * static_cast<double>(lines.size())) / 2 + size * 0.25;
    for (const auto& l : lines) {
        this->text(l, x + w / 2, top, size, argb, Align::Center);
        top += lineHeight;
    }
}

}  // namespace contentgen
