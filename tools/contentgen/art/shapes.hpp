// Paths and touches the drawers share: arches, clouds, leaves, the darkened corners of a picture.
#pragma once

#include "art/art.hpp"

namespace contentgen::art {

// A window or doorway with a round top, filling the box.
void archPath(Paint& p, Box b);
// A puffy cloud filling the box, from a few overlapping lobes.
void cloudPath(Paint& p, Box b, Rng& r);
// A leaf: pointed at both ends along the angle (radians) from (x, y).
void leafPath(Paint& p, double x, double y, double length, double width, double angle);
// Corners and edges darkened by strength (0..1), as light falls off away from the middle.
void vignette(Paint& p, const Art& a, double strength);
// Courses of blocks over the whole picture (bricks, stones), every other course shifted by half a block;
// each block a little lighter or darker than `base`, at an alpha from `alpha` to `alpha + spread`.
void masonry(Paint& p, const Art& a, std::uint32_t base, double bw, double bh, double gap, double radius,
             double alpha, double spread);
// A round light in the sky (the moon, the sun): a halo r * haloScale wide and a pale disc.
void skyDisc(Paint& p, const Art& a, double x, double y, double r, double haloScale, double haloAlpha,
             double pale);

// The marks of a road running away to (vx, 0) at the picture's top: its edges, edgeTop either side of vx at
// the top and edgeBottom at the bottom, and the dashes down its middle, longer and `dashGrow` wider as they
// come nearer.
void roadMarks(Paint& p, const Art& a, double vx, double edgeTop, double edgeBottom, std::uint32_t edge,
               std::uint32_t dash, double dashGrow);

// Where the glass of a `window` drawn into b lies (its frameWidth= as given, with or without its sill):
// a picture that paints what is seen through a window paints into this box.
Box windowGlass(Box b, double frameWidth = 0.09, bool sill = true);

// A faint sweep of light across a glossy surface.
void glassSheenFor(Paint& p, const Art& a, Box b);
// The sky of the art's recipe (top=, low=, stars=, moon=x,y,r[,bite], sun=x,y,r) into a box.
void skyInto(Paint& p, const Art& a, Box b);
// Another drawer's picture painted into a box of this one: "knife glow" at b, with this picture's palette,
// seed and room.
void drawInside(Paint& p, const Art& a, std::string_view recipe, Box b);
// A pictogram of the controls (icons.cpp) centred on (cx, cy), k times its 48-unit size.
void drawGlyph(Paint& p, const Art& a, const std::string& name, double cx, double cy, double k,
               std::uint32_t ink);

}  // namespace contentgen::art
