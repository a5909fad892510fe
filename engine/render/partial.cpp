// Partial redraw: record a frame's draws, compare them with the last frame's, and hand the target only the
// area that changed. The target redraws that area from the clear, in the same order, so its pixels come out
// as a whole redraw would give them.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/render/render.hpp"

namespace eng::render {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
std::uint64_t mixDouble(std::uint64_t h, double v) {
    return mix(h, std::bit_cast<std::uint64_t>(v));
}

// A quick hash of a draw's bytes, eight at a time.
std::uint64_t hashBytes(const void* data, std::size_t n, std::uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = mix(h, w);
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    return mix(h, w);
}

enum class Kind : std::uint8_t { Draw, BeginMask, EndMaskGeometry, PopMask, BeginLayer, EndLayer };

// Pixel rectangle, half-open; empty when x0 >= x1 or y0 >= y1.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    Box united(const Box& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool intersects(const Box& o) const {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    Box clipped(int w, int h) const {
        return {std::clamp(x0, 0, w), std::clamp(y0, 0, h), std::clamp(x1, 0, w), std::clamp(y1, 0, h)};
    }
};

// Whole pixels around a rectangle of pixel coordinates, with a margin for filtering and rounding.
Box boxAround(double x0, double y0, double x1, double y1, int margin) {
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return {};
    constexpr double FAR_PX = 1 << 28;
    auto lo = [&](double v) { return static_cast<int>(std::floor(std::clamp(v, -FAR_PX, FAR_PX))) - margin; };
    auto hi = [&](double v) { return static_cast<int>(std::ceil(std::clamp(v, -FAR_PX, FAR_PX))) + margin; };
    return {lo(x0), lo(y0), hi(x1), hi(y1)};
}

}  // namespace

struct Command {
    Kind kind = Kind::Draw;
    BlendMode blend = blend::NORMAL;
    bool mesh = false;
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    const Texture* texture = nullptr;  // valid only while its frame is being replayed
    std::uint64_t textureKey = 0;      // source id and pixel version; 0 for none
    MaskParams mask;
    Rect layerBounds;
    std::shared_ptr<const Filter> filter;
    std::uint64_t filterKey = 0;  // 0: cannot tell, counts as changed
    std::uint64_t drawKey = 0;  // Draw: a hash of its vertices and indices, so most differences show at once
    float alpha = 1;
    std::uint32_t match = 0;  // BeginLayer: the index of its EndLayer
    Box bounds;               // the pixels the command itself touches
    Box reach;                // the pixels a change of it may alter (its layer's or its mask group's)
    bool unknownReach = false;
};

struct PartialRenderer::Recording {
    FrameParams params;
    std::vector<Command> commands;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint32_t> open;  // indices of open BeginMask / BeginLayer commands

    void clear() {
        commands.clear();
        vertices.clear();
        indices.clear();
        open.clear();
    }

    Box pixelBox(const Vertex* v, std::size_t n) const {
        const Matrix& m = params.view;
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (std::size_t i = 0; i < n; ++i) {
            const double x = m.a * v[i].x + m.c * v[i].y + m.tx, y = m.b * v[i].x + m.d * v[i].y + m.ty;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        return n ? boxAround(x0, y0, x1, y1, 1) : Box{};
    }

    bool sameDraw(const Command& a, const Recording& ra, const Command& b) const {
        if (a.drawKey != b.drawKey || a.vertexCount != b.vertexCount || a.indexCount != b.indexCount ||
            a.mesh != b.mesh)
            return false;
        if (std::memcmp(ra.vertices.data() + a.firstVertex, vertices.data() + b.firstVertex,
                        a.vertexCount * sizeof(Vertex)) != 0)
            return false;
        return std::memcmp(ra.indices.data() + a.firstIndex, indices.data() + b.firstIndex,
                           a.indexCount * sizeof(std::uint16_t)) == 0;
    }

    // Whether command b of this frame draws what command a of frame ra drew.
    bool same(const Command& a, const Recording& ra, const Command& b) const {
        if (a.kind != b.kind) return false;
        switch (a.kind) {
            case Kind::Draw:
                return a.blend == b.blend && a.textureKey == b.textureKey && sameDraw(a, ra, b);
            case Kind::BeginMask:
                return a.mask.inverted == b.mask.inverted && a.mask.alphaThreshold == b.mask.alphaThreshold;
            case Kind::EndMaskGeometry:
            case Kind::PopMask:
                return true;
            case Kind::BeginLayer:
                return a.filterKey != 0 && a.filterKey == b.filterKey && a.layerBounds.x == b.layerBounds.x &&
                       a.layerBounds.y == b.layerBounds.y && a.layerBounds.width == b.layerBounds.width &&
                       a.layerBounds.height == b.layerBounds.height;
            case Kind::EndLayer:
                return a.alpha == b.alpha && a.blend == b.blend;
        }
        return false;
    }

    // Fills in each command's reach: a draw inside a layer reaches the outermost layer's pixels, a mask's
    // commands reach all they enclose.
    void finish() {
        while (!open.empty()) {  // unbalanced: whatever stayed open reaches everything
            commands[open.back()].unknownReach = true;
            open.pop_back();
        }
        std::vector<std::uint32_t> stack;
        for (std::uint32_t i = 0; i < commands.size(); ++i) {
            Command& c = commands[i];
            if (c.kind == Kind::BeginMask || c.kind == Kind::BeginLayer) stack.push_back(i);
            const bool closes = c.kind == Kind::PopMask || c.kind == Kind::EndLayer;
            if (closes && !stack.empty()) {
                Command& begin = commands[stack.back()];
                stack.pop_back();
                if (begin.kind == Kind::BeginLayer) begin.match = i;
                c.bounds = begin.bounds;
                if (!stack.empty() && commands[stack.back()].kind == Kind::BeginMask)
                    commands[stack.back()].bounds = commands[stack.back()].bounds.united(c.bounds);
            } else if (c.kind == Kind::Draw && !stack.empty()) {
                Command& group = commands[stack.back()];
                // A layer's pixels are its bounds, whatever its content covers.
                if (group.kind == Kind::BeginMask) group.bounds = group.bounds.united(c.bounds);
            }
        }
        // Reach: the outermost layer around a command, else the command's own (a mask group's: all of it).
        stack.clear();
        for (std::uint32_t i = 0; i < commands.size(); ++i) {
            Command& c = commands[i];
            std::uint32_t outerLayer = UINT32_MAX;
            for (std::uint32_t s : stack)
                if (commands[s].kind == Kind::BeginLayer) {
                    outerLayer = s;
                    break;
                }
            c.reach = outerLayer == UINT32_MAX ? c.bounds : commands[outerLayer].bounds;
            if (outerLayer != UINT32_MAX && commands[outerLayer].unknownReach) c.unknownReach = true;
            if (c.kind == Kind::BeginMask || c.kind == Kind::BeginLayer) stack.push_back(i);
            if ((c.kind == Kind::PopMask || c.kind == Kind::EndLayer) && !stack.empty()) stack.pop_back();
        }
    }
};

namespace {

bool sameFrame(const FrameParams& a, const FrameParams& b) {
    auto sameRect = [](const Rect& p, const Rect& q) {
        return p.x == q.x && p.y == q.y && p.width == q.width && p.height == q.height;
    };
    const Matrix &m = a.view, &n = b.view;
    return a.widthPx == b.widthPx && a.heightPx == b.heightPx && a.clearColor == b.clearColor && m.a == n.a &&
           m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty &&
           a.windowWidthPx == b.windowWidthPx && a.windowHeightPx == b.windowHeightPx &&
           sameRect(a.picture, b.picture);
}

bool overlapOrTouch(const Box& a, const Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

long long areaOf(const std::vector<Box>& boxes) {
    long long area = 0;
    for (const Box& b : boxes) area += b.area();
    return area;
}

// Merges the boxes until at most max remain: first every two that overlap or touch (so no pixel is drawn
// twice), then each time the pair whose union adds the least area. Boxes that do not overlap cover at
// least the pixels of the boxes they came from, so their area only grows from there: once it passes
// limit the damage is a whole frame whatever merging follows, and true says so at once.
bool mergeBoxes(std::vector<Box>& boxes, std::size_t max, double limit) {
    // Boxes that touch, transitively, become one; each keeps the place of its first box in the list.
    struct Group {
        Box box;
        std::size_t first;
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Group g{boxes[i], i};
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t k = 0; k < groups.size(); ++k)
                if (overlapOrTouch(groups[k].box, g.box)) {
                    g = {groups[k].box.united(g.box), std::min(groups[k].first, g.first)};
                    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(k));
                    grew = true;
                    break;
                }
        }
        groups.push_back(g);
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.first < b.first; });
    boxes.clear();
    for (const Group& g : groups) boxes.push_back(g.box);
    if (static_cast<double>(areaOf(boxes)) > limit) return true;

    while (boxes.size() > max) {
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const long long grow = boxes[i].united(boxes[j]).area() - boxes[i].area() - boxes[j].area();
                if (best < 0 || grow < best) best = grow, bi = i, bj = j;
            }
        boxes[bi] = boxes[bi].united(boxes[bj]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
        // The union may now touch others (they touch no one else): the earlier of two takes the later.
        for (std::size_t at = bi;;) {
            std::size_t other = boxes.size();
            for (std::size_t k = 0; k < boxes.size() && other == boxes.size(); ++k)
                if (k != at && overlapOrTouch(boxes[k], boxes[at])) other = k;
            if (other == boxes.size()) break;
            const std::size_t keep = std::min(at, other), drop = std::max(at, other);
            boxes[keep] = boxes[keep].united(boxes[drop]);
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(drop));
            at = keep;
        }
        if (static_cast<double>(areaOf(boxes)) > limit) return true;
    }
    return false;
}

constexpr std::size_t MAX_RECTANGLES = 4;
// Past this share of the frame a whole redraw is as cheap and needs one pass.
constexpr double WHOLE_SHARE = 0.6;
// How far ahead the comparison looks for the next matching command after an insertion or removal.
constexpr std::size_t LOOK_AHEAD = 48;

}  // namespace

PartialRenderer::PartialRenderer(Renderer* target)
    : _target(target), _current(std::make_unique<Recording>()), _previous(std::make_unique<Recording>()) {}

PartialRenderer::~PartialRenderer() = default;

void PartialRenderer::setTarget(Renderer* target) {
    if (target == _target) return;
    _target = target;
    _invalid = true;
}

void PartialRenderer::setEnabled(bool on) {
    _enabled = on;
    _invalid = true;
}

void PartialRenderer::beginFrame(const FrameParams& params) {
    _current->clear();
    _current->params = params;
    _recording = true;
    _renderTextures = 0;
}

void PartialRenderer::drawQuad(const Quad& quad) {
    if (passThrough()) {
        if (_target) _target->drawQuad(quad);
        return;
    }
    static const std::uint16_t idx[6] = {0, 1, 2, 1, 3, 2};
    Recording& r = *_current;
    Command c;
    c.firstVertex = static_cast<std::uint32_t>(r.vertices.size());
    c.vertexCount = 4;
    c.firstIndex = static_cast<std::uint32_t>(r.indices.size());
    c.indexCount = 6;
    r.vertices.insert(r.vertices.end(), quad.v.begin(), quad.v.end());
    r.indices.insert(r.indices.end(), idx, idx + 6);
    c.texture = quad.texture;
    c.blend = quad.blend;
    if (quad.texture && quad.texture->source())
        c.textureKey = mix(quad.texture->source()->id(), quad.texture->source()->version());
    c.bounds = r.pixelBox(quad.v.data(), 4);
    c.drawKey = hashBytes(quad.v.data(), sizeof(quad.v), 4);
    r.commands.push_back(std::move(c));
}

void PartialRenderer::drawMesh(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
                               const Texture* texture, BlendMode mode) {
    if (passThrough()) {
        if (_target) _target->drawMesh(vertices, indices, texture, mode);
        return;
    }
    for (auto i : indices)
        if (i >= vertices.size()) throw std::out_of_range("drawMesh: index past the vertices");
    Recording& r = *_current;
    Command c;
    c.mesh = true;
    c.firstVertex = static_cast<std::uint32_t>(r.vertices.size());
    c.vertexCount = static_cast<std::uint32_t>(vertices.size());
    c.firstIndex = static_cast<std::uint32_t>(r.indices.size());
    c.indexCount = static_cast<std::uint32_t>(indices.size());
    r.vertices.insert(r.vertices.end(), vertices.begin(), vertices.end());
    r.indices.insert(r.indices.end(), indices.begin(), indices.end());
    c.texture = texture;
    c.blend = mode;
    if (texture && texture->source())
        c.textureKey = mix(texture->source()->id(), texture->source()->version());
    c.bounds = r.pixelBox(vertices.data(), vertices.size());
    c.drawKey = hashBytes(indices.data(), indices.size_bytes(),
                          hashBytes(vertices.data(), vertices.size_bytes(), vertices.size()));
    r.commands.push_back(std::move(c));
}

void PartialRenderer::beginMask(const MaskParams& params) {
    if (passThrough()) {
        if (_target) _target->beginMask(params);
        return;
    }
    Command c;
    c.kind = Kind::BeginMask;
    c.mask = params;
    _current->open.push_back(static_cast<std::uint32_t>(_current->commands.size()));
    _current->commands.push_back(std::move(c));
}

void PartialRenderer::endMaskGeometry() {
    if (passThrough()) {
        if (_target) _target->endMaskGeometry();
        return;
    }
    Command c;
    c.kind = Kind::EndMaskGeometry;
    _current->commands.push_back(std::move(c));
}

void PartialRenderer::popMask() {
    if (passThrough()) {
        if (_target) _target->popMask();
        return;
    }
    Command c;
    c.kind = Kind::PopMask;
    if (!_current->open.empty()) _current->open.pop_back();
    _current->commands.push_back(std::move(c));
}

void PartialRenderer::beginLayer(const Rect& bounds, std::shared_ptr<const Filter> filter) {
    if (passThrough()) {
        if (_target) _target->beginLayer(bounds, std::move(filter));
        return;
    }
    Recording& r = *_current;
    Command c;
    c.kind = Kind::BeginLayer;
    c.layerBounds = bounds;
    c.filterKey = filter ? filter->fingerprint() : 1;
    c.filter = std::move(filter);
    const Vertex corners[4] = {
        {static_cast<float>(bounds.x), static_cast<float>(bounds.y), 0, 0, 0, 0, 0, 0},
        {static_cast<float>(bounds.x + bounds.width), static_cast<float>(bounds.y), 0, 0, 0, 0, 0, 0},
        {static_cast<float>(bounds.x), static_cast<float>(bounds.y + bounds.height), 0, 0, 0, 0, 0, 0},
        {static_cast<float>(bounds.x + bounds.width), static_cast<float>(bounds.y + bounds.height), 0, 0, 0,
         0, 0, 0}};
    c.bounds = r.pixelBox(corners, 4);
    // The layer lands on whole pixels and is filtered there: a little more than its bounds.
    c.bounds = {c.bounds.x0 - 2, c.bounds.y0 - 2, c.bounds.x1 + 2, c.bounds.y1 + 2};
    c.unknownReach = !(std::isfinite(bounds.x) && std::isfinite(bounds.y) && std::isfinite(bounds.width) &&
                       std::isfinite(bounds.height));
    r.open.push_back(static_cast<std::uint32_t>(r.commands.size()));
    r.commands.push_back(std::move(c));
}

void PartialRenderer::endLayer(float alpha, BlendMode mode) {
    if (passThrough()) {
        if (_target) _target->endLayer(alpha, mode);
        return;
    }
    Command c;
    c.kind = Kind::EndLayer;
    c.alpha = alpha;
    c.blend = mode;
    if (!_current->open.empty()) _current->open.pop_back();
    _current->commands.push_back(std::move(c));
}

std::shared_ptr<Texture> PartialRenderer::createRenderTexture(double width, double height, double scale) {
    return _target ? _target->createRenderTexture(width, height, scale) : nullptr;
}

void PartialRenderer::beginRenderTexture(const std::shared_ptr<Texture>& target, const Matrix& view,
                                         bool clear) {
    if (target && target->source()) target->source()->markDirty();
    ++_renderTextures;
    if (_target) _target->beginRenderTexture(target, view, clear);
}

void PartialRenderer::endRenderTexture() {
    if (_renderTextures > 0) --_renderTextures;
    if (_target) _target->endRenderTexture();
}

image::Bitmap PartialRenderer::readPixels(const Texture* target) {
    return _target ? _target->readPixels(target) : image::Bitmap{};
}

void PartialRenderer::endFrame() {
    if (!_recording) return;
    _recording = false;
    Recording& now = *_current;
    const Recording& before = *_previous;
    now.finish();
    _last = {};
    _stats = {};
    if (!_target) return;

    const int w = std::max(1, now.params.widthPx), h = std::max(1, now.params.heightPx);
    bool whole = _invalid || !_enabled || !sameFrame(now.params, before.params);
    std::vector<Box> damage;
    if (!whole) {
        auto hurt = [&](const Command& c) {
            if (c.unknownReach) whole = true;
            const Box b = c.reach.clipped(w, h);
            if (!b.empty()) damage.push_back(b);
        };
        // Walk both frames in step; where they part, look a little ahead for where they meet again.
        const std::size_t n = before.commands.size(), m = now.commands.size();
        std::size_t i = 0, j = 0;
        while ((i < n || j < m) && !whole) {
            if (i < n && j < m && now.same(before.commands[i], before, now.commands[j])) {
                ++i, ++j;
                continue;
            }
            if (i >= n) {
                hurt(now.commands[j++]);
                continue;
            }
            if (j >= m) {
                hurt(before.commands[i++]);
                continue;
            }
            std::size_t skipOld = 0, skipNew = 0;
            for (std::size_t d = 1; d <= LOOK_AHEAD && !skipOld && !skipNew; ++d) {
                if (i + d < n && now.same(before.commands[i + d], before, now.commands[j]))
                    skipOld = d;
                else if (j + d < m && now.same(before.commands[i], before, now.commands[j + d]))
                    skipNew = d;
            }
            if (skipOld) {
                for (std::size_t k = 0; k < skipOld; ++k) hurt(before.commands[i + k]);
                i += skipOld;
            } else if (skipNew) {
                for (std::size_t k = 0; k < skipNew; ++k) hurt(now.commands[j + k]);
                j += skipNew;
            } else {  // changed in place
                hurt(before.commands[i++]);
                hurt(now.commands[j++]);
            }
        }
        if (!whole) whole = mergeBoxes(damage, MAX_RECTANGLES, WHOLE_SHARE * w * h);
    }

    auto pass = [&](const Rect& clip, bool present) {
        FrameParams p = now.params;
        p.clip = clip;
        p.present = present && now.params.present;
        _target->beginFrame(p);
        replay(now, clip);
        _target->endFrame();
        const Stats s = _target->stats();
        _stats.drawCalls += s.drawCalls;
        _stats.quads += s.quads;
    };
    if (whole) {
        pass({}, true);
        _last = {.drawn = true, .whole = true, .pixels = static_cast<double>(w) * h, .rectangles = 0};
    } else if (!damage.empty()) {
        _last.drawn = true;
        for (std::size_t k = 0; k < damage.size(); ++k) {
            const Box& b = damage[k];
            pass({static_cast<double>(b.x0), static_cast<double>(b.y0), static_cast<double>(b.x1 - b.x0),
                  static_cast<double>(b.y1 - b.y0)},
                 k + 1 == damage.size());
            _last.pixels += static_cast<double>(b.area());
        }
        _last.rectangles = static_cast<int>(damage.size());
    }
    _invalid = false;
    std::swap(_current, _previous);
    // The textures of a frame are only valid while it is drawn; the comparison needs none of them.
    for (Command& c : _previous->commands) c.texture = nullptr;
}

void PartialRenderer::replay(const Recording& r, const Rect& clip) {
    const Box box = clip.empty()
                        ? Box{}
                        : Box{static_cast<int>(clip.x), static_cast<int>(clip.y),
                              static_cast<int>(clip.x + clip.width), static_cast<int>(clip.y + clip.height)};
    int layers = 0;  // inside a layer everything is drawn: the filter may read any of it
    for (std::size_t i = 0; i < r.commands.size(); ++i) {
        const Command& c = r.commands[i];
        switch (c.kind) {
            case Kind::Draw: {
                if (layers == 0 && !clip.empty() && !c.bounds.intersects(box)) break;
                const std::span<const Vertex> v(r.vertices.data() + c.firstVertex, c.vertexCount);
                if (!c.mesh) {
                    Quad q;
                    std::copy_n(v.begin(), 4, q.v.begin());
                    q.texture = c.texture;
                    q.blend = c.blend;
                    _target->drawQuad(q);
                } else {
                    _target->drawMesh(v, {r.indices.data() + c.firstIndex, c.indexCount}, c.texture, c.blend);
                }
                break;
            }
            case Kind::BeginMask:
                _target->beginMask(c.mask);
                break;
            case Kind::EndMaskGeometry:
                _target->endMaskGeometry();
                break;
            case Kind::PopMask:
                _target->popMask();
                break;
            case Kind::BeginLayer:
                if (layers == 0 && !clip.empty() && !c.bounds.intersects(box) && c.match > i) {
                    i = c.match;  // the whole layer lies outside: skip to past its end
                    break;
                }
                ++layers;
                _target->beginLayer(c.layerBounds, c.filter);
                break;
            case Kind::EndLayer:
                if (layers > 0) --layers;
                _target->endLayer(c.alpha, c.blend);
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Filter fingerprints

std::uint64_t ColorMatrixFilter::fingerprint() const {
    std::uint64_t h = 0xC0;
    for (float f : matrix) h = mix(h, std::bit_cast<std::uint32_t>(f));
    return h | 1;
}

std::uint64_t BlurFilter::fingerprint() const {
    return mixDouble(mixDouble(0xB1, blurX), blurY) | 1;
}

std::uint64_t DisplacementMapFilter::fingerprint() const {
    std::uint64_t h = 0xD1;
    if (map && map->source()) {
        h = mix(mix(h, map->source()->id()), map->source()->version());
        const Rect& r = map->region();
        h = mixDouble(mixDouble(mixDouble(mixDouble(h, r.x), r.y), r.width), r.height);
    }
    h = mix(mix(h, componentX), componentY);
    h = mixDouble(mixDouble(mixDouble(mixDouble(h, scaleX), scaleY), mapPoint.x), mapPoint.y);
    return mix(h, wrap) | 1;
}

}  // namespace eng::render
