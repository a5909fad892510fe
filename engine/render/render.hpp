// engine/render: textures, blend modes, filters and the Renderer interface the display list draws through.
// The GL back-end lives beside this header; a NullRenderer lets logic run without a GPU.
// Only this module knows GL.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geom.hpp"
#include "engine/image/image.hpp"

namespace eng::render {

using core::Matrix;
using core::Point;
using core::Rect;

// ---------------------------------------------------------------------------------------------------------
// Textures

// One page of pixels: a decoded image, or a render target. The renderer uploads it on first use.
class TextureSource {
  public:
    // scale: pixels per design unit (the asset scale, 1 or 2).
    TextureSource(image::Bitmap bitmap, double scale);
    // A render target of the given pixel size, cleared to transparent.
    TextureSource(int pixelWidth, int pixelHeight, double scale);
    ~TextureSource();
    TextureSource(const TextureSource&) = delete;
    TextureSource& operator=(const TextureSource&) = delete;

    int pixelWidth() const { return _width; }
    int pixelHeight() const { return _height; }
    double scale() const { return _scale; }
    bool isRenderTarget() const { return _renderTarget; }
    // The CPU copy (empty for render targets, and after releaseBitmap()).
    const image::Bitmap& bitmap() const { return _bitmap; }
    // Replaces the pixels; the GPU copy is refreshed at next use.
    void setBitmap(image::Bitmap bitmap);
    void releaseBitmap() { _bitmap = {}; }
    // The pixels changed in place (the CPU copy edited, or drawn into as a render target).
    void markDirty() {
        dirty = true;
        ++_version;
    }
    // Counts changes of the pixels, so a frame that shows the same texture can tell it changed.
    std::uint64_t version() const { return _version; }

    // Back-end state, owned by whichever renderer uploaded it. Not for game code.
    struct GpuHandle {
        virtual ~GpuHandle() = default;
    };
    std::unique_ptr<GpuHandle> gpu;
    bool dirty = true;
    std::uint64_t id() const { return _id; }

  private:
    image::Bitmap _bitmap;
    int _width, _height;
    double _scale;
    bool _renderTarget = false;
    std::uint64_t _id;
    std::uint64_t _version = 0;
};

// A region of a source, measured in design units (pixels / scale). Sub-textures keep their source alive.
// An atlas frame may be trimmed: frame is where the region sits inside the untrimmed frame (its x and y are
// zero or negative, as sprite packers write them), and width()/height() are the untrimmed size.
class Texture {
  public:
    static std::shared_ptr<Texture> fromBitmap(image::Bitmap bitmap, double scale = 1);
    static std::shared_ptr<Texture> fromSource(std::shared_ptr<TextureSource> source);
    // region in the parent's design units; frame optional (empty = untrimmed); rotated: stored 90° clockwise.
    static std::shared_ptr<Texture> sub(const std::shared_ptr<Texture>& parent, const Rect& region,
                                        const Rect& frame = {}, bool rotated = false);

    const std::shared_ptr<TextureSource>& source() const { return _source; }
    double scale() const { return _source->scale(); }
    // Untrimmed size in design units.
    double width() const { return _frame.empty() ? _region.width : _frame.width; }
    double height() const { return _frame.empty() ? _region.height : _frame.height; }
    // The stored pixels, in the source's design units.
    const Rect& region() const { return _region; }
    const Rect& frame() const { return _frame; }
    bool rotated() const { return _rotated; }
    // UV of the region's corners, top-left, top-right, bottom-left, bottom-right (rotation applied).
    std::array<Point, 4> uvCorners() const;
    // The quad the stored pixels cover, in this texture's own units (trim offsets applied).
    Rect trimmedBounds() const;

    Texture(std::shared_ptr<TextureSource> source, Rect region, Rect frame, bool rotated)
        : _source(std::move(source)), _region(region), _frame(frame), _rotated(rotated) {}

  private:
    std::shared_ptr<TextureSource> _source;
    Rect _region;
    Rect _frame;
    bool _rotated;
};

// ---------------------------------------------------------------------------------------------------------
// Blend modes: a small registry of named factor pairs (premultiplied alpha). Built in: "auto" (inherit),
// "normal", "none", "add", "multiply", "screen", "erase", "below". Games may register more ("overlay").

enum class BlendFactor : std::uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};

using BlendMode = std::uint8_t;
namespace blend {
inline constexpr BlendMode AUTO = 0;
inline constexpr BlendMode NORMAL = 1;
inline constexpr BlendMode NONE = 2;
inline constexpr BlendMode ADD = 3;
inline constexpr BlendMode MULTIPLY = 4;
inline constexpr BlendMode SCREEN = 5;
inline constexpr BlendMode ERASE = 6;
inline constexpr BlendMode BELOW = 7;

struct Factors {
    BlendFactor src, dst;
};
// Registers (or redefines) a named mode and returns its id.
BlendMode registerMode(std::string_view name, BlendFactor src, BlendFactor dst);
// AUTO when unknown.
BlendMode find(std::string_view name);
bool exists(std::string_view name);
const std::string& name(BlendMode mode);
Factors factors(BlendMode mode);
}  // namespace blend

// ---------------------------------------------------------------------------------------------------------
// Filters: plain descriptions; the renderer draws the filtered subtree off-screen and back through them.

struct Filter {
    virtual ~Filter() = default;
    // How far the result may reach beyond the subtree's bounds, in design units.
    virtual double padding() const { return 0; }
    // A hash of the parameters, equal only when the filter draws the same; 0 for a filter that cannot
    // tell, which then counts as changed every frame.
    virtual std::uint64_t fingerprint() const { return 0; }
};

// out = m * (r, g, b, a, 1) on straight colour, channels 0..1 (offsets 0..1 as well), row-major 4x5.
struct ColorMatrixFilter : Filter {
    std::array<float, 20> matrix{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    std::uint64_t fingerprint() const override;
};

struct BlurFilter : Filter {
    double blurX = 1, blurY = 1;  // design units
    double padding() const override { return 2 * std::max(blurX, blurY); }
    std::uint64_t fingerprint() const override;
};

// Shifts each pixel by (map.channelX - 0.5) * scaleX and (map.channelY - 0.5) * scaleY design units,
// reading the map at the pixel's position minus mapPoint; the map repeats when wrap is set.
struct DisplacementMapFilter : Filter {
    enum Channel : std::uint8_t { Red = 0, Green = 1, Blue = 2, Alpha = 3 };
    std::shared_ptr<Texture> map;
    Channel componentX = Red, componentY = Red;
    double scaleX = 0, scaleY = 0;
    Point mapPoint;
    bool wrap = true;
    double padding() const override { return std::max(std::abs(scaleX), std::abs(scaleY)) / 2; }
    std::uint64_t fingerprint() const override;
};

// ---------------------------------------------------------------------------------------------------------
// Drawing

// A vertex in design units (the current view maps them to pixels); colour premultiplied by alpha.
struct Vertex {
    float x, y;
    float u, v;
    std::uint8_t r, g, b, a;
};

// Corners top-left, top-right, bottom-left, bottom-right.
struct Quad {
    std::array<Vertex, 4> v;
    const Texture* texture = nullptr;  // none: solid colour
    BlendMode blend = blend::NORMAL;
};

struct MaskParams {
    bool inverted = false;
    // Pixels of the mask whose alpha reaches this (0..1) belong to the mask; 0 counts any drawn pixel.
    float alphaThreshold = 0;
};

struct FrameParams {
    int widthPx = 480, heightPx = 768;
    std::uint32_t clearColor = 0xFF000000;  // 0xAARRGGBB
    Matrix view;                            // design units -> pixels
    // The window the frame is shown in and where in it (window pixels, letterboxed, black around); 0 and
    // empty: the window has the frame's size.
    int windowWidthPx = 0, windowHeightPx = 0;
    Rect picture;
    // Only these pixels of the frame are cleared and drawn; the rest keeps what the last frame left there.
    // Empty: the whole frame. Renderers that keep no frame may ignore it.
    Rect clip;
    // Show the frame in the window at endFrame (off for all but the last of several clipped passes).
    bool present = true;
};

struct Stats {
    int drawCalls = 0;
    int quads = 0;
};

class Renderer {
  public:
    virtual ~Renderer() = default;

    virtual void beginFrame(const FrameParams& params) = 0;
    virtual void endFrame() = 0;

    virtual void drawQuad(const Quad& quad) = 0;
    // Triangles (3 indices each) of one texture and blend mode: canvases, nine-slices, meshes.
    virtual void drawMesh(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
                          const Texture* texture, BlendMode mode) = 0;

    // Draws between beginMask and endMaskGeometry make the mask; draws until popMask show only inside
    // it (outside, when inverted). Masks nest: a nested mask intersects with the enclosing one.
    virtual void beginMask(const MaskParams& params) = 0;
    virtual void endMaskGeometry() = 0;
    virtual void popMask() = 0;

    // Draws until endLayer go into an off-screen layer covering bounds (design units, current view);
    // endLayer draws the layer back through the filter (none: as it is), with the given alpha and mode.
    virtual void beginLayer(const Rect& bounds, std::shared_ptr<const Filter> filter) = 0;
    virtual void endLayer(float alpha = 1, BlendMode mode = blend::NORMAL) = 0;

    // A render texture of the given size in design units at the given scale.
    virtual std::shared_ptr<Texture> createRenderTexture(double width, double height, double scale) = 0;
    // Redirects drawing into target (a render texture) with the given view (design units -> the target's
    // pixels), optionally cleared first. Masks of the enclosing target do not apply inside.
    virtual void beginRenderTexture(const std::shared_ptr<Texture>& target, const Matrix& view,
                                    bool clear) = 0;
    virtual void endRenderTexture() = 0;

    // Pixels of a render texture, or of the frame just drawn when target is null (for screenshots).
    virtual image::Bitmap readPixels(const Texture* target) = 0;

    // Counters of the last completed frame.
    virtual Stats stats() const = 0;
};

// Draws nothing, counts quads, reads back transparent pixels of the right size. For logic tests.
class NullRenderer final : public Renderer {
  public:
    void beginFrame(const FrameParams& params) override;
    void endFrame() override;
    void drawQuad(const Quad&) override { ++_current.quads; }
    void drawMesh(std::span<const Vertex>, std::span<const std::uint16_t>, const Texture*,
                  BlendMode) override {
        ++_current.quads;
    }
    void beginMask(const MaskParams&) override {}
    void endMaskGeometry() override {}
    void popMask() override {}
    void beginLayer(const Rect&, std::shared_ptr<const Filter>) override {}
    void endLayer(float, BlendMode) override {}
    std::shared_ptr<Texture> createRenderTexture(double width, double height, double scale) override;
    void beginRenderTexture(const std::shared_ptr<Texture>&, const Matrix&, bool) override {}
    void endRenderTexture() override {}
    image::Bitmap readPixels(const Texture* target) override;
    Stats stats() const override { return _last; }

  private:
    FrameParams _frame;
    Stats _current, _last;
};

// ---------------------------------------------------------------------------------------------------------
// Partial redraw: a renderer in front of another that keeps the last frame's draws. A frame that draws the
// same is not drawn at all; otherwise only the area that changed (the old and the new pixel bounds of the
// draws that differ, a few rectangles) is drawn again, clipped, on the frame the target keeps. A change
// inside a filter layer redraws the layer's whole reach. Render textures and read-back pass straight through.

struct PartialFrame {
    bool drawn = false;  // false: nothing changed, the target was not called
    bool whole = false;  // drawn whole (first frame, new size or view, invalidate(), or too much changed)
    double pixels = 0;   // frame pixels drawn again
    int rectangles = 0;  // clipped passes (0 when whole)
};

class PartialRenderer final : public Renderer {
  public:
    explicit PartialRenderer(Renderer* target = nullptr);
    ~PartialRenderer() override;
    PartialRenderer(const PartialRenderer&) = delete;
    PartialRenderer& operator=(const PartialRenderer&) = delete;

    // Not owned. A new target starts with a whole frame.
    void setTarget(Renderer* target);
    Renderer* target() const { return _target; }
    // The next frame is drawn whole (the window was exposed or resized).
    void invalidate() { _invalid = true; }
    // Off: every frame goes to the target whole, as without this renderer.
    void setEnabled(bool on);
    bool enabled() const { return _enabled; }
    const PartialFrame& lastFrame() const { return _last; }

    void beginFrame(const FrameParams& params) override;
    void endFrame() override;
    void drawQuad(const Quad& quad) override;
    void drawMesh(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
                  const Texture* texture, BlendMode mode) override;
    void beginMask(const MaskParams& params) override;
    void endMaskGeometry() override;
    void popMask() override;
    void beginLayer(const Rect& bounds, std::shared_ptr<const Filter> filter) override;
    void endLayer(float alpha = 1, BlendMode mode = blend::NORMAL) override;
    std::shared_ptr<Texture> createRenderTexture(double width, double height, double scale) override;
    void beginRenderTexture(const std::shared_ptr<Texture>& target, const Matrix& view, bool clear) override;
    void endRenderTexture() override;
    image::Bitmap readPixels(const Texture* target) override;
    Stats stats() const override { return _stats; }

    struct Recording;

  private:
    bool passThrough() const { return !_recording || _renderTextures > 0; }
    void replay(const Recording& r, const Rect& clip);

    Renderer* _target = nullptr;
    std::unique_ptr<Recording> _current, _previous;
    bool _recording = false;
    bool _invalid = true;
    bool _enabled = true;
    int _renderTextures = 0;
    PartialFrame _last;
    Stats _stats;
};

// ---------------------------------------------------------------------------------------------------------
// The GL back-end (target eng_render_gl): OpenGL ES 3.0, or GL 3.3 core as a fallback, on the context that is
// current when it is made. Every frame is drawn into an off-screen framebuffer and blitted to the window's
// framebuffer at endFrame (skipped when there is none, as in a headless context).

struct GlRendererParams {
    bool presentToWindow = true;  // blit the finished frame to framebuffer 0
};

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// What the last frame shown changed in the window, in window pixels with GL's origin (bottom left), for a
// swap that is told the changed area; whole: all of it.
struct WindowDamage {
    bool whole = true;
    std::vector<PixelRect> rects;
};

class GlRenderer final : public Renderer {
  public:
    // Throws std::runtime_error when no usable GL context is current.
    explicit GlRenderer(const GlRendererParams& params = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // "gles3" or "gl33": which API the context speaks (golden images are kept per API).
    const std::string& api() const;

    void beginFrame(const FrameParams& params) override;
    void endFrame() override;
    void drawQuad(const Quad& quad) override;
    void drawMesh(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
                  const Texture* texture, BlendMode mode) override;
    void beginMask(const MaskParams& params) override;
    void endMaskGeometry() override;
    void popMask() override;
    void beginLayer(const Rect& bounds, std::shared_ptr<const Filter> filter) override;
    void endLayer(float alpha = 1, BlendMode mode = blend::NORMAL) override;
    std::shared_ptr<Texture> createRenderTexture(double width, double height, double scale) override;
    void beginRenderTexture(const std::shared_ptr<Texture>& target, const Matrix& view, bool clear) override;
    void endRenderTexture() override;
    image::Bitmap readPixels(const Texture* target) override;
    Stats stats() const override;
    // The window's framebuffer as the last frame left it, rows top down (before the swap; for tests).
    image::Bitmap readWindowPixels();

    // How many frames ago the window's back buffer was the frame then shown, asked each time a frame is
    // shown (the platform knows: a kept back buffer says 1, EGL's buffer age counts); 0 or none: nothing
    // is known, so the whole frame goes. With a known age only what changed since is copied.
    void setWindowBufferAge(std::function<int()> age);
    const WindowDamage& windowDamage() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> _impl;
};

// A GL context with no window (EGL surfaceless, else a 1x1 pbuffer), for tests and tools. It is current
// while it lives. Null, with *error filled, when none can be made.
class HeadlessGlContext {
  public:
    // desktopGl skips GLES and makes the GL 3.3 core fallback (to test that path).
    static std::unique_ptr<HeadlessGlContext> create(std::string* error = nullptr, bool desktopGl = false);
    ~HeadlessGlContext();
    HeadlessGlContext(const HeadlessGlContext&) = delete;
    HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;

    struct Impl;
    explicit HeadlessGlContext(std::unique_ptr<Impl> impl);

  private:
    std::unique_ptr<Impl> _impl;
};

// Whether a blank-separated extension list (EGL's or GL's) names `name` as a whole word; a null list names
// nothing.
bool hasExtension(const char* list, std::string_view name);

// Writes the frame just drawn (readPixels(nullptr)) as a PNG. False, with *error filled, on failure.
bool saveScreenshot(Renderer& renderer, const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace eng::render
