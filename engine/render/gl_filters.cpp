// Off-screen layers and the filters they are drawn back through. A layer covers the pixels of its bounds
// plus the filter's padding, in the parent target's pixel grid, so drawing back is a pixel-exact copy.
#include <cmath>

#include "engine/render/gl_internal.hpp"

namespace eng::render {
namespace {

// Redirects drawing into a pooled texture and later draws that texture back into the target below
// it. beginLayer() pushes onto both the layers and the targets, endLayer() pops both and hands the
// layer to composite(), which picks a shader by the filter's type; calls therefore nest and must
// pair up. Both ends call flush() before the target changes. Textures come from a pool keyed by
// exact size, and trimPool() drops those left idle.
constexpr int MAX_LAYER_SIZE = 4096;
// Samples to one side of the centre; with the centre itself a weight array needs MAX_TAPS + 1
// slots.
constexpr int MAX_TAPS = 64;

// The length of the longer transformed axis, so rotation does not change it. A view scaling x by 2
// and y by 3 gives 3, which keeps padding wide enough on both axes.
double viewScale(const Matrix& m) {
    return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
}

Matrix translate(double x, double y) {
    return {1, 0, 0, 1, x, y};
}
Matrix scale(double x, double y) {
    return {x, 0, 0, y, 0, 0};
}

// Gaussian weights at steps of `step` pixels; sigma = blur / 2 so that the kernel reaches 2 * blur.
int blurWeights(double sigma, float* weights, int& step) {
    step = 1;
    weights[0] = 1;
    // So narrow a kernel is one weight of 1, a plain copy; returning here also avoids dividing by
    // a zero sigma below.
    if (sigma < 0.05) return 0;
    int reach = static_cast<int>(std::ceil(4 * sigma));
    // Rounding the step up keeps taps within MAX_TAPS: sigma 40 gives reach 160, step 223 / 64 = 3
    // and 53 taps.
    step = std::max(1, (reach + MAX_TAPS - 1) / MAX_TAPS);
    int taps = reach / step;
    double sum = 0;
    for (int i = 0; i <= taps; ++i) {
        double d = i * step;
        weights[i] = static_cast<float>(std::exp(-d * d / (2 * sigma * sigma)));
        // Each weight off the centre serves both sides, so it counts twice; dividing by the sum
        // then keeps the brightness unchanged.
        sum += i ? 2 * weights[i] : weights[i];
    }
    for (int i = 0; i <= taps; ++i) weights[i] = static_cast<float>(weights[i] / sum);
    return taps;
}

}  // namespace

// The pixels handed out are undefined or left from earlier use, so the caller must clear or
// overwrite them all. It must also reset inUse and set lastFrame when done.
PooledLayer* GlRenderer::Impl::acquireLayer(int w, int h) {
    for (auto& p : pool)
        if (!p->inUse && p->gpu->width == w && p->gpu->height == h) {
            p->inUse = true;
            return p.get();
        }
    auto p = std::make_unique<PooledLayer>();
    p->gpu = std::make_unique<GlTexture>();
    p->gpu->owner = token;
    p->gpu->width = w;
    p->gpu->height = h;
    glGenTextures(1, &p->gpu->tex);
    glBindTexture(GL_TEXTURE_2D, p->gpu->tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    boundTex = 0;
    attachFramebuffer(*p->gpu);
    boundFbo = ~0u;
    p->inUse = true;
    pool.push_back(std::move(p));
    return pool.back().get();
}

// A layer last used in frame 100 survives through frame 220 and is freed in frame 221; one in use
// is kept whatever its age.
void GlRenderer::Impl::trimPool() {
    std::erase_if(pool, [&](const std::unique_ptr<PooledLayer>& p) {
        return !p->inUse && p->lastFrame + 120 < frameNumber;
    });
}

void GlRenderer::Impl::beginLayer(const Rect& bounds, std::shared_ptr<const Filter> filter) {
    if (targets.empty()) return;
    flush();
    const Target& parent = target();
    const Rect px = parent.view.transformRect(bounds);
    const double pad = filter ? filter->padding() * viewScale(parent.view) : 0;
    const int padPx = static_cast<int>(std::ceil(pad));
    // Rounding outwards keeps partly covered pixels: an edge at 10.3 with padding 4 starts at
    // floor(6.3) = 6.
    int x0 = static_cast<int>(std::floor(px.x - pad)), y0 = static_cast<int>(std::floor(px.y - pad));
    int x1 = static_cast<int>(std::ceil(px.right() + pad)),
        y1 = static_cast<int>(std::ceil(px.bottom() + pad));
    // What lies beyond the target's edges (and their padding) can never show.
    x0 = std::max(x0, -padPx);
    y0 = std::max(y0, -padPx);
    x1 = std::min({x1, parent.width + padPx, x0 + MAX_LAYER_SIZE});
    y1 = std::min({y1, parent.height + padPx, y0 + MAX_LAYER_SIZE});
    OpenLayer l;
    l.bounds = bounds;
    l.filter = std::move(filter);
    l.empty = x1 <= x0 || y1 <= y0 || bounds.empty();
    // An empty layer still gets a 1x1 target, so drawing has somewhere to go and endLayer() finds
    // its entry; endLayer() then skips the composite.
    if (l.empty) x1 = x0 + 1, y1 = y0 + 1;
    l.x0 = x0;
    l.y0 = y0;
    l.layer = acquireLayer(x1 - x0, y1 - y0);
    // Moves the parent's pixel (x0, y0) to the layer's origin: with x0 = 10, parent pixel 15
    // becomes layer pixel 5.
    const Matrix view = parent.view.then(translate(-x0, -y0));
    layers.push_back(l);
    pushTarget(*l.layer->gpu, view);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    stencilState = -2;
}

void GlRenderer::Impl::endLayer(float alpha, BlendMode mode) {
    if (layers.empty()) return;
    flush();
    OpenLayer l = layers.back();
    layers.pop_back();
    targets.pop_back();
    stencilState = -2;
    bindTarget(target());
    if (!l.empty) composite(l, alpha, mode == blend::AUTO ? blend::NORMAL : mode);
    // Released only after composite(), so the blur's scratch layer, which has the same size,
    // cannot be this very texture.
    l.layer->inUse = false;
    l.layer->lastFrame = frameNumber;
}

namespace {
void bindTexture(GLuint unit, GLuint tex) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, tex);
    glActiveTexture(GL_TEXTURE0);
}
}  // namespace

void GlRenderer::Impl::composite(const OpenLayer& l, float alpha, BlendMode mode) {
    const GlTexture& src = *l.layer->gpu;
    const auto x0 = static_cast<float>(l.x0), y0 = static_cast<float>(l.y0);
    const auto x1 = x0 + static_cast<float>(src.width), y1 = y0 + static_cast<float>(src.height);
    const Filter* f = l.filter.get();
    const Matrix& view = target().view;
    GLuint tex = src.tex;
    // Sets up everything for the draw into the parent. It captures tex by reference, so the blur
    // can point tex at its scratch texture before calling.
    auto prepare = [&](Prog p) -> const Program& {
        bindTarget(target());
        setStencilTest(target().stencilLevel);
        setBlend(mode);
        const Program& prog = use(p);
        bindTexture(0, tex);
        boundTex = tex;
        return prog;
    };

    if (auto* cm = dynamic_cast<const ColorMatrixFilter*>(f)) {
        const Program& p = prepare(Prog::ColorMatrix);
        const auto& m = cm->matrix;
        // Column-major: column j holds the factors of input channel j.
        float mat[16];
        // The filter's matrix has rows of five, the fifth entry being the offset sent separately
        // below. Row 1, column 2 is m[7] and goes to mat[9].
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) mat[col * 4 + row] = m[row * 5 + col];
        glUniformMatrix4fv(p.u[0], 1, GL_FALSE, mat);
        glUniform4f(p.u[1], m[4], m[9], m[14], m[19]);
        drawPixelQuad(x0, y0, x1, y1, alpha);
    } else if (auto* bf = dynamic_cast<const BlurFilter*>(f)) {
        float weights[MAX_TAPS + 1];
        int step = 1;
        // Horizontal pass into a scratch layer of the same size, then vertical on the way back.
        PooledLayer* scratch = acquireLayer(src.width, src.height);
        Target t;
        t.gpu = scratch->gpu.get();
        t.width = src.width;
        t.height = src.height;
        targets.push_back(t);
        bindTarget(target());
        setStencilTest(0);
        // The scratch layer is not cleared, so this pass must replace its old pixels, not blend
        // with them. The parent's stencil, blend mode and alpha wait for the second pass and so
        // apply once.
        setBlend(blend::NONE);
        const Program& ph = use(Prog::Blur);
        bindTexture(0, tex);
        int taps = blurWeights(bf->blurX / 2 * viewScale(view), weights, step);
        glUniform2f(ph.u[0], static_cast<float>(step) / static_cast<float>(src.width), 0);
        glUniform1i(ph.u[1], taps);
        glUniform1fv(ph.u[2], taps + 1, weights);
        drawPixelQuad(0, 0, static_cast<float>(src.width), static_cast<float>(src.height), 1);
        targets.pop_back();
        tex = scratch->gpu->tex;
        const Program& pv = prepare(Prog::Blur);
        taps = blurWeights(bf->blurY / 2 * viewScale(view), weights, step);
        glUniform2f(pv.u[0], 0, static_cast<float>(step) / static_cast<float>(src.height));
        glUniform1i(pv.u[1], taps);
        glUniform1fv(pv.u[2], taps + 1, weights);
        drawPixelQuad(x0, y0, x1, y1, alpha);
        scratch->inUse = false;
        scratch->lastFrame = frameNumber;
    } else if (auto* df = dynamic_cast<const DisplacementMapFilter*>(f); df && df->map) {
        GLuint mapTex = textureOf(df->map.get());
        const Program& p = prepare(Prog::Displace);
        const auto uv = df->map->uvCorners();
        const double mw = df->map->width() > 0 ? df->map->width() : 1;
        const double mh = df->map->height() > 0 ? df->map->height() : 1;
        const double w = src.width, h = src.height;
        // Read from the top: layer texture coordinates become layer pixels, parent pixels, local
        // units, units from the map's corner, then map texture coordinates. With an identity view,
        // bounds and x0 at 10, mapPoint 0, a layer 100 wide and a map 50 wide spanning 0 to 1,
        // 0.25 goes through 25, 35 and 25 to 0.5.
        const Matrix toMap =
            scale(w, h)
                .then(translate(l.x0, l.y0))
                .then(view.inverted())
                .then(translate(-(l.bounds.x + df->mapPoint.x), -(l.bounds.y + df->mapPoint.y)))
                .then(scale((uv[3].x - uv[0].x) / mw, (uv[3].y - uv[0].y) / mh))
                .then(translate(uv[0].x, uv[0].y));
        const float m3[9] = {float(toMap.a),  float(toMap.b),  0, float(toMap.c), float(toMap.d), 0,
                             float(toMap.tx), float(toMap.ty), 1};
        // Turns a displacement in local units into layer texture coordinates: scaleX 20 under a
        // view scale of 2 on a layer 200 wide gives 0.2.
        const float m2[4] = {float(view.a * df->scaleX / w), float(view.b * df->scaleX / h),
                             float(view.c * df->scaleY / w), float(view.d * df->scaleY / h)};
        float selX[4] = {0, 0, 0, 0}, selY[4] = {0, 0, 0, 0};
        selX[std::min<int>(df->componentX, 3)] = 1;
        selY[std::min<int>(df->componentY, 3)] = 1;
        glUniformMatrix3fv(p.u[0], 1, GL_FALSE, m3);
        glUniformMatrix2fv(p.u[1], 1, GL_FALSE, m2);
        glUniform4fv(p.u[2], 1, selX);
        glUniform4fv(p.u[3], 1, selY);
        glUniform1i(p.u[4], df->wrap ? 1 : 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mapTex);
        const GLint wrap = df->wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glActiveTexture(GL_TEXTURE0);
        drawPixelQuad(x0, y0, x1, y1, alpha);
        // The wrap mode belongs to the texture, not to the unit, so it is put back to clamping for
        // other draws that use the map.
        glActiveTexture(GL_TEXTURE1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    } else {
        // Reached with no filter, as dynamic_cast of null gives null, and by a displacement filter
        // without a map.
        prepare(Prog::Sprite);
        drawPixelQuad(x0, y0, x1, y1, alpha);
    }
}

}  // namespace eng::render
