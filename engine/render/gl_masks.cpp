// Masks through the stencil buffer. Inside n nested masks the visible pixels hold stencil n; a mask's
// geometry raises the pixels it covers (inside the enclosing masks) to n + 1. An inverted mask first raises
// the whole enclosing area and then lowers what its geometry covers. Popping replays the geometry backwards.
#include "engine/render/gl_internal.hpp"

namespace eng::render {

// Draws batched so far belong to the enclosing mask, so they go out before the stencil changes.
// Until endMaskGeometry, pushVertices hands its geometry to recordMask instead of the batch.
void GlRenderer::Impl::beginMask(const MaskParams& p) {
    if (targets.empty()) return;
    flush();
    prepareStencil(target());
    MaskRecord m;
    m.inverted = p.inverted;
    m.threshold = std::clamp(p.alphaThreshold, 0.0f, 1.0f);
    target().masks.push_back(std::move(m));
    target().recordingMask = true;
}

// Positions are stored in target pixels under the view of this moment, so popMask can redraw the
// very pixels that endMaskGeometry raised.
void GlRenderer::Impl::recordMask(const Vertex* v, std::size_t n, const std::uint16_t* idx, std::size_t ni,
                                  GLuint tex) {
    MaskRecord& m = target().masks.back();
    // Indices have 16 bits and count from the piece's start: with 65000 vertices stored, 1000 more
    // open a new piece whose base is 0.
    if (m.pieces.empty() || m.pieces.back().tex != tex || m.pieces.back().vertices.size() + n > 65535)
        m.pieces.push_back({tex, m.threshold, {}, {}});
    MaskPiece& piece = m.pieces.back();
    const Matrix& t = target().view;
    const auto base = static_cast<std::uint16_t>(piece.vertices.size());
    for (std::size_t i = 0; i < n; ++i)
        piece.vertices.push_back({static_cast<float>(t.a * v[i].x + t.c * v[i].y + t.tx),
                                  static_cast<float>(t.b * v[i].x + t.d * v[i].y + t.ty), v[i].u, v[i].v,
                                  v[i].r, v[i].g, v[i].b, v[i].a});
    for (std::size_t i = 0; i < ni; ++i) piece.indices.push_back(static_cast<std::uint16_t>(base + idx[i]));
}

void GlRenderer::Impl::drawMaskPieces(const MaskRecord& m) {
    const Program& p = use(Prog::Mask);
    for (const MaskPiece& piece : m.pieces) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, piece.tex);
        // Keeps the cache in step with the real binding, or the next flush could skip a bind it
        // needs.
        boundTex = piece.tex;
        glUniform1f(p.u[0], piece.threshold);
        drawArrays(piece.vertices.data(), piece.vertices.size(), piece.indices.data(), piece.indices.size());
    }
}

void GlRenderer::Impl::drawFullTarget() {
    const Program& p = use(Prog::Mask);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white);
    boundTex = white;
    glUniform1f(p.u[0], 0.0f);
    const Target& t = target();
    drawPixelQuad(0, 0, static_cast<float>(t.width), static_cast<float>(t.height), 1);
}

namespace {
// Only pixels holding exactly ref change, and changing takes them out of the test, so overlapping
// triangles count once: with ref 1 and GL_INCR a pixel goes to 2 and a second triangle leaves it
// alone.
void stencilPass(int ref, GLenum op) {
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glStencilFunc(GL_EQUAL, ref, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, op);
}
}  // namespace

void GlRenderer::Impl::endMaskGeometry() {
    if (targets.empty() || !target().recordingMask) return;
    Target& t = target();
    t.recordingMask = false;
    const int n = t.stencilLevel;
    // The record keeps applied false and the level stays, so popMask drops it without touching the
    // stencil.
    if (n >= 255) return;  // the stencil is full; deeper masks are ignored
    bindTarget(t);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (!t.masks.back().inverted) {
        stencilPass(n, GL_INCR);
        drawMaskPieces(t.masks.back());
    } else {
        // With n = 0 the full quad raises 0 to 1, then the geometry lowers its pixels to 0 again;
        // draws testing for 1 land outside the geometry.
        stencilPass(n, GL_INCR);
        drawFullTarget();
        stencilPass(n + 1, GL_DECR);
        drawMaskPieces(t.masks.back());
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    t.masks.back().applied = true;
    t.stencilLevel = n + 1;
    stencilState = -2;
}

void GlRenderer::Impl::popMask() {
    if (targets.empty() || target().masks.empty()) return;
    Target& t = target();
    if (t.recordingMask) {
        t.recordingMask = false;
        t.masks.pop_back();
        return;
    }
    // The batched draws were made inside this mask and need its level still in the stencil.
    flush();
    if (!t.masks.back().applied) {
        t.masks.pop_back();
        return;
    }
    const int n = t.stencilLevel;
    bindTarget(t);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Undoes the raise: a plain mask's pixels at n lie under its geometry, an inverted one's lie
    // anywhere else, hence the full quad for those.
    stencilPass(n, GL_DECR);
    if (!t.masks.back().inverted)
        drawMaskPieces(t.masks.back());
    else
        drawFullTarget();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    t.stencilLevel = n - 1;
    t.masks.pop_back();
    stencilState = -2;
}

}  // namespace eng::render
