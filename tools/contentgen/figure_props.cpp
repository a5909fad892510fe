// Props (a falling knife, a pool of blood, an owl, a boat with its rower...) and the items figures hold or
// wear, each drawn as what it is in its room's story. A prop is a small rig of its kind: its bones are what
// its motions in the pose table ("<kind>:<animation>") move. Props stand on their origin (the bottom
// middle of the size the room gives), except the ones seen from above (the rower), which are centred on it.
#include <cmath>
#include <numbers>

#include "figure_paint.hpp"
#include "figures.hpp"

namespace contentgen::figures {

namespace {

constexpr double PI = std::numbers::pi;

// Collects the bones and slots of one rig. A parent is given by name and not checked here, so a
// misspelt one goes unnoticed; the rigs below declare a parent before its children.
class Builder {
  public:
    explicit Builder(double ppu) : _ppu(ppu) { bone("root", "", 0, 0); }
    // x and y count from the parent's joint, y growing downwards: with h 100, knife() puts its
    // bone at -50 and the glint 22 below that, at -28.
    void bone(const std::string& name, const std::string& parent, double x, double y) {
        _rig.bones.push_back({name, parent, x, y, 1});
    }
    // Adds one slot with one picture and no display name. Slots keep the order of these calls,
    // which is separate from the order of the bones: boat() declares the hull's bone first but
    // adds the oar's slot first.
    void part(const std::string& slot, const std::string& bone, Display d) {
        RigSlot s;
        s.name = slot;
        s.bone = bone;
        s.displays.push_back(std::move(d));
        _rig.slots.push_back(std::move(s));
    }
    // Adds one slot with alternative pictures. displayNames and displays are filled in step, so an
    // index means the same picture in both; d comes by value so that its pictures can be moved
    // out.
    void faces(const std::string& slot, const std::string& bone,
               std::vector<std::pair<std::string, Display>> d) {
        RigSlot s;
        s.name = slot;
        s.bone = bone;
        for (auto& [n, disp] : d) {
            s.displayNames.push_back(n);
            s.displays.push_back(std::move(disp));
        }
        _rig.slots.push_back(std::move(s));
    }
    PartCanvas canvas(double x0, double y0, double x1, double y1) const { return {x0, y0, x1, y1, 1, _ppu}; }
    double ppu() const { return _ppu; }
    // Moves the rig out, so this must be the last call on a builder.
    Rig take() { return std::move(_rig); }

  private:
    double _ppu;
    Rig _rig;
};

void shaded(PartCanvas& c, std::uint32_t color, double x0, double x1) {
    c.shadeAcross(color, x0, x1);
    c.outlined(INK);
}

void flat(PartCanvas& c, std::uint32_t color) {
    c.p().color(color);
    c.p().fill();
}

// Draws an open line. With smooth off, straight segments keep the kinks sharp, and the old path is
// cleared first so that it is not stroked as well.
void line(PartCanvas& c, const Points& pts, std::uint32_t color, double width, bool smooth = true) {
    if (smooth) {
        c.p().smooth(pts, false, 0.8);
    } else {
        cairo_new_path(c.p().cr());
        for (std::size_t i = 0; i < pts.size(); ++i)
            (i ? cairo_line_to : cairo_move_to)(c.p().cr(), pts[i].first, pts[i].second);
    }
    c.p().color(color);
    c.p().stroke(width);
}

// A kitchen knife, blade down, centred on its bone; l long.
Display knifeImage(const std::string& name, double l, double w, double ppu, std::uint32_t steel) {
    // The canvas is at scale 1, so l and w arrive in design units, and fixed sizes such as the
    // rivets and the bolster's height stay the same however long the knife is.
    PartCanvas c(-w / 2 - 1, -l / 2 - 1, w / 2 + 1, l / 2 + 1, 1, ppu);
    Paint& p = c.p();
    // The handle takes the top 36% of the length: with l 100 it runs from -50 to -14, the bolster
    // from -15 to -12, and the blade from -12 to its tip at 50.
    const double top = -l / 2, handle = l * 0.36, bw = w * 0.62;
    // Handle with rivets.
    p.roundRect(-w * 0.28, top, w * 0.56, handle, w * 0.2);
    shaded(c, 0xFF5A3420u, -w / 2, w / 2);
    for (double f : {0.3, 0.7}) {
        p.ellipse(-0.9, top + handle * f - 0.9, 1.8, 1.8);
        flat(c, 0xFFD8D0C0u);
    }
    // Bolster and blade.
    p.roundRect(-w * 0.36, top + handle - 1, w * 0.72, 3, 1);
    shaded(c, 0xFFB8BCC8u, -w / 2, w / 2);
    p.smooth({{-bw / 2, top + handle + 2},
              {bw / 2, top + handle + 2},
              {bw / 2 - 0.5, l / 2 - l * 0.22},
              {0, l / 2},
              {-bw / 2 + 0.2, l / 2 - l * 0.3}},
             true, 0.3);
    c.p().linear(-bw / 2, 0, bw / 2, 0, {{0, 0xFFF4F6FAu}, {0.5, steel}, {1, shade(steel, 0.7)}});
    c.outlined(INK);
    line(c, {{-bw / 2 + 1.2, top + handle + 4}, {-bw / 2 + 1.4, l / 2 - l * 0.3}},
         withAlpha(0xFFFFFFFFu, 0.7), 0.8);
    return c.take(name);
}

Rig knife(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    // The picture is centred on its bone and h long, so lifting the bone by half of h puts the tip
    // of the blade on the origin.
    b.bone("knife", "root", 0, -h / 2);
    b.part("knife", "knife", knifeImage("knife", h, w * 0.6, ppu, mix(color, 0xFFC8CCD6u, 0.5)));
    Display glint;
    {
        PartCanvas c(-4, -4, 4, 4, 1, ppu);
        c.p().polygon({{0, -4}, {1, -1}, {4, 0}, {1, 1}, {0, 4}, {-1, 1}, {-4, 0}, {-1, -1}});
        flat(c, 0xFFFFFFF0u);
        glint = c.take("glint");
    }
    b.bone("glint", "knife", w * 0.05, h * 0.22);
    b.part("glint", "glint", std::move(glint));
    return b.take();
}

Rig blood(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    b.bone("pool", "root", 0, -h / 2);
    // Draws one puddle. The seed shifts the phase of the waves below, so the pool and the drop get
    // different outlines, while the same input gives the same picture on each run.
    auto blob = [&](const std::string& name, double sw, double sh, double seed) {
        PartCanvas c(-sw / 2, -sh / 2, sw / 2, sh / 2, 1, ppu);
        Points pts;
        for (int i = 0; i < 14; ++i) {
            const double a = 2 * PI * i / 14;
            // The product of sine and cosine stays within -1 and 1, so k lies between 0.64 and 1
            // and the points keep inside the box. A base and swing adding up to more than 1 could
            // push them past the edge.
            const double k = 0.82 + 0.18 * std::sin(3 * a + seed) * std::cos(2 * a - seed);
            pts.push_back({std::cos(a) * sw / 2 * k, std::sin(a) * sh / 2 * k});
        }
        c.p().smooth(pts);
        c.p().radial(-sw * 0.1, -sh * 0.15, sw / 2,
                     {{0, shade(color, 1.25)}, {0.6, color}, {1, shade(color, 0.7)}});
        c.outlined(shade(color, 0.55));
        c.p().ellipse(-sw * 0.22, -sh * 0.28, sw * 0.22, sh * 0.16);
        flat(c, withAlpha(0xFFFFFFFFu, 0.28));
        return c.take(name);
    };
    b.part("pool", "pool", blob("pool", w, h, 0.7));
    // The drop starts inside the pool: its centre is 0.32 w to the right and its half width is
    // 0.14 w, which ends at 0.46 w, short of the pool's 0.5 w. As a child bone it follows the pool
    // and can also move by itself.
    b.bone("drop", "pool", w * 0.32, h * 0.05);
    b.part("drop", "drop", blob("drop", w * 0.28, h * 0.42, 2.1));
    return b.take();
}

Rig floorShadow(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    b.bone("shade", "root", 0, -h / 2);
    PartCanvas c(-w / 2, -h / 2, w / 2, h / 2, 1, ppu);
    cairo_save(c.p().cr());
    // Squeezing the y axis turns a circle of radius w / 2 into an ellipse w by h, and the radial
    // source with it: with w 80 and h 20 the factor is 0.25, so 40 down becomes 10. Source and
    // path must both be set under this scale, and w must not be 0.
    cairo_scale(c.p().cr(), 1, h / w);
    c.p().radial(0, 0, w / 2,
                 {{0, withAlpha(color, 0.95)}, {0.6, withAlpha(color, 0.7)}, {1, withAlpha(color, 0)}});
    c.p().ellipse(-w / 2, -w / 2, w, w);
    c.p().fill();
    cairo_restore(c.p().cr());
    b.part("shade", "shade", c.take("shade"));
    return b.take();
}

// A small person for pictures: a silhouette in one colour.
Display tinyFigure(const std::string& name, double h, std::uint32_t color, bool skirt, double ppu) {
    // The origin is between the feet, so the bone this hangs on is where the person stands.
    // Heights are fractions of h: head from -1 to -0.8, body from -0.78, legs from -0.36 to 0.
    PartCanvas c(-h * 0.2, -h, h * 0.2, 0, 1, ppu);
    Paint& p = c.p();
    p.ellipse(-h * 0.1, -h, h * 0.2, h * 0.2);
    flat(c, color);
    // Both bodies reach below the tops of the legs at -0.36 h, the skirt to -0.3 and the other to
    // -0.33, so no gap shows at the hips. The overlaps are filled twice, which stays invisible
    // only while the colour is opaque.
    if (skirt)
        p.polygon(
            {{-h * 0.08, -h * 0.78}, {h * 0.08, -h * 0.78}, {h * 0.17, -h * 0.3}, {-h * 0.17, -h * 0.3}});
    else
        p.roundRect(-h * 0.1, -h * 0.78, h * 0.2, h * 0.45, h * 0.05);
    flat(c, color);
    p.roundRect(-h * 0.09, -h * 0.36, h * 0.07, h * 0.36, h * 0.03);
    flat(c, color);
    p.roundRect(h * 0.02, -h * 0.36, h * 0.07, h * 0.36, h * 0.03);
    flat(c, color);
    return c.take(name);
}

Rig memory(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    b.bone("picture", "root", 0, -h / 2);
    {
        PartCanvas c(-w / 2, -h / 2, w / 2, h / 2, 1, ppu);
        Paint& p = c.p();
        p.roundRect(-w / 2, -h / 2, w, h, h * 0.12);
        p.linear(
            0, -h / 2, 0, h / 2,
            {{0, 0xFFF6C9A0u}, {0.45, mix(color, 0xFFF0A070u, 0.5)}, {0.7, 0xFFB86A7Au}, {1, 0xFF6A4A6Au}});
        p.fill();
        p.smooth({{-w / 2, h * 0.18},
                  {-w * 0.2, h * 0.08},
                  {w * 0.1, h * 0.14},
                  {w / 2, h * 0.06},
                  {w / 2, h / 2},
                  {-w / 2, h / 2}});
        flat(c, 0xFF5A3A50u);
        b.part("picture", "picture", c.take("picture"));
    }
    b.bone("sun", "picture", w * 0.18, -h * 0.12);
    {
        PartCanvas c(-h * 0.16, -h * 0.16, h * 0.16, h * 0.16, 1, ppu);
        c.p().radial(0, 0, h * 0.16, {{0, 0xFFFFF4D0u}, {0.6, 0xFFFFD890u}, {1, withAlpha(0xFFFFD890u, 0)}});
        c.p().ellipse(-h * 0.16, -h * 0.16, h * 0.32, h * 0.32);
        c.p().fill();
        b.part("sun", "sun", c.take("sun"));
    }
    // The feet are set 0.16 h below the middle, under the hill's upper edge there, so both figures
    // stand on the ground shape and not on the sky. With h 100 he is 44.1 tall and she is 42.
    const double fh = h * 0.42, ground = h * 0.16;
    b.bone("him", "picture", -w * 0.2, ground);
    b.part("him", "him", tinyFigure("him", fh * 1.05, 0xFF3A2A3Au, false, ppu));
    b.bone("her", "picture", w * 0.2, ground);
    b.part("her", "her", tinyFigure("her", fh, 0xFF4A2A44u, true, ppu));
    return b.take();
}

Rig owl(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    const double bw = w * 0.8, bh = h * 0.72;
    b.bone("body", "root", 0, -bh / 2 - h * 0.06);
    auto wing = [&](const std::string& name, double dir) {
        // dir is -1 or 1 and mirrors the wing about its joint. The min and max give the canvas
        // only the half the wing is in: with bw 40, -20 to 0 for dir -1 and 0 to 20 for dir 1.
        PartCanvas c(std::min(0.0, dir * bw * 0.5), -2, std::max(0.0, dir * bw * 0.5), bh * 0.72, 1, ppu);
        c.p().smooth(
            {{0, 0}, {dir * bw * 0.32, bh * 0.12}, {dir * bw * 0.42, bh * 0.5}, {dir * bw * 0.1, bh * 0.7}});
        // The gradient spans both sides of the joint for either wing, so the one on the left gets
        // the light half and the one on the right the dark half, as if lit together.
        shaded(c, shade(color, 0.78), -bw * 0.4, bw * 0.4);
        return c.take(name);
    };
    b.bone("wing_r", "body", -bw * 0.3, -bh * 0.22);
    // This wing's slot comes before the body's and the other wing's comes after the head and eyes,
    // so the body lies between them in slot order. Moving either call changes that.
    b.part("wing_r", "wing_r", wing("wing_r", -1));
    {
        PartCanvas c(-bw / 2, -bh / 2, bw / 2, bh / 2 + 2, 1, ppu);
        Paint& p = c.p();
        p.smooth({{0, -bh / 2},
                  {bw * 0.45, -bh * 0.2},
                  {bw * 0.45, bh * 0.25},
                  {0, bh / 2},
                  {-bw * 0.45, bh * 0.25},
                  {-bw * 0.45, -bh * 0.2}});
        shaded(c, color, -bw / 2, bw / 2);
        p.smooth({{0, -bh * 0.18},
                  {bw * 0.28, 0},
                  {bw * 0.22, bh * 0.36},
                  {0, bh * 0.44},
                  {-bw * 0.22, bh * 0.36},
                  {-bw * 0.28, 0}});
        flat(c, mix(color, 0xFFF0E0C0u, 0.55));
        for (int i = 0; i < 3; ++i)
            for (int j = -1; j <= 1; ++j) {
                const double x = j * bw * 0.1, y = bh * (0.02 + i * 0.12);
                line(c, {{x - 1.2, y}, {x, y + 1}, {x + 1.2, y}}, shade(color, 0.7), 0.6);
            }
        for (double x : {-bw * 0.12, bw * 0.12}) {  // talons
            p.roundRect(x - 1.6, bh / 2 - 1, 3.2, 3, 1);
            flat(c, 0xFFE0A030u);
        }
        b.part("body", "body", c.take("body"));
    }
    b.bone("head", "body", 0, -bh * 0.46);
    {
        const double hw = w * 0.74, hh = h * 0.4;
        // The joint is at the base of the head, so it turns at the neck. The ear tufts rise a
        // fixed 2.5 above hh, and the canvas has 3 to spare at the top for them.
        PartCanvas c(-hw / 2 - 2, -hh - 3, hw / 2 + 2, 2, 1, ppu);
        Paint& p = c.p();
        p.smooth({{-hw / 2, -hh * 0.35},
                  {-hw * 0.42, -hh - 2.5},
                  {-hw * 0.15, -hh * 0.82},
                  {hw * 0.15, -hh * 0.82},
                  {hw * 0.42, -hh - 2.5},
                  {hw / 2, -hh * 0.35},
                  {hw * 0.3, 0.5},
                  {-hw * 0.3, 0.5}});
        shaded(c, color, -hw / 2, hw / 2);
        for (double x : {-hw * 0.22, hw * 0.22}) {
            p.ellipse(x - hw * 0.18, -hh * 0.62, hw * 0.36, hw * 0.36);
            flat(c, mix(color, 0xFFFFF0D8u, 0.7));
        }
        p.polygon({{-1.3, -hh * 0.32}, {1.3, -hh * 0.32}, {0, -hh * 0.08}});
        flat(c, 0xFFE0A030u);
        b.part("head", "head", c.take("head"));
        // Eyes asleep and awake.
        auto eyes = [&](const std::string& name, bool open) {
            PartCanvas e(-hw / 2, -hh, hw / 2, 0, 1, ppu);
            for (double x : {-hw * 0.22, hw * 0.22}) {
                if (open) {
                    e.p().ellipse(x - hw * 0.11, -hh * 0.56, hw * 0.22, hw * 0.22);
                    flat(e, 0xFFF4C030u);
                    e.p().ellipse(x - hw * 0.055, -hh * 0.5, hw * 0.11, hw * 0.11);
                    flat(e, 0xFF1E1A1Au);
                } else {
                    line(e, {{x - hw * 0.12, -hh * 0.44}, {x, -hh * 0.38}, {x + hw * 0.12, -hh * 0.44}},
                         0xFF2A2020u, 0.9);
                }
            }
            return e.take(name);
        };
        // Closed comes first, at index 0. The names a face is listed under, "closed" and "calm",
        // are not the names of the pictures, so renaming one leaves the other as it is.
        b.faces("eyes", "head", {{"closed", eyes("eyes_closed", false)}, {"calm", eyes("eyes_open", true)}});
    }
    b.bone("wing_l", "body", bw * 0.3, -bh * 0.22);
    b.part("wing_l", "wing_l", wing("wing_l", 1));
    return b.take();
}

Rig cricket(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    b.bone("body", "root", 0, -h * 0.45);
    auto leg = [&](const std::string& name, double len, double dir) {
        PartCanvas c(-1.5, -1.5, std::max(1.5, dir * len), len * 0.8, 1, ppu);
        line(c, {{0, 0}, {dir * len * 0.55, -len * 0.25}, {dir * len, len * 0.7}}, shade(color, 0.7), 1.2,
             false);
        return c.take(name);
    };
    // Slot order puts this leg before the body and the front leg after it, with the body, wings
    // and antennae in between.
    b.bone("leg_back", "body", -w * 0.12, 0);
    b.part("leg_back", "leg_back", leg("leg_back", w * 0.42, -1));
    {
        PartCanvas c(-w / 2, -h * 0.4, w / 2, h * 0.35, 1, ppu);
        c.p().smooth({{-w * 0.45, 0},
                      {-w * 0.1, -h * 0.32},
                      {w * 0.3, -h * 0.25},
                      {w * 0.45, 0},
                      {w * 0.1, h * 0.28},
                      {-w * 0.3, h * 0.2}});
        shaded(c, color, -w / 2, w / 2);
        b.part("body", "body", c.take("body"));
    }
    b.bone("wings", "body", -w * 0.05, -h * 0.2);
    {
        PartCanvas c(-w * 0.42, -h * 0.12, w * 0.18, h * 0.2, 1, ppu);
        c.p().smooth({{w * 0.15, 0}, {-w * 0.1, -h * 0.1}, {-w * 0.4, h * 0.05}, {-w * 0.05, h * 0.15}});
        c.p().color(withAlpha(mix(color, 0xFFF0F0D0u, 0.4), 0.9));
        c.outlined(INK);
        b.part("wings", "wings", c.take("wings"));
    }
    b.bone("antennae", "body", w * 0.38, -h * 0.12);
    {
        PartCanvas c(-1, -h * 0.9, w * 0.45, 1, 1, ppu);
        line(c, {{0, 0}, {w * 0.2, -h * 0.6}, {w * 0.42, -h * 0.85}}, shade(color, 0.6), 0.7);
        line(c, {{0, 0}, {w * 0.12, -h * 0.7}, {w * 0.3, -h * 0.9}}, shade(color, 0.6), 0.7);
        b.part("antennae", "antennae", c.take("antennae"));
    }
    b.bone("leg_front", "body", w * 0.18, h * 0.1);
    b.part("leg_front", "leg_front", leg("leg_front", w * 0.28, 1));
    return b.take();
}

Rig coatRack(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    b.bone("stand", "root", 0, 0);
    const std::uint32_t wood = mix(color, 0xFFC8A27Au, 0.5);
    {
        PartCanvas c(-w / 2, -h, w / 2, 1, 1, ppu);
        Paint& p = c.p();
        // The feet meet at x 0 and the post is drawn over them afterwards, which hides the joint.
        // They share one gradient over the full width, so the left foot is lit and the right one
        // is in shade.
        for (double dir : {-1.0, 1.0}) {  // feet
            p.polygon({{0, -h * 0.1}, {dir * w * 0.45, 0}, {dir * w * 0.38, 0}, {0, -h * 0.06}});
            shaded(c, wood, -w / 2, w / 2);
        }
        p.roundRect(-2, -h + 2, 4, h - 4, 2);
        shaded(c, wood, -2, 2);
        for (double dir : {-1.0, 1.0}) {  // hooks
            line(c, {{0, -h * 0.86}, {dir * w * 0.28, -h * 0.9}, {dir * w * 0.34, -h * 0.96}},
                 shade(wood, 0.6), 1.8);
        }
        p.ellipse(-3, -h, 6, 5);
        shaded(c, wood, -3, 3);
        b.part("stand", "stand", c.take("stand"));
    }
    // The coat hangs from its collar: the joint is at the top of the picture, so it swings from
    // there. It is half of h long, which puts the hem at -0.38 h.
    b.bone("coat", "stand", w * 0.08, -h * 0.88);
    {
        const double cw = w * 0.7, ch = h * 0.5;
        PartCanvas c(-cw / 2 - 1, -1, cw / 2 + 1, ch, 1, ppu);
        Paint& p = c.p();
        p.smooth({{-2, 0},
                  {2, 0},
                  {cw * 0.42, ch * 0.25},
                  {cw * 0.5, ch},
                  {-cw * 0.5, ch},
                  {-cw * 0.42, ch * 0.25}},
                 true, 0.5);
        shaded(c, mix(color, 0xFF8A7A6Au, 0.4), -cw / 2, cw / 2);
        line(c, {{0, 2}, {0.5, ch}}, withAlpha(INK, 0.6), 0.8);
        b.part("coat", "coat", c.take("coat"));
    }
    b.bone("hat", "stand", -w * 0.18, -h * 0.9);
    {
        PartCanvas c(-9, -7, 9, 2, 1, ppu);
        c.p().ellipse(-9, -1.5, 18, 3.5);
        shaded(c, mix(color, 0xFF4A4450u, 0.5), -9, 9);
        c.p().roundRect(-5.5, -7, 11, 6.5, 2.5);
        shaded(c, mix(color, 0xFF4A4450u, 0.5), -5, 5);
        b.part("hat", "hat", c.take("hat"));
    }
    return b.take();
}

// The rower seen from above, bow to +x: head and shoulders, arms and two oars.
Rig rower(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    const double oar = h * 0.95;
    auto oarImage = [&](const std::string& name, double dir) {
        PartCanvas c(-oar * 0.12, std::min(0.0, dir * oar), oar * 0.4, std::max(0.0, dir * oar), 1, ppu);
        Paint& p = c.p();
        p.roundRect(-1, std::min(-2.0, dir * oar * 0.72), 2, oar * 0.74, 1);
        shaded(c, 0xFFB08A5Au, -1, 1);
        // A rectangle is drawn downwards from its top edge, so the start differs by side: with oar
        // 50 the blade covers 34 to 50 for dir 1 and -50 to -34 for dir -1.
        const double y0 = dir > 0 ? oar * 0.68 : -oar;
        p.roundRect(-2.6, y0, 5.2, oar * 0.32, 2.5);
        shaded(c, 0xFFC89A64u, -2.6, 2.6);
        return c.take(name);
    };
    // The oars hang on the root and not on the body, so the rower can lean without dragging them
    // along; their slots come before the body and head.
    b.bone("oar_r", "root", -w * 0.04, -h * 0.28);
    b.part("oar_r", "oar_r", oarImage("oar_r", -1));
    b.bone("oar_l", "root", -w * 0.04, h * 0.28);
    b.part("oar_l", "oar_l", oarImage("oar_l", 1));
    b.bone("body", "root", -w * 0.12, 0);
    {
        const double sw = w * 0.36, sh = h * 0.62;
        PartCanvas c(-sw / 2, -sh / 2, sw / 2, sh / 2, 1, ppu);
        c.p().ellipse(-sw / 2, -sh / 2, sw, sh);
        shaded(c, color, -sw / 2, sw / 2);
        // Arms reach forward to the oar handles.
        for (double dir : {-1.0, 1.0}) {
            c.p().roundRect(0, dir * sh * 0.32 - 2.2, sw * 0.5, 4.4, 2.2);
            shaded(c, shade(color, 0.9), 0, sw / 2);
        }
        b.part("body", "body", c.take("body"));
    }
    b.bone("head", "body", w * 0.02, 0);
    {
        const double r = h * 0.14;
        PartCanvas c(-r, -r, r, r, 1, ppu);
        c.p().ellipse(-r, -r, 2 * r, 2 * r);
        shaded(c, 0xFF241C1Cu, -r, r);
        c.p().ellipse(r * 0.3, -r * 0.5, r * 0.75, r);
        flat(c, 0xFFD9A07Au);
        b.part("head", "head", c.take("head"));
    }
    return b.take();
}

Rig ripple(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    // The three rings are the same picture at the same place, so at rest they look like one. Each
    // has its own bone, ring1 to ring3, so that they can be moved apart.
    for (int i = 1; i <= 3; ++i) {
        const std::string n = "ring" + std::to_string(i);
        b.bone(n, "root", 0, -h / 2);
        PartCanvas c(-w / 2, -h / 2, w / 2, h / 2, 1, ppu);
        // The ellipse is drawn 1 inside the box, which leaves room for the outer half of the 1.4
        // wide stroke, 0.7.
        c.p().ellipse(-w / 2 + 1, -h / 2 + 1, w - 2, h - 2);
        c.p().color(withAlpha(mix(color, 0xFFE8F8FFu, 0.6), 0.85));
        c.p().stroke(1.4);
        b.part(n, n, c.take(n));
    }
    return b.take();
}

// A long skirt on its own (a figure's lower body where the room moves it apart): the hem on the floor, the
// waist at the top of the size the room gives.
Rig skirt(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    const double l = h;
    // The joint is the waist: the bone is lifted by the full length and the picture hangs down
    // from it to y l, which brings the hem back to the origin.
    b.bone("skirt", "root", 0, -l);
    PartCanvas c(-w / 2, -1, w / 2, l, 1, ppu);
    c.p().smooth({{-w * 0.17, 0},
                  {w * 0.17, 0},
                  {w * 0.3, l * 0.45},
                  {w * 0.4, l * 0.97},
                  {0, l},
                  {-w * 0.4, l * 0.97},
                  {-w * 0.3, l * 0.45}},
                 true, 0.5);
    shaded(c, color, -w / 2, w / 2);
    // Each fold starts at 0.4 of its x near the waist and ends at the full x near the hem, so the
    // folds fan out with the cloth: with w 100 the left one goes from -7.2 to -18.
    for (double x : {-w * 0.18, 0.0, w * 0.16})
        line(c, {{x * 0.4, l * 0.12}, {x, l * 0.95}}, shade(color, 0.75), 0.9);
    b.part("skirt", "skirt", c.take("skirt"));
    return b.take();
}

Rig flower(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    b.bone("stem", "root", 0, 0);
    {
        PartCanvas c(-w / 2, -h * 0.72, w / 2, 1, 1, ppu);
        line(c, {{0, 0}, {-1.5, -h * 0.35}, {0.5, -h * 0.7}}, 0xFF3A7A3Au, 2.2);
        c.p().smooth({{-1, -h * 0.3}, {-w * 0.4, -h * 0.42}, {-w * 0.3, -h * 0.28}});
        shaded(c, 0xFF4A9A48u, -w / 2, 0);
        c.p().smooth({{0, -h * 0.45}, {w * 0.38, -h * 0.55}, {w * 0.28, -h * 0.4}});
        shaded(c, 0xFF4A9A48u, 0, w / 2);
        b.part("stem", "stem", c.take("stem"));
    }
    b.bone("bloom", "stem", 0.5, -h * 0.72);
    {
        const double r = w * 0.38;
        PartCanvas c(-r - 1, -r * 1.8, r + 1, r * 0.5, 1, ppu);
        Paint& p = c.p();
        p.smooth({{-r, -r * 0.6},
                  {-r * 0.8, -r * 1.6},
                  {0, -r * 1.2},
                  {r * 0.8, -r * 1.6},
                  {r, -r * 0.6},
                  {r * 0.5, r * 0.3},
                  {-r * 0.5, r * 0.3}});
        shaded(c, color, -r, r);
        line(c, {{-r * 0.5, -r * 0.9}, {0, -r * 0.3}, {r * 0.5, -r * 0.9}}, shade(color, 0.65), 0.9);
        line(c, {{-r * 0.2, -r * 1.2}, {r * 0.1, -r * 0.8}, {r * 0.3, -r * 1.15}}, shade(color, 0.65), 0.8);
        b.part("bloom", "bloom", c.take("bloom"));
    }
    return b.take();
}

Rig brokenWindow(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    b.bone("frame", "root", 0, -h / 2);
    {
        PartCanvas c(-w / 2, -h / 2, w / 2, h / 2, 1, ppu);
        Paint& p = c.p();
        // The pane is inset by 3, and the frame's stroke, 5 wide on a path inset by 1.5, covers up
        // to 4 in from the edge, so they overlap by 1 and leave no gap.
        p.rect(-w / 2 + 3, -h / 2 + 3, w - 6, h - 6);
        p.linear(0, -h / 2, 0, h / 2, {{0, mix(color, 0xFF9AB0E0u, 0.4)}, {1, shade(color, 0.6)}});
        p.fill();
        const double cx = w * 0.08, cy = -h * 0.08;
        // The angle goes 0.3, 1.2, 2.1 and on to 5.7, the last below 2 pi, which gives seven
        // cracks. The far point is turned 0.2 further than the middle one, so each line has a
        // kink.
        for (double a = 0.3; a < 2 * PI; a += 0.9)
            line(c,
                 {{cx, cy},
                  {cx + std::cos(a) * w * 0.26, cy + std::sin(a) * h * 0.2},
                  {cx + std::cos(a + 0.2) * w * 0.5, cy + std::sin(a + 0.2) * h * 0.5}},
                 0xFFE8F0FFu, 0.9, false);
        p.rect(-w / 2 + 1.5, -h / 2 + 1.5, w - 3, h - 3);
        p.color(0xFF6A4A30u);
        p.stroke(5);
        p.rect(-1.5, -h / 2 + 2, 3, h - 4);
        flat(c, 0xFF6A4A30u);
        b.part("frame", "frame", c.take("frame"));
    }
    // Adds a bone and a slot under the same name, so n must be new to the rig. x and y count from
    // the middle of the window, where the frame's bone is; s is half the side of the shard's box.
    auto shard = [&](const std::string& n, double x, double y, double s) {
        b.bone(n, "frame", x, y);
        PartCanvas c(-s, -s, s, s, 1, ppu);
        c.p().polygon({{-s * 0.6, -s}, {s, -s * 0.3}, {s * 0.1, s}});
        c.p().color(withAlpha(0xFFD8E6FFu, 0.85));
        c.outlined(0xFF8090B0u);
        b.part(n, n, c.take(n));
    };
    shard("shard1", -w * 0.2, -h * 0.2, w * 0.12);
    shard("shard2", w * 0.24, h * 0.18, w * 0.1);
    shard("shard3", -w * 0.16, h * 0.26, w * 0.08);
    return b.take();
}

Rig tree(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    b.bone("trunk", "root", 0, 0);
    {
        PartCanvas c(-w * 0.3, -h * 0.62, w * 0.3, 1, 1, ppu);
        c.p().smooth({{-w * 0.14, 0},
                      {-w * 0.06, -h * 0.3},
                      {-w * 0.2, -h * 0.6},
                      {0, -h * 0.5},
                      {w * 0.18, -h * 0.62},
                      {w * 0.06, -h * 0.3},
                      {w * 0.14, 0}},
                     true, 0.5);
        shaded(c, 0xFF5A4030u, -w * 0.2, w * 0.2);
        b.part("trunk", "trunk", c.take("trunk"));
    }
    // k scales the brightness of a crown: at 0.8 the stops 1.25 and 0.7 become 1 and 0.56, so the
    // rear crown is darker than the front one, which has k 1.
    auto crown = [&](const std::string& n, double x, double y, double r, double k) {
        b.bone(n, "trunk", x, y);
        PartCanvas c(-r, -r, r, r, 1, ppu);
        Points pts;
        for (int i = 0; i < 9; ++i) {
            // Odd points are pulled in to 0.82 of the radius, which makes the edge lumpy. Nine is
            // odd, so the last point and the first are both at full radius and one lobe comes out
            // wider.
            const double a = 2 * PI * i / 9, q = i % 2 ? 0.82 : 1;
            pts.push_back({std::cos(a) * r * q, std::sin(a) * r * q * 0.9});
        }
        c.p().smooth(pts);
        c.p().radial(-r * 0.3, -r * 0.3, r * 1.3, {{0, shade(color, 1.25 * k)}, {1, shade(color, 0.7 * k)}});
        c.outlined(INK);
        b.part(n, n, c.take(n));
    };
    crown("crown_back", w * 0.16, -h * 0.62, w * 0.36, 0.8);
    crown("crown", -w * 0.1, -h * 0.72, w * 0.42, 1);
    b.bone("leaf", "crown", w * 0.2, h * 0.05);
    {
        PartCanvas c(-3, -2, 3, 2, 1, ppu);
        c.p().ellipse(-3, -1.8, 6, 3.6);
        shaded(c, shade(color, 1.2), -3, 3);
        b.part("leaf", "leaf", c.take("leaf"));
    }
    return b.take();
}

Rig boat(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    b.bone("hull", "root", 0, -h * 0.32);
    // The oar hangs on the hull and rocks with it. With h 50 its joint is at -31 and the blade's
    // end 34 below, at 3, so it dips under the line the hull stands on.
    b.bone("oar", "hull", w * 0.05, -h * 0.3);
    {
        PartCanvas c(-w * 0.45, -h * 0.5, w * 0.45, h * 0.7, 1, ppu);
        c.p().roundRect(-1, -h * 0.1, 2, h * 0.6, 1);
        shaded(c, 0xFFB08A5Au, -1, 1);
        c.p().roundRect(-2.5, h * 0.38, 5, h * 0.3, 2.5);
        shaded(c, 0xFFC89A64u, -2.5, 2.5);
        b.part("oar", "oar", c.take("oar"));
    }
    {
        PartCanvas c(-w / 2, -h * 0.35, w / 2, h * 0.34, 1, ppu);
        c.p().smooth({{-w / 2, -h * 0.32},
                      {w / 2, -h * 0.32},
                      {w * 0.36, h * 0.2},
                      {0, h * 0.32},
                      {-w * 0.36, h * 0.2}},
                     true, 0.4);
        shaded(c, mix(color, 0xFF8A5A34u, 0.5), -w / 2, w / 2);
        line(c, {{-w * 0.44, -h * 0.12}, {w * 0.44, -h * 0.12}}, shade(mix(color, 0xFF8A5A34u, 0.5), 0.7), 1);
        b.part("hull", "hull", c.take("hull"));
    }
    return b.take();
}

// Draws a cello standing on the origin, for both the prop and the item. It works at scale 1, so
// callers pass w and h in design units, and fixed measures such as the neck's width do not grow
// with them.
Display celloImage(const std::string& name, double w, double h, double ppu, bool withPin) {
    PartCanvas c(-w / 2, -h, w / 2, 1, 1, ppu);
    Paint& p = c.p();
    const double bodyTop = -h * 0.62;
    // The neck runs down to -0.58 h + 2, past the top of the body at -0.62 h, and the body painted
    // later hides its lower end. With h 100 that is -56 against -62.
    p.roundRect(-1.6, -h + 2, 3.2, h * 0.42, 1.2);  // neck
    shaded(c, 0xFF3A2418u, -1.6, 1.6);
    p.ellipse(-3, -h, 6, 6);  // scroll
    shaded(c, 0xFF7A4A2Au, -3, 3);
    p.smooth({{0, bodyTop},
              {w * 0.34, bodyTop + h * 0.04},
              {w * 0.36, bodyTop + h * 0.18},
              {w * 0.26, bodyTop + h * 0.27},
              {w * 0.48, bodyTop + h * 0.44},
              {w * 0.36, -h * 0.08},
              {0, -h * 0.04},
              {-w * 0.36, -h * 0.08},
              {-w * 0.48, bodyTop + h * 0.44},
              {-w * 0.26, bodyTop + h * 0.27},
              {-w * 0.36, bodyTop + h * 0.18},
              {-w * 0.34, bodyTop + h * 0.04}},
             true, 0.7);
    p.radial(-w * 0.1, bodyTop + h * 0.25, w * 0.7, {{0, 0xFFD08848u}, {0.7, 0xFF9A5428u}, {1, 0xFF6A3418u}});
    c.outlined(INK);
    for (double x : {-w * 0.16, w * 0.16})
        line(c,
             {{x - 1, bodyTop + h * 0.28},
              {x + 0.5, bodyTop + h * 0.34},
              {x - 0.5, bodyTop + h * 0.42},
              {x + 1, bodyTop + h * 0.48}},
             0xFF2A1810u, 0.8);
    for (double x : {-1.2, -0.4, 0.4, 1.2})
        line(c, {{x * 0.6, -h + 6}, {x, -h * 0.14}}, 0xFFE8E0C8u, 0.35, false);
    p.roundRect(-2.4, -h * 0.22, 4.8, 2.2, 0.8);  // bridge
    flat(c, 0xFFE8D8B0u);
    // The pin starts at -0.05 h, just inside the body that ends at -0.04 h, so the two join, and
    // its tip is the origin the cello stands on.
    if (withPin) line(c, {{0, -h * 0.05}, {0, 0}}, 0xFF9090A0u, 1, false);
    return c.take(name);
}

// The colour has no name because it is not used: the wood keeps fixed tones. The parameter stays
// so that propRig can call each builder in the same form.
Rig cello(double w, double h, std::uint32_t, double ppu) {
    Builder b(ppu);
    b.bone("cello", "root", 0, 0);
    b.part("cello", "cello", celloImage("cello", w, h, ppu, true));
    b.bone("bow", "cello", w * 0.05, -h * 0.3);
    {
        PartCanvas c(-w * 0.9, -3, w * 0.9, 3, 1, ppu);
        line(c, {{-w * 0.85, -1}, {w * 0.85, -1}}, 0xFF5A3A24u, 1.4, false);
        line(c, {{-w * 0.8, 1.2}, {w * 0.8, 1.2}}, 0xFFF0ECE0u, 0.6, false);
        b.part("bow", "bow", c.take("bow"));
    }
    return b.take();
}

// A hand reaching up from its wrist (the origin), fingers apart.
Rig reachingHand(double w, double h, std::uint32_t color, double ppu) {
    Builder b(ppu);
    const std::uint32_t skin = mix(color, 0xFFE8B890u, 0.6);
    b.bone("arm", "root", 0, 0);
    {
        PartCanvas c(-w * 0.2, -h * 0.42, w * 0.2, 1, 1, ppu);
        c.p().roundRect(-w * 0.16, -h * 0.42, w * 0.32, h * 0.44, w * 0.12);
        shaded(c, mix(color, 0xFF3A2A3Au, 0.5), -w * 0.16, w * 0.16);
        b.part("arm", "arm", c.take("arm"));
    }
    b.bone("palm", "arm", 0, -h * 0.4);
    {
        PartCanvas c(-w * 0.45, -h * 0.6, w * 0.45, 2, 1, ppu);
        Paint& p = c.p();
        p.roundRect(-w * 0.2, -h * 0.24, w * 0.4, h * 0.26, w * 0.1);
        shaded(c, skin, -w * 0.2, w * 0.2);
        for (int i = 0; i < 4; ++i) {
            const double x = -w * 0.15 + i * w * 0.1, l = h * (i == 1 || i == 2 ? 0.32 : 0.26);
            p.save();
            // The origin moves to the knuckle before the turn, so the finger pivots at its own
            // base. The turns are -0.21, -0.07, 0.07 and 0.21 radians, which fans the fingers out;
            // save and restore keep one finger's turn from adding to the next.
            cairo_translate(p.cr(), x, -h * 0.2);
            cairo_rotate(p.cr(), (i - 1.5) * 0.14);
            p.roundRect(-w * 0.045, -l, w * 0.09, l + 1, w * 0.045);
            shaded(c, skin, -w * 0.05, w * 0.05);
            p.restore();
        }
        b.part("palm", "palm", c.take("palm"));
    }
    b.bone("thumb", "palm", w * 0.18, -h * 0.1);
    {
        PartCanvas c(-2, -h * 0.22, w * 0.28, 2, 1, ppu);
        c.p().save();
        // Turns the thumb about 40 degrees to the right around its joint. The shading is set while
        // the rotation holds, so the gradient runs across the thumb and not across the canvas.
        cairo_rotate(c.p().cr(), 0.7);
        c.p().roundRect(-w * 0.05, -h * 0.2, w * 0.1, h * 0.21, w * 0.05);
        shaded(c, skin, -w * 0.05, w * 0.05);
        c.p().restore();
        b.part("thumb", "thumb", c.take("thumb"));
    }
    return b.take();
}

}  // namespace

// Builds the rig of a prop by its exact name. w and h are in design units and ppu is the pixels to
// a unit. An unknown kind throws and lists the known ones, so a new builder needs a line here and
// its name in that list.
Rig propRig(const std::string& kind, double w, double h, std::uint32_t color, double ppu) {
    if (kind == "knife") return knife(w, h, color, ppu);
    if (kind == "blood") return blood(w, h, color, ppu);
    if (kind == "floor_shadow") return floorShadow(w, h, color, ppu);
    if (kind == "memory") return memory(w, h, color, ppu);
    if (kind == "owl") return owl(w, h, color, ppu);
    if (kind == "cricket") return cricket(w, h, color, ppu);
    if (kind == "coat_rack") return coatRack(w, h, color, ppu);
    if (kind == "rower") return rower(w, h, color, ppu);
    if (kind == "ripple") return ripple(w, h, color, ppu);
    if (kind == "skirt") return skirt(w, h, color, ppu);
    if (kind == "flower") return flower(w, h, color, ppu);
    if (kind == "broken_window") return brokenWindow(w, h, color, ppu);
    if (kind == "tree") return tree(w, h, color, ppu);
    if (kind == "boat") return boat(w, h, color, ppu);
    if (kind == "cello") return cello(w, h, color, ppu);
    if (kind == "hand") return reachingHand(w, h, color, ppu);
    throw Error("no prop \"" + kind +
                "\" (knife, blood, floor_shadow, memory, owl, cricket, coat_rack, rower, ripple, "
                "skirt, flower, broken_window, tree, boat, cello, hand)");
}

// Makes one picture without bones. Unlike propRig it does not throw on an unknown kind but falls
// through to a plain case. Shapes on a canvas made with u grow with u while their outlines keep
// their weight; color matters to the gift, the scarf and the plain case only.
Display itemDisplay(const std::string& kind, std::uint32_t color, double ppu, double u) {
    // Items are drawn around the point the hand holds (or the body wears) them at.
    if (kind == "knife") {
        Display d = knifeImage("knife", 21 * u, 4.4 * u, ppu, 0xFFC8CCD6u);
        // Replaces the pivot at the knife's middle. With u 1 the picture is 25.4 high, margins
        // included, so 0.18 is 4.6 down: 2.4 into a handle 7.6 long.
        d.pivotY = 0.18;  // held by the handle
        return d;
    }
    if (kind == "phone") {
        PartCanvas c(-2, -4.5, 2.4, 4.5, u, ppu);
        c.p().roundRect(-1.8, -4.2, 3.8, 8.4, 0.9);
        shaded(c, 0xFF24262Cu, -1.8, 2);
        c.p().rect(-1.1, -3.4, 2.4, 6.4);
        c.p().linear(0, -3.4, 0, 3, {{0, 0xFF9AD8FFu}, {1, 0xFF4A88D0u}});
        c.p().fill();
        return c.take("phone");
    }
    if (kind == "gift") {
        // The exact colour 0xFF808080 selects the gift's own red; other values are used as given.
        // The scarf does the same with a yellow.
        const std::uint32_t paper = color == 0xFF808080u ? 0xFFC03A5Au : color;
        PartCanvas c(-5, -4, 5, 6, u, ppu);
        c.p().roundRect(-4.6, -2.2, 9.2, 8, 0.8);
        shaded(c, paper, -4.6, 4.6);
        c.p().rect(-0.9, -2.2, 1.8, 8);
        flat(c, 0xFFF4D060u);
        c.p().smooth({{0, -2}, {-3.4, -4}, {-2.8, -1.4}});
        flat(c, 0xFFF4D060u);
        c.p().smooth({{0, -2}, {3.4, -4}, {2.8, -1.4}});
        flat(c, 0xFFF4D060u);
        return c.take("gift");
    }
    if (kind == "scarf") {
        const std::uint32_t wool = color == 0xFF808080u ? 0xFFE0C040u : color;
        PartCanvas c(-6, -4, 7, 13, u, ppu);
        c.p().roundRect(-5.4, -3.2, 11.6, 5, 2.4);
        shaded(c, wool, -5.4, 6);
        // The hanging end starts at y 0, inside the band that runs from -3.2 to 1.8, and is drawn
        // over it slightly darker so that the two layers stay apart.
        c.p().roundRect(2, 0, 3.6, 12, 1.4);
        shaded(c, shade(wool, 0.92), 2, 5.6);
        for (double y : {4.0, 7.0, 10.0}) line(c, {{2.2, y}, {5.4, y}}, shade(wool, 0.7), 0.6, false);
        return c.take("scarf");
    }
    if (kind == "camera") {
        PartCanvas c(-5, -4.6, 5, 3.6, u, ppu);
        c.p().roundRect(-4.8, -3, 9.6, 6.4, 1.2);
        shaded(c, 0xFF2A2A30u, -4.8, 4.8);
        c.p().rect(-4.8, -3, 9.6, 1.8);
        flat(c, 0xFFB8BCC4u);
        // The lens is centred on (0, 0.6) with radius 2.6, and the gradient below uses the same
        // numbers, so its rings follow the rim; change them together.
        c.p().ellipse(-2.6, -2, 5.2, 5.2);
        c.p().radial(0, 0.6, 2.6, {{0, 0xFF6A8AB0u}, {0.5, 0xFF1A2A40u}, {1, 0xFF101018u}});
        c.outlined(INK);
        c.p().rect(2.2, -4.4, 2, 1.6);
        flat(c, 0xFF3A3A44u);
        return c.take("camera");
    }
    if (kind == "trophy") {
        PartCanvas c(-5.5, -15, 5.5, 3, u, ppu);
        Paint& p = c.p();
        // Cup, stem and base overlap by 0.5 where they meet, at -5.5 to -5 and at -2 to -1.5, so
        // no gap shows. The origin lies in the base, so the cup rises above the point it is held
        // at.
        p.smooth({{-5, -14}, {5, -14}, {3.6, -7}, {0.8, -5}, {-0.8, -5}, {-3.6, -7}}, true, 0.5);
        shaded(c, 0xFFF0C040u, -5, 5);
        p.rect(-1, -5.5, 2, 4);
        shaded(c, 0xFFD8A830u, -1, 1);
        p.roundRect(-3.4, -2, 6.8, 3, 0.6);
        shaded(c, 0xFF6A4A2Au, -3.4, 3.4);
        return c.take("trophy");
    }
    if (kind == "necklace") {
        PartCanvas c(-5, -3, 6, 6, u, ppu);
        // The chain is an open curve, stroked and not filled. The stone hides it at its low point
        // (1, 3.6), since its circle runs from 3 to 5.6 in y.
        c.p().smooth({{-4.5, -2}, {-2.5, 2.6}, {1, 3.6}, {4.6, 1.4}, {5.4, -2}}, false);
        c.p().color(0xFFF0D890u);
        c.p().stroke(0.7);
        c.p().ellipse(-0.2, 3, 2.6, 2.6);
        shaded(c, 0xFF9AD0F0u, 0, 2.6);
        return c.take("necklace");
    }
    if (kind == "cello") {
        Display d = celloImage("cello", 22 * u, 58 * u, ppu, true);
        return d;  // stands on its pin: the pivot is the bottom middle
    }
    if (kind == "bow") {
        // The held point is near the right end: 3.5 of the stick lie to its right and 19.5 to its
        // left.
        PartCanvas c(-20, -1.8, 4, 1.8, u, ppu);
        line(c, {{-19.5, -0.6}, {3.5, -0.6}}, 0xFF5A3A24u, 1.1, false);
        line(c, {{-18.5, 0.7}, {2.5, 0.7}}, 0xFFF0ECE0u, 0.5, false);
        return c.take("bow");
    }
    // Anything else the rooms name: a small dark case.
    PartCanvas c(-3, -3, 3, 3, u, ppu);
    c.p().roundRect(-2.6, -2.6, 5.2, 5.2, 1);
    shaded(c, color, -2.6, 2.6);
    // The picture takes the name that was asked for, so unknown kinds can still be told apart.
    return c.take(kind);
}

}  // namespace contentgen::figures
