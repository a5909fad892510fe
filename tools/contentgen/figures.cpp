// The cast, the pose table and the names of content/figures, and the armatures built from them.
#include "figures.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <set>

namespace contentgen::figures {

namespace {

constexpr int FRAME_RATE = 24;
// Rotations are kept in degrees all the way to the output; matrixOf is the one place that turns
// them into radians.
constexpr double DEG = std::numbers::pi / 180;

// ---------------------------------------------------------------------------------------------------------
// Reading the sources

Ease easeOf(const std::string& s, const std::string& where) {
    if (s == "linear") return Ease::Linear;
    if (s == "in") return Ease::In;
    if (s == "out") return Ease::Out;
    if (s == "inout") return Ease::InOut;
    if (s == "step") return Ease::Step;
    throw Error(where + ": \"ease\" is linear, in, out, inout or step, not \"" + s + "\"");
}

// A bare number is a rotation, so 15 gives r = 15 and leaves the moves and scales at Offset's
// defaults. In the object form, fields that are not named keep those defaults too. An unknown
// field throws, so a typing slip in a pose cannot pass unnoticed.
Offset offsetOf(const Json& v, const std::string& where) {
    Offset o;
    if (v.is_number()) {
        o.r = v.get<double>();
        return o;
    }
    if (!v.is_object()) throw Error(where + ": a bone's offset is degrees or {r, x, y, sx, sy}");
    for (const auto& [k, x] : v.items()) {
        if (!x.is_number()) throw Error(where + ": \"" + k + "\" is a number");
        const double n = x.get<double>();
        if (k == "r")
            o.r = n;
        else if (k == "x")
            o.x = n;
        else if (k == "y")
            o.y = n;
        else if (k == "sx")
            o.sx = n;
        else if (k == "sy")
            o.sy = n;
        else
            throw Error(where + ": a bone's offset has r, x, y, sx and sy, not \"" + k + "\"");
    }
    return o;
}

// Combines b over a: rotations and moves add, scales multiply.
Offset combine(const Offset& a, const Offset& b) {
    // Each field is combined by itself: b's move is not turned or scaled by a, so the order of the
    // two poses makes no difference. Rotations of 10 and 5 give 15, scales of 1.5 and 2 give 3.
    return {a.r + b.r, a.x + b.x, a.y + b.y, a.sx * b.sx, a.sy * b.sy};
}

// Builds a pose in three layers: what "like" brings in, then the bones written here, then "add".
// If "like" turns the torso by 10, a torso of 5 written here replaces that, and an "add" of 3
// makes it 8.
Pose poseOf(const Json& v, const std::map<std::string, Pose>& named, const std::string& where) {
    if (v.is_string()) {
        // The lookup finds just the poses already in the map, so load() resolves the poses named
        // in "like" before it calls this.
        auto it = named.find(v.get<std::string>());
        if (it == named.end()) throw Error(where + ": no pose \"" + v.get<std::string>() + "\"");
        return it->second;
    }
    if (!v.is_object()) throw Error(where + ": a pose is a name or {bone: offset, ...}");
    Pose p;
    // "like": a named pose (or several) it starts from; "add": offsets added on top.
    if (auto it = v.find("like"); it != v.end()) {
        const Json names = it->is_array() ? *it : Json::array({*it});
        // Several poses in the list stack up instead of replacing each other: two that turn the
        // head by 10 and 5 turn it by 15. An entry may also be a pose written in place, since each
        // goes through poseOf again.
        for (const Json& n : names)
            for (const auto& [bone, o] : poseOf(n, named, where)) p[bone] = combine(p[bone], o);
    }
    for (const auto& [bone, o] : v.items()) {
        // These two words are instructions, so no bone can have either as its name.
        if (bone == "like" || bone == "add") continue;
        // Plain assignment: a bone written here drops the whole inherited offset, including fields
        // it does not mention.
        p[bone] = offsetOf(o, where + ": " + bone);
    }
    if (auto it = v.find("add"); it != v.end())
        for (const auto& [bone, o] : it->items())
            p[bone] = combine(p[bone], offsetOf(o, where + ": " + bone));
    return p;
}

// Turns "thigh_l" into "thigh_r" and back. Names without a side, such as "head", come back
// unchanged, so a mirrored pose keeps its middle bones as they are.
std::string swapSide(const std::string& bone) {
    if (bone.ends_with("_l")) return bone.substr(0, bone.size() - 2) + "_r";
    if (bone.ends_with("_r")) return bone.substr(0, bone.size() - 2) + "_l";
    return bone;
}

// The rise and fall of a breath, added to a held pose.
Pose breathIn() {
    // Positive y is up here, because localOf negates it, so the shoulders rise by 0.6 while the
    // torso grows 1.2% wider and 2.2% taller. The values are offsets to be combined with a pose,
    // not a pose of their own.
    Pose p;
    p["torso"] = {0, 0, 0, 1.012, 1.022};
    p["shoulder_l"] = {0, 0, 0.6};
    p["shoulder_r"] = {0, 0, 0.6};
    p["head"] = {-1, 0, 0};
    p["upper_arm_l"] = {1.2};
    p["upper_arm_r"] = {-0.8};
    return p;
}

// Bones found just in b are created with a default offset first, so the result covers the bones of
// both poses.
Pose added(const Pose& a, const Pose& b) {
    Pose out = a;
    for (const auto& [bone, o] : b) out[bone] = combine(out[bone], o);
    return out;
}

// Declared ahead because verbOf and resolveVerb call each other along a chain of "like".
Verb verbOf(const std::string& name, const Json& v, const Library& lib,
            const std::map<std::string, Json>& all, std::set<std::string>& visiting, const std::string& file);

// Follows a "like" to another verb and builds it from its JSON. Nothing is cached, so a verb that
// several others are like is built again for each of them.
Verb resolveVerb(const std::string& name, const Library& lib, const std::map<std::string, Json>& all,
                 std::set<std::string>& visiting, const std::string& file) {
    auto it = all.find(name);
    if (it == all.end()) throw Error(file + ": no verb \"" + name + "\"");
    // The set holds the names on the current chain. With "a" like "b" and "b" like "a", the second
    // insert of "a" fails and this throws instead of recursing forever.
    if (!visiting.insert(name).second) throw Error(file + ": verb \"" + name + "\" is like itself");
    Verb v = verbOf(name, it->second, lib, all, visiting, file);
    // Taken off again on the way out, so the set describes the chain in progress and not all verbs
    // ever visited.
    visiting.erase(name);
    return v;
}

// A verb either copies another through "like" or is built from its own "keys"; the modifiers at
// the end then apply to both kinds. Beside "like", the fields "keys", "mirror", "breathe" and
// "close" are not read.
Verb verbOf(const std::string& name, const Json& v, const Library& lib,
            const std::map<std::string, Json>& all, std::set<std::string>& visiting,
            const std::string& file) {
    const std::string where = file + ": verb \"" + name + "\"";
    Verb out;
    if (auto like = v.find("like"); like != v.end()) {
        out = resolveVerb(like->get<std::string>(), lib, all, visiting, file);
        out.name = name;
    } else {
        out.name = name;
        out.loop = v.value("loop", false);
        out.frames = v.value("frames", out.loop ? 48 : 24);
        if (out.frames < 1) throw Error(where + ": \"frames\" is at least 1");
        const Json& keys = v.at("keys");
        if (!keys.is_array() || keys.empty()) throw Error(where + ": \"keys\" is a list of key poses");
        const bool mirror = v.value("mirror", false);
        // A mirrored verb writes just its first half, so its keys are spread over half the frames
        // and the swapped copies fill the rest.
        const int span = mirror ? out.frames / 2 : out.frames;
        const int n = static_cast<int>(keys.size());
        for (int i = 0; i < n; ++i) {
            const Json& k = keys[static_cast<std::size_t>(i)];
            const std::string kw = where + " key " + std::to_string(i + 1);
            Key key;
            // In a loop or a mirrored half, the span's end belongs to the next round, so 4 keys
            // over 48 frames fall on 0, 12, 24 and 36. A verb that plays once ends on its last
            // key: 3 keys over 24 frames fall on 0, 12 and 24. The max avoids dividing by zero for
            // a single key.
            const int spread = out.loop || mirror ? n : std::max(1, n - 1);
            key.at = k.value("at", static_cast<int>(std::lround(static_cast<double>(i) * span / spread)));
            key.pose = poseOf(k.value("pose", Json::object()), lib.poses, kw);
            key.ease = easeOf(k.value("ease", "inout"), kw);
            key.face = k.value("face", "");
            if (!key.face.empty() && !isFace(key.face)) throw Error(kw + ": no face \"" + key.face + "\"");
            // The key's own setting wins, then the verb's, then standing on the floor.
            key.ground = k.value("ground", v.value("ground", true));
            key.lift = k.value("lift", 0.0);
            for (const Json& s : k.value("show", Json::array())) key.items[s.get<std::string>()] = true;
            // Read after "show", so a slot listed in both ends up hidden.
            for (const Json& s : k.value("hide", Json::array())) key.items[s.get<std::string>()] = false;
            const Json alpha = k.value("alpha", Json::object());
            for (const auto& [slot, a] : alpha.items()) key.alpha[slot] = a.get<double>();
            if (key.at < 0 || key.at > out.frames) throw Error(kw + ": \"at\" is within the verb's frames");
            out.keys.push_back(std::move(key));
        }
        // Later code takes the gap between neighbouring keys as a duration, so they must be in
        // time order even if "at" was written out of order. Keys on the same frame keep their
        // written order.
        std::stable_sort(out.keys.begin(), out.keys.end(),
                         [](const Key& a, const Key& b) { return a.at < b.at; });
        if (mirror) {
            // The count is fixed before the loop because the loop appends to the same list;
            // reading the size each time would never end.
            const std::size_t half = out.keys.size();
            for (std::size_t i = 0; i < half; ++i) {
                // Works on a copy, since push_back may move the list's storage. With keys at 0 and
                // 12 of 48 frames, the copies land on 24 and 36 with left and right exchanged.
                // Faces, items and opacity are carried over as they are.
                Key k = out.keys[i];
                Pose swapped;
                for (const auto& [bone, o] : k.pose) swapped[swapSide(bone)] = o;
                k.pose = std::move(swapped);
                k.at += span;
                out.keys.push_back(std::move(k));
            }
        }
        if (v.value("breathe", false)) {
            // One held pose that breathes: in at the middle, out at the end.
            if (out.keys.size() != 1) throw Error(where + ": a verb that breathes holds one key");
            // Copies the held key, with the breath on top, to the middle: frame 24 of 48. Setting
            // the loop flag then makes the closing step below add the breath out, unless "close"
            // is false.
            Key in = out.keys[0];
            in.pose = added(in.pose, breathIn());
            in.at = out.frames / 2;
            // An empty face means no change, so the held key's face simply stays.
            in.face.clear();
            out.keys.push_back(std::move(in));
            out.loop = true;
        }
        if (out.loop && v.value("close", true)) {
            // Closes on its first key.
            Key last = out.keys.front();
            // The copy of the first key at the very end gives the last written key something to
            // move towards: keys at 0, 12, 24 and 36 of 48 gain a fifth at 48. Face and item
            // changes are dropped because they would switch on the final frame, but opacity is
            // kept so a fade also returns to its start.
            last.at = out.frames;
            last.face.clear();
            last.items.clear();
            // A verb whose last key already sits on the final frame is left alone, so no two keys
            // compete for it.
            if (out.keys.back().at < out.frames) out.keys.push_back(std::move(last));
        } else if (!out.loop && out.keys.back().at < out.frames) {
            // A verb that plays once keeps its last pose until its length is used up: a last key
            // at 18 of 24 is repeated at 24.
            Key hold = out.keys.back();
            hold.at = out.frames;
            hold.face.clear();
            hold.items.clear();
            out.keys.push_back(std::move(hold));
        }
    }
    // Modifiers that apply over a verb of its own or one it is like.
    if (v.contains("loop") && v.contains("like")) out.loop = v.at("loop").get<bool>();
    if (auto f = v.find("face"); f != v.end()) {
        const std::string face = f->get<std::string>();
        if (!isFace(face)) throw Error(where + ": no face \"" + face + "\"");
        // For a verb with its own keys, a face on the first key is more exact and wins. For a verb
        // like another, the face given here replaces the inherited one.
        if (out.keys.front().face.empty() || v.contains("like")) out.keys.front().face = face;
    }
    // A negative width on the hips mirrors all that hangs from them. It multiplies, so a turned
    // verb that is like a turned verb faces the first way again.
    if (v.value("turned", false))
        for (Key& k : out.keys) k.pose["hips"].sx *= -1;
    // Runs after the closing key was added, so first and last key get the same extra offsets and a
    // loop still meets itself.
    if (auto add = v.find("add"); add != v.end()) {
        const Pose extra = poseOf(*add, lib.poses, where);
        for (Key& k : out.keys) k.pose = added(k.pose, extra);
    }
    if (auto speed = v.find("frames"); speed != v.end() && v.contains("like")) {
        // The same keys over another length.
        const int frames = speed->get<int>();
        // Stretches by the ratio of the lengths: a key at 12 of 48 moves to 6 of 24. The old
        // length is the divisor, so out.frames may change only after the loop.
        for (Key& k : out.keys)
            k.at = static_cast<int>(std::lround(static_cast<double>(k.at) * frames / out.frames));
        out.frames = frames;
    }
    return out;
}

Json readSource(const Context& ctx, const std::string& name) {
    const fs::path file = ctx.contentDir() / "figures" / name;
    if (!fs::exists(file)) throw Error("figures/" + name + " is missing");
    return ctx.readJson(file);
}

// Loads in order of need: poses first, then the verbs that use them, then the names and the cast's
// animations, which are checked against the verbs. A reference to a verb that does not exist
// therefore stops the load, before an armature is built.
std::unique_ptr<Library> load(const Context& ctx) {
    auto lib = std::make_unique<Library>();
    lib->cast = readSource(ctx, "cast.json");
    const Json poses = readSource(ctx, "poses.json");
    const Json names = readSource(ctx, "names.json");
    try {
        // Named poses, each possibly like others: resolved in the order they need each other.
        const Json& raw = poses.at("poses");
        std::set<std::string> resolving;
        // A std::function, because the lambda has to call itself to resolve the poses this one is
        // like.
        std::function<void(const std::string&)> resolve = [&](const std::string& name) {
            // Finished poses return here before the cycle check, so names can stay in the set and
            // a pose shared by several others is not taken for a cycle.
            if (lib->poses.count(name)) return;
            const std::string where = "figures/poses.json: pose \"" + name + "\"";
            if (!raw.contains(name)) throw Error(where + " is missing");
            if (!resolving.insert(name).second) throw Error(where + " is like itself");
            const Json& p = raw.at(name);
            if (p.is_object() && p.contains("like")) {
                const Json like = p.at("like").is_array() ? p.at("like") : Json::array({p.at("like")});
                for (const Json& n : like)
                    if (n.is_string()) resolve(n.get<std::string>());
            }
            // By now the poses named in "like" are in the map, which is what poseOf relies on.
            lib->poses[name] = poseOf(p, lib->poses, where);
        };
        for (const auto& [name, p] : raw.items()) resolve(name);
        std::map<std::string, Json> all;
        for (const auto& [name, v] : poses.at("verbs").items()) all[name] = v;
        for (const auto& [name, v] : all) {
            // Starts with the verb's own name because verbOf is called directly here, without the
            // insert resolveVerb would make. A chain that leads back to this verb is then caught.
            std::set<std::string> visiting = {name};
            lib->verbs[name] = verbOf(name, v, *lib, all, visiting, "figures/poses.json");
        }
        for (const auto& [name, verb] : names.items()) {
            const std::string v = verb.get<std::string>();
            if (!lib->verbs.count(v))
                throw Error("figures/names.json: \"" + name + "\" is the verb \"" + v +
                            "\", which figures/poses.json lacks");
            lib->names[name] = v;
        }
        for (const auto& [actor, a] : lib->cast.at("actors").items()) {
            const Json anims = a.value("anims", Json::object());
            for (const auto& [anim, verb] : anims.items())
                if (!lib->verbs.count(verb.get<std::string>()))
                    throw Error("figures/cast.json: actor \"" + actor + "\" plays \"" + anim +
                                "\" as the verb \"" + verb.get<std::string>() +
                                "\", which figures/poses.json lacks");
        }
    } catch (const Json::exception& e) {
        // Missing fields and wrong types in the sources surface as JSON exceptions; they are
        // turned into the tool's own Error so callers see one kind of failure.
        throw Error(std::string("figures: ") + e.what());
    }
    return lib;
}

// ---------------------------------------------------------------------------------------------------------
// Poses in screen space

struct Mat {
    // Defaults to the identity. A point maps to x' = a·x + c·y + tx and y' = b·x + d·y + ty, so
    // (a, b) is where the x axis goes and (c, d) where the y axis goes.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // First this, then m.
    Mat then(const Mat& m) const {
        // The order matters: a bone's world matrix is its local one, then its parent's world
        // matrix. The other way round would swing the parent about the child.
        return {a * m.a + b * m.c, a * m.b + b * m.d,          c * m.a + d * m.c,
                c * m.b + d * m.d, tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
    }
    std::array<double, 2> apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
};

// A bone's transform relative to its parent: its rest place plus an offset (screen: degrees, y down).
struct Local {
    double x = 0, y = 0, rot = 0, sx = 1, sy = 1;
};

// Moves are written in figure units with y up, so they are scaled by the unit and y is negated:
// with a unit of 2, a y of 3 raises the bone by 6. The bone's sign decides which way a positive
// rotation turns it.
Local localOf(const RigBone& b, const Offset& o, double unit) {
    return {b.x + o.x * unit, b.y - o.y * unit, b.sign * o.r, o.sx, o.sy};
}

Mat matrixOf(const Local& l) {
    // Scales first, then rotates, then moves. As y points down, a positive angle turns clockwise
    // on screen: at 90 degrees the point (1, 0) goes to (0, 1).
    const double c = std::cos(l.rot * DEG), s = std::sin(l.rot * DEG);
    return {l.sx * c, l.sx * s, -l.sy * s, l.sy * c, l.x, l.y};
}

// Every bone's place for a key: the pose, stood on the floor when the key says so.
std::vector<Local> placeKey(const Rig& rig, const Key& key) {
    std::vector<Local> locals;
    for (const RigBone& b : rig.bones) {
        auto it = key.pose.find(b.name);
        // A bone the pose does not mention stays at its rest place with a default offset.
        locals.push_back(localOf(b, it == key.pose.end() ? Offset{} : it->second, rig.unit));
    }
    // Props, and keys with "ground" off, keep the pose exactly as written; "lift" has no effect on
    // them.
    if (!rig.person || !key.ground) return locals;
    std::vector<Mat> world(rig.bones.size());
    for (std::size_t i = 0; i < rig.bones.size(); ++i) {
        const Mat local = matrixOf(locals[i]);
        int parent = -1;
        // Looks for the parent among earlier bones only, because their world matrices are already
        // known. The rig must list parents before children, or a child is treated as having no
        // parent.
        for (std::size_t j = 0; j < i; ++j)
            if (rig.bones[j].name == rig.bones[i].parent) parent = static_cast<int>(j);
        world[i] = parent < 0 ? local : local.then(world[static_cast<std::size_t>(parent)]);
    }
    // With y down, the lowest point on screen has the largest y, so this starts far above any real
    // contact and takes the maximum.
    double lowest = -1e9;
    for (const Contact& c : rig.contacts)
        for (std::size_t i = 0; i < rig.bones.size(); ++i)
            if (rig.bones[i].name == c.bone) lowest = std::max(lowest, world[i].apply(c.x, c.y)[1]);
    // No contact point matched a bone, so there is nothing to stand on and the pose is left where
    // it is.
    if (lowest <= -1e9) return locals;
    double hipsX = 0;
    for (std::size_t i = 0; i < rig.bones.size(); ++i)
        if (rig.bones[i].name == "hips") {
            // Moves the hips, and with them the body, so that the lowest contact comes to y = 0,
            // then raises it by the lift. With the contact at 12, a unit of 2 and a lift of 5, the
            // hips go up by 12 + 10 = 22.
            locals[i].y -= lowest + key.lift * rig.unit;
            hipsX = locals[i].x;
        }
    // The shadow follows the body along the floor.
    for (std::size_t i = 0; i < rig.bones.size(); ++i)
        if (rig.bones[i].name == "ground") locals[i].x = hipsX;
    return locals;
}

// ---------------------------------------------------------------------------------------------------------
// The armature

Json merged(const Json& base, const Json& over) {
    // Returns base with over laid on top, leaving both unchanged. Nested objects merge field by
    // field, while numbers, strings and arrays are replaced whole: {a: {x: 1, y: 2}} under {a: {y:
    // 3}} gives {a: {x: 1, y: 3}}.
    Json out = base.is_object() ? base : Json::object();
    if (over.is_object())
        for (const auto& [k, v] : over.items()) {
            if (v.is_object() && out.contains(k) && out[k].is_object())
                out[k] = merged(out[k], v);
            else
                out[k] = v;
        }
    return out;
}

double tween(Ease e) {
    switch (e) {
        case Ease::Linear:
            return 0;
        case Ease::In:
            return -1;
        case Ease::Out:
            return 1;
        case Ease::InOut:
            return 2;
        // frame() writes no easing for a step, so it never asks for this value.
        case Ease::Step:
            break;
    }
    return 0;
}

Json frame(int duration, Ease e, Json values) {
    Json f = std::move(values);
    f["duration"] = duration;
    // A stepped frame is marked by having no "tweenEasing" at all; a 0 would mean linear movement.
    if (e != Ease::Step) f["tweenEasing"] = tween(e);
    return f;
}

double round4(double v) {
    // Besides shortening the output, this removes floating-point noise: a difference of 0.00003
    // becomes exactly 0, which lets buildArmature decide with plain comparisons whether a bone
    // moves.
    const double r = std::round(v * 10000) / 10000;
    return r == 0 ? 0 : r;  // no "-0"
}

struct Item {
    // "above" names the slot this item is drawn over, while "bone" is what it moves with.
    std::string slot, kind, bone, above;
    double x = 0, y = 0, r = 0;
    std::uint32_t color = 0xFF808080u;
    // Becomes false as soon as the cast gives an "in" list; the item is then hidden unless an
    // animation or a key shows it.
    bool always = true;
    std::map<std::string, int> in;  // animation -> frame from which it shows
};

}  // namespace

// Loads each content directory once and keeps it for the life of the program. The libraries are
// held by pointer and never removed, so the returned reference stays valid. The lock is held while
// loading, so a second thread waits for the result. If load throws, the entry stays empty and the
// next call tries again.
const Library& library(const Context& ctx) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Library>> loaded;
    std::lock_guard lock(mutex);
    auto& lib = loaded[ctx.contentDir().string()];
    if (!lib) lib = load(ctx);
    return *lib;
}

// Takes the largest scale at which an armature is placed, ignoring mirroring signs, and doubles it
// within 2 to 6. A scale of 1.6 gives 3.2, rounded to 3; 4 gives 8, held at 6; no armatures at all
// give 2.
double pageScale(const Json& armatures) {
    double scale = 1;
    for (const Json& a : armatures) scale = std::max(scale, std::abs(a.value("scale", 1.0)));
    return std::clamp(std::round(2 * scale), 2.0, 6.0);
}

// Finds the actor, picks a verb for each animation, makes the rig, drops hidden parts and adds
// items, then writes the rest pose and the timelines. The timelines are differences from the rest
// pose, so both must come from the same rig and placeKey. Bad data throws, but an animation
// without a verb is added to unknown and the build goes on.
Built buildArmature(const Library& lib, const Json& desc, const std::string& skeleton, double ppu,
                    std::vector<std::string>& unknown) {
    const std::string name = desc.at("name").get<std::string>();
    const Json& actors = lib.cast.at("actors");
    const std::string scoped = skeleton + "/" + name;
    if (!actors.contains(name) && !actors.contains(scoped))
        throw Error("armature \"" + name + "\" of \"" + skeleton +
                    "\" is no actor of figures/cast.json (add \"" + name + "\" or \"" + scoped + "\")");
    // The entry under "skeleton/name" is laid over the general one under the plain name, so it
    // needs to list just what differs in that skeleton.
    const Json actor = merged(actors.value(name, Json::object()), actors.value(scoped, Json::object()));
    const std::string where = "figures/cast.json: actor \"" + scoped + "\"";
    const auto animations = desc.value("animations", std::vector<std::string>{"default"});
    const Json overrides = actor.value("anims", Json::object());

    // Which verb each animation plays.
    const bool isPerson = actor.contains("character");
    const std::string kind = isPerson ? "" : actor.value("prop", "");
    if (!isPerson && kind.empty()) throw Error(where + ": an actor is a \"character\" or a \"prop\"");
    std::vector<const Verb*> verbs;
    // The actor's own "anims" come first. Otherwise a person uses the shared names, while a prop
    // looks for a verb called after its kind, such as "door:open" for the animation "open" of a
    // prop "door".
    for (const std::string& a : animations) {
        std::string verb;
        if (overrides.contains(a))
            verb = overrides.at(a).get<std::string>();
        else if (isPerson && lib.names.count(a))
            verb = lib.names.at(a);
        else if (!isPerson && lib.verbs.count(kind + ":" + a))
            verb = kind + ":" + a;
        auto it = lib.verbs.find(verb);
        if (it == lib.verbs.end()) {
            unknown.push_back(scoped + ": " + a);
            // The null keeps this list in step with the animations, since later loops use one
            // index for both.
            verbs.push_back(nullptr);
        } else {
            verbs.push_back(&it->second);
        }
    }

    // The rig.
    Rig rig;
    if (isPerson) {
        const std::string character = actor.at("character").get<std::string>();
        const Json& characters = lib.cast.at("characters");
        if (!characters.contains(character)) throw Error(where + ": no character \"" + character + "\"");
        Look look;
        look.name = character;
        look.design = characters.at(character);
        if (actor.contains("outfit")) {
            const std::string outfit = actor.at("outfit").get<std::string>();
            const Json outfits = look.design.value("outfits", Json::object());
            if (!outfits.contains(outfit))
                throw Error(where + ": character \"" + character + "\" has no outfit \"" + outfit + "\"");
            // The outfit is merged over the whole design, so it can change a single nested detail
            // and keep the rest of the character.
            look.design = merged(look.design, outfits.at(outfit));
        }
        look.front = actor.value("view", "side") == "front";
        // A height the room gives (its size's second number, design units) wins: its layout is measured on
        // it.
        const auto size = desc.value("size", std::vector<double>{});
        if (!size.empty() && size.size() != 2) throw Error(where + ": \"size\" is [w, h]");
        // With a given size of [60, 194] the height is 194 / 97 = 2, and neither the character's
        // height nor "heightScale" counts.
        look.height = size.size() == 2 ? size[1] / 97
                                       : look.design.value("height", 1.0) * actor.value("heightScale", 1.0);
        if (look.height < 0.2 || look.height > 7) throw Error(where + ": a figure is 20 to 700 units tall");
        look.silhouette = actor.value("silhouette", "");
        look.shadow = actor.value("shadow", true);
        // Gathers the actor's own face and then each new face the verbs make, without repeats. The
        // rig gets exactly these, so a face used by a later key is there to be shown.
        std::vector<std::string> faces = {actor.value("face", "calm")};
        for (const Verb* v : verbs)
            if (v)
                for (const Key& k : v->keys)
                    if (!k.face.empty() && std::find(faces.begin(), faces.end(), k.face) == faces.end())
                        faces.push_back(k.face);
        // The rest face is the first animation's own when it sets one.
        if (!verbs.empty() && verbs[0] && !verbs[0]->keys[0].face.empty()) {
            auto f = std::find(faces.begin(), faces.end(), verbs[0]->keys[0].face);
            // Brings that face to the front and keeps the others in order: calm, smile, sad
            // becomes sad, calm, smile. Index 0 is what the face timeline below starts from. The
            // search cannot fail, as the loop above has added this face.
            std::rotate(faces.begin(), f, f + 1);
        }
        look.faces = faces;
        rig = personRig(look, ppu);
    } else {
        // The room's size wins over the cast's, but for the colour below it is the other way
        // round: the cast's wins over the room's.
        auto size = desc.value("size", actor.value("size", std::vector<double>{40, 40}));
        if (size.size() != 2 || size[0] <= 0 || size[1] <= 0) throw Error(where + ": \"size\" is [w, h]");
        const std::uint32_t color = actor.contains("color")
                                        ? parseColor(actor.at("color"))
                                        : parseColor(desc.value("color", Json("#808080")));
        rig = propRig(kind, size[0], size[1], color, ppu);
    }
    // Hidden parts are not drawn but the figure still stands on them; a bust is cut at the waist and
    // stands on what is left (a driver seen through a windscreen).
    std::vector<std::string> hidden = actor.value("hide", std::vector<std::string>{});
    if (actor.value("bust", false)) {
        const std::vector<std::string> cut = {"shadow", "hips",    "thigh_l", "shin_l",
                                              "foot_l", "thigh_r", "shin_r",  "foot_r"};
        // If these contacts stayed, placeKey would still stand the figure on its cut-off feet.
        // Parts that are merely hidden keep theirs.
        std::erase_if(rig.contacts, [&](const Contact& c) {
            return std::find(cut.begin(), cut.end(), c.slot) != cut.end();
        });
        hidden.insert(hidden.end(), cut.begin(), cut.end());
    }
    for (const std::string& h : hidden)
        std::erase_if(rig.slots, [&](const RigSlot& s) { return s.name == h; });

    // Items: the slots the room names, and the cast's own.
    std::vector<Item> items;
    Json itemDefs = actor.value("items", Json::object());
    // A slot the room names and the cast does not describe gets an empty definition, so the
    // defaults below apply and its own name says what to draw.
    for (const std::string& slot : desc.value("slots", std::vector<std::string>{}))
        if (!itemDefs.contains(slot)) itemDefs[slot] = Json::object();
    for (const auto& [slot, def] : itemDefs.items()) {
        Item it;
        it.slot = slot;
        it.kind = def.value("draw", slot);
        it.bone = def.value("on", rig.person ? "hand_l" : "root");
        // The bone's name doubles as a slot name here. This need not match a slot: the item then
        // goes on top of everything.
        it.above = def.value("above", it.bone);
        it.x = def.value("x", 0.0);
        it.y = def.value("y", 0.0);
        it.r = def.value("r", 0.0);
        it.color = def.contains("color") ? parseColor(def.at("color")) : 0xFF808080u;
        if (auto in = def.find("in"); in != def.end()) {
            it.always = false;
            // An "in" of {"open": 6} shows the item from frame 6 of "open"; 0 shows it from the
            // start.
            for (const auto& [anim, from] : in->items()) it.in[anim] = from.get<int>();
        }
        if (std::none_of(rig.bones.begin(), rig.bones.end(),
                         [&](const RigBone& b) { return b.name == it.bone; }))
            throw Error(where + ": item \"" + slot + "\" is on \"" + it.bone + "\", which the figure lacks");
        items.push_back(std::move(it));
    }

    // The rest pose: the first animation's first key (standing when there is none).
    const Key restKey = !verbs.empty() && verbs[0] ? verbs[0]->keys.front() : Key{};
    const std::vector<Local> rest = placeKey(rig, restKey);
    // Where the feet (a prop's bottom middle) stand from the armature's origin, as the room (or the cast)
    // says.
    const auto feet = desc.value("feet", actor.value("feet", std::vector<double>{0, 0}));
    if (feet.size() != 2) throw Error(where + ": \"feet\" is [x, y]");

    Built out;
    Json bones = Json::array(), slots = Json::array(), skinSlots = Json::array();
    for (std::size_t i = 0; i < rig.bones.size(); ++i) {
        const RigBone& b = rig.bones[i];
        const Local& l = rest[i];
        // Just the first bone takes the offset. It is left out of rest, so the timelines, which
        // compare with rest, are not shifted by it.
        const double fx = i == 0 ? feet[0] : 0, fy = i == 0 ? feet[1] : 0;
        Json t = {{"x", round4(l.x + fx)}, {"y", round4(l.y + fy)}};
        // Equal skews on both axes make a pure rotation.
        if (l.rot != 0) t["skX"] = t["skY"] = round4(l.rot);
        double scx = l.sx;
        // Facing left mirrors the figure at its root. This too is written to the bone alone and
        // not to rest, so the same scale timelines serve both directions.
        if (b.name == "root" && actor.value("facing", "right") == "left") scx = -scx;
        if (scx != 1) t["scX"] = round4(scx);
        if (l.sy != 1) t["scY"] = round4(l.sy);
        Json j = {{"name", b.name}, {"transform", t}};
        if (!b.parent.empty()) j["parent"] = b.parent;
        bones.push_back(std::move(j));
    }
    // Writes a slot and its skin entry together, so both lists share one order, and hands each
    // bitmap over under the armature's name plus the display's, which the skin refers to.
    auto addSlot = [&](const RigSlot& s) {
        Json displays = Json::array();
        for (const Display& d : s.displays) {
            const std::string texture = name + "_" + d.name;
            out.sprites.push_back({texture, d.bitmap});
            displays.push_back(
                {{"name", texture}, {"pivot", {{"x", round4(d.pivotX)}, {"y", round4(d.pivotY)}}}});
        }
        Json sj = {{"name", s.name}, {"parent", s.bone}};
        if (s.displayIndex != 0) sj["displayIndex"] = s.displayIndex;
        slots.push_back(std::move(sj));
        skinSlots.push_back({{"name", s.name}, {"display", std::move(displays)}});
    };
    // Items go above the part they name.
    std::vector<RigSlot> order = rig.slots;
    for (const Item& it : items) {
        RigSlot s;
        s.name = it.slot;
        s.bone = it.bone;
        Display d = itemDisplay(it.kind, it.color, ppu, rig.unit);
        s.displays.push_back(std::move(d));
        // An index of -1 shows nothing. An item limited by "in" is visible at rest just when the
        // first animation shows it from frame 0.
        s.displayIndex =
            it.always || (!animations.empty() && it.in.count(animations[0]) && it.in.at(animations[0]) == 0)
                ? 0
                : -1;
        auto at =
            std::find_if(order.begin(), order.end(), [&](const RigSlot& x) { return x.name == it.above; });
        // Inserts right after the named part, or at the end if there is no such slot. Of two items
        // above the same part, the later one lands between the part and the earlier one. An item
        // may also name an earlier item.
        order.insert(at == order.end() ? order.end() : at + 1, std::move(s));
    }
    for (const RigSlot& s : order) addSlot(s);
    // Item displays carry their place on the bone.
    for (const Item& it : items)
        for (Json& s : skinSlots)
            if (s["name"] == it.slot) {
                // The place is in figure units with y up, as in the poses, so it is scaled and y
                // is negated.
                Json t = {{"x", round4(it.x * rig.unit)}, {"y", round4(-it.y * rig.unit)}};
                if (it.r != 0) t["skX"] = t["skY"] = round4(it.r);
                s["display"][0]["transform"] = t;
            }

    // The slot whose displays are faces (a person's face, an owl's eyes).
    const RigSlot* faceSlot = nullptr;
    // Takes the first slot with named displays. Hidden slots are already gone from the rig, so a
    // figure with its face hidden makes no face timeline for it.
    for (const RigSlot& s : rig.slots)
        if (!faceSlot && !s.displayNames.empty()) faceSlot = &s;

    Json anims = Json::array();
    for (std::size_t ai = 0; ai < animations.size(); ++ai) {
        const std::string& animName = animations[ai];
        // Stands in for an animation without a verb: two default keys, the second at frame 24, so
        // the animation still exists and holds still. It is built once and shared.
        static const Verb still = [] {
            Verb v;
            v.name = "still";
            v.keys = {Key{}, Key{}};
            v.keys[1].at = 24;
            return v;
        }();
        const Verb& verb = verbs[ai] ? *verbs[ai] : still;
        const int duration = verb.frames;
        std::vector<std::vector<Local>> placed;
        // Places whole figures before going bone by bone, because standing on the floor depends on
        // all bones of a key at once.
        for (const Key& k : verb.keys) placed.push_back(placeKey(rig, k));
        Json boneTl = Json::array();
        for (std::size_t bi = 0; bi < rig.bones.size(); ++bi) {
            Json rot = Json::array(), move = Json::array(), size = Json::array();
            bool turns = false, moves = false, scales = false;
            for (std::size_t ki = 0; ki < verb.keys.size(); ++ki) {
                const Key& k = verb.keys[ki];
                // A frame lasts until the next key; the last has nothing after it and lasts 0.
                const int d = ki + 1 < verb.keys.size() ? verb.keys[ki + 1].at - k.at : 0;
                const Local& l = placed[ki][bi];
                const Local& r = rest[bi];
                // Rotation and place are written as differences from rest: a rest angle of 10 and
                // a key angle of 25 give 15.
                const double dr = round4(l.rot - r.rot), dx = round4(l.x - r.x), dy = round4(l.y - r.y);
                // Scale is written as a factor of the rest scale: 1.5 over a rest of 1.2 gives
                // 1.25. A rest scale of 0 has no such factor, so 1 is used.
                const double sx = round4(r.sx != 0 ? l.sx / r.sx : 1),
                             sy = round4(r.sy != 0 ? l.sy / r.sy : 1);
                turns |= dr != 0;
                moves |= dx != 0 || dy != 0;
                scales |= sx != 1 || sy != 1;
                rot.push_back(frame(d, k.ease, {{"rotate", dr}}));
                move.push_back(frame(d, k.ease, {{"x", dx}, {"y", dy}}));
                size.push_back(frame(d, k.ease, {{"x", sx}, {"y", sy}}));
            }
            // A bone that stays at rest through all keys gets no timeline, and below, neither does
            // a channel that never changes.
            if (!turns && !moves && !scales) continue;
            Json tl = {{"name", rig.bones[bi].name}};
            if (turns) tl["rotateFrame"] = std::move(rot);
            if (moves) tl["translateFrame"] = std::move(move);
            if (scales) tl["scaleFrame"] = std::move(size);
            boneTl.push_back(std::move(tl));
        }
        Json slotTl = Json::array();
        // The face: stepped from key to key.
        if (faceSlot) {
            Json frames = Json::array();
            int index = 0, from = 0;
            bool changes = false;
            auto faceIndex = [&](const std::string& f) {
                auto it = std::find(faceSlot->displayNames.begin(), faceSlot->displayNames.end(), f);
                // A person's faces were gathered from these same verbs, but a prop's displays come
                // from its rig, so its verb may ask for one that is not there.
                if (it == faceSlot->displayNames.end())
                    throw Error(where + ": verb \"" + verb.name + "\" makes the face \"" + f + "\", which " +
                                faceSlot->name + " lacks");
                return static_cast<int>(it - faceSlot->displayNames.begin());
            };
            for (std::size_t ki = 0; ki < verb.keys.size(); ++ki) {
                const Key& k = verb.keys[ki];
                if (k.face.empty()) continue;
                const int i = faceIndex(k.face);
                // Writes the face shown until now, once its length is known. With face 1 at frame
                // 0 and face 2 at 12 of 24, frame 0 writes nothing, then come 12 frames of 1 and
                // 12 of 2.
                if (k.at > from) frames.push_back({{"duration", k.at - from}, {"value", index}});
                // If no key leaves face 0, the rest face already does the job and the timeline is
                // left out.
                changes |= i != 0;
                index = i;
                from = k.at;
            }
            if (changes) {
                frames.push_back({{"duration", std::max(0, duration - from)}, {"value", index}});
                slotTl.push_back({{"name", faceSlot->name}, {"displayFrame", std::move(frames)}});
            }
        }
        // Items shown from a frame of the animations the cast names, and as its keys say.
        for (const Item& it : items) {
            std::vector<std::pair<int, bool>> changes;  // frame -> shown
            bool shown = it.always || (it.in.count(animName) && it.in.at(animName) == 0);
            if (!it.always && it.in.count(animName) && it.in.at(animName) > 0)
                changes.push_back({it.in.at(animName), true});
            for (const Key& k : verb.keys)
                if (auto f = k.items.find(it.slot); f != k.items.end()) changes.push_back({k.at, f->second});
            // An item that is always there needs no timeline without changes. One limited by "in"
            // gets a timeline even where it stays hidden, because the rest pose may be showing it.
            if (changes.empty() && it.always) continue;
            // Stable, so when a key and the cast's "in" fall on the same frame, the key's change
            // comes later and wins.
            std::stable_sort(changes.begin(), changes.end(),
                             [](auto& a, auto& b) { return a.first < b.first; });
            Json frames = Json::array();
            int from = 0;
            for (const auto& [at, show] : changes) {
                // An item shown from frame 6 of 24 gives 6 frames of -1 and then 18 of 0. Changes
                // on the same frame write nothing between them; just the last counts.
                if (at > from) frames.push_back({{"duration", at - from}, {"value", shown ? 0 : -1}});
                from = std::max(from, at);
                shown = show;
            }
            frames.push_back({{"duration", std::max(0, duration - from)}, {"value", shown ? 0 : -1}});
            slotTl.push_back({{"name", it.slot}, {"displayFrame", std::move(frames)}});
        }
        // Opacity of slots, eased like the bones.
        std::set<std::string> faded;
        for (const Key& k : verb.keys)
            for (const auto& [slot, a] : k.alpha) faded.insert(slot);
        for (const std::string& slot : faded) {
            Json frames = Json::array();
            // A slot starts opaque, and a key that does not mention it repeats the last value, so
            // a fade holds until another key changes it.
            double last = 1;
            for (std::size_t ki = 0; ki < verb.keys.size(); ++ki) {
                const Key& k = verb.keys[ki];
                if (auto f = k.alpha.find(slot); f != k.alpha.end()) last = f->second;
                const int d = ki + 1 < verb.keys.size() ? verb.keys[ki + 1].at - k.at : 0;
                // Opacity is written in percent: 0.5 becomes 50.
                frames.push_back(frame(d, k.ease, {{"value", {{"aM", std::lround(last * 100)}}}}));
            }
            slotTl.push_back({{"name", slot}, {"colorFrame", std::move(frames)}});
        }
        // A "playTimes" of 0 repeats without end, while 1 plays once.
        Json anim = {{"name", animName},
                     {"duration", duration},
                     {"playTimes", verb.loop ? 0 : 1},
                     {"bone", std::move(boneTl)}};
        if (!slotTl.empty()) anim["slot"] = std::move(slotTl);
        anims.push_back(std::move(anim));
    }
    out.armature = {{"name", name},
                    {"bone", std::move(bones)},
                    {"slot", std::move(slots)},
                    {"skin", Json::array({{{"name", ""}, {"slot", std::move(skinSlots)}}})},
                    {"animation", std::move(anims)}};
    return out;
}

}  // namespace contentgen::figures
