// The armature runtime: playing state, sampling of key frames, the pose and the slot geometry.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/skeleton/skeleton.hpp"

namespace eng::skeleton {
namespace {

constexpr double PI = std::numbers::pi;

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// The short way round, as the editors tween rotations.
double lerpAngle(double a, double b, double t) {
    // The remainder lies between -PI and PI. From 170 to -170 degrees the difference of -340
    // becomes 20, so the turn runs on to 190 rather than back through 0.
    double d = std::remainder(b - a, 2 * PI);
    return a + d * t;
}

Vec2 lerpVec(const Vec2& a, const Vec2& b, double t) {
    return {lerp(a.a, b.a, t), lerp(a.b, b.b, t)};
}
Vec2 lerpAngles(const Vec2& a, const Vec2& b, double t) {
    return {lerpAngle(a.a, b.a, t), lerpAngle(a.b, b.b, t)};
}

ColorTransform lerpColor(const ColorTransform& a, const ColorTransform& b, double t) {
    return {lerp(a.alpha, b.alpha, t), lerp(a.red, b.red, t), lerp(a.green, b.green, t),
            lerp(a.blue, b.blue, t)};
}

Transform lerpTransform(const Transform& a, const Transform& b, double t) {
    return {lerp(a.x, b.x, t),
            lerp(a.y, b.y, t),
            lerpAngle(a.skewX, b.skewX, t),
            lerpAngle(a.skewY, b.skewY, t),
            lerp(a.scaleX, b.scaleX, t),
            lerp(a.scaleY, b.scaleY, t)};
}

// The value of a channel at a frame position (fractional frames from the animation's start).
template <class V, class L>
V sample(const std::vector<Keyframe<V>>& keys, double frame, const V& fallback, L&& mix) {
    // upper_bound finds the first key that starts after the frame, so the key before it is the
    // active one. When keys share a start because of a zero duration, the last of them wins. The
    // last key, a key without duration and a stepped key hold their value; otherwise the value
    // moves towards the next key. With keys at 0 and 10, frame 5 gives a progress of 0.5, which
    // the easing shapes before mixing. An empty channel yields the fallback.
    if (keys.empty()) return fallback;
    auto next =
        std::upper_bound(keys.begin(), keys.end(), frame, [](double f, auto& k) { return f < k.start; });
    if (next == keys.begin()) return keys.front().value;
    auto& key = *(next - 1);
    if (next == keys.end() || key.duration <= 0 || key.easing.kind == Easing::Kind::Step) return key.value;
    double progress = std::clamp((frame - key.start) / key.duration, 0.0, 1.0);
    return mix(key.value, next->value, key.easing.apply(progress));
}

Point cubic(const Point& p0, const Point& p1, const Point& p2, const Point& p3, double t) {
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

}  // namespace

// With equal skews this is a plain rotation with scale; unequal ones shear the axes. skewY turns
// the x axis and skewX the y axis.
Matrix Transform::matrix() const {
    return {scaleX * std::cos(skewY),
            scaleX * std::sin(skewY),
            -scaleY * std::sin(skewX),
            scaleY * std::cos(skewX),
            x,
            y};
}

// Maps linear progress from 0 to 1 to eased progress. A tween blends the straight line with a
// shape, and the size of the amount says how strongly: above 1 a cosine that is slow at both ends,
// from 0 to 1 a fast start, below 0 a slow start. For amount 0.5 at p 0.5 the shape gives 0.75 and
// the result is 0.5 + 0.25 * 0.5 = 0.625.
double Easing::apply(double p) const {
    switch (kind) {
        case Kind::Step:
            return 0;
        case Kind::Tween: {
            if (amount == 0) return p;
            double shaped, strength;
            if (amount > 1) {
                shaped = 0.5 * (1 - std::cos(p * PI));
                strength = amount - 1;
            } else if (amount > 0) {
                shaped = 1 - (1 - p) * (1 - p);
                strength = amount;
            } else {
                shaped = p * p;
                strength = -amount;
            }
            return p + (shaped - p) * strength;
        }
        case Kind::Curve: {
            // The points run control, control, end for each segment, with the first start (0, 0)
            // and the last end (1, 1) left out. So 2 points make one segment and 5 points make
            // two.
            const std::size_t segments = (curve.size() + 1) / 3;
            for (std::size_t k = 0; k < segments; ++k) {
                Point start = k == 0 ? Point{0, 0} : curve[3 * k - 1];
                Point end = 3 * k + 2 < curve.size() ? curve[3 * k + 2] : Point{1, 1};
                // The last segment takes whatever is left, so p beyond the final end still gets an
                // answer.
                if (p > end.x && k + 1 < segments) continue;
                // x grows along a well-formed curve: find t for p by bisection.
                double lo = 0, hi = 1;
                // Forty halvings narrow t to about 1e-12.
                for (int i = 0; i < 40; ++i) {
                    double mid = (lo + hi) / 2;
                    (cubic(start, curve[3 * k], curve[3 * k + 1], end, mid).x < p ? lo : hi) = mid;
                }
                return cubic(start, curve[3 * k], curve[3 * k + 1], end, (lo + hi) / 2).y;
            }
            return p;
        }
    }
    return p;
}

Armature::Armature(std::shared_ptr<const SkeletonData> skeleton, const ArmatureData& data,
                   std::shared_ptr<const TextureAtlas> atlas)
    : _skeleton(std::move(skeleton)), _data(&data), _atlas(std::move(atlas)) {
    // Bones and slots keep raw pointers into the skeleton data, which _skeleton keeps alive; the
    // ArmatureData passed in must therefore belong to that skeleton.
    _bones.resize(_data->bones.size());
    for (std::size_t i = 0; i < _bones.size(); ++i) {
        _bones[i].data = &_data->bones[i];
        _bones[i].pose = _data->bones[i].transform;
    }
    _slots.resize(_data->slots.size());
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        Slot& s = _slots[i];
        s._data = &_data->slots[i];
        for (auto& d : s._data->displays) {
            // A display that is not an image keeps a null frame, so _frames stays in step with the
            // displays and one index serves both. An image without a texture ends construction
            // with an exception.
            const AtlasFrame* frame = nullptr;
            if (d.type == DisplayData::Type::Image) {
                frame = _atlas ? _atlas->find(d.name) : nullptr;
                if (!frame)
                    throw SkeletonError("armature \"" + _data->name + "\": slot \"" + s.name() +
                                        "\" names a missing texture \"" + d.name + "\"");
            }
            s._frames.push_back(frame);
        }
    }
    applyPose();
}

const std::string& Armature::lastAnimationName() const {
    return _lastName;
}

bool Armature::play(std::string_view name, int playTimes) {
    return start(name, playTimes, 0);
}

bool Armature::fadeIn(std::string_view name, double fadeInSeconds, int playTimes) {
    return start(name, playTimes, fadeInSeconds);
}

// Common path of play() and fadeIn(). An empty name resumes a stopped, unfinished animation where
// it was, ignoring the other arguments; failing that, it starts the armature's first animation. An
// unknown name is logged and leaves the current state untouched.
bool Armature::start(std::string_view name, int playTimes, double fadeSeconds) {
    const AnimationData* anim = nullptr;
    if (name.empty()) {
        bool unfinished = _state.animation && (_state.playTimes == 0 || _state.passes < _state.playTimes);
        if (unfinished && !_state.playing) {
            _state.playing = true;
            return true;
        }
        anim = _data->animations.empty() ? nullptr : &_data->animations.front();
    } else {
        anim = _data->animation(name);
    }
    if (!anim) {
        core::log("SKELETON ::: no animation \"" + std::string(name) + "\" in armature \"" + _data->name +
                  "\"");
        return false;
    }
    // Must run before the state is replaced: it captures the pose as shown now, so a fade begun
    // during another fade continues from the blended pose.
    if (fadeSeconds > 0) {
        _fadeFrom.bones.clear();
        _fadeFrom.colors.clear();
        for (auto& b : _bones) _fadeFrom.bones.push_back(b.pose);
        for (auto& s : _slots) _fadeFrom.colors.push_back(s._color);
    }
    _state = State{};
    _state.animation = anim;
    // A negative count takes the animation's own; 0 plays without end.
    _state.playTimes = playTimes < 0 ? anim->playTimes : playTimes;
    _state.playing = true;
    _state.fadeTotal = fadeSeconds > 0 ? fadeSeconds : 0;
    // The new serial tells a running advanceTime() that its remaining events belong to an earlier
    // play.
    _state.serial = ++_serial;
    _lastName = anim->name;
    // Poses at time 0 straight away, so the geometry is current before the first advanceTime().
    // The START event waits for that first step.
    applyPose();
    return true;
}

// The animation and its time are kept so that play() with an empty name can resume. The new serial
// discards events still waiting to be sent.
void Armature::stop() {
    _state.playing = false;
    _state.serial = ++_serial;
}

// Events are gathered first and sent only after the new pose is in place, so a listener sees the
// geometry that goes with them. Negative time counts as 0.
void Armature::advanceTime(double seconds) {
    if (!isPlaying()) return;
    std::vector<AnimationEvent> events;
    step(std::max(0.0, seconds) * _timeScale, events);
    applyPose();
    const std::uint64_t serial = _state.serial;
    for (auto& e : events) {
        // A listener may have started or stopped an animation or removed the sink; the events left
        // are then stale.
        if (_state.serial != serial || !_sink) break;
        auto sink = _sink;  // the sink may replace itself
        sink(e);
    }
}

void Armature::step(double dt, std::vector<AnimationEvent>& events) {
    State& s = _state;
    const std::string& name = s.animation->name;
    if (!s.started) {
        s.started = true;
        events.push_back({AnimationEvent::START, name});
    }
    // The fade runs on the same scaled time as the animation but is counted apart from s.time,
    // which wraps at each pass.
    if (s.fadeTotal > 0) s.fadeElapsed = std::min(s.fadeTotal, s.fadeElapsed + dt);
    const double duration = s.animation->duration / _data->frameRate;
    if (duration <= 0) {
        // Nothing to play through: a finite play ends at once, an endless one just holds.
        if (s.playTimes > 0) {
            s.passes = s.playTimes;
            s.playing = false;
            events.push_back({AnimationEvent::LOOP_COMPLETE, name});
            events.push_back({AnimationEvent::COMPLETE, name});
        }
        return;
    }
    s.time += dt;
    // Sums of 1/60 s steps fall a hair short of whole seconds: they still end the pass on time.
    constexpr double SLACK = 1e-9;
    // One long step can end several passes. With a duration of 0.5 s, endless play and a step of
    // 1.2 s from the start, the loop sends LOOP_COMPLETE twice and leaves 0.2 s. With a play count
    // of 1 it rests at 0.5 s and adds COMPLETE.
    while (s.time >= duration - SLACK) {
        if (s.playTimes > 0 && s.passes + 1 >= s.playTimes) {
            s.passes = s.playTimes;
            s.time = duration;  // rests on the last frame
            s.playing = false;
            events.push_back({AnimationEvent::LOOP_COMPLETE, name});
            events.push_back({AnimationEvent::COMPLETE, name});
            return;
        }
        // The slack lets a pass end slightly early, which would leave a tiny negative time without
        // the max.
        s.time = std::max(0.0, s.time - duration);
        ++s.passes;
        events.push_back({AnimationEvent::LOOP_COMPLETE, name});
    }
}

// Rebuilds the whole pose from the state: rest pose, then key frames, then fade, then geometry.
// Starting from the rest pose each time keeps the offsets below from piling up over frames.
void Armature::applyPose() {
    const AnimationData* anim = _state.animation;
    double weight = 1;
    if (anim && _state.fadeTotal > 0) weight = _state.fadeElapsed / _state.fadeTotal;
    // The size check skips the blend when no matching pose was captured.
    const bool blend = weight < 1 && _fadeFrom.bones.size() == _bones.size();
    const double frame = _state.time * _data->frameRate;

    for (std::size_t i = 0; i < _bones.size(); ++i) _bones[i].pose = _bones[i].data->transform;
    for (auto& s : _slots) {
        s._displayIndex = s._data->displayIndex;
        s._color = s._data->color;
    }
    if (anim) {
        for (auto& t : anim->bones) {
            Transform& p = _bones[t.bone].pose;
            // Key values are relative to the rest pose: moves and turns are added, scales
            // multiplied. The fallbacks 0 and 1 therefore leave a bone unchanged where a channel
            // has no keys.
            Vec2 move = sample(t.translate, frame, Vec2{0, 0}, lerpVec);
            Vec2 turn = sample(t.rotate, frame, Vec2{0, 0}, lerpAngles);
            Vec2 size = sample(t.scale, frame, Vec2{1, 1}, lerpVec);
            p.x += move.a;
            p.y += move.b;
            p.skewX += turn.a;
            p.skewY += turn.b;
            p.scaleX *= size.a;
            p.scaleY *= size.b;
        }
        for (auto& t : anim->slots) {
            Slot& s = _slots[t.slot];
            // An index cannot be mixed, so the active key's value holds. A slot without keys keeps
            // its rest index and colour.
            s._displayIndex =
                sample(t.displayIndex, frame, s._displayIndex, [](int a, int, double) { return a; });
            s._color = sample(t.color, frame, s._color, lerpColor);
        }
    }
    // Only bone poses and slot colours fade; the displayed image switches at once. At weight 0 the
    // captured pose is shown unchanged.
    if (blend) {
        for (std::size_t i = 0; i < _bones.size(); ++i)
            _bones[i].pose = lerpTransform(_fadeFrom.bones[i], _bones[i].pose, weight);
        for (std::size_t i = 0; i < _slots.size() && i < _fadeFrom.colors.size(); ++i)
            _slots[i]._color = lerpColor(_fadeFrom.colors[i], _slots[i]._color, weight);
    }
    updateGeometry();
}

// Turns local poses into world matrices and slot quads. One pass is enough because parents come
// before their children in the bone list, so a parent's world matrix is already fresh.
void Armature::updateGeometry() {
    for (auto& b : _bones) {
        Matrix local = b.pose.matrix();
        b.world = b.data->parent < 0 ? local : local.then(_bones[b.data->parent].world);
    }
    for (auto& s : _slots) {
        int index = s._displayIndex;
        // An index outside the list, such as -1, hides the slot. Its rectangle, matrix and corners
        // then keep old values, so readers must check for a frame first.
        s._frame = index >= 0 && index < static_cast<int>(s._frames.size()) ? s._frames[index] : nullptr;
        if (!s._frame) continue;
        const DisplayData& d = s._data->displays[index];
        const AtlasFrame& f = *s._frame;
        const double us = f.unitScale;
        Rect trimmed = f.texture->trimmedBounds();
        // Places the trimmed image so that the pivot of the full frame lies at the origin. With
        // pivot 0.5, width 100, a trim of 10 on the left and unit scale 1, the left edge is -50 +
        // 10 = -40.
        s._rect = {-d.pivot.x * f.width() + trimmed.x * us, -d.pivot.y * f.height() + trimmed.y * us,
                   trimmed.width * us, trimmed.height * us};
        s._matrix = d.transform.matrix().then(_bones[s._data->bone].world);
        const Rect& r = s._rect;
        // The order is top left, top right, bottom left, bottom right; the display's triangle
        // indices rely on it.
        s._corners = {s._matrix.transform(r.x, r.y), s._matrix.transform(r.right(), r.y),
                      s._matrix.transform(r.x, r.bottom()), s._matrix.transform(r.right(), r.bottom())};
    }
}

Bone* Armature::bone(std::string_view name) {
    int i = _data->boneIndex(name);
    return i < 0 ? nullptr : &_bones[i];
}

Slot* Armature::slot(std::string_view name) {
    int i = _data->slotIndex(name);
    return i < 0 ? nullptr : &_slots[i];
}

Rect Armature::bounds() const {
    Rect out;
    for (auto& s : _slots) {
        if (!s.drawn()) continue;
        out = out.united(s._matrix.transformRect(s._rect));
    }
    return out;
}

// Walks backwards because later slots are drawn on top. The point is taken into each slot's own
// space and tested against the trimmed rectangle, not the pixels. A matrix with determinant 0 has
// no inverse, so that slot is passed over.
const Slot* Armature::slotAt(Point p) const {
    for (auto it = _slots.rbegin(); it != _slots.rend(); ++it) {
        if (!it->drawn() || it->_matrix.determinant() == 0) continue;
        Point q = it->_matrix.inverted().transform(p);
        if (it->_rect.contains(q.x, q.y)) return &*it;
    }
    return nullptr;
}

std::shared_ptr<Armature> buildArmature(std::shared_ptr<const SkeletonData> skeleton,
                                        std::shared_ptr<const TextureAtlas> atlas, std::string_view name,
                                        std::string* error) {
    // Returns a null pointer so that each failure can store its reason and leave in one statement.
    auto say = [&](std::string what) {
        if (error) *error = std::move(what);
        return nullptr;
    };
    if (!skeleton) return say("no skeleton data");
    const ArmatureData* data = skeleton->armature(name);
    if (!data) return say("no armature \"" + std::string(name) + "\" in the skeleton data");
    try {
        // Moving the skeleton pointer does not disturb data: the armature takes over the ownership
        // that keeps it valid.
        return std::make_shared<Armature>(std::move(skeleton), *data, std::move(atlas));
    } catch (const SkeletonError& e) {
        return say(e.what());
    }
}

}  // namespace eng::skeleton
