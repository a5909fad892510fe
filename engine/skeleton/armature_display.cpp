// The armature on the display list: one mesh per atlas page, hit tests through the drawn parts.
#include <algorithm>
#include <cmath>

#include "engine/skeleton/skeleton.hpp"

namespace eng::skeleton {

ArmatureDisplay::ArmatureDisplay(std::shared_ptr<Armature> armature) : _armature(std::move(armature)) {
    if (!_armature) throw std::invalid_argument("ArmatureDisplay: no armature");
    // The sink holds a bare pointer to this display, so it must be removed before the display goes
    // away. An armature has one sink, so a second display on it would take over the events.
    _armature->setEventSink([this](const AnimationEvent& e) {
        dispatchEventWith(e.type, false, nlohmann::json{{"animationName", e.animationName}});
    });
}

ArmatureDisplay::~ArmatureDisplay() {
    // The armature is shared and may outlive the display.
    _armature->setEventSink(nullptr);
}

void ArmatureDisplay::advanceTime(double seconds) {
    if (disposed()) return;
    // A listener may release the last owner of this object (or of the armature) during the events.
    auto self = sharedFromThis();
    auto armature = _armature;
    armature->advanceTime(seconds);
}

void ArmatureDisplay::dispose() {
    // Clearing the sink first means no further event reaches a disposed display, even when
    // dispose() is called from a listener.
    _armature->setEventSink(nullptr);
    _armature->stop();
    DisplayObject::dispose();
}

namespace {
// Scales each colour channel by its multiplier, rounding and clamping to a byte. Tint 0xFF8000
// with red 0.5 and the others 1 gives 0x808000, as 127.5 rounds to 128.
std::uint32_t mix(std::uint32_t tint, const ColorTransform& c) {
    auto channel = [](std::uint32_t v, double m) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v * m, 0.0, 255.0)));
    };
    return channel((tint >> 16) & 0xFF, c.red) << 16 | channel((tint >> 8) & 0xFF, c.green) << 8 |
           channel(tint & 0xFF, c.blue);
}
}  // namespace

void ArmatureDisplay::render(display::RenderContext& ctx) const {
    _vertices.clear();
    _indices.clear();
    const render::TextureSource* source = nullptr;
    const render::Texture* texture = nullptr;
    // Draws what has been gathered and empties the buffers. It must run before texture changes,
    // because the gathered quads belong to the old page. With nothing gathered it draws nothing.
    auto flush = [&] {
        if (!_indices.empty()) ctx.drawMesh(_vertices, _indices, texture);
        _vertices.clear();
        _indices.clear();
    };
    for (const Slot& s : _armature->slots()) {
        if (!s.drawn()) continue;
        const render::Texture* t = s.frame()->texture.get();
        // Quads of one page go out together; the 16-bit indices reach 65535 vertices.
        if (t->source().get() != source || _vertices.size() + 4 > 65535) {
            flush();
            source = t->source().get();
            texture = t;
        }
        const auto uv = t->uvCorners();
        const auto& corners = s.corners();
        const std::uint32_t color = mix(s.tint(), s.color());
        const auto base = static_cast<std::uint16_t>(_vertices.size());
        // Corners and texture coordinates are paired by index, so both must use the same order.
        for (int i = 0; i < 4; ++i)
            _vertices.push_back({corners[i].x, corners[i].y, uv[i].x, uv[i].y, color, s.color().alpha});
        // Two triangles share the diagonal from corner 1 to corner 2.
        for (int i : {0, 1, 2, 1, 3, 2}) _indices.push_back(static_cast<std::uint16_t>(base + i));
    }
    flush();
}

Rect ArmatureDisplay::getBounds(const display::DisplayObject* targetSpace) const {
    // Transforms each drawn corner itself, which gives a tighter box for turned parts than
    // transforming an upright box would.
    const Matrix m = getTransformationMatrix(targetSpace);
    bool any = false;
    double l = 0, t = 0, r = 0, b = 0;
    for (const Slot& s : _armature->slots()) {
        if (!s.drawn()) continue;
        for (const Point& c : s.corners()) {
            const Point p = m.transform(c);
            if (!any) {
                l = r = p.x, t = b = p.y;
                any = true;
            }
            l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
        }
    }
    if (!any) return {m.tx, m.ty, 0, 0};  // nothing drawn: a point at the origin
    return {l, t, r - l, b - t};
}

bool ArmatureDisplay::containsPoint(Point localPoint) const {
    // The display's local space is the armature's space, so the point needs no conversion.
    return _armature->slotAt(localPoint) != nullptr;
}

}  // namespace eng::skeleton
