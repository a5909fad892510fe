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
// A soft ground shadow under an object standing at the box's bottom.
void standShadow(Paint& p, Box b, double alpha = 0.35);
// A rounded capsule between two points (limbs, rails, cords).
void capsule(Paint& p, double x0, double y0, double x1, double y1, double width);

// A faint sweep of light across a glossy surface.
void glassSheenFor(Paint& p, const Art& a, Box b);
// The sky of the art's spec (top=, low=, stars=, moon=x,y,r[,bite], sun=x,y,r) into a box.
void skyInto(Paint& p, const Art& a, Box b);
// Another drawer's picture painted into a box of this one: "knife glow" at b, with this picture's palette,
// seed and room.
void drawInside(Paint& p, const Art& a, std::string_view spec, Box b);
// A pictogram of the controls (icons.cpp) centred on (cx, cy), k times its 48-unit size.
void drawGlyph(Paint& p, const Art& a, const std::string& name, double cx, double cy, double k,
               std::uint32_t ink);

}  // namespace contentgen::art
