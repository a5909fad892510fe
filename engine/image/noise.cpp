// Gradient (Perlin) noise on an integer lattice with hashed gradients; stitching wraps the lattice so an
// octave holds a whole number of cells across the bitmap.
#include <algorithm>
#include <cmath>

#include "engine/image/image.hpp"

namespace eng::image {
namespace {

std::uint64_t mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct Octave {
    double fx, fy;     // cells per pixel
    long periodX = 0;  // lattice period in cells (0: none)
    long periodY = 0;
    std::uint64_t salt;
};

double gradientDot(const Octave& o, long ix, long iy, double dx, double dy) {
    if (o.periodX) ix = ((ix % o.periodX) + o.periodX) % o.periodX;
    if (o.periodY) iy = ((iy % o.periodY) + o.periodY) % o.periodY;
    std::uint64_t h = mix(o.salt ^ mix(static_cast<std::uint64_t>(ix) * 0x632BE59BD9B4E019ull +
                                       static_cast<std::uint64_t>(iy)));
    const double angle = static_cast<double>(h >> 11) * (6.283185307179586 / 9007199254740992.0);
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

double fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// In about -1..1.
double noise(const Octave& o, double x, double y) {
    x *= o.fx;
    y *= o.fy;
    const double fx0 = std::floor(x), fy0 = std::floor(y);
    const long ix = static_cast<long>(fx0), iy = static_cast<long>(fy0);
    const double dx = x - fx0, dy = y - fy0;
    const double n00 = gradientDot(o, ix, iy, dx, dy), n10 = gradientDot(o, ix + 1, iy, dx - 1, dy);
    const double n01 = gradientDot(o, ix, iy + 1, dx, dy - 1),
                 n11 = gradientDot(o, ix + 1, iy + 1, dx - 1, dy - 1);
    const double u = fade(dx), v = fade(dy);
    const double top = n00 + (n10 - n00) * u, bottom = n01 + (n11 - n01) * u;
    return (top + (bottom - top) * v) * 1.4142135623730951;
}

}  // namespace

Bitmap perlinNoise(int width, int height, const PerlinParams& p) {
    Bitmap out(std::max(0, width), std::max(0, height));
    if (out.empty()) return out;
    std::vector<Octave> octaves;
    double fx = p.baseX > 0 ? 1 / p.baseX : 1, fy = p.baseY > 0 ? 1 / p.baseY : 1;
    for (int i = 0; i < std::max(1, p.octaves); ++i, fx *= 2, fy *= 2) {
        Octave o{fx, fy, 0, 0, mix(static_cast<std::uint64_t>(p.seed) * 31 + static_cast<std::uint64_t>(i))};
        if (p.stitch) {
            o.periodX = std::max(1L, std::lround(width * fx));
            o.periodY = std::max(1L, std::lround(height * fy));
            o.fx = static_cast<double>(o.periodX) / width;
            o.fy = static_cast<double>(o.periodY) / height;
        }
        octaves.push_back(o);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum = 0, amplitude = 1, total = 0;
            for (const Octave& o : octaves) {
                sum += noise(o, x + 0.5, y + 0.5) * amplitude;
                total += amplitude;
                amplitude /= 2;
            }
            const double v = std::clamp(0.5 + 0.5 * sum / total, 0.0, 1.0);
            const auto c = static_cast<std::uint8_t>(std::lround(v * 255));
            std::uint8_t* px = out.at(x, y);
            px[0] = px[1] = px[2] = c;
            px[3] = 255;
        }
    return out;
}

}  // namespace eng::image
