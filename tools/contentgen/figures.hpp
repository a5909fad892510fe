// Figures: the cast, the rigs and the pose table the placeholder armatures are built from.
//
// content/figures/cast.json names the characters (how each looks) and says which character or prop every
// armature of the rooms, the Menu and the Credits is; content/figures/poses.json is the one pose table (verb
// -> key poses) and content/figures/names.json maps every animation name the game plays to its verb
// (docs/formats.md, "Figure sources"). A person is a rig of bones (root, hips, torso, neck, head, shoulders
// and arms, thighs, shins and feet, both sides) with one image a part, so rotations bend at the joints; a
// prop is a small rig of its own kind (figure_props.cpp).
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "contentgen.hpp"

namespace contentgen::figures {

// ---------------------------------------------------------------------------------------------------------
// Poses

// A bone's offset from its rest place in body terms: r in degrees, positive turning the part's free end
// toward the way the figure faces (an arm or leg forward, the trunk or head leaning forward, a hand or foot
// tipping up); x forward and y up, in design units of a figure 100 tall; sx, sy scale.
struct Offset {
    double r = 0, x = 0, y = 0, sx = 1, sy = 1;
};
using Pose = std::map<std::string, Offset>;

enum class Ease { Linear, In, Out, InOut, Step };

struct Key {
    int at = 0;  // frame (24 a second)
    Pose pose;
    Ease ease = Ease::InOut;              // toward the next key
    std::string face;                     // the face from this key on; empty keeps it
    bool ground = true;                   // a person's lowest point stands on the floor
    double lift = 0;                      // ...or this far above it
    std::map<std::string, bool> items;    // item slots shown (true) or put away (false) from this key on
    std::map<std::string, double> alpha;  // slot opacity, 0..1, eased like the bones
};

struct Verb {
    std::string name;
    bool loop = false;
    int frames = 24;
    std::vector<Key> keys;  // sorted by frame; a loop ends on its first key
};

// ---------------------------------------------------------------------------------------------------------
// Rigs

struct RigBone {
    std::string name, parent;
    double x = 0, y = 0;  // place on the parent (screen units, y down)
    double sign = 1;      // screen rotation = sign * body rotation
};

// A corner of a part in its bone's space: what stands the figure on the floor.
struct Contact {
    std::string slot, bone;
    double x = 0, y = 0;
};

struct Display {
    std::string name;  // the texture is "<armature>_<name>"
    Bitmap bitmap;
    double pivotX = 0.5, pivotY = 0.5;          // share of the image on the bone's origin
    std::vector<std::array<double, 2>> extent;  // corners of what it covers, bone space (design units)
};

struct RigSlot {
    std::string name, bone;
    std::vector<Display> displays;
    std::vector<std::string> displayNames;  // faces by name, for the face slot
    int displayIndex = 0;
};

struct Rig {
    std::vector<RigBone> bones;  // parents first
    std::vector<RigSlot> slots;  // drawing order, bottom first
    std::vector<Contact> contacts;
    bool person = false;  // stands on the floor (ground keys apply)
    double unit = 1;      // design units per pose unit (the figure's size)
};

// ---------------------------------------------------------------------------------------------------------
// The library of content/figures

struct Library {
    Json cast;                                 // {"characters": {...}, "actors": {...}}
    std::map<std::string, Pose> poses;         // named poses
    std::map<std::string, Verb> verbs;         // by name
    std::map<std::string, std::string> names;  // animation name -> verb
};

// Reads content/figures once per content folder (thread-safe); Error naming the file on bad input.
const Library& library(const Context& ctx);

struct Built {
    Json armature;
    std::vector<Sprite> sprites;
};

// One armature of a skeleton from its description {"name", "figure", "color", "size", "animations",
// "slots", "scale"}; `skeleton` scopes the cast ("level1_room2/enemy" before "enemy"). Names of animations
// the table does not cover are added to `unknown` ("<skeleton>/<armature>: <name>"), and the armature
// still builds with them standing still.
Built buildArmature(const Library& lib, const Json& desc, const std::string& skeleton, double pixelsPerUnit,
                    std::vector<std::string>& unknown);

// Pixels a unit to draw a skeleton's page at: 2, or more for figures a room shows enlarged (at most 6).
double pageScale(const Json& armatures);

// ---------------------------------------------------------------------------------------------------------
// Drawing (figure_art.cpp, figure_props.cpp)

// How a character looks: its entry of "characters" with the outfit and view of one armature applied.
struct Look {
    std::string name;
    Json design;                     // the character's entry (outfit already merged)
    bool front = false;              // seen from the front (the Menu), else three-quarters facing right
    double height = 1;               // size factor (1: 100 units tall)
    std::vector<std::string> faces;  // faces the animations use, the rest face first
    std::string silhouette;          // non-empty: one flat colour, no face (a shadow)
    bool shadow = true;              // a soft shadow on the ground under the feet
};

// Whether name is a face the figures can make ("calm", "sad", "angry"...).
bool isFace(const std::string& name);

Rig personRig(const Look& look, double pixelsPerUnit);
// A prop of a kind ("knife", "blood", "owl"...) of the given size and colour; throws Error for an unknown
// kind.
Rig propRig(const std::string& kind, double w, double h, std::uint32_t color, double pixelsPerUnit);
// An item held or worn ("knife", "phone", "gift", "scarf", "camera", "cello", "bow"...), drawn on its own.
Display itemDisplay(const std::string& kind, std::uint32_t color, double pixelsPerUnit, double unit);

}  // namespace contentgen::figures
