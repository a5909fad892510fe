// Vector drawing for the generated art, on Cairo: anti-aliased paths, gradients, transforms.
//
// A Paint is width x height design units drawn at a scale (pixels per unit), so one drawing function gives
// the 1x and 2x bitmaps. Every coordinate is in design units; colours are 0xAARRGGBB. Cairo's own calls stay
// available through cr() (already scaled), the helpers below are the habits the art shares: one outline
// weight, soft ground shadows, gradients where light falls.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/image/image.hpp"

namespace contentgen {

using eng::image::Bitmap;

// Colour arithmetic on 0xAARRGGBB.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t);  // t = 0 gives a, 1 gives b (alpha too)
std::uint32_t shade(std::uint32_t argb, double k);              // rgb times k, alpha kept
std::uint32_t withAlpha(std::uint32_t argb, double alpha);      // alpha 0..1 replaces the colour's

struct Stop {
    double at;  // 0..1 along the gradient
    std::uint32_t argb;
};

// A rounded rectangle as a new sub-path of cr's current path.
void roundRectSubPath(cairo_t* cr, double x, double y, double w, double h, double radius);

class Paint {
  public:
    Paint(double width, double height, double scale);
    ~Paint();
    Paint(const Paint&) = delete;
    Paint& operator=(const Paint&) = delete;

    cairo_t* cr() { return _cr; }
    double width() const { return _width; }
    double height() const { return _height; }
    double scale() const { return _scale; }

    // The picture so far, straight (not premultiplied) RGBA at the scale.
    Bitmap bitmap() const;

    // Sources for the next fill or stroke.
    void color(std::uint32_t argb);
    void linear(double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
    void radial(double cx, double cy, double r, std::initializer_list<Stop> stops);

    // Paths (they replace the current path).
    void rect(double x, double y, double w, double h);
    void roundRect(double x, double y, double w, double h, double radius);
    void ellipse(double x, double y, double w, double h);  // inside the box
    void polygon(const std::vector<std::pair<double, double>>& points);
    // A smooth curve through the points (Catmull-Rom), closed or open; tension 0..1 (1 is the default).
    void smooth(const std::vector<std::pair<double, double>>& points, bool closed = true, double tension = 1);

    // Fill the path, keeping it for an outline after.
    void fill(bool keepPath = false);
    // Round-joined stroke of the path; width in design units.
    void stroke(double width, bool keepPath = false);
    // The shared outline of figures and props: fill with the current source, then a round stroke.
    void fillOutlined(std::uint32_t line, double width = OUTLINE);
    // A soft shadow on the ground, an ellipse centred on (cx, cy).
    void groundShadow(double cx, double cy, double rx, double ry, double alpha = 0.35);

    // One line of text as a path (fill or stroke it after), in the font file at size (the em, design
    // units), its baseline starting at (x, y). Returns the advance width.
    double textPath(std::string_view utf8, double x, double y, double size, const std::string& fontFile);
    double textWidth(std::string_view utf8, double size, const std::string& fontFile);

    void save() { cairo_save(_cr); }
    void restore() { cairo_restore(_cr); }

    static constexpr double OUTLINE = 2;  // design units: 2 pixels at 1x, 4 at 2x

  private:
    cairo_surface_t* _surface;
    cairo_t* _cr;
    double _width, _height, _scale;
};

}  // namespace contentgen
