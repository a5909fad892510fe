// Gradient (Perlin) noise on an integer lattice with hashed gradients; stitching wraps the lattice so an
// octave holds a whole number of cells across the bitmap.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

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

long wrap(long i, long period) {
    return period ? ((i % period) + period) % period : i;
}

// The unit gradient of a lattice point, as its cosine and sine.
struct Gradient {
    double c, s;
};

Gradient gradientAt(const Octave& o, long ix, long iy) {
    ix = wrap(ix, o.periodX);
    iy = wrap(iy, o.periodY);
    std::uint64_t h = mix(o.salt ^ mix(static_cast<std::uint64_t>(ix) * 0x632BE59BD9B4E019ull +
                                       static_cast<std::uint64_t>(iy)));
    const double angle = static_cast<double>(h >> 11) * (6.283185307179586 / 9007199254740992.0);
    return {std::cos(angle), std::sin(angle)};
}

double fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// Where each column (or row) of pixels falls in an octave's lattice: its cell, its place in the cell and
// the faded place; and the runs of neighbours that share a cell.
struct Axis {
    std::vector<long> cell;
    std::vector<double> d, faded;
    std::vector<std::size_t> runEnd;  // past the last pixel of each run

    Axis(int n, double cellsPerPixel) {
        for (int i = 0; i < n; ++i) {
            const double p = (i + 0.5) * cellsPerPixel;
            const double c = std::floor(p);
            if (!cell.empty() && static_cast<long>(c) != cell.back()) runEnd.push_back(cell.size());
            cell.push_back(static_cast<long>(c));
            d.push_back(p - c);
            faded.push_back(fade(p - c));
        }
        runEnd.push_back(cell.size());
    }
};

// One octave over the whole bitmap. The gradients depend only on the lattice point, so each is worked
// out once; a row is then made in runs of pixels that share a cell, whose corner gradients and row terms
// stay the same along the run.
class OctaveMap {
  public:
    OctaveMap(const Octave& o, int width, int height) : _o(o), _cols(width, o.fx), _rows(height, o.fy) {
        _x0 = _cols.cell.front(), _y0 = _rows.cell.front();
        _nx = _cols.cell.back() + 2 - _x0, _ny = _rows.cell.back() + 2 - _y0;
        // A lattice finer than the pixels (a feature size under a pixel) is cheaper worked out per corner.
        if (_nx * _ny <= 4L * width * height) {
            _grid.reserve(static_cast<std::size_t>(_nx * _ny));
            for (long j = 0; j < _ny; ++j)
                for (long i = 0; i < _nx; ++i) _grid.push_back(gradientAt(o, _x0 + i, _y0 + j));
        }
    }

    // Adds this octave's noise (in about -1..1) times amplitude to each pixel of row y.
    void addRow(int y, double amplitude, double* sum) const {
        const auto row = static_cast<std::size_t>(y);
        const long iy = _rows.cell[row];
        const double dy = _rows.d[row], v = _rows.faded[row];
        const double* d = _cols.d.data();
        const double* faded = _cols.faded.data();
        std::size_t x = 0;
        for (const std::size_t end : _cols.runEnd) {
            const long ix = _cols.cell[x];
            const Gradient g00 = gradient(ix, iy), g10 = gradient(ix + 1, iy);
            const Gradient g01 = gradient(ix, iy + 1), g11 = gradient(ix + 1, iy + 1);
            const double a00 = g00.s * dy, a10 = g10.s * dy, a01 = g01.s * (dy - 1), a11 = g11.s * (dy - 1);
            for (; x < end; ++x) {
                const double dx = d[x], u = faded[x];
                const double n00 = g00.c * dx + a00, n10 = g10.c * (dx - 1) + a10;
                const double n01 = g01.c * dx + a01, n11 = g11.c * (dx - 1) + a11;
                const double top = n00 + (n10 - n00) * u, bottom = n01 + (n11 - n01) * u;
                sum[x] += (top + (bottom - top) * v) * 1.4142135623730951 * amplitude;
            }
        }
    }

  private:
    Gradient gradient(long ix, long iy) const {
        if (_grid.empty()) return gradientAt(_o, ix, iy);
        return _grid[static_cast<std::size_t>((iy - _y0) * _nx + (ix - _x0))];
    }

    Octave _o;
    Axis _cols, _rows;
    long _x0 = 0, _y0 = 0, _nx = 0, _ny = 0;
    std::vector<Gradient> _grid;
};

// An opaque grey pixel of level 0..1 as the four bytes R, G, B, A in memory: the level times 255 to the
// nearest whole number, halves up, as lround gives it (written without a branch, so a row vectorizes).
std::uint32_t grey(double level) {
    const double v = level * 255;
    const int whole = static_cast<int>(v);
    const auto c = static_cast<std::uint32_t>(whole + (v - whole >= 0.5));
    if constexpr (std::endian::native == std::endian::little)
        return 0xFF000000u | c * 0x010101u;
    else
        return 0xFFu | c * 0x01010100u;
}

}  // namespace

Bitmap perlinNoise(int width, int height, const PerlinParams& p) {
    Bitmap out(std::max(0, width), std::max(0, height));
    if (out.empty()) return out;
    std::vector<OctaveMap> octaves;
    double fx = p.baseX > 0 ? 1 / p.baseX : 1, fy = p.baseY > 0 ? 1 / p.baseY : 1;
    for (int i = 0; i < std::max(1, p.octaves); ++i, fx *= 2, fy *= 2) {
        Octave o{fx, fy, 0, 0, mix(static_cast<std::uint64_t>(p.seed) * 31 + static_cast<std::uint64_t>(i))};
        if (p.stitch) {
            o.periodX = std::max(1L, std::lround(width * fx));
            o.periodY = std::max(1L, std::lround(height * fy));
            o.fx = static_cast<double>(o.periodX) / width;
            o.fy = static_cast<double>(o.periodY) / height;
        }
        octaves.emplace_back(o, width, height);
    }
    double total = 0, amplitude = 1;
    for (std::size_t i = 0; i < octaves.size(); ++i, amplitude /= 2) total += amplitude;
    const auto n = static_cast<std::size_t>(width);
    std::vector<double> sum(n);
    std::vector<std::uint32_t> row(n);
    for (int y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0);
        amplitude = 1;
        for (const OctaveMap& o : octaves) {
            o.addRow(y, amplitude, sum.data());
            amplitude /= 2;
        }
        for (std::size_t x = 0; x < n; ++x)
            row[x] = grey(std::min(std::max(0.5 + 0.5 * sum[x] / total, 0.0), 1.0));
        std::memcpy(out.at(0, y), row.data(), n * 4);
    }
    return out;
}

}  // namespace eng::image
