/*
 * Implements the CPU side of the render module: pixel sources, texture regions over them, the
 * blend mode table and the renderer that draws nothing. Textures made here share a source and hold
 * only a region in design units, which uvCorners turns into UVs from the source's current size.
 * Blend modes live in one table whose index is the mode's id.
 */
#include <atomic>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "engine/render/render.hpp"

namespace eng::render {
namespace {
std::uint64_t nextSourceId() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

TextureSource::TextureSource(image::Bitmap bitmap, double scale)
    : _bitmap(std::move(bitmap)),
      _width(_bitmap.width),
      _height(_bitmap.height),
      _scale(scale),
      _id(nextSourceId()) {}

TextureSource::TextureSource(int pixelWidth, int pixelHeight, double scale)
    : _width(pixelWidth), _height(pixelHeight), _scale(scale), _renderTarget(true), _id(nextSourceId()) {}

TextureSource::~TextureSource() = default;

// The scale stays, and textures already made keep their region, so a bitmap of another size
// changes their UVs.
void TextureSource::setBitmap(image::Bitmap bitmap) {
    _bitmap = std::move(bitmap);
    _width = _bitmap.width;
    _height = _bitmap.height;
    markDirty();
}

std::shared_ptr<Texture> Texture::fromSource(std::shared_ptr<TextureSource> source) {
    // Worked out before source is moved from below; 200 pixels at scale 2 make a region 100 units
    // wide.
    Rect region{0, 0, source->pixelWidth() / source->scale(), source->pixelHeight() / source->scale()};
    return std::make_shared<Texture>(std::move(source), region, Rect{}, false);
}

std::shared_ptr<Texture> Texture::fromBitmap(image::Bitmap bitmap, double scale) {
    return fromSource(std::make_shared<TextureSource>(std::move(bitmap), scale));
}

std::shared_ptr<Texture> Texture::sub(const std::shared_ptr<Texture>& parent, const Rect& region,
                                      const Rect& frame, bool rotated) {
    // Regions are relative to the parent's stored pixels.
    Rect abs{parent->_region.x + region.x, parent->_region.y + region.y, region.width, region.height};
    return std::make_shared<Texture>(parent->_source, abs, frame, rotated);
}

std::array<Point, 4> Texture::uvCorners() const {
    const double sw = _source->pixelWidth() / _source->scale();
    const double sh = _source->pixelHeight() / _source->scale();
    if (sw <= 0 || sh <= 0) return {};
    // A rotated region is stored turned 90° clockwise, so its stored size is height x width.
    const double w = _rotated ? _region.height : _region.width;
    const double h = _rotated ? _region.width : _region.height;
    const double u0 = _region.x / sw, v0 = _region.y / sh, u1 = (_region.x + w) / sw,
                 v1 = (_region.y + h) / sh;
    if (!_rotated) return {Point{u0, v0}, Point{u1, v0}, Point{u0, v1}, Point{u1, v1}};
    // The top-left of the image sits at the stored top-right.
    return {Point{u1, v0}, Point{u1, v1}, Point{u0, v0}, Point{u0, v1}};
}

Rect Texture::trimmedBounds() const {
    if (_frame.empty()) return {0, 0, _region.width, _region.height};
    // A frame x of -3 means three trimmed units on the left, so the quad starts at 3.
    return {-_frame.x, -_frame.y, _region.width, _region.height};
}

namespace blend {
namespace {
struct Entry {
    std::string name;
    Factors factors;
};
std::vector<Entry>& modes() {
    using F = BlendFactor;
    // The order must match the constants in namespace blend, since the position is the id. "auto"
    // has the factors of "normal", so a mode left unresolved still blends normally.
    static std::vector<Entry> m = {
        {"auto", {F::One, F::OneMinusSrcAlpha}},
        {"normal", {F::One, F::OneMinusSrcAlpha}},
        {"none", {F::One, F::Zero}},
        {"add", {F::One, F::One}},
        {"multiply", {F::DstColor, F::OneMinusSrcAlpha}},
        {"screen", {F::One, F::OneMinusSrcColor}},
        {"erase", {F::Zero, F::OneMinusSrcAlpha}},
        {"below", {F::OneMinusDstAlpha, F::DstAlpha}},
    };
    return m;
}
}  // namespace

BlendMode registerMode(std::string_view n, BlendFactor src, BlendFactor dst) {
    auto& m = modes();
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i].name == n) {
            // Redefining keeps the id, built-in modes included, and works even when the table is
            // full.
            m[i].factors = {src, dst};
            return static_cast<BlendMode>(i);
        }
    if (m.size() >= 255) throw std::runtime_error("too many blend modes");
    m.push_back({std::string(n), {src, dst}});
    return static_cast<BlendMode>(m.size() - 1);
}

BlendMode find(std::string_view n) {
    auto& m = modes();
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i].name == n) return static_cast<BlendMode>(i);
    // The same result as for "auto" itself; exists() tells the two apart.
    return AUTO;
}

bool exists(std::string_view n) {
    for (auto& e : modes())
        if (e.name == n) return true;
    return false;
}

const std::string& name(BlendMode mode) {
    auto& m = modes();
    // An id outside the table falls back to entry 0. The reference holds only until a new mode is
    // added, which may move the entries.
    return m[mode < m.size() ? mode : 0].name;
}

Factors factors(BlendMode mode) {
    auto& m = modes();
    return m[mode < m.size() ? mode : 0].factors;
}
}  // namespace blend

void NullRenderer::beginFrame(const FrameParams& params) {
    _frame = params;
    _current = {};
}

void NullRenderer::endFrame() {
    // stats() reads this copy, so it keeps reporting the completed frame while the next one
    // counts.
    _last = _current;
}

std::shared_ptr<Texture> NullRenderer::createRenderTexture(double width, double height, double scale) {
    // Rounded up and at least one pixel: 10.2 units at scale 2 need 20.4 pixels and get 21, so the
    // texture reports 10.5 units.
    int w = std::max(1, static_cast<int>(std::ceil(width * scale)));
    int h = std::max(1, static_cast<int>(std::ceil(height * scale)));
    return Texture::fromSource(std::make_shared<TextureSource>(w, h, scale));
}

image::Bitmap NullRenderer::readPixels(const Texture* target) {
    if (!target) return image::Bitmap(_frame.widthPx, _frame.heightPx);
    // Rounds because pixels / scale * scale can land just under the whole number, which a plain
    // cast would cut down by one.
    return image::Bitmap(static_cast<int>(std::lround(target->width() * target->scale())),
                         static_cast<int>(std::lround(target->height() * target->scale())));
}

}  // namespace eng::render
