// Drawing one part of a figure: a canvas around the part's joint, in pose units at the figure's size.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "figures.hpp"
#include "paint.hpp"

namespace contentgen::figures {

using Points = std::vector<std::pair<double, double>>;

inline constexpr std::uint32_t INK = 0xFF2A2026u;  // the outline of every figure and prop
inline constexpr double MARGIN = 1.2;              // design units around a part, for its outline

// The colour under key, else fallback.
std::uint32_t colorOf(const Json& design, const char* key, std::uint32_t fallback);

class PartCanvas {
  public:
    // The box (x0, y0) - (x1, y1) in pose units around the joint (0, 0), u design units a pose unit.
    PartCanvas(double x0, double y0, double x1, double y1, double u, double ppu);

    Paint& p() { return _paint; }
    // The shared outline weight, in pose units.
    double line() const { return Paint::OUTLINE / _u; }
    // Sources: the colour lit from the left (or from above), a shadow side on the other.
    void shadeAcross(std::uint32_t color, double x0, double x1);
    void shadeDown(std::uint32_t color, double y0, double y1);
    // Fills the current path with the current source and outlines it.
    void outlined(std::uint32_t line);
    // The picture with the joint as its pivot, and its edges as the part's extent.
    Display take(std::string name);

  private:
    double _x0, _y0, _x1, _y1, _u, _ppu;
    Paint _paint;
};

}  // namespace contentgen::figures
