/*
 * Gives a part a cairo canvas whose origin is its joint and turns the finished picture into a
 * Display. A caller lays a path, picks a source, then fills or outlines it, and calls take() last.
 * The translation set in the constructor and the pivot worked out in take() both come from the
 * same MARGIN, box and scale, so they must change together.
 */
#include "figure_paint.hpp"

namespace contentgen::figures {

std::uint32_t colorOf(const Json& design, const char* key, std::uint32_t fallback) {
    const auto it = design.find(key);
    return it == design.end() ? fallback : parseColor(*it);
}

PartCanvas::PartCanvas(double x0, double y0, double x1, double y1, double u, double ppu)
    : _x0(x0),
      _y0(y0),
      _x1(x1),
      _y1(y1),
      _u(u),
      _ppu(ppu),
      _paint((x1 - x0) * u + 2 * MARGIN, (y1 - y0) * u + 2 * MARGIN, ppu) {
    // The shift is in design units, so it comes before the scale; swapped, it would be multiplied
    // by u.
    cairo_translate(_paint.cr(), MARGIN - x0 * u, MARGIN - y0 * u);
    cairo_scale(_paint.cr(), u, u);
}

void PartCanvas::shadeAcross(std::uint32_t color, double x0, double x1) {
    _paint.linear(x0, 0, x1, 0, {{0, shade(color, 1.1)}, {0.5, color}, {1, shade(color, 0.8)}});
}

void PartCanvas::shadeDown(std::uint32_t color, double y0, double y1) {
    _paint.linear(0, y0, 0, y1, {{0, shade(color, 1.15)}, {1, shade(color, 0.85)}});
}

void PartCanvas::outlined(std::uint32_t line) {
    _paint.fillOutlined(line, this->line());
}

Display PartCanvas::take(std::string name) {
    Display d;
    d.name = std::move(name);
    d.bitmap = _paint.bitmap();
    d.pivotX = (MARGIN - _x0 * _u) * _ppu / d.bitmap.width;
    d.pivotY = (MARGIN - _y0 * _u) * _ppu / d.bitmap.height;
    // What the picture covers: a figure stood on these stands its lowest edge on the floor, and the
    // bounds it is measured by end there too.
    const double left = _x0 * _u - MARGIN, top = _y0 * _u - MARGIN;
    const double right = left + d.bitmap.width / _ppu, bottom = top + d.bitmap.height / _ppu;
    d.extent = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    return d;
}

}  // namespace contentgen::figures
