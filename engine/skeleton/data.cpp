// Parsing of "<name>_ske" and "<name>_tex". Both accept the older single "frame" timelines and the newer
// split ones (translateFrame, rotateFrame, scaleFrame, displayFrame, colorFrame) of the editors' exports.
#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/skeleton/skeleton.hpp"

namespace eng::skeleton {
namespace {

using nlohmann::json;
constexpr double DEGREES = std::numbers::pi / 180.0;

// Helpers throw from any depth; parseSkeleton() and parseAtlas() catch it and add which kind of
// data was at fault.
[[noreturn]] void fail(const std::string& what) {
    throw SkeletonError(what);
}

// A missing key and an explicit null both give the fallback, while a wrong type is an error rather
// than a silent default.
double number(const json& j, const char* key, double fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_number()) fail(std::string("\"") + key + "\" is not a number");
    double v = it->get<double>();
    if (!std::isfinite(v)) fail(std::string("\"") + key + "\" is not finite");
    return v;
}

int integer(const json& j, const char* key, int fallback) {
    double v = number(j, key, fallback);
    // Checked before rounding, so the conversion to int cannot overflow. Fractions round to the
    // nearest whole number: 2.5 becomes 3.
    if (v < -1e9 || v > 1e9) fail(std::string("\"") + key + "\" is out of range");
    return static_cast<int>(std::lround(v));
}

std::string text(const json& j, const char* key, std::string fallback = {}) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_string()) fail(std::string("\"") + key + "\" is not a string");
    return it->get<std::string>();
}

const json& list(const json& j, const char* key) {
    // Static, so the returned reference stays valid when the key is absent and callers can loop
    // without a special case.
    static const json empty = json::array();
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return empty;
    if (!it->is_array()) fail(std::string("\"") + key + "\" is not a list");
    // Checking the entries here lets the parsers look up keys in each one without testing its type
    // again.
    for (auto& e : *it)
        if (!e.is_object()) fail(std::string("an entry of \"") + key + "\" is not an object");
    return *it;
}

const json& object(const json& j, const char* key) {
    static const json empty = json::object();
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return empty;
    if (!it->is_object()) fail(std::string("\"") + key + "\" is not an object");
    return *it;
}

// Angles arrive in degrees and are kept in radians. Missing scales are 1, so an empty object gives
// the identity.
Transform parseTransform(const json& j) {
    Transform t;
    t.x = number(j, "x", 0);
    t.y = number(j, "y", 0);
    t.skewX = number(j, "skX", 0) * DEGREES;
    t.skewY = number(j, "skY", 0) * DEGREES;
    t.scaleX = number(j, "scX", 1);
    t.scaleY = number(j, "scY", 1);
    return t;
}

ColorTransform parseColor(const json& j) {
    // Multipliers are percentages: 50 becomes 0.5, a missing one 1, and 150 is cut to 1.
    auto channel = [&](const char* key) { return std::clamp(number(j, key, 100) / 100.0, 0.0, 1.0); };
    return {channel("aM"), channel("rM"), channel("gM"), channel("bM")};
}

Easing parseEasing(const json& frame) {
    Easing e;
    const json& curve = frame.contains("curve") ? frame["curve"] : json();
    // Each segment takes 6 numbers, less the 2 of the final end point, which is implied: 4 numbers
    // make one segment, 10 make two. This is the layout Easing::apply() counts on. A curve of
    // another length is passed over in favour of "tweenEasing".
    if (curve.is_array() && curve.size() >= 4 && curve.size() % 6 == 4) {
        e.kind = Easing::Kind::Curve;
        for (std::size_t i = 0; i + 1 < curve.size(); i += 2) {
            if (!curve[i].is_number() || !curve[i + 1].is_number()) fail("\"curve\" holds a non-number");
            e.curve.push_back({curve[i].get<double>(), curve[i + 1].get<double>()});
        }
        return e;
    }
    auto it = frame.find("tweenEasing");
    if (it == frame.end() || it->is_null()) return e;  // no tween: the value holds until the next key
    e.kind = Easing::Kind::Tween;
    // The limits are the range over which Easing::apply() keeps its blend strength between 0 and
    // 1. An amount of 0 is a linear tween, unlike a missing one.
    e.amount = std::clamp(number(frame, "tweenEasing", 0), -1.0, 2.0);
    return e;
}

// Reads key frames of one channel; start frames are the running sum of durations.
template <class V, class F>
std::vector<Keyframe<V>> parseFrames(const json& frames, F&& value) {
    // Durations 10, 5 and 0 give starts 0, 10 and 15. Starts never decrease, since negative
    // durations become 0, and sample() needs that order for its binary search.
    std::vector<Keyframe<V>> out;
    int at = 0;
    for (auto& f : frames) {
        Keyframe<V> k;
        k.start = at;
        k.duration = std::max(0, integer(f, "duration", 1));
        k.easing = parseEasing(f);
        k.value = value(f);
        at += k.duration;
        out.push_back(std::move(k));
    }
    return out;
}

template <class V>
int channelLength(const std::vector<Keyframe<V>>& frames) {
    // The end frame of the last key, or 0 for an empty channel.
    return frames.empty() ? 0 : frames.back().start + frames.back().duration;
}

BoneTimeline parseBoneTimeline(const json& j, int bone) {
    BoneTimeline t;
    t.bone = bone;
    // In the single-timeline form each frame carries a full transform, so the same list is read
    // three times, once for each channel. When "frame" is present the split lists are not read.
    if (j.contains("frame")) {
        auto& frames = list(j, "frame");
        auto tr = [](const json& f) { return parseTransform(object(f, "transform")); };
        t.translate = parseFrames<Vec2>(frames, [&](const json& f) {
            auto x = tr(f);
            return Vec2{x.x, x.y};
        });
        t.rotate = parseFrames<Vec2>(frames, [&](const json& f) {
            auto x = tr(f);
            return Vec2{x.skewX, x.skewY};
        });
        t.scale = parseFrames<Vec2>(frames, [&](const json& f) {
            auto x = tr(f);
            return Vec2{x.scaleX, x.scaleY};
        });
        return t;
    }
    t.translate = parseFrames<Vec2>(list(j, "translateFrame"), [](const json& f) {
        return Vec2{number(f, "x", 0), number(f, "y", 0)};
    });
    t.rotate = parseFrames<Vec2>(list(j, "rotateFrame"), [](const json& f) {
        // The skew is added to the x angle only: rotate 30 and skew 10 give skewX 40 and skewY 30
        // degrees.
        double rotate = number(f, "rotate", 0) * DEGREES, skew = number(f, "skew", 0) * DEGREES;
        return Vec2{rotate + skew, rotate};
    });
    t.scale = parseFrames<Vec2>(list(j, "scaleFrame"), [](const json& f) {
        return Vec2{number(f, "x", 1), number(f, "y", 1)};
    });
    return t;
}

SlotTimeline parseSlotTimeline(const json& j, int slot) {
    SlotTimeline t;
    t.slot = slot;
    if (j.contains("frame")) {
        auto& frames = list(j, "frame");
        t.displayIndex =
            parseFrames<int>(frames, [](const json& f) { return integer(f, "displayIndex", 0); });
        t.color =
            parseFrames<ColorTransform>(frames, [](const json& f) { return parseColor(object(f, "color")); });
    } else {
        t.displayIndex =
            parseFrames<int>(list(j, "displayFrame"), [](const json& f) { return integer(f, "value", 0); });
        t.color = parseFrames<ColorTransform>(list(j, "colorFrame"),
                                              [](const json& f) { return parseColor(object(f, "value")); });
    }
    // There is nothing between two display indices, so any easing read from the file is dropped.
    for (auto& k : t.displayIndex) k.easing = {};
    return t;
}

AnimationData parseAnimation(const json& j, const ArmatureData& arm) {
    AnimationData a;
    a.name = text(j, "name");
    if (a.name.empty()) fail("an animation of \"" + arm.name + "\" has no name");
    // A missing count plays once; 0, also reached from negative values, means endless play.
    a.playTimes = std::max(0, integer(j, "playTimes", 1));
    // Tracks the longest channel of the bones and slots kept, as the duration for files that give
    // none.
    int longest = 0;
    for (auto& b : list(j, "bone")) {
        int index = arm.boneIndex(text(b, "name"));
        if (index < 0) continue;  // a bone this armature lacks: ignored, as the editors do
        a.bones.push_back(parseBoneTimeline(b, index));
        auto& t = a.bones.back();
        longest =
            std::max({longest, channelLength(t.translate), channelLength(t.rotate), channelLength(t.scale)});
    }
    for (auto& s : list(j, "slot")) {
        int index = arm.slotIndex(text(s, "name"));
        if (index < 0) continue;
        a.slots.push_back(parseSlotTimeline(s, index));
        auto& t = a.slots.back();
        longest = std::max({longest, channelLength(t.displayIndex), channelLength(t.color)});
    }
    a.duration = std::max(0, integer(j, "duration", longest));
    return a;
}

// Bones in an order where every parent comes before its children.
void parseBones(const json& j, ArmatureData& arm) {
    // Works in two stages because a file may list a child before its parent: first all bones are
    // read, then parent names become indices and the bones are placed. The order matters to
    // Armature::updateGeometry(), which reads a parent's world matrix before its children's.
    std::vector<BoneData> raw;
    std::vector<std::string> parents;
    for (auto& b : list(j, "bone")) {
        BoneData d;
        d.name = text(b, "name");
        d.transform = parseTransform(object(b, "transform"));
        // Parents, slots and timelines find bones by name, so a second bone of the same name could
        // not be told apart.
        for (auto& other : raw)
            if (other.name == d.name) fail("bone \"" + d.name + "\" is defined twice");
        raw.push_back(std::move(d));
        parents.push_back(text(b, "parent"));
    }
    // parentOf holds indices into raw, placed holds indices into arm.bones; -1 means no parent in
    // the first and not yet placed in the second.
    std::vector<int> parentOf(raw.size(), -1), placed(raw.size(), -1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (parents[i].empty()) continue;
        auto it = std::find_if(raw.begin(), raw.end(), [&](auto& b) { return b.name == parents[i]; });
        if (it == raw.end())
            fail("bone \"" + raw[i].name + "\" names a missing parent \"" + parents[i] + "\"");
        parentOf[i] = static_cast<int>(it - raw.begin());
    }
    // Places the parent first, then the bone, and returns its final index. If the file lists
    // "hand" with parent "arm" and then "arm", placing "hand" first puts "arm" at 0, then "hand"
    // at 1 with parent 0. The later call for "arm" just returns 0.
    std::function<int(int, std::size_t)> place = [&](int i, std::size_t depth) -> int {
        if (placed[i] >= 0) return placed[i];
        // A chain of parents longer than the number of bones must visit one twice, so this also
        // stops the recursion.
        if (depth > raw.size()) fail("the bones of \"" + arm.name + "\" form a cycle");
        int parent = parentOf[i] < 0 ? -1 : place(parentOf[i], depth + 1);
        arm.bones.push_back(raw[i]);
        arm.bones.back().parent = parent;
        return placed[i] = static_cast<int>(arm.bones.size() - 1);
    };
    for (std::size_t i = 0; i < raw.size(); ++i) place(static_cast<int>(i), 0);
}

DisplayData parseDisplay(const json& j) {
    DisplayData d;
    std::string type = text(j, "type", "image");
    d.type = type == "image" ? DisplayData::Type::Image : DisplayData::Type::Other;
    // "path" wins over "name" and is what the armature looks up in the atlas.
    d.name = text(j, "path", text(j, "name"));
    d.transform = parseTransform(object(j, "transform"));
    auto& pivot = object(j, "pivot");
    // Pivots are fractions of the image size; without one the centre is used.
    d.pivot = {number(pivot, "x", 0.5), number(pivot, "y", 0.5)};
    return d;
}

// The order of the steps matters: slots look up bones by name, and skins and animations look up
// both, so each list must be complete before the next is read.
ArmatureData parseArmature(const json& j, double frameRate) {
    ArmatureData arm;
    arm.name = text(j, "name");
    arm.frameRate = number(j, "frameRate", frameRate);
    // The player divides by the frame rate to turn frames into seconds.
    if (arm.frameRate <= 0) fail("armature \"" + arm.name + "\" has a frame rate of 0 or less");
    parseBones(j, arm);
    for (auto& s : list(j, "slot")) {
        SlotData d;
        d.name = text(s, "name");
        std::string bone = text(s, "parent");
        d.bone = arm.boneIndex(bone);
        if (d.bone < 0) fail("slot \"" + d.name + "\" names a missing bone \"" + bone + "\"");
        d.displayIndex = integer(s, "displayIndex", 0);
        d.color = parseColor(object(s, "color"));
        arm.slots.push_back(std::move(d));
    }
    auto& skins = list(j, "skin");
    // Only the first skin is used. Displays keep the file's order, because display indices count
    // into it.
    if (!skins.empty()) {
        for (auto& s : list(skins[0], "slot")) {
            int index = arm.slotIndex(text(s, "name"));
            // A skin entry for a slot this armature lacks is skipped, whereas a slot with a
            // missing bone above is an error.
            if (index < 0) continue;
            for (auto& d : list(s, "display")) arm.slots[index].displays.push_back(parseDisplay(d));
        }
    }
    for (auto& a : list(j, "animation")) arm.animations.push_back(parseAnimation(a, arm));
    return arm;
}

}  // namespace

// Returns the position in the sorted bone list, which timelines and slots store, or -1 when there
// is none.
int ArmatureData::boneIndex(std::string_view n) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return static_cast<int>(i);
    return -1;
}

int ArmatureData::slotIndex(std::string_view n) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the animations list, so it is valid only while that list stays unchanged.
const AnimationData* ArmatureData::animation(std::string_view n) const {
    for (auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

const ArmatureData* SkeletonData::armature(std::string_view n) const {
    // An empty name picks the first armature, or null when there are none.
    if (n.empty()) return armatures.empty() ? nullptr : &armatures.front();
    for (auto& a : armatures)
        if (a.name == n) return &a;
    return nullptr;
}

std::shared_ptr<const SkeletonData> parseSkeleton(const json& j) {
    try {
        if (!j.is_object()) fail("not a JSON object");
        if (!j.contains("armature")) fail("no \"armature\" list");
        auto data = std::make_shared<SkeletonData>();
        data->name = text(j, "name");
        // Armatures that give no frame rate of their own inherit this one.
        data->frameRate = number(j, "frameRate", 24);
        if (data->frameRate <= 0) fail("a frame rate of 0 or less");
        for (auto& a : list(j, "armature")) data->armatures.push_back(parseArmature(a, data->frameRate));
        return data;
    } catch (const std::exception& e) {
        throw SkeletonError(std::string("skeleton data: ") + e.what());
    }
}

const AtlasFrame* TextureAtlas::find(std::string_view n) const {
    // The binary search relies on the sort at the end of parseAtlas(). The returned pointer lives
    // as long as the atlas.
    auto it = std::lower_bound(_frames.begin(), _frames.end(), n,
                               [](auto& e, std::string_view k) { return e.first < k; });
    return it != _frames.end() && it->first == n ? &it->second : nullptr;
}

std::shared_ptr<const TextureAtlas> parseAtlas(const json& j, std::shared_ptr<render::Texture> page,
                                               double scale) {
    if (!page) throw SkeletonError("atlas data: no texture");
    // Must come before the divisions by the page scale below.
    if (page->scale() <= 0) throw SkeletonError("atlas data: a texture of scale 0");
    try {
        if (!j.is_object()) fail("not a JSON object");
        auto atlas = std::make_shared<TextureAtlas>();
        atlas->_name = text(j, "name");
        atlas->_imagePath = text(j, "imagePath");
        // A scale in the file wins over the argument, which is used only if positive.
        double s = number(j, "scale", scale > 0 ? scale : 1);
        if (s <= 0) fail("a scale of 0 or less");
        // Page pixels -> the page texture's own units, and those -> armature units.
        const double pxToPage = 1.0 / page->scale();
        const double unitScale = page->scale() / s;
        const double pageW = page->region().width * page->scale(),
                     pageH = page->region().height * page->scale();
        for (auto& st : list(j, "SubTexture")) {
            std::string n = text(st, "name");
            double x = number(st, "x", 0), y = number(st, "y", 0);
            double w = number(st, "width", 0), h = number(st, "height", 0);
            bool rotated = st.value("rotated", false);
            // A rotated image lies on its side in the page: 100 by 40 covers an area 40 wide and
            // 100 high. The bounds test needs these sides, while the texture gets the upright size
            // and the flag.
            double sw = rotated ? h : w, sh = rotated ? w : h;
            // Half a pixel of tolerance allows for rounding in the page size, which is computed
            // from scaled units.
            if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + sw > pageW + 0.5 || y + sh > pageH + 0.5)
                fail("\"" + n + "\" lies outside its page");
            // Stays at its default when the image has no "frameWidth" and so no separate full
            // frame.
            Rect frame;
            if (st.contains("frameWidth")) {
                frame = {number(st, "frameX", 0) * pxToPage, number(st, "frameY", 0) * pxToPage,
                         number(st, "frameWidth", w) * pxToPage, number(st, "frameHeight", h) * pxToPage};
            }
            auto tex = render::Texture::sub(page, {x * pxToPage, y * pxToPage, w * pxToPage, h * pxToPage},
                                            frame, rotated);
            atlas->_frames.emplace_back(std::move(n), AtlasFrame{std::move(tex), unitScale});
        }
        // Needed by find(). The stable sort keeps equal names in file order, so the first of them
        // is the one found.
        std::stable_sort(atlas->_frames.begin(), atlas->_frames.end(),
                         [](auto& a, auto& b) { return a.first < b.first; });
        return atlas;
    } catch (const std::exception& e) {
        throw SkeletonError(std::string("atlas data: ") + e.what());
    }
}

}  // namespace eng::skeleton
