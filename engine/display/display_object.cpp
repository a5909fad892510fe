/*
 * Keeps an object's placement in its parent's space and derives coordinates, bounds and hit tests
 * from it. Setters store a value and mark the cached matrix stale; the next read rebuilds it, and
 * conversions between spaces chain these matrices along the parent links. Bounds, width, height
 * and mask tests all rest on those conversions. The rest handles disposal, a per-subtree count of
 * enter-frame listeners, the bubbling path of events, and access to properties by name through a
 * table.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/display/display_internal.hpp"

namespace eng::display {

using detail::normalizeAngle;

// Searches this table's own entries before those of its base, so an entry in a derived table hides
// a base entry of the same name.
const Property* PropertyTable::find(std::string_view name) const {
    for (const PropertyTable* t = this; t; t = t->_base)
        for (const Property& p : t->_own)
            if (p.name == name) return &p;
    return nullptr;
}

namespace detail {
// One cutoff per thread: bubbleParent() reads and clears it here, so whoever arms it must do so on
// the thread that dispatches the event.
BubbleCutoff& bubbleCutoff() {
    thread_local BubbleCutoff cutoff;
    return cutoff;
}
}  // namespace detail

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::setAlpha(double a) {
    _alpha = std::clamp(a, 0.0, 1.0);
}

// Only this object's flag is set. Children need no marking, because each matrix is relative to the
// parent and longer chains are multiplied afresh on request.
void DisplayObject::markMatrixDirty() {
    _matrixDirty = true;
}

void DisplayObject::setX(double v) {
    _x = v;
    markMatrixDirty();
}
void DisplayObject::setY(double v) {
    _y = v;
    markMatrixDirty();
}
void DisplayObject::setPosition(double px, double py) {
    _x = px;
    _y = py;
    markMatrixDirty();
}
void DisplayObject::setPivotX(double v) {
    _pivotX = v;
    markMatrixDirty();
}
void DisplayObject::setPivotY(double v) {
    _pivotY = v;
    markMatrixDirty();
}
void DisplayObject::setScaleX(double v) {
    _scaleX = v;
    markMatrixDirty();
}
void DisplayObject::setScaleY(double v) {
    _scaleY = v;
    markMatrixDirty();
}
void DisplayObject::setScale(double v) {
    _scaleX = _scaleY = v;
    markMatrixDirty();
}
void DisplayObject::setSkewX(double v) {
    // Angles are kept in (-pi, pi], so a value may read back differently from how it was set:
    // 3*pi/2 becomes -pi/2.
    _skewX = normalizeAngle(v);
    markMatrixDirty();
}
void DisplayObject::setSkewY(double v) {
    _skewY = normalizeAngle(v);
    markMatrixDirty();
}
void DisplayObject::setRotation(double radians) {
    _rotation = normalizeAngle(radians);
    markMatrixDirty();
}

const Matrix& DisplayObject::transformationMatrix() const {
    if (_matrixDirty) {
        // Rotation is added to both skews, so equal skews act exactly like a rotation. skewY turns
        // the x axis (a, b) and skewX turns the y axis (c, d).
        const double ay = _skewY + _rotation, ax = _skewX + _rotation;
        Matrix m;
        m.a = std::cos(ay) * _scaleX;
        m.b = std::sin(ay) * _scaleX;
        m.c = -std::sin(ax) * _scaleY;
        m.d = std::cos(ax) * _scaleY;
        // Chosen so that the pivot lands on (x, y). With x = 100, pivotX = 10, scaleX = 2 and no
        // rotation, tx is 100 - 20 = 80, and local point 10 maps to 80 + 20 = 100.
        m.tx = _x - _pivotX * m.a - _pivotY * m.c;
        m.ty = _y - _pivotX * m.b - _pivotY * m.d;
        _matrix = m;
        _matrixDirty = false;
    }
    return _matrix;
}

// Splits a matrix back into position, scale and angles. The pivot stays as it is, and the position
// is solved around it.
void DisplayObject::setTransformationMatrix(const Matrix& m) {
    double sx = std::hypot(m.a, m.b);
    const double sy = std::hypot(m.c, m.d);
    double angleX = std::atan2(m.b, m.a);         // where the x axis points
    const double angleY = std::atan2(-m.c, m.d);  // where the y axis points, measured the same way
    if (m.determinant() < 0) {
        // A mirrored matrix: flip the x axis, so a horizontal flip reads as scaleX < 0.
        sx = -sx;
        // Negating the scale reverses the axis, so its angle needs half a turn to compensate. For
        // a = -1, d = 1 the angle goes from pi to 0 and scaleX becomes -1, a flip without
        // rotation.
        angleX = normalizeAngle(angleX + std::numbers::pi);
    }
    _scaleX = sx;
    _scaleY = sy;
    // Axes turned by the same angle are a plain rotation; otherwise both angles go into the skews.
    // The difference is normalised so that angles just either side of pi still count as equal.
    if (std::abs(normalizeAngle(angleX - angleY)) < 1e-10) {
        _rotation = normalizeAngle(angleX);
        _skewX = _skewY = 0;
    } else {
        _rotation = 0;
        // The names cross over because transformationMatrix() builds the y axis from skewX and the
        // x axis from skewY.
        _skewX = normalizeAngle(angleY);
        _skewY = normalizeAngle(angleX);
    }
    // Reverses the tx and ty formulas of transformationMatrix().
    _x = m.tx + _pivotX * m.a + _pivotY * m.c;
    _y = m.ty + _pivotX * m.b + _pivotY * m.d;
    // The given matrix is cached as it came, which avoids rounding from a trip through the angles
    // until a setter next marks it stale.
    _matrix = m;
    _matrixDirty = false;
}

namespace {
// This object's space -> ancestor's space (null: above the root).
Matrix matrixUpTo(const DisplayObject* from, const DisplayObject* ancestor) {
    Matrix m;
    for (const DisplayObject* o = from; o && o != ancestor; o = o->parent())
        m = m.then(o->transformationMatrix());
    return m;
}

// Nearest shared ancestor, where an object counts as its own ancestor; null when the two are in
// separate trees.
const DisplayObject* commonAncestor(const DisplayObject* a, const DisplayObject* b) {
    for (const DisplayObject* p = a; p; p = p->parent())
        for (const DisplayObject* q = b; q; q = q->parent())
            if (p == q) return p;
    return nullptr;
}
}  // namespace

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return {};
    if (targetSpace && targetSpace == _parent) return transformationMatrix();
    // A null target means the space above the root, so the root's own matrix is included.
    if (!targetSpace) return matrixUpTo(this, nullptr);
    const DisplayObject* common = commonAncestor(this, targetSpace);
    Matrix up = matrixUpTo(this, common);
    if (common == targetSpace) return up;
    // Goes up to the common ancestor, then down into the target by inverting the target's own path
    // up. Without a common ancestor both paths run past their roots, which treats the two trees as
    // sharing one outer space.
    return up.then(matrixUpTo(targetSpace, common).inverted());
}

Rect DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    const Rect local = localBounds();
    if (targetSpace == this) return local;
    return getTransformationMatrix(targetSpace).transformRect(local);
}

// Measured in the parent's space, so scale, skew and rotation count. Without a parent, the
// object's own matrix is still applied.
double DisplayObject::width() const {
    return getBounds(_parent).width;
}
double DisplayObject::height() const {
    return getBounds(_parent).height;
}

void DisplayObject::setWidth(double w) {
    // Measure at scale 1 so the new scale does not depend on the current one.
    const double keep = _scaleX;
    setScaleX(1);
    const double natural = width();
    // Restored before the check below, so an object without any width keeps its scale.
    setScaleX(keep);
    // The sign comes from the old scale, not from w, so a mirrored object stays mirrored: natural
    // width 50, w = 100 and an old scale of -3 give -2. An old scale of 0 counts as positive.
    if (natural > 0) setScaleX(std::copysign(w / natural, keep == 0 ? 1.0 : keep));
}

void DisplayObject::setHeight(double h) {
    const double keep = _scaleY;
    setScaleY(1);
    const double natural = height();
    setScaleY(keep);
    if (natural > 0) setScaleY(std::copysign(h / natural, keep == 0 ? 1.0 : keep));
}

Point DisplayObject::localToGlobal(Point local) const {
    return getTransformationMatrix(nullptr).transform(local);
}
Point DisplayObject::globalToLocal(Point global) const {
    return getTransformationMatrix(nullptr).inverted().transform(global);
}

// Takes a point in this object's own space. The mask can only take area away: the point must pass
// both the mask and the object's shape.
DisplayObject* DisplayObject::hitTest(Point localPoint) {
    if (!_visible || !_touchable || _disposed) return nullptr;
    if (!hitTestMask(localPoint)) return nullptr;
    return containsPoint(localPoint) ? this : nullptr;
}

bool DisplayObject::containsPoint(Point localPoint) const {
    return localBounds().contains(localPoint.x, localPoint.y);
}

namespace {
// An image mask with pixels on the CPU counts the pixels whose alpha reaches the threshold, as drawing does;
// anything else counts its shape. Empty when the mask is not such an image.
std::optional<bool> imageMaskContains(const DisplayObject& mask, Point p, float threshold) {
    const auto* img = dynamic_cast<const Image*>(&mask);
    // A scale-9 image stretches its parts unevenly, so the linear mapping from quad to texture
    // below would not fit it.
    if (!img || !img->texture() || img->scale9Grid()) return std::nullopt;
    const render::Texture& tex = *img->texture();
    const image::Bitmap& bmp = tex.source()->bitmap();
    if (bmp.empty() || tex.width() <= 0 || tex.height() <= 0 || img->quadWidth() <= 0 ||
        img->quadHeight() <= 0)
        return std::nullopt;
    const Rect tb = tex.trimmedBounds();
    // From quad units to texture units, then relative to the trimmed area. On a quad 200 wide with
    // a texture 100 wide, p.x = 60 gives 30, and a trimmed area starting at 10 makes that 20.
    const double tx = p.x * tex.width() / img->quadWidth() - tb.x,
                 ty = p.y * tex.height() / img->quadHeight() - tb.y;
    // Outside the trimmed area there are no pixels to read, so this is a definite miss, not a
    // reason to fall back to the shape.
    if (tx < 0 || ty < 0 || tx >= tb.width || ty >= tb.height) return false;
    const Point uv = textureUv(tex, tx, ty);
    // A uv of exactly 1 would index one past the last pixel, hence the clamp.
    const int px = std::clamp(static_cast<int>(uv.x * bmp.width), 0, bmp.width - 1);
    const int py = std::clamp(static_cast<int>(uv.y * bmp.height), 0, bmp.height - 1);
    const int alpha = bmp.at(px, py)[3];
    // At threshold 0 a plain >= would accept fully transparent pixels, so some alpha is required.
    // At 0.5 the limit is 127.5: 128 passes and 127 fails. The small slack absorbs float rounding
    // when the threshold matches an alpha value exactly.
    return threshold <= 0 ? alpha > 0 : alpha >= threshold * 255.0f - 1e-3f;
}
}  // namespace

bool DisplayObject::hitTestMask(Point localPoint) const {
    if (!_mask.object) return true;
    const DisplayObject& m = *_mask.object;
    // The mask is placed in this object's space, as a child would be. If it is collapsed there is
    // no point, so nothing is inside, and an inverted mask then lets everything through.
    const auto p = detail::parentToLocal(m, localPoint);
    // A mask may carry a mask of its own, which has to accept the point first.
    bool inside = p && m.hitTestMask(*p);
    if (inside) {
        const auto pixel = imageMaskContains(m, *p, _mask.params.alphaThreshold);
        // Uses containsPoint() and not hitTest(), so the mask's visible and touchable flags play
        // no part.
        inside = pixel ? *pixel : m.containsPoint(*p);
    }
    return _mask.params.inverted ? !inside : inside;
}

// A replaced mask is released but not disposed, unlike in dispose(). Passing null removes the
// masking.
void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask, render::MaskParams params) {
    _mask.object = std::move(mask);
    _mask.params = params;
}

DisplayObject* DisplayObject::root() {
    DisplayObject* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

// Null when the topmost object is not a Stage, that is, while the object is not on one.
Stage* DisplayObject::stage() const {
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(root()));
}

void DisplayObject::removeFromParent(bool dispose) {
    if (_parent)
        _parent->removeChild(this, dispose);
    else if (dispose)
        this->dispose();
}

// Gives null instead of throwing when no shared_ptr owns the object.
std::shared_ptr<DisplayObject> DisplayObject::sharedFromThis() {
    return std::static_pointer_cast<DisplayObject>(weak_from_this().lock());
}

void DisplayObject::dispose() {
    if (_disposed) return;
    // Set before anything is torn down, so a call that comes back here during the teardown returns
    // at once.
    _disposed = true;
    removeAllEventListeners();
    _filter.reset();
    // The mask is disposed along with its user, so it should not be shared with an object that
    // lives on.
    if (auto mask = std::move(_mask.object)) mask->dispose();
    _mask = {};
}

void DisplayObject::listenersChanged(std::string_view type, int delta) {
    if (type == events::ENTER_FRAME) countEnterFrame(delta);
}

// Every ancestor's total includes this object's listeners, so a count of 0 means a subtree has
// none. Only the ancestors at the time of the call are updated; moving a subtree requires carrying
// its total over separately.
void DisplayObject::countEnterFrame(int delta) {
    for (DisplayObject* o = this; o; o = o->_parent) o->_enterFrameInTree += delta;
}

core::EventDispatcher* DisplayObject::bubbleParent() const {
    auto& cut = detail::bubbleCutoff();
    // The cutoff is also cleared on reaching the root, or it would cut short a later, unrelated
    // chain. With parents A > B > C and stopAt = A, C yields B and B yields null, so A is left
    // out.
    if (cut.active && (!_parent || _parent == cut.stopAt)) {
        cut.active = false;
        return nullptr;
    }
    return _parent;
}

core::ListenerId DisplayObject::addTouchListener(std::function<void(TouchEvent&)> fn) {
    return addEventListener(events::TOUCH, [fn = std::move(fn)](core::Event& e) {
        // An event sent under this type but of another class is ignored, not miscast.
        if (auto* t = dynamic_cast<TouchEvent*>(&e)) fn(*t);
    });
}

core::ListenerId DisplayObject::addEnterFrameListener(std::function<void(EnterFrameEvent&)> fn) {
    return addEventListener(events::ENTER_FRAME, [fn = std::move(fn)](core::Event& e) {
        if (auto* f = dynamic_cast<EnterFrameEvent*>(&e)) fn(*f);
    });
}

// An unknown name reports Number; only getProperty() or setProperty() reveals that it does not
// exist.
core::PropertyKind DisplayObject::propertyKind(std::string_view name) const {
    const Property* p = propertyTable().find(name);
    return p ? p->kind : core::PropertyKind::Number;
}

// On failure, for an unknown name or one without a getter, value is left untouched.
bool DisplayObject::getProperty(std::string_view name, double& value) const {
    const Property* p = propertyTable().find(name);
    if (!p || !p->get) return false;
    value = p->get(*this);
    return true;
}

bool DisplayObject::setProperty(std::string_view name, double value) {
    const Property* p = propertyTable().find(name);
    if (!p || !p->set) return false;
    // Runs through the ordinary setter, so clamping, angle wrapping and matrix invalidation apply
    // here too.
    p->set(*this, value);
    return true;
}

const PropertyTable& DisplayObject::propertyTable() const {
    return displayObjectProperties();
}

const PropertyTable& DisplayObject::displayObjectProperties() {
    using K = core::PropertyKind;
    using D = DisplayObject;
    // Built once, on first use, with no base, so lookups end here. Width and height are not
    // stored: setting them changes scaleX and scaleY, so when both are set, the later one wins.
    static const PropertyTable table(
        nullptr,
        {
            {"x", K::Number, [](const D& o) { return o.x(); }, [](D& o, double v) { o.setX(v); }},
            {"y", K::Number, [](const D& o) { return o.y(); }, [](D& o, double v) { o.setY(v); }},
            {"pivotX", K::Number, [](const D& o) { return o.pivotX(); },
             [](D& o, double v) { o.setPivotX(v); }},
            {"pivotY", K::Number, [](const D& o) { return o.pivotY(); },
             [](D& o, double v) { o.setPivotY(v); }},
            {"scaleX", K::Number, [](const D& o) { return o.scaleX(); },
             [](D& o, double v) { o.setScaleX(v); }},
            {"scaleY", K::Number, [](const D& o) { return o.scaleY(); },
             [](D& o, double v) { o.setScaleY(v); }},
            {"skewX", K::Angle, [](const D& o) { return o.skewX(); }, [](D& o, double v) { o.setSkewX(v); }},
            {"skewY", K::Angle, [](const D& o) { return o.skewY(); }, [](D& o, double v) { o.setSkewY(v); }},
            {"rotation", K::Angle, [](const D& o) { return o.rotation(); },
             [](D& o, double v) { o.setRotation(v); }},
            {"alpha", K::Number, [](const D& o) { return o.alpha(); }, [](D& o, double v) { o.setAlpha(v); }},
            {"width", K::Number, [](const D& o) { return o.width(); }, [](D& o, double v) { o.setWidth(v); }},
            {"height", K::Number, [](const D& o) { return o.height(); },
             [](D& o, double v) { o.setHeight(v); }},
        });
    return table;
}

}  // namespace eng::display
