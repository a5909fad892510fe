// The GL back-end: frame target, texture upload, batching in draw order, render textures and read-back.
// Every target stores its top row first (row 0 = pixel y 0), so textures, render textures and read-back
// agree; only the blit to the window flips.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/render/gl_internal.hpp"

namespace eng::render {

GlTexture::~GlTexture() {
    release();
}

// Clears the ids after deleting, so a second call, such as the destructor's after an explicit
// release, does nothing. An owner that was never set counts as expired too.
void GlTexture::release() {
    // Once the renderer is gone its context took these along.
    if (owner.expired()) return;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (stencil) glDeleteRenderbuffers(1, &stencil);
    if (tex) glDeleteTextures(1, &tex);
    fbo = stencil = tex = 0;
    stencilAttached = false;
}

// Leaves the new texture bound, so callers that track bindings must reset boundTex.
GLuint newTexture(int w, int h, const void* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // The default minification filter expects mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return t;
}

namespace {

// Straight RGBA -> premultiplied, rounded.
std::vector<std::uint8_t> premultiplied(const image::Bitmap& b) {
    std::vector<std::uint8_t> out(b.pixels.size());
    for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
        unsigned a = b.pixels[i + 3];
        // Adding 127 rounds the division: colour 128 at alpha 128 gives (16384 + 127) / 255 = 64,
        // which read() turns back into 128.
        for (int c = 0; c < 3; ++c) out[i + c] = static_cast<std::uint8_t>((b.pixels[i + c] * a + 127) / 255);
        out[i + 3] = static_cast<std::uint8_t>(a);
    }
    return out;
}

}  // namespace

// Leaves the framebuffer bound without touching the renderer's cache, so callers reset boundFbo or
// bind again afterwards.
bool attachFramebuffer(GlTexture& t) {
    if (!t.fbo) glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void attachStencil(GlTexture& t) {
    if (t.stencilAttached) return;
    // The renderbuffer is made on first need and kept when detached, so a target that uses masks
    // again only re-attaches it. Its old contents are wiped by prepareStencil.
    if (!t.stencil) {
        glGenRenderbuffers(1, &t.stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, t.stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width, t.height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.stencil);
    t.stencilAttached = true;
}

void detachStencil(GlTexture& t) {
    if (!t.stencilAttached) return;
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    t.stencilAttached = false;
}

GLenum glFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
    }
    // Reached only by a value outside the enum.
    return GL_ONE;
}

// Needs a current GL context, and that same context for the renderer's later calls. The programs
// come first; the vertex array then records the attribute layout and the index buffer binding that
// the draws use.
GlRenderer::Impl::Impl(const GlRendererParams& p) : params(p) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) throw std::runtime_error("GL renderer: no current GL context");
    // OpenGL ES announces itself with this prefix in its version string; anything else is treated
    // as desktop GL, and the choice decides the shader header.
    api = std::strncmp(version, "OpenGL ES", 9) == 0 ? "gles3" : "gl33";
    createPrograms();
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, r)));
    // A single white texel lets untextured shapes go through the sprite program and share its
    // batches: sampling yields 1, so the vertex colour comes out unchanged.
    const std::uint8_t px[4] = {255, 255, 255, 255};
    white = newTexture(1, 1, px);
    // Without an owner, release() would take the renderer for gone and delete none of the frame's
    // objects.
    frame.owner = token;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    vertices.reserve(4096);
    indices.reserve(6144);
}

GlRenderer::Impl::~Impl() {
    // Pooled layers and the frame are released while token is alive, since release() deletes
    // nothing once it has expired. Textures held by sources elsewhere see the expired token later
    // and leave GL alone.
    pool.clear();
    frame.release();
    for (auto& p : programs) glDeleteProgram(p.id);
    glDeleteTextures(1, &white);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
}

// Brings the source's GPU side up to date and returns the texture to sample. It changes bindings,
// so callers flush the batch first. A source with no pixels yields the white texture.
GLuint GlRenderer::Impl::upload(TextureSource& source) {
    lastSource = nullptr;
    auto* gpu = dynamic_cast<GlTexture*>(source.gpu.get());
    if (gpu && gpu->owner.lock() != token) gpu = nullptr;  // made by another renderer
    if (!gpu) {
        auto fresh = std::make_unique<GlTexture>();
        fresh->owner = token;
        gpu = fresh.get();
        source.gpu = std::move(fresh);
        // The new GPU object is empty, so a bitmap source must send its pixels again even if it
        // was clean for another renderer.
        source.dirty = true;
    }
    if (source.isRenderTarget()) {
        if (!gpu->tex) {
            gpu->width = std::max(1, source.pixelWidth());
            gpu->height = std::max(1, source.pixelHeight());
            // Render textures start out transparent: a null pointer would leave their contents
            // undefined.
            std::vector<std::uint8_t> clear(static_cast<std::size_t>(gpu->width) * gpu->height * 4, 0);
            gpu->tex = newTexture(gpu->width, gpu->height, clear.data());
            attachFramebuffer(*gpu);
            // attachFramebuffer has changed the binding; ~0u matches no framebuffer, so the next
            // bindTarget binds again.
            boundFbo = ~0u;
        }
        source.dirty = false;
    } else if (source.dirty) {
        const image::Bitmap& b = source.bitmap();
        if (!b.empty()) {
            auto px = premultiplied(b);
            // With an unchanged size the storage is reused and the texture keeps its id; otherwise
            // a new texture replaces it.
            if (gpu->tex && gpu->width == b.width && gpu->height == b.height) {
                glBindTexture(GL_TEXTURE_2D, gpu->tex);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, b.width, b.height, GL_RGBA, GL_UNSIGNED_BYTE,
                                px.data());
            } else {
                if (gpu->tex) glDeleteTextures(1, &gpu->tex);
                gpu->width = b.width;
                gpu->height = b.height;
                gpu->tex = newTexture(b.width, b.height, px.data());
            }
        }
        source.dirty = false;
    }
    // The cache is cleared along with the binding, so the next flush binds its texture even if it
    // is the one used before.
    boundTex = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
    return gpu->tex ? gpu->tex : white;
}

// Finds the GL texture for a draw, cheapest check first: the source of the last draw, then a clean
// upload owned by this renderer, and only then an upload. Null textures and textures without a
// source draw white.
GLuint GlRenderer::Impl::textureOf(const Texture* t) {
    if (!t || !t->source()) return white;
    TextureSource& s = *t->source();
    if (&s == lastSource && !s.dirty) return lastTex;
    auto* gpu = dynamic_cast<GlTexture*>(s.gpu.get());
    if (gpu && !s.dirty && gpu->tex && !gpu->owner.expired() && gpu->owner.lock() == token) {
        lastSource = &s;
        lastTex = gpu->tex;
        return gpu->tex;
    }
    // Uploading binds textures: draw what was batched against the old bindings first.
    flush();
    const GLuint tex = upload(s);
    lastSource = &s;
    lastTex = tex;
    return tex;
}

// The viewport is set on each call even when the framebuffer stays, because the size belongs to
// the target. The scissor is settled here too, so a clear that follows respects the clip.
void GlRenderer::Impl::bindTarget(const Target& t) {
    if (boundFbo != t.gpu->fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, t.gpu->fbo);
        boundFbo = t.gpu->fbo;
    }
    glViewport(0, 0, t.width, t.height);
    // Only the frame is clipped: layers and render textures are drawn whole.
    setScissor(clipping && t.gpu == &frame);
}

// Only on or off is remembered, not the rectangle. A new clip takes effect because beginFrame
// resets scissorState to unknown before binding the frame.
void GlRenderer::Impl::setScissor(bool on) {
    if (scissorState == (on ? 1 : 0)) return;
    scissorState = on ? 1 : 0;
    if (!on) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(clipX, clipY, clipW, clipH);  // the frame's rows run top down, as the clip's
}

void GlRenderer::Impl::setBlend(BlendMode mode) {
    if (blendState == mode) return;
    const auto f = blend::factors(mode);
    // Source over nothing is no blending at all, and the rasterizer skips reading the target.
    const bool replace = f.src == BlendFactor::One && f.dst == BlendFactor::Zero;
    // A negative blendState means the real GL_BLEND switch is unknown, so blendOff cannot be
    // relied on and the switch is set regardless.
    if (replace != blendOff || blendState < 0) {
        if (replace)
            glDisable(GL_BLEND);
        else
            glEnable(GL_BLEND);
        blendOff = replace;
    }
    blendState = mode;
    // A replacing mode leaves the old factors in place. That does no harm, as going back to a
    // blending mode differs from blendState and sets them again.
    if (!replace) glBlendFunc(glFactor(f.src), glFactor(f.dst));
}

// Level 0 means no mask, so the test is off. Above that only pixels holding exactly the level
// pass, and GL_KEEP makes sprites leave the stencil as they found it.
void GlRenderer::Impl::setStencilTest(int level) {
    if (stencilState == level) return;
    stencilState = level;
    if (level <= 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glStencilFunc(GL_EQUAL, level, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Appends one indexed draw to the stream buffers and issues it. The caller has already bound the
// target, program and texture and set blending and stencil.
void GlRenderer::Impl::drawArrays(const GpuVertex* v, std::size_t n, const std::uint16_t* idx,
                                  std::size_t ni) {
    const std::size_t vb = n * sizeof(GpuVertex), ib = ni * sizeof(std::uint16_t);
    if (vb > STREAM_BYTES || ib > STREAM_BYTES) return;  // past 65535 vertices a batch is split before this
    // Appending to the stream needs no wait for the draws still reading its earlier part; a full stream
    // is orphaned, and the driver gives fresh storage.
    if (vboOffset + vb > STREAM_BYTES || iboOffset + ib > STREAM_BYTES) {
        // Both buffers start over together. The offsets begin at STREAM_BYTES, so the first draw
        // comes through here too and allocates the storage.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(STREAM_BYTES), nullptr, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(STREAM_BYTES), nullptr, GL_STREAM_DRAW);
        vboOffset = iboOffset = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vboOffset), static_cast<GLsizeiptr>(vb), v);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(iboOffset), static_cast<GLsizeiptr>(ib),
                    idx);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    // Indices count from 0 in every draw, so the attribute pointers are moved to where this draw's
    // vertices begin instead of adding a base to the indices.
    auto at = [&](std::size_t field) { return reinterpret_cast<void*>(vboOffset + field); };
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(GpuVertex, r)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(ni), GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(iboOffset));
    // Keep the next vertex run aligned for the attribute reads.
    vboOffset = (vboOffset + vb + 15) & ~std::size_t{15};
    iboOffset = (iboOffset + ib + 3) & ~std::size_t{3};
    ++current.drawCalls;
}

// Draws the batch into the current target with the state in force now. Anything that changes the
// target, its mask level or the texture bindings must therefore flush before the change.
void GlRenderer::Impl::flush() {
    if (indices.empty()) {
        vertices.clear();
        return;
    }
    const Target& t = target();
    bindTarget(t);
    // Follows bindTarget but reads the size from target() itself; both look at the same top of the
    // stack.
    use(Prog::Sprite);
    if (boundTex != batchTex) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, batchTex);
        boundTex = batchTex;
    }
    setBlend(batchBlend);
    setStencilTest(t.stencilLevel);
    drawArrays(vertices.data(), vertices.size(), indices.data(), indices.size());
    vertices.clear();
    indices.clear();
}

// Adds geometry to the batch, or to the mask being recorded. Vertices are transformed here on the
// CPU, so draws under different views can share one batch.
void GlRenderer::Impl::pushVertices(const Vertex* v, std::size_t n, const std::uint16_t* idx, std::size_t ni,
                                    GLuint tex, BlendMode mode) {
    if (n == 0 || ni == 0 || targets.empty()) return;
    if (target().recordingMask) {
        recordMask(v, n, idx, ni, tex);
        return;
    }
    if (mode == blend::AUTO) mode = blend::NORMAL;
    // A large opaque solid quad (a background) goes without blending: the same pixels, half the work of
    // the rasterizer. Small ones stay in the batch.
    if (mode == blend::NORMAL && tex == white && n == 4 && v[0].a == 255 && v[1].a == 255 && v[2].a == 255 &&
        v[3].a == 255 && largeOnTarget(v))
        mode = blend::NONE;
    // The flush must come before the new key is stored, because it draws the old vertices with
    // batchTex and batchBlend. The limit keeps base + idx[i] within 16 bits.
    if (tex != batchTex || mode != batchBlend || vertices.size() + n > 65535) {
        flush();
        batchTex = tex;
        batchBlend = mode;
    }
    const Matrix& m = target().view;
    const auto base = static_cast<std::uint16_t>(vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex& s = v[i];
        vertices.push_back({static_cast<float>(m.a * s.x + m.c * s.y + m.tx),
                            static_cast<float>(m.b * s.x + m.d * s.y + m.ty), s.u, s.v, s.r, s.g, s.b, s.a});
    }
    for (std::size_t i = 0; i < ni; ++i) indices.push_back(static_cast<std::uint16_t>(base + idx[i]));
}

// Other code may have drawn on this context since (a benchmark, a library): bind what the batches rely on
// again and forget the state we think is set.
void GlRenderer::Impl::reclaimState() {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The index buffer binding is part of the vertex array, so the array has to be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // These values stand for unknown: the next bind or state change reaches GL instead of being
    // skipped as already done.
    boundProgram = boundTex = 0;
    boundFbo = ~0u;
    blendState = -1;
    stencilState = -2;
    scissorState = -1;
    lastSource = nullptr;
}

// Whether a quad covers at least an eighth of the current target.
bool GlRenderer::Impl::largeOnTarget(const Vertex* q) const {
    const Target& t = targets.back();
    const Matrix& m = t.view;
    auto px = [&](const Vertex& v) {
        return Point{m.a * v.x + m.c * v.y + m.tx, m.b * v.x + m.d * v.y + m.ty};
    };
    const Point a = px(q[0]), b = px(q[1]), c = px(q[2]);
    // The cross product of two edges from corner 0 gives a parallelogram's area, also when
    // rotated. On an 800 x 480 target an eighth is 48000 pixels, so a 240 x 200 quad just
    // qualifies.
    const double area = std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    return area * 8 >= static_cast<double>(t.width) * t.height;
}

// A quad in the current target's pixels, sampling the whole bound texture, tinted by alpha (premultiplied).
void GlRenderer::Impl::drawPixelQuad(float x0, float y0, float x1, float y1, float alpha, bool flipV) {
    // The same value goes into all four channels because the texture is premultiplied: alpha 0.5
    // becomes 128, scaling colour and coverage alike.
    const auto a = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
    const float v0 = flipV ? 1.0f : 0.0f, v1 = flipV ? 0.0f : 1.0f;
    const GpuVertex q[4] = {{x0, y0, 0, v0, a, a, a, a},
                            {x1, y0, 1, v0, a, a, a, a},
                            {x0, y1, 0, v1, a, a, a, a},
                            {x1, y1, 1, v1, a, a, a, a}};
    // Corners run top left, top right, bottom left, bottom right; the two triangles share the edge
    // from 1 to 2.
    static const std::uint16_t idx[6] = {0, 1, 2, 1, 3, 2};
    drawArrays(q, 4, idx, 6);
}

// Makes gpu the current target and binds it. Target keeps a plain pointer, so the texture must
// outlive its place on the stack.
void GlRenderer::Impl::pushTarget(GlTexture& gpu, const Matrix& view) {
    Target t;
    t.gpu = &gpu;
    t.width = gpu.width;
    t.height = gpu.height;
    t.view = view;
    // Each use starts without a stencil; the new Target has stencilReady false, so its first mask
    // attaches and clears one.
    detachStencil(gpu);
    boundFbo = ~0u;
    targets.push_back(std::move(t));
    bindTarget(targets.back());
}

// Runs for the first mask on a target and does nothing for later ones, which build on the levels
// already there.
void GlRenderer::Impl::prepareStencil(Target& t) {
    if (t.stencilReady) return;
    attachStencil(*t.gpu);
    boundFbo = ~0u;
    bindTarget(t);
    // glClear obeys the stencil write mask, so all bits are opened first.
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    t.stencilReady = true;
    stencilState = -2;
}

// Returns straight-alpha pixels in the framebuffer's own row order. It leaves fbo bound, so
// callers go back to their target afterwards.
image::Bitmap GlRenderer::Impl::read(GLuint fbo, int x, int y, int w, int h) {
    image::Bitmap out(w, h);
    if (w <= 0 || h <= 0) return out;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    boundFbo = fbo;
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    for (std::size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
        unsigned a = out.pixels[i + 3];
        // Nothing to divide by at alpha 0 and nothing to change at 255. Otherwise 64 at alpha 128
        // becomes (16320 + 64) / 128 = 128; the cap catches colours greater than their alpha.
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c)
            out.pixels[i + c] =
                static_cast<std::uint8_t>(std::min(255u, (out.pixels[i + c] * 255 + a / 2) / a));
    }
    return out;
}

// Once whole is set the rectangles no longer matter, and it stays set until presentFrame takes the
// record.
void GlRenderer::Impl::Changed::add(const PixelRect& r) {
    if (whole) return;
    rects.push_back(r);
    // Past a handful the copies cost more than one whole one.
    if (rects.size() > MAX_WINDOW_RECTS) {
        whole = true;
        rects.clear();
    }
}

// The finished frame into the window: as it is when the window has its size, else scaled into the picture
// rectangle with black bars around. The frame's rows run top down, the window's bottom up. A window whose
// back buffer still holds a frame shown a known number of frames ago gets only what changed since.
void GlRenderer::Impl::presentFrame() {
    const int fw = frame.width, fh = frame.height;
    const int ww = frameParams.windowWidthPx > 0 ? frameParams.windowWidthPx : fw;
    const int wh = frameParams.windowHeightPx > 0 ? frameParams.windowHeightPx : fh;
    const Rect pic = frameParams.picture.empty()
                         ? Rect{0, 0, static_cast<double>(fw), static_cast<double>(fh)}
                         : frameParams.picture;
    const int x0 = static_cast<int>(pic.x), y0 = static_cast<int>(pic.y);
    const int x1 = x0 + static_cast<int>(pic.width), y1 = y0 + static_cast<int>(pic.height);
    // whole says the picture fills the window and scaled says its size differs from the frame's;
    // the two are independent, as a small frame can be stretched over the whole window.
    const bool whole = x0 == 0 && y0 == 0 && x1 == ww && y1 == wh;
    const bool scaled = x1 - x0 != fw || y1 - y0 != fh;

    // Taken and reset here, so frames drawn but not presented keep adding to pending until one is
    // shown.
    Changed now = std::move(pending);
    pending = {};
    // Only a picture that is the window itself, pixel for pixel, is copied in part.
    const bool plain = whole && !scaled;
    bool all = !plain || now.whole;
    std::vector<PixelRect> copy;
    if (!all) {
        const int age = windowBufferAge ? windowBufferAge() : 0;
        // Age 1 means the back buffer holds the last shown frame and needs only this frame's
        // changes; age 3 also needs shown[0] and shown[1]. An age below 1, or one reaching past
        // the recorded history, forces a full copy.
        all = age < 1 || static_cast<std::size_t>(age - 1) > shown.size();
        copy = now.rects;
        for (int i = 0; !all && i < age - 1; ++i) {
            all = shown[static_cast<std::size_t>(i)].whole;
            copy.insert(copy.end(), shown[static_cast<std::size_t>(i)].rects.begin(),
                        shown[static_cast<std::size_t>(i)].rects.end());
        }
    }
    // Tells how this frame differs from the one shown before it, whatever the buffer's age, in
    // window rows that run bottom up: in a window 100 high, y = 10 with height 20 becomes y = 70.
    windowDamage = {.whole = !plain || now.whole, .rects = {}};
    if (!windowDamage.whole)
        for (const PixelRect& r : now.rects)
            windowDamage.rects.push_back({r.x, wh - r.y - r.height, r.width, r.height});
    // Recorded only after the loop above, which relies on shown[0] being the previous frame.
    shown.push_front(std::move(now));
    if (shown.size() > MAX_BUFFER_AGE) shown.pop_back();

    if (!all) {
        // The destination's y edges are given in reverse, which flips the rows. Rectangles may
        // overlap; copying a pixel twice gives the same result.
        for (const PixelRect& r : copy)
            glBlitFramebuffer(r.x, r.y, r.x + r.width, r.y + r.height, r.x, wh - r.y, r.x + r.width,
                              wh - r.y - r.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        return;
    }
    // The back buffer's old contents are unspecified around the picture, so the window is cleared
    // before the picture goes in.
    if (!whole) {
        glViewport(0, 0, ww, wh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBlitFramebuffer(0, 0, fw, fh, x0, wh - y0, x1, wh - y1, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
}

// ---------------------------------------------------------------------------------------------------------
// GlRenderer: the public face.

GlRenderer::GlRenderer(const GlRendererParams& params) : _impl(std::make_unique<Impl>(params)) {}
GlRenderer::~GlRenderer() = default;

const std::string& GlRenderer::api() const {
    return _impl->api;
}

// Readies the frame texture, forgets cached GL state, works out the clip and only then clears.
// Targets, layers or render textures left from before are dropped.
void GlRenderer::beginFrame(const FrameParams& p) {
    Impl& r = *_impl;
    r.frameParams = p;
    r.current = {};
    r.inFrame = true;
    ++r.frameNumber;
    const int w = std::max(1, p.widthPx), h = std::max(1, p.heightPx);
    const bool fresh = !r.frame.tex || r.frame.width != w || r.frame.height != h;
    if (fresh) {
        // Also drops the framebuffer and stencil buffer, which had the old size.
        r.frame.release();
        r.frame.width = w;
        r.frame.height = h;
        r.frame.tex = newTexture(w, h, nullptr);
        attachFramebuffer(r.frame);
        r.boundFbo = ~0u;
        r.boundTex = 0;
    }
    r.reclaimState();
    r.targets.clear();
    r.layers.clear();
    r.renderTextureStack.clear();
    // A clip keeps the rest of the frame as the last frame left it; a new frame texture has nothing to keep.
    r.clipping = !p.clip.empty() && !fresh;
    if (r.clipping) {
        // Rounds outward to whole pixels and stays inside the frame: x = 10.4 with width 5.2
        // covers 10 to 16, so clipX is 10 and clipW is 6.
        r.clipX = std::clamp(static_cast<int>(std::floor(p.clip.x)), 0, w);
        r.clipY = std::clamp(static_cast<int>(std::floor(p.clip.y)), 0, h);
        r.clipW = std::clamp(static_cast<int>(std::ceil(p.clip.x + p.clip.width)), 0, w) - r.clipX;
        r.clipH = std::clamp(static_cast<int>(std::ceil(p.clip.y + p.clip.height)), 0, h) - r.clipY;
    }
    if (r.params.presentToWindow) {
        if (r.clipping)
            r.pending.add({r.clipX, r.clipY, r.clipW, r.clipH});
        else
            r.pending.whole = true, r.pending.rects.clear();
    }
    r.scissorState = -1;
    // Binding the frame also sets the scissor, so the clear below touches only the clip and the
    // remaining pixels survive.
    r.pushTarget(r.frame, p.view);
    // The clear colour is given straight; the frame holds premultiplied colour.
    const float a = static_cast<float>((p.clearColor >> 24) & 255) / 255.0f;
    // The colour is packed as ARGB: 0x80FF0000 has alpha 128 / 255, about 0.502, and so a red of
    // 0.502 after multiplying.
    glClearColor(static_cast<float>((p.clearColor >> 16) & 255) / 255.0f * a,
                 static_cast<float>((p.clearColor >> 8) & 255) / 255.0f * a,
                 static_cast<float>(p.clearColor & 255) / 255.0f * a, a);
    glClear(GL_COLOR_BUFFER_BIT);
    r.stencilState = -2;
    r.blendState = -1;
}

// Finishes the batch, unwinds what is open, shows the frame if asked and publishes its statistics.
// A call without a matching beginFrame does nothing.
void GlRenderer::endFrame() {
    Impl& r = *_impl;
    if (!r.inFrame) return;
    r.flush();
    r.lastSource = nullptr;
    // Whatever the caller left open is closed so the next frame starts clean.
    while (!r.layers.empty()) r.endLayer(1, blend::NORMAL);
    while (r.targets.size() > 1) r.targets.pop_back();
    // The mask records can go without replaying their geometry, since the next pushTarget starts
    // from a fresh Target and a stencil not yet cleared.
    r.targets.back().masks.clear();
    r.targets.back().stencilLevel = 0;
    r.clipping = false;
    // The scissor also cuts blits and clears into the window, so it must be off before
    // presentFrame.
    r.setScissor(false);
    if (r.params.presentToWindow && r.frameParams.present) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r.frame.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Framebuffer 0 may have no surface behind it. Presenting is skipped then, and pending
        // keeps its changes for the next time.
        if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glDisable(GL_STENCIL_TEST);
            r.stencilState = -1;
            r.presentFrame();
        }
        // Read and draw were bound apart for the blit; binding both to the frame makes the single
        // boundFbo true again.
        glBindFramebuffer(GL_FRAMEBUFFER, r.frame.fbo);
        r.boundFbo = r.frame.fbo;
    }
    r.inFrame = false;
    r.last = r.current;
    r.trimPool();
}

void GlRenderer::drawQuad(const Quad& quad) {
    Impl& r = *_impl;
    static const std::uint16_t idx[6] = {0, 1, 2, 1, 3, 2};
    // Resolved before the vertices are pushed, because an upload flushes the batch and must not
    // split this quad from its texture.
    GLuint tex = r.textureOf(quad.texture);
    r.pushVertices(quad.v.data(), 4, idx, 6, tex, quad.blend);
    ++r.current.quads;
}

void GlRenderer::drawMesh(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
                          const Texture* texture, BlendMode mode) {
    Impl& r = *_impl;
    // Checked before anything is batched, so a bad mesh throws without leaving part of itself
    // behind.
    for (auto i : indices)
        if (i >= vertices.size()) throw std::out_of_range("drawMesh: index past the vertices");
    GLuint tex = r.textureOf(texture);
    // An incomplete last triangle is cut off: 7 indices draw as 6.
    r.pushVertices(vertices.data(), vertices.size(), indices.data(), indices.size() - indices.size() % 3, tex,
                   mode);
    ++r.current.quads;
}

void GlRenderer::beginMask(const MaskParams& params) {
    _impl->beginMask(params);
}
void GlRenderer::endMaskGeometry() {
    _impl->endMaskGeometry();
}
void GlRenderer::popMask() {
    _impl->popMask();
}
void GlRenderer::beginLayer(const Rect& bounds, std::shared_ptr<const Filter> filter) {
    _impl->beginLayer(bounds, std::move(filter));
}
void GlRenderer::endLayer(float alpha, BlendMode mode) {
    _impl->endLayer(alpha, mode);
}

std::shared_ptr<Texture> GlRenderer::createRenderTexture(double width, double height, double scale) {
    // Sizes are in design units and round up to at least one pixel: 100.2 at scale 1.5 needs
    // 150.3, so the texture gets 151.
    if (scale <= 0) scale = 1;
    const int w = std::max(1, static_cast<int>(std::ceil(width * scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(height * scale)));
    auto source = std::make_shared<TextureSource>(w, h, scale);
    // The upload makes the storage right away and changes bindings, so pending draws go first.
    _impl->flush();
    _impl->upload(*source);
    return Texture::fromSource(std::move(source));
}

void GlRenderer::beginRenderTexture(const std::shared_ptr<Texture>& target, const Matrix& view, bool clear) {
    Impl& r = *_impl;
    if (!target || !target->source() || !target->source()->isRenderTarget())
        throw std::invalid_argument("beginRenderTexture: not a render texture");
    r.flush();
    // Outside a frame no beginFrame has restored the GL state, so it is done here.
    if (!r.inFrame) r.reclaimState();
    r.upload(*target->source());
    // The cast holds because upload has just put a GlTexture of this renderer there.
    auto* gpu = static_cast<GlTexture*>(target->source()->gpu.get());
    // The stack shares ownership, which keeps the texture alive while a Target points at its GPU
    // side.
    r.renderTextureStack.push_back(target);
    r.pushTarget(*gpu, view);
    if (clear) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    r.stencilState = -2;
}

void GlRenderer::endRenderTexture() {
    Impl& r = *_impl;
    if (r.renderTextureStack.empty()) return;
    // Must precede the pop, since flush draws into whichever target is on top.
    r.flush();
    r.renderTextureStack.pop_back();
    r.targets.pop_back();
    r.stencilState = -2;
    if (!r.targets.empty()) r.bindTarget(r.target());
}

// Reads the frame for null, otherwise the texture's region. Pending draws are flushed first so the
// result includes them.
image::Bitmap GlRenderer::readPixels(const Texture* target) {
    Impl& r = *_impl;
    r.flush();
    image::Bitmap out;
    if (!target) {
        out = r.read(r.frame.fbo, 0, 0, r.frame.tex ? r.frame.width : 0, r.frame.tex ? r.frame.height : 0);
    } else {
        auto* gpu = target->source() ? dynamic_cast<GlTexture*>(target->source()->gpu.get()) : nullptr;
        // Uploaded bitmaps have no framebuffer until they are read for the first time.
        if (gpu && !gpu->fbo && gpu->tex && !gpu->owner.expired()) attachFramebuffer(*gpu);
        if (!gpu || !gpu->fbo) {
            // Never drawn nor uploaded: the CPU copy is the truth.
            if (target->source()) return target->source()->bitmap();
            return {};
        }
        const double s = target->scale();
        // The region is in design units and becomes pixels through the scale: x = 10 at scale 2
        // starts at pixel 20. Width and height are cut at the texture's edge.
        const int x = static_cast<int>(std::lround(target->region().x * s));
        const int y = static_cast<int>(std::lround(target->region().y * s));
        const int w = std::min(gpu->width - x, static_cast<int>(std::lround(target->region().width * s)));
        const int h = std::min(gpu->height - y, static_cast<int>(std::lround(target->region().height * s)));
        out = r.read(gpu->fbo, x, y, w, h);
    }
    // Reading moved the framebuffer binding, so the current target is bound again for the draws
    // that follow.
    if (!r.targets.empty()) r.bindTarget(r.target());
    return out;
}

// presentFrame asks this once for each frame it might copy in part. With none set the age counts
// as 0 and the whole frame is copied.
void GlRenderer::setWindowBufferAge(std::function<int()> age) {
    _impl->windowBufferAge = std::move(age);
}

const WindowDamage& GlRenderer::windowDamage() const {
    return _impl->windowDamage;
}

image::Bitmap GlRenderer::readWindowPixels() {
    Impl& r = *_impl;
    r.flush();
    const int w = r.frameParams.windowWidthPx > 0 ? r.frameParams.windowWidthPx : r.frame.width;
    const int h = r.frameParams.windowHeightPx > 0 ? r.frameParams.windowHeightPx : r.frame.height;
    // The window's first row is its bottom one, so the loop below reverses them: with height 100,
    // output row 0 comes from row 99.
    image::Bitmap bottomUp = r.read(0, 0, 0, w, h);
    image::Bitmap out(bottomUp.width, bottomUp.height);
    const std::size_t row = static_cast<std::size_t>(out.width) * 4;
    for (int y = 0; y < out.height; ++y)
        std::copy_n(bottomUp.pixels.data() + (out.height - 1 - y) * row, row, out.pixels.data() + y * row);
    if (!r.targets.empty()) r.bindTarget(r.target());
    return out;
}

// Figures of the last finished frame; those of a frame in progress stay out until endFrame copies
// them.
Stats GlRenderer::stats() const {
    return _impl->last;
}

}  // namespace eng::render
