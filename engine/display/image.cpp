/*
 * Turns plain and textured rectangles into draw calls on a RenderContext, working in the object's
 * own coordinates. The quad holds a size and four corner colours; the image scales texture units
 * to quad units by the ratio of quad size to texture size. When a nine-part grid is set, a
 * 16-point mesh replaces the single textured quad. The ratio-driven image builds a clockwise
 * wedge, but hands over to the plain image drawing when it is full or has a grid.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/display/display_internal.hpp"

namespace eng::display {

Quad::Quad(double width, double height, std::uint32_t color) : _size{width, height} {
    _colors.fill(color);
}

void Quad::render(RenderContext& ctx) const {
    const double w = _size.x, h = _size.y;
    // Corners go top left, top right, bottom left, bottom right, the same order as the colours.
    // The opacity is 1.0 because the context multiplies in the object's alpha itself.
    ctx.drawQuad({Point{0, 0}, Point{w, 0}, Point{0, h}, Point{w, h}}, _colors, 1.0);
}

const PropertyTable& Quad::propertyTable() const {
    return quadProperties();
}

const PropertyTable& Quad::quadProperties() {
    // The casts in the accessors are unchecked, so this table may only be applied to objects that
    // really are quads.
    static const PropertyTable table(
        &displayObjectProperties(),
        {{"color", core::PropertyKind::Color,
          [](const DisplayObject& o) { return static_cast<double>(static_cast<const Quad&>(o).color()); },
          [](DisplayObject& o, double v) { static_cast<Quad&>(o).setColor(detail::toColor(v)); }}});
    return table;
}

// ---------------------------------------------------------------------------------------------------------

Image::Image(std::shared_ptr<render::Texture> texture)
    : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0), _texture(std::move(texture)) {}

// The quad keeps its size: swap a 100-wide texture for a 200-wide one and it is still drawn at the
// old width until readjustSize() runs.
void Image::setTexture(std::shared_ptr<render::Texture> texture) {
    _texture = std::move(texture);
}

void Image::readjustSize() {
    if (_texture) setQuadSize(_texture->width(), _texture->height());
}

void Image::readjustSize(double w, double h) {
    setQuadSize(w, h);
}

void Image::render(RenderContext& ctx) const {
    // Besides skipping invisible work, this keeps the divisions by the texture size below from
    // dividing by zero.
    if (!_texture || _texture->width() <= 0 || _texture->height() <= 0) return;
    if (_scale9) {
        renderScale9(ctx);
        return;
    }
    // Only the stored pixels of a trimmed frame are drawn, in their place inside the untrimmed frame.
    const Rect tb = _texture->trimmedBounds();
    // With a 200-wide quad and a 100-wide frame whose stored pixels start at 10 and are 50 wide,
    // sx is 2 and the drawn part runs from 20 to 120.
    const double sx = quadWidth() / _texture->width(), sy = quadHeight() / _texture->height();
    const double l = tb.x * sx, t = tb.y * sy, r = tb.right() * sx, b = tb.bottom() * sy;
    ctx.drawQuad({Point{l, t}, Point{r, t}, Point{l, b}, Point{r, b}}, cornerColors(), 1.0, _texture.get());
}

namespace {
std::uint8_t channel(std::uint32_t rgb, int shift) {
    return static_cast<std::uint8_t>((rgb >> shift) & 0xFF);
}

// The tint at (fx, fy) in 0..1 across the quad, from its four corner colours.
std::uint32_t blendCorners(const std::array<std::uint32_t, 4>& c, double fx, double fy) {
    // Bilinear per channel: along the top and bottom edges first, then between them. Halfway along
    // a top edge from 0x000000 to 0xFF0000, red is 127.5 and rounds to 0x80. Fractions outside
    // 0..1 could push a channel into its neighbour's bits.
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double top = channel(c[TopLeft], shift) * (1 - fx) + channel(c[TopRight], shift) * fx;
        const double bottom = channel(c[BottomLeft], shift) * (1 - fx) + channel(c[BottomRight], shift) * fx;
        const double v = top * (1 - fy) + bottom * fy;
        out |= static_cast<std::uint32_t>(std::lround(v)) << shift;
    }
    return out;
}

// Splits a length into three parts: the two ends keep their texture size divided by scale (so they look
// unscaled), shrinking together when they do not fit; the middle takes what is left.
std::array<double, 4> gridEdges(double total, double start, double end, double scale) {
    // The sign of the scale is dropped, so a mirrored object keeps positive margins, and a scale
    // of 0 counts as 1 to avoid dividing by it.
    const double s = std::abs(scale) > 0 ? std::abs(scale) : 1.0;
    double a = start / s, b = end / s;
    // For ends 20 and 30 at scale 2, a total of 100 gives edges 0, 10, 85, 100. A total of 20 is
    // less than 10 + 15, so both ends shrink by 0.8 and the edges become 0, 8, 8, 20, leaving no
    // middle.
    if (a + b > total && a + b > 0) {
        const double f = total / (a + b);
        a *= f;
        b *= f;
    }
    return {0, a, total - b, total};
}
}  // namespace

// Needs both a texture and a grid, as it dereferences them unchecked; render() tests for them
// before calling.
void Image::renderScale9(RenderContext& ctx) const {
    const render::Texture& tex = *_texture;
    const Rect g = *_scale9;
    const double tw = tex.width(), th = tex.height();
    const std::array<double, 4> texX{0, g.x, g.right(), tw}, texY{0, g.y, g.bottom(), th};
    const std::array<double, 4> posX = gridEdges(quadWidth(), g.x, tw - g.right(), scaleX());
    const std::array<double, 4> posY = gridEdges(quadHeight(), g.y, th - g.bottom(), scaleY());
    // Grid coordinates are in the untrimmed frame; the stored pixels start at the trim offset.
    const Rect tb = tex.trimmedBounds();

    std::array<MeshVertex, 16> v;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            MeshVertex& m = v[j * 4 + i];
            m.x = posX[i];
            m.y = posY[j];
            // Grid lines in the trimmed-away margin collapse onto the nearest stored pixel edge.
            // With stored pixels from 10 to 60, lines at 0, 30 and 100 become 0, 20 and 50.
            const double u = std::clamp(texX[i] - tb.x, 0.0, tb.width);
            const double w = std::clamp(texY[j] - tb.y, 0.0, tb.height);
            const Point uv = textureUv(tex, u, w);
            m.u = uv.x;
            m.v = uv.y;
            // The tint follows the position on screen, not the texture coordinate, so a gradient
            // spans the whole quad however the cells stretch.
            const double fx = quadWidth() > 0 ? m.x / quadWidth() : 0,
                         fy = quadHeight() > 0 ? m.y / quadHeight() : 0;
            m.color = blendCorners(cornerColors(), fx, fy);
        }
    std::vector<std::uint16_t> indices;
    // Nine cells of two triangles with three indices each make 54.
    indices.reserve(54);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // A cell with no area on screen draws nothing; one with no texture area still stretches a line.
            if (posX[i + 1] - posX[i] <= 0 || posY[j + 1] - posY[j] <= 0) continue;
            // Vertices are stored row by row, four to a row: the middle cell uses 5, 6, 9 and 10.
            const auto tl = static_cast<std::uint16_t>(j * 4 + i);
            const auto tr = static_cast<std::uint16_t>(tl + 1), bl = static_cast<std::uint16_t>(tl + 4),
                       br = static_cast<std::uint16_t>(tl + 5);
            indices.insert(indices.end(), {tl, tr, bl, tr, br, bl});
        }
    if (!indices.empty()) ctx.drawMesh(v, indices, &tex);
}

// ---------------------------------------------------------------------------------------------------------

SectionImage::SectionImage(std::shared_ptr<render::Texture> texture, double ratio)
    : Image(std::move(texture)), _ratio(std::clamp(ratio, 0.0, 1.0)) {}

void SectionImage::setRatio(double r) {
    _ratio = std::clamp(r, 0.0, 1.0);
}

void SectionImage::render(RenderContext& ctx) const {
    if (_ratio <= 0) return;
    // With a grid set, any ratio above 0 shows the whole image.
    if (_ratio >= 1 || scale9Grid()) {
        Image::render(ctx);
        return;
    }
    const auto& texPtr = texture();
    if (!texPtr || texPtr->width() <= 0 || texPtr->height() <= 0) return;
    const render::Texture& tex = *texPtr;
    const Rect tb = tex.trimmedBounds();
    const double sx = quadWidth() / tex.width(), sy = quadHeight() / tex.height();
    // The area the stored pixels cover in the quad. The sweep turns around its centre, which
    // differs from the quad's centre when the trim is uneven.
    const Rect r{tb.x * sx, tb.y * sy, tb.width * sx, tb.height * sy};
    const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    const double hw = r.width / 2, hh = r.height / 2;

    // A fan around the centre: the top middle, the corners the sweep has passed, then where it stops.
    const double sweep = _ratio * 2 * std::numbers::pi;
    std::vector<Point> pts{{cx, cy}, {cx, r.y}};
    const Point corners[4] = {{r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}, {r.x, r.y}};
    for (const Point& c : corners) {
        // Swapping the usual atan2 arguments measures the angle clockwise from straight up, with y
        // pointing down. In a square the corners come out at 45, 135, 225 and 315 degrees, already
        // in fan order.
        double a = std::atan2(c.x - cx, cy - c.y);
        if (a < 0) a += 2 * std::numbers::pi;
        // A corner exactly at the sweep angle is left out, since the end point added below lands
        // on it.
        if (a < sweep) pts.push_back(c);
    }
    // Follows the end direction to whichever edge it meets first; the huge value stands for an
    // edge it runs parallel to. At a ratio of 0.25 it points right, so the fan is centre, top
    // middle, top right corner, right middle.
    const double dx = std::sin(sweep), dy = -std::cos(sweep);
    const double t = std::min(std::abs(dx) > 1e-12 ? hw / std::abs(dx) : 1e300,
                              std::abs(dy) > 1e-12 ? hh / std::abs(dy) : 1e300);
    pts.push_back({cx + dx * t, cy + dy * t});

    std::vector<MeshVertex> v;
    for (const Point& p : pts) {
        MeshVertex m;
        m.x = p.x;
        m.y = p.y;
        const Point uv = textureUv(tex, r.width > 0 ? (p.x - r.x) / r.width * tb.width : 0,
                                   r.height > 0 ? (p.y - r.y) / r.height * tb.height : 0);
        m.u = uv.x;
        m.v = uv.y;
        // The wedge has one colour throughout, while the full image passes four corner colours.
        m.color = color();
        v.push_back(m);
    }
    std::vector<std::uint16_t> indices;
    // Every triangle shares vertex 0, the centre. There are at least three points, so at least one
    // triangle is drawn.
    for (size_t i = 1; i + 1 < v.size(); ++i)
        indices.insert(indices.end(), {0, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1)});
    ctx.drawMesh(v, indices, &tex);
}

const PropertyTable& SectionImage::propertyTable() const {
    static const PropertyTable table(
        &quadProperties(),
        {{"ratio", core::PropertyKind::Number,
          [](const DisplayObject& o) { return static_cast<const SectionImage&>(o).ratio(); },
          [](DisplayObject& o, double v) { static_cast<SectionImage&>(o).setRatio(v); }}});
    return table;
}

}  // namespace eng::display
