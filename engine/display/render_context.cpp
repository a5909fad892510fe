/*
 * Walks display objects and hands the renderer vertices that are already transformed, tinted and
 * premultiplied. The matrix, alpha and blend mode in force sit in one state: drawObject saves it,
 * combines it with the object's values, lets the object render itself and restores it on the way
 * out. The object's render method calls back into the quad and mesh functions, which apply that
 * state to local geometry. Masks and filter layers are opened and closed around this in strict
 * nesting.
 */
#include <algorithm>
#include <cmath>

#include "engine/display/display_internal.hpp"

namespace eng::display {

namespace {
render::Vertex makeVertex(const Matrix& m, double x, double y, double u, double v, std::uint32_t rgb,
                          double alpha) {
    const Point p = m.transform(x, y);
    // The clamp keeps the byte conversions below in range, since alpha products can exceed 1.
    const double a = std::clamp(alpha, 0.0, 1.0);
    // Colours are never negative: adding a half and cutting rounds them as lround does, for less.
    auto premul = [a](std::uint32_t c) { return static_cast<std::uint8_t>((c & 0xFF) * a + 0.5); };
    // Colour 0xFF8000 at alpha 0.5 becomes red 128, green 64, blue 0 and alpha 128.
    return {static_cast<float>(p.x),
            static_cast<float>(p.y),
            static_cast<float>(u),
            static_cast<float>(v),
            premul(rgb >> 16),
            premul(rgb >> 8),
            premul(rgb),
            static_cast<std::uint8_t>(255 * a + 0.5)};
}
}  // namespace

// Takes x and y in texture units from the corner of the stored region. It interpolates along the
// two edges leaving corner 0, so a region stored rotated maps correctly too. In a 50-wide region,
// x = 25 lies halfway from corner 0 to corner 1.
Point textureUv(const render::Texture& texture, double x, double y) {
    const Rect& region = texture.region();
    const auto c = texture.uvCorners();
    const double fx = region.width > 0 ? x / region.width : 0, fy = region.height > 0 ? y / region.height : 0;
    return {c[0].x + (c[1].x - c[0].x) * fx + (c[2].x - c[0].x) * fy,
            c[0].y + (c[1].y - c[0].y) * fx + (c[2].y - c[0].y) * fy};
}

RenderContext::RenderContext(render::Renderer& renderer, const Matrix& base, double alpha)
    : _renderer(renderer) {
    _state.matrix = base;
    _state.alpha = alpha;
}

void RenderContext::drawObject(const DisplayObject& obj, const Matrix* matrix) {
    if (obj.disposed() || !obj.visible() || obj.alpha() <= 0) return;
    const State saved = _state;
    // A matrix passed in replaces the object's own transformation; the parent's is still applied
    // after it.
    _state.matrix = (matrix ? *matrix : obj.transformationMatrix()).then(saved.matrix);
    _state.alpha = saved.alpha * obj.alpha();
    // AUTO leaves the mode inherited from the parent in force.
    if (obj.blendMode() != render::blend::AUTO) _state.blend = obj.blendMode();

    const bool masked = obj.mask() != nullptr;
    // The mask opens before any filter layer and closes after it, so it cuts the filtered result.
    // From here on, each way out must call popMask() once.
    if (masked) drawMask(obj);
    if (const auto& filter = obj.filter()) {
        const Rect local = obj.getBounds(&obj);
        if (local.empty()) {  // nothing to filter: no layer of size zero
            if (masked) _renderer.popMask();
            _state = saved;
            return;
        }
        Rect bounds = _state.matrix.transformRect(local);
        // The padding makes room on all sides for effects that spread: 100 by 50 with a padding of
        // 4 becomes 108 by 58.
        const double pad = filter->padding();
        bounds = {bounds.x - pad, bounds.y - pad, bounds.width + 2 * pad, bounds.height + 2 * pad};
        // An empty visible area turns this test off. Bounds that merely touch an edge count as
        // outside, and the padding is included, so an effect reaching into view still draws.
        const bool offTarget =
            !_visible.empty() &&
            (bounds.x >= _visible.x + _visible.width || bounds.y >= _visible.y + _visible.height ||
             bounds.x + bounds.width <= _visible.x || bounds.y + bounds.height <= _visible.y);
        if (offTarget) {  // another menu page, say: a layer would show nothing
            if (masked) _renderer.popMask();
            _state = saved;
            return;
        }
        // Both must be read before the state is reset below, because endLayer() needs them.
        const double layerAlpha = _state.alpha;
        const BlendMode layerBlend = _state.blend;
        _renderer.beginLayer(bounds, filter);
        // Inside the layer the subtree draws as it is; its alpha and mode apply when the layer goes back.
        _state.alpha = 1;
        _state.blend = render::blend::NORMAL;
        obj.render(*this);
        _renderer.endLayer(static_cast<float>(layerAlpha), layerBlend);
    } else {
        obj.render(*this);
    }
    if (masked) _renderer.popMask();
    _state = saved;
}

// Expects the state to hold the owner's matrix already, so the mask is placed in the owner's
// coordinates. Calling render() directly also bypasses the mask's own filter, mask and blend mode.
// The mask stays in force until drawObject pops it.
void RenderContext::drawMask(const DisplayObject& owner) {
    _renderer.beginMask(owner.maskParams());
    const DisplayObject& mask = *owner.mask();
    const State saved = _state;
    // The mask's shape counts: draw it whatever its own visible flag and alpha say.
    _state.matrix = mask.transformationMatrix().then(saved.matrix);
    _state.alpha = 1;
    _state.blend = render::blend::NORMAL;
    mask.render(*this);
    _state = saved;
    _renderer.endMaskGeometry();
}

void RenderContext::drawQuad(const std::array<Point, 4>& corners, const std::array<std::uint32_t, 4>& colors,
                             double alpha, const render::Texture* texture, const std::array<Point, 4>* uv) {
    render::Quad q;
    std::array<Point, 4> uvs{};
    // Explicit coordinates win over the texture's corners; with neither they stay zero.
    if (uv)
        uvs = *uv;
    else if (texture)
        uvs = texture->uvCorners();
    const double a = alpha * _state.alpha;
    for (int i = 0; i < 4; ++i)
        q.v[i] = makeVertex(_state.matrix, corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, colors[i], a);
    q.texture = texture;
    q.blend = _state.blend;
    _renderer.drawQuad(q);
}

void RenderContext::drawMesh(std::span<const MeshVertex> vertices, std::span<const std::uint16_t> indices,
                             const render::Texture* texture) {
    if (vertices.empty() || indices.empty()) return;
    // The buffer is kept between calls to save allocations, so its contents last only until the
    // next mesh.
    _scratch.clear();
    _scratch.reserve(vertices.size());
    for (const MeshVertex& m : vertices)
        _scratch.push_back(makeVertex(_state.matrix, m.x, m.y, m.u, m.v, m.color, m.alpha * _state.alpha));
    _renderer.drawMesh(_scratch, indices, texture, _state.blend);
}

void drawToTexture(render::Renderer& renderer, const std::shared_ptr<render::Texture>& target,
                   const DisplayObject& object, const RenderTextureParams& params) {
    if (!target) return;
    // The target's scale turns object units into pixels: at scale 2, point (10, 5) lands on (20,
    // 10).
    const double s = target->scale();
    renderer.beginRenderTexture(target, Matrix{s, 0, 0, s, 0, 0}, params.clear);
    RenderContext ctx(renderer, {}, params.alpha);
    // Without a matrix in the parameters, the object's own transformation is used, so its position
    // shifts it within the target.
    ctx.drawObject(object, params.matrix ? &*params.matrix : nullptr);
    renderer.endRenderTexture();
}

}  // namespace eng::display
