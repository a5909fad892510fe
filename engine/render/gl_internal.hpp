// Private to the GL back-end: the renderer's state shared by its .cpp files.
#pragma once

#include <GLES3/gl3.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/render/render.hpp"

namespace eng::render {

// A GPU texture, with a framebuffer (and stencil) once it is drawn into.
struct GlTexture final : TextureSource::GpuHandle {
    std::weak_ptr<void> owner;  // expires with the renderer that made it (and its context)
    GLuint tex = 0, fbo = 0, stencil = 0;
    int width = 0, height = 0;
    bool stencilAttached = false;
    ~GlTexture() override;
    void release();
};

// Makes the texture a render target (a framebuffer on it). False when incomplete.
bool attachFramebuffer(GlTexture& t);
// The depth/stencil buffer is attached only while a target uses masks: the software rasterizer pays for
// one on every draw otherwise.
void attachStencil(GlTexture& t);
void detachStencil(GlTexture& t);

struct Program {
    GLuint id = 0;
    GLint screen = -1;  // vec2: 2 / target size
    GLint tex = -1, map = -1;
    GLint u[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // program-specific uniforms, in the order of their names
};

enum class Prog { Sprite, Mask, ColorMatrix, Blur, Displace, Count };

// A vertex in target pixels, as the GPU reads it.
struct GpuVertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
};

struct MaskPiece {
    GLuint tex;
    float threshold;
    std::vector<GpuVertex> vertices;
    std::vector<std::uint16_t> indices;
};

struct MaskRecord {
    bool inverted = false;
    bool applied = false;  // false past the stencil's 255 levels: the mask is ignored
    float threshold = 0;
    std::vector<MaskPiece> pieces;
};

// Where drawing goes: the frame, a layer or a render texture.
struct Target {
    GlTexture* gpu = nullptr;
    bool stencilReady = false;  // attached and cleared for this use of the target
    int width = 0, height = 0;
    Matrix view;  // design units -> this target's pixels
    int stencilLevel = 0;
    std::vector<MaskRecord> masks;
    bool recordingMask = false;
};

struct PooledLayer {
    std::unique_ptr<GlTexture> gpu;
    bool inUse = false;
    std::uint64_t lastFrame = 0;
};

struct OpenLayer {
    PooledLayer* layer = nullptr;
    int x0 = 0, y0 = 0;  // in the parent target's pixels
    Rect bounds;         // as given, design units of the parent's view
    std::shared_ptr<const Filter> filter;
    bool empty = false;
};

struct GlRenderer::Impl {
    GlRendererParams params;
    std::string api;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    Program programs[static_cast<int>(Prog::Count)];
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Draws append to one stream buffer each for vertices and indices; a full buffer is orphaned.
    static constexpr std::size_t STREAM_BYTES = 4u << 20;
    std::size_t vboOffset = STREAM_BYTES, iboOffset = STREAM_BYTES;
    // The page of the last draw, so that a run of quads on one atlas costs no cast and no lock. Reset at
    // every frame's start and end and on every upload.
    const TextureSource* lastSource = nullptr;
    GLuint lastTex = 0;
    GLuint white = 0;
    GlTexture frame;
    FrameParams frameParams;
    bool inFrame = false;
    std::uint64_t frameNumber = 0;

    std::vector<Target> targets;  // targets.back() receives the draws
    std::vector<OpenLayer> layers;
    std::vector<std::unique_ptr<PooledLayer>> pool;
    std::vector<std::shared_ptr<Texture>> renderTextureStack;

    // The batch being filled.
    std::vector<GpuVertex> vertices;
    std::vector<std::uint16_t> indices;
    GLuint batchTex = 0;
    BlendMode batchBlend = blend::NORMAL;

    // The frame's pixels this frame draws (FrameParams::clip); none: all of them.
    bool clipping = false;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    // What the frame's passes drew since it was last shown, and what the last few shown frames changed
    // (newest first), in frame pixels: a window whose back buffer holds an earlier frame gets only those.
    static constexpr std::size_t MAX_WINDOW_RECTS = 16, MAX_BUFFER_AGE = 4;
    struct Changed {
        bool whole = false;
        std::vector<PixelRect> rects;
        void add(const PixelRect& r);
    };
    Changed pending;
    std::deque<Changed> shown;
    std::function<int()> windowBufferAge;
    WindowDamage windowDamage;
    // GL state as last set.
    GLuint boundProgram = 0, boundTex = 0, boundFbo = ~0u;
    int scissorState = -1;  // -1 unknown, 0 off, 1 on with the clip
    int blendState = -1;
    bool blendOff = false;  // GL_BLEND disabled (a replacing mode)
    int stencilState = -2;  // -1: off; n: test EQUAL n

    Stats current, last;

    Impl(const GlRendererParams& p);
    ~Impl();

    // Setup (gl_programs.cpp)
    void createPrograms();
    const Program& use(Prog p);

    // Core (gl_renderer.cpp)
    Target& target() { return targets.back(); }
    GLuint textureOf(const Texture* t);
    GLuint upload(TextureSource& source);
    void pushVertices(const Vertex* v, std::size_t n, const std::uint16_t* idx, std::size_t ni, GLuint tex,
                      BlendMode mode);
    void flush();
    void presentFrame();
    void bindTarget(const Target& t);
    void setBlend(BlendMode mode);
    bool largeOnTarget(const Vertex* quad) const;
    void reclaimState();
    void setScissor(bool on);
    void setStencilTest(int level);
    void drawArrays(const GpuVertex* v, std::size_t n, const std::uint16_t* idx, std::size_t ni);
    void drawPixelQuad(float x0, float y0, float x1, float y1, float alpha, bool flipV = false);
    void pushTarget(GlTexture& gpu, const Matrix& view);
    void prepareStencil(Target& t);
    image::Bitmap read(GLuint fbo, int x, int y, int w, int h);

    // Masks (gl_masks.cpp)
    void beginMask(const MaskParams& p);
    void recordMask(const Vertex* v, std::size_t n, const std::uint16_t* idx, std::size_t ni, GLuint tex);
    void endMaskGeometry();
    void popMask();
    void drawMaskPieces(const MaskRecord& m);
    void drawFullTarget();

    // Layers and filters (gl_filters.cpp)
    PooledLayer* acquireLayer(int w, int h);
    void trimPool();
    void beginLayer(const Rect& bounds, std::shared_ptr<const Filter> filter);
    void endLayer(float alpha, BlendMode mode);
    void composite(const OpenLayer& l, float alpha, BlendMode mode);
};

GLenum glFactor(BlendFactor f);

// A linear, edge-clamped RGBA8 texture of w x h on the current context, filled from pixels (premultiplied
// rows, top first) or left undefined when null. The caller deletes it.
GLuint newTexture(int w, int h, const void* pixels);

// The sprite program alone on the current context, for "gles3" or "gl33" (the sprites benchmark draws its
// bare-GL bound with it). The caller deletes it.
Program linkSpriteProgram(const std::string& api);

}  // namespace eng::render
