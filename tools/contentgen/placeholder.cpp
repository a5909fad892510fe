/*
 * Draws a simple picture from a JSON description, in layers: the base shape with its optional
 * border, the extra shapes in list order, a progress bar for animation frames, and the label on
 * top. The small readers at the top supply a fallback for a missing key, while a value of the
 * wrong kind throws instead of being ignored. Coordinates are in the description's own units, and
 * the scale goes to the canvas alone.
 */
#include <cmath>
#include <cstdio>

#include "contentgen.hpp"

namespace contentgen {

namespace {

// Only a missing key gives the fallback; a present value that isn't a number, null included,
// throws.
double num(const Json& desc, const char* key, double fallback) {
    auto it = desc.find(key);
    if (it == desc.end()) return fallback;
    if (!it->is_number()) throw Error(std::string("\"") + key + "\" is not a number");
    return it->get<double>();
}

std::uint32_t color(const Json& desc, const char* key, std::uint32_t fallback) {
    auto it = desc.find(key);
    return it == desc.end() ? fallback : parseColor(*it);
}

std::string str(const Json& desc, const char* key, const std::string& fallback = "") {
    auto it = desc.find(key);
    if (it == desc.end()) return fallback;
    if (!it->is_string()) throw Error(std::string("\"") + key + "\" is not a string");
    return it->get<std::string>();
}

// Black or white, whichever reads better on the fill.
std::uint32_t contrast(std::uint32_t argb) {
    // Weighs the channels by perceived brightness, green most, and ignores alpha. The default grey
    // 0x808080 comes to 128, not above 140, so it gets white.
    const unsigned r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return (r * 299 + g * 587 + b * 114) / 1000 > 140 ? 0xFF000000u : 0xFFFFFFFFu;
}

void drawShape(Canvas& c, const Json& s) {
    const std::string type = str(s, "type");
    const std::uint32_t col = color(s, "color", 0xFF000000u);
    if (type == "rect" || type == "ellipse") {
        const double x = num(s, "x", 0), y = num(s, "y", 0), w = num(s, "w", 0), h = num(s, "h", 0);
        // A positive stroke draws just the outline; 0, the default, fills the shape.
        const double stroke = num(s, "stroke", 0);
        if (type == "rect")
            stroke > 0 ? c.strokeRect(x, y, w, h, stroke, col) : c.fillRect(x, y, w, h, col);
        else
            stroke > 0 ? c.strokeEllipse(x, y, w, h, stroke, col) : c.fillEllipse(x, y, w, h, col);
    } else if (type == "line") {
        c.line(num(s, "x0", 0), num(s, "y0", 0), num(s, "x1", 0), num(s, "y1", 0), num(s, "width", 1), col);
    } else if (type == "triangle") {
        // The points are one flat list, x and y in turn, not three pairs.
        const Json& p = s.at("points");
        if (!p.is_array() || p.size() != 6) throw Error("triangle wants 6 numbers in \"points\"");
        c.fillTriangle(p[0].get<double>(), p[1].get<double>(), p[2].get<double>(), p[3].get<double>(),
                       p[4].get<double>(), p[5].get<double>(), col);
    } else if (type == "text") {
        // Any align other than center or right, misspelt ones included, falls back to left.
        const std::string align = str(s, "align", "left");
        c.text(str(s, "text"), num(s, "x", 0), num(s, "y", 0), num(s, "size", 10), col,
               align == "center"  ? Align::Center
               : align == "right" ? Align::Right
                                  : Align::Left);
    } else {
        throw Error("unknown shape type \"" + type + "\"");
    }
}

}  // namespace

Bitmap drawPlaceholder(const Json& desc, int scale, int frame, int frames) {
    const Json& size = desc.at("size");
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number())
        throw Error("\"size\" wants [width, height]");
    const double w = size[0].get<double>(), h = size[1].get<double>();
    // Written as a negated range so that a NaN would fail too. The limit applies before scaling.
    if (!(w > 0 && h > 0 && w <= 4096 && h <= 4096)) throw Error("\"size\" out of range");

    Canvas c(w, h, scale);
    const std::uint32_t fill = color(desc, "color", 0xFF808080u);
    const std::string shape = str(desc, "shape", "rect");
    const double border = num(desc, "borderWidth", 2);
    // The presence of "border" turns the border on; "borderWidth" alone draws nothing.
    const bool hasBorder = desc.contains("border");
    const std::uint32_t borderColor = color(desc, "border", 0xFF000000u);
    if (shape == "rect") {
        c.fillRect(0, 0, w, h, fill);
        if (hasBorder) c.strokeRect(0, 0, w, h, border, borderColor);
    } else if (shape == "roundRect") {
        const double r = num(desc, "radius", std::min(w, h) / 4);
        if (hasBorder) {
            // The border is a full shape with the fill laid inside it. At 40 x 40, radius 10 and
            // border 2, the inner shape is 36 x 36 with radius 8, which keeps the corners
            // concentric.
            c.fillRoundRect(0, 0, w, h, r, borderColor);
            c.fillRoundRect(border, border, w - 2 * border, h - 2 * border, std::max(0.0, r - border), fill);
        } else {
            c.fillRoundRect(0, 0, w, h, r, fill);
        }
    } else if (shape == "ellipse") {
        c.fillEllipse(0, 0, w, h, fill);
        if (hasBorder) c.strokeEllipse(0, 0, w, h, border, borderColor);
    } else if (shape != "none") {
        throw Error("unknown shape \"" + shape + "\"");
    }

    if (auto it = desc.find("shapes"); it != desc.end())
        for (const Json& s : *it) drawShape(c, s);

    std::string label = str(desc, "label");
    // A still picture or a one-frame animation gets neither number nor bar. Otherwise a label
    // "walk" at frame 3 becomes "walk 3", and an empty label becomes "3".
    if (frame >= 0 && frames > 1) {
        char n[16];
        std::snprintf(n, sizeof n, "%d", frame);
        label += label.empty() ? n : std::string(" ") + n;
        // The bar along the bottom grows with the frame: of 4 frames, frame 0 covers a quarter of
        // the width and frame 3 all of it. Its height is at least 2 units.
        const double bar = std::max(2.0, h / 16);
        c.fillRect(0, h - bar, w * (frame + 1) / frames, bar, contrast(fill));
    }
    if (!label.empty()) {
        // The margin is a tenth of the shorter side, so a 100 x 50 picture leaves the label a 90 x
        // 40 box.
        const double pad = std::min(w, h) / 10;
        c.textInBox(label, pad, pad, w - 2 * pad, h - 2 * pad, num(desc, "labelSize", 12),
                    color(desc, "labelColor", contrast(fill)));
    }
    return c.take();
}

}  // namespace contentgen
