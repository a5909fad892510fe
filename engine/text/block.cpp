/*
 * Turns a string and its format into textured quads, doing the work only when a result is asked
 * for. Setters just mark the layout or the quads stale; draw and inkBounds go through quads, which
 * asks layout first, and each rebuilds its own part if needed. A new font epoch also makes the
 * layout stale, and a new atlas generation the quads. Positions are in the block's own units, and
 * the scale says how many pixels a unit covers.
 */
#include <algorithm>
#include <cmath>

#include "engine/text/fonts.hpp"
#include "engine/text/text.hpp"

namespace eng::text {

namespace {
double& defaultScaleRef() {
    static double scale = 1;
    return scale;
}
}  // namespace

// Only blocks constructed afterwards take the new value.
void setDefaultScale(double scale) {
    if (scale > 0) defaultScaleRef() = scale;
}
double defaultScale() {
    return defaultScaleRef();
}

TextBlock::TextBlock() : _scale(defaultScaleRef()) {}

void TextBlock::invalidate() {
    _layoutValid = _quadsValid = false;
}

void TextBlock::setText(std::string utf8) {
    if (utf8 == _text) return;
    _text = std::move(utf8);
    invalidate();
}

void TextBlock::setFormat(const TextFormat& format) {
    if (format == _format) return;
    // A colour change alone keeps the layout.
    TextFormat a = format, b = _format;
    a.color = b.color = 0;
    if (!(a == b)) _layoutValid = false;
    // The colour is stored in the vertices of the quads, so they go stale in either case.
    _quadsValid = false;
    _format = format;
}

void TextBlock::setWidth(double width) {
    // An equal width still goes through in auto mode, because the call also has to switch that
    // mode off.
    if (width == _width && !_autoW) return;
    _width = std::max(0.0, width);
    _autoW = false;
    invalidate();
}

// Nothing goes stale here, since the height is not passed to the layout.
void TextBlock::setHeight(double height) {
    _height = std::max(0.0, height);
    _autoH = false;
}

void TextBlock::setAutoSize(bool horizontally, bool vertically) {
    if (horizontally != _autoW) invalidate();
    _autoW = horizontally;
    _autoH = vertically;
}

void TextBlock::setScale(double scale) {
    if (scale <= 0 || scale == _scale) return;
    _scale = scale;
    invalidate();
}

double TextBlock::width() {
    if (_autoW) _width = layout().textWidth;
    return _width;
}

double TextBlock::height() {
    if (_autoH) _height = layout().textHeight;
    return _height;
}

const Layout& TextBlock::layout() {
    const auto epoch = detail::FontLibrary::instance().epoch();
    if (_layoutValid && _fontEpoch == epoch) return _layout;
    _fontEpoch = epoch;
    LayoutParams p;
    p.scale = _scale;
    // width() stores the measured width in _width, so auto mode passes 0 instead; otherwise an old
    // measurement would wrap the next text.
    p.wrapWidth = _autoW ? 0 : _width;
    p.alignWidth = _autoW ? 0 : _width;
    _layout = layoutText(_text, _format, p);
    _layoutValid = true;
    _quadsValid = false;
    ++_revision;
    return _layout;
}

const std::vector<render::Quad>& TextBlock::quads() {
    // Must run before the test below, because a new layout clears _quadsValid.
    const Layout& lay = layout();
    GlyphAtlas& at = atlas();
    if (_quadsValid && _atlasGeneration == at.generation()) return _quads;

    // First make sure every glyph is on the page; a page that was emptied meanwhile means starting again.
    std::vector<GlyphAtlas::Entry> entries(lay.glyphs.size());
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A clear during the pass makes the places already looked up wrong, and the changed count
        // reveals it. The entries are copies because a clear destroys the atlas's own.
        const auto clears = at.clears();
        for (std::size_t i = 0; i < lay.glyphs.size(); ++i)
            entries[i] = at.glyph(lay.glyphs[i].face, lay.glyphs[i].glyph);
        if (at.clears() == clears) break;
    }
    // Read only after the glyphs are loaded, which can enlarge the page: x = 64 is u = 0.25 on a
    // width of 256 but 0.125 on 512.
    const double pw = at.texture()->source()->pixelWidth(), ph = at.texture()->source()->pixelHeight();
    const double s = _scale;
    const auto c = _format.color;
    const auto r = static_cast<std::uint8_t>(c >> 16), g = static_cast<std::uint8_t>(c >> 8),
               b = static_cast<std::uint8_t>(c);
    _quads.clear();
    _ink = {};
    for (const Line& line : lay.lines) {
        for (std::size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            const auto& e = entries[i];
            if (e.width == 0) continue;
            const PlacedGlyph& pg = lay.glyphs[i];
            // Whole pixels, so glyphs are sampled one texel per pixel.
            const double px = std::round((line.x + pg.x) * s) + e.left;
            // top counts upwards from the baseline while y grows downwards, hence the minus. A
            // baseline of 10.3 at scale 2 rounds to 21; a top of 9 gives 12, and y0 is 6.
            const double py = std::round((line.baseline + pg.y) * s) - e.top;
            const auto x0 = static_cast<float>(px / s), y0 = static_cast<float>(py / s);
            const auto x1 = static_cast<float>((px + e.width) / s),
                       y1 = static_cast<float>((py + e.height) / s);
            const auto u0 = static_cast<float>(e.x / pw), v0 = static_cast<float>(e.y / ph);
            const auto u1 = static_cast<float>((e.x + e.width) / pw),
                       v1 = static_cast<float>((e.y + e.height) / ph);
            render::Quad q;
            q.v[0] = {x0, y0, u0, v0, r, g, b, 255};
            q.v[1] = {x1, y0, u1, v0, r, g, b, 255};
            q.v[2] = {x0, y1, u0, v1, r, g, b, 255};
            q.v[3] = {x1, y1, u1, v1, r, g, b, 255};
            q.texture = at.texture().get();
            _quads.push_back(q);
            _ink = _ink.united(core::Rect{x0, y0, x1 - x0, y1 - y0});
        }
    }
    // Taken after loading, which may itself have raised the generation.
    _atlasGeneration = at.generation();
    _quadsValid = true;
    ++_revision;
    return _quads;
}

core::Rect TextBlock::inkBounds() {
    // Called for its side effect: rebuilding the quads also refreshes _ink.
    quads();
    return _ink;
}

void TextBlock::draw(render::Renderer& renderer, const core::Matrix& world, float alpha) {
    if (alpha <= 0) return;
    const auto& qs = quads();
    const float a = std::min(alpha, 1.0f);
    // Each quad is copied, so the cached ones stay untransformed and can be drawn again with
    // another matrix or alpha.
    for (render::Quad q : qs) {
        for (auto& v : q.v) {
            const core::Point p = world.transform(v.x, v.y);
            v.x = static_cast<float>(p.x);
            v.y = static_cast<float>(p.y);
            // Colour is scaled along with alpha: at 0.5, a red of 200 becomes 100 and the alpha of
            // 255 becomes 128. The cap at 1 above keeps the results within a byte.
            v.r = static_cast<std::uint8_t>(std::lround(v.r * a));
            v.g = static_cast<std::uint8_t>(std::lround(v.g * a));
            v.b = static_cast<std::uint8_t>(std::lround(v.b * a));
            v.a = static_cast<std::uint8_t>(std::lround(v.a * a));
        }
        renderer.drawQuad(q);
    }
}

}  // namespace eng::text
