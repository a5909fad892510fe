// The neutral default: what an object without a drawer of its own looks like. A soft shape in its colour,
// lit from the room's light, outlined when it is small enough to be a prop; never any text.
#include <cmath>

#include "art/art.hpp"

namespace contentgen::art {

namespace {

void drawPlain(Paint& p, const Art& a) {
    const std::string shape = a.p.text("shape", "rect");
    if (shape == "none") return;
    const std::uint32_t fill = a.main("wall");
    if ((fill >> 24) == 0) return;
    // Backgrounds carry no outline; props do.
    const bool prop = a.w <= 200 && a.h <= 200;
    const double inset = prop ? Paint::OUTLINE / 2 : 0;
    const Box box{inset, inset, a.w - 2 * inset, a.h - 2 * inset};
    if (shape == "ellipse")
        p.ellipse(box.x, box.y, box.w, box.h);
    else
        p.roundRect(box.x, box.y, box.w, box.h, shape == "roundRect" ? std::min(a.w, a.h) / 6 : prop ? 3 : 0);
    solid(p, a, fill, box, prop);
    // A clip without a drawer still moves: a soft sheen crosses it from frame to frame.
    if (a.frames > 1) {
        const double x = -a.w * 0.3 + a.t() * a.w * 1.6;
        cairo_save(p.cr());
        if (shape == "ellipse")
            p.ellipse(box.x, box.y, box.w, box.h);
        else
            p.rect(box.x, box.y, box.w, box.h);
        cairo_clip(p.cr());
        p.linear(x - a.w * 0.25, 0, x + a.w * 0.25, 0,
                 {{0, withAlpha(a.pal("light"), 0)},
                  {0.5, withAlpha(a.pal("light"), 0.45)},
                  {1, withAlpha(a.pal("light"), 0)}});
        p.rect(0, 0, a.w, a.h);
        p.fill();
        cairo_restore(p.cr());
    }
}

}  // namespace

KEST_DRAWER("plain", "shape", drawPlain);

}  // namespace contentgen::art
