// The scene art: named drawers that paint what an object is, in one flat-vector style.
//
// A source names a drawer and its parameters in one recipe, "window panes=2x2 open=0.3", as a room line's
// art="..." key or a texture's "art" (docs/formats.md, "Room sources"). A drawer is a function that paints
// the object into a Paint of the object's size; it reads its colours from the chapter's palette
// (content/palettes/<name>.txt) by role, so one drawer serves every chapter in that chapter's mood:
//
//     static void drawStool(Paint& p, const Art& a) {
//         const std::uint32_t wood = a.main("wood");
//         ...
//     }
//     KEST_DRAWER("stool", "legs", drawStool);  // the keys it reads, so a typo in a source is an error
//
// Shared drawers live in art/<kind>.cpp, a chapter's own in art/level<N>.cpp; the CMake glob picks them up.
// Nothing here paints a name: text appears only where a drawer is given the story's text.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contentgen.hpp"
#include "paint.hpp"

namespace contentgen::art {

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    double right() const { return x + w; }
    double bottom() const { return y + h; }
};

// A chapter's colours by role. Every palette gives the roles of REQUIRED_ROLES; drawers derive their shades
// from them (mix, shade), so a chapter stays within its few colours.
class Palette {
  public:
    // sky: the outside seen from the room (top); horizon: the sky low down, or the light outside;
    // wall, floor, wood: the room's surfaces; light: lamp or sun light; shadow: the darkest colour, shadows
    // and outlines; accent: what matters in the room.
    static constexpr const char* REQUIRED_ROLES[] = {"sky",  "horizon", "wall",   "floor",
                                                     "wood", "light",   "shadow", "accent"};
    static constexpr int MAX_COLOURS = 8;  // 5 to 7 and the accent

    // The text of content/palettes/<name>.txt: "role #RRGGBB" or "role = other role", one a line.
    static Palette parse(const std::string& text, const std::string& where);
    // A neutral palette, for content that has none.
    static Palette neutral();

    std::uint32_t operator()(std::string_view role) const;
    bool has(std::string_view role) const { return _colors.count(std::string(role)) > 0; }

  private:
    std::map<std::string, std::uint32_t> _colors;
    std::string _where;
};

// content/palettes/<name>.txt; a missing file gives the neutral palette unless required.
Palette loadPalette(const Context& ctx, const std::string& name, bool required);

// "window panes=2x2 open=0.3 curtains": the drawer's name, then key=value pairs (a key alone is true).
class Params {
  public:
    Params() = default;
    static Params parse(std::string_view recipe, const std::string& where);

    const std::string& drawer() const { return _drawer; }
    const std::string& where() const { return _where; }
    bool has(std::string_view key) const { return _values.count(std::string(key)) > 0; }
    const std::map<std::string, std::string>& values() const { return _values; }

    double num(std::string_view key, double fallback) const;
    int integer(std::string_view key, int fallback) const;
    bool flag(std::string_view key, bool fallback = false) const;
    std::string text(std::string_view key, const std::string& fallback = "") const;
    // "1,2,3" (or "2x3"); empty when absent.
    std::vector<double> nums(std::string_view key) const;
    // "#RRGGBB", "#AARRGGBB" or a palette role.
    std::optional<std::uint32_t> color(std::string_view key, const Palette& palette) const;

  private:
    [[noreturn]] void bad(std::string_view key, const char* what) const;
    std::string _drawer, _where;
    std::map<std::string, std::string> _values;
};

// The room around a picture: the boxes of its named objects (room coordinates) and its perspective.
struct Scene {
    std::map<std::string, Box> objects;  // by name, the first of a name; also "group/child"
    double horizon = 300;                // the eye's height: floors and tables converge to it
    double vanishX = 240;
    double lightX = -0.6, lightY = -0.8;  // where the light comes from (a unit vector)
};

// A small deterministic random source, seeded from a picture's name.
class Rng {
  public:
    explicit Rng(std::uint32_t seed) : _s(seed ? seed : 0x9E3779B9u) {}
    double next();  // [0, 1)
    double range(double a, double b) { return a + (b - a) * next(); }
    int below(int n) { return static_cast<int>(next() * n); }

  private:
    std::uint32_t _s;
};

std::uint32_t seedOf(std::string_view name);

// What a drawer is asked to draw.
struct Art {
    double w = 0, h = 0;  // design units
    const Palette& pal;
    const Params& p;
    std::optional<std::uint32_t> color;  // the source line's own colour
    int frame = 0, frames = 1;           // a frame of a sequence
    std::uint32_t seed = 0;
    const Scene* scene = nullptr;
    double originX = 0, originY = 0;  // this picture's top-left corner in the room

    // 0 at the first frame of a sequence, 1 at the last; 1 for a still picture.
    double t() const { return frames > 1 ? static_cast<double>(frame) / (frames - 1) : 1.0; }
    // The picture's main colour: color= of the recipe, else the line's colour, else the role.
    std::uint32_t main(std::string_view role) const;
    // The recipe's colour key, else the role.
    std::uint32_t col(std::string_view key, std::string_view role) const;
    // The horizon and vanishing point in this picture's coordinates.
    double horizon() const { return p.num("horizon", scene ? scene->horizon : 300) - originY; }
    double vanishX() const { return p.num("vanish", scene ? scene->vanishX : 240) - originX; }
    double lightX() const { return scene ? scene->lightX : -0.6; }
    double lightY() const { return scene ? scene->lightY : -0.8; }
    // A room object's box in this picture's coordinates.
    std::optional<Box> find(std::string_view name) const;
    Rng rng(std::uint32_t salt = 0) const { return Rng(seed * 2654435761u + salt); }
};

using DrawFn = void (*)(Paint&, const Art&);

struct Drawer {
    std::string name;
    std::set<std::string> keys;  // the parameters it reads, beside the shared ones
    DrawFn fn = nullptr;
};

struct DrawerRegistrar {
    DrawerRegistrar(const char* name, const char* keys, DrawFn fn);
};

#define KEST_DRAWER_CAT2(a, b) a##b
#define KEST_DRAWER_CAT(a, b) KEST_DRAWER_CAT2(a, b)
#define KEST_DRAWER(name, keys, fn) \
    static const ::contentgen::art::DrawerRegistrar KEST_DRAWER_CAT(kestDrawer_, __LINE__)(name, keys, fn)

const Drawer* findDrawer(std::string_view name);
std::vector<std::string> drawerNames();

// One picture to draw: a recipe (empty: the neutral default of `shape`) at w x h design units.
struct Picture {
    std::string name;  // seeds the picture's randomness; never painted
    std::string recipe;
    std::string shape = "rect";  // the default's outline: rect, roundRect, ellipse, door, none
    double w = 60, h = 60;
    double res = 1;  // pixel density against the scale: 0.5 draws half as many pixels
    std::optional<std::uint32_t> color;
    int frames = 0;                   // 0: a still picture, else a sequence name0000...
    double originX = 0, originY = 0;  // the registration point (design units), for frame offsets
    double placeX = 0, placeY = 0;    // where the picture stands in its room
    std::string where;                // the source line, for errors
};

// Checks the recipe (drawer known, keys its own) before anything is drawn; Error naming p.where.
void check(const Picture& p);
// Frame `frame` of the picture (0 for a still) at a scale.
Bitmap draw(const Picture& p, const Palette& pal, const Scene* scene, int scale, int frame = 0);

// ---------------------------------------------------------------------------------------------------------
// The style's shared habits, for drawers.

// The outline of a figure-plane shape of this fill: a dark, slightly tinted line.
std::uint32_t inkOf(const Art& a, std::uint32_t fill);
// Fill the path with a vertical gradient from top to bottom colour (keeps the path when asked).
void fillVertical(Paint& p, double y0, double y1, std::uint32_t top, std::uint32_t bottom, bool keep = false);
void fillHorizontal(Paint& p, double x0, double x1, std::uint32_t left, std::uint32_t right,
                    bool keep = false);
// A soft round glow of light, fading out at r.
void glow(Paint& p, double cx, double cy, double r, std::uint32_t color, double alpha);
// The figure-plane look: the path filled with a light-to-shadow gradient across the light, outlined.
void solid(Paint& p, const Art& a, std::uint32_t fill, Box box, bool outline = true);
// A rounded box in the figure-plane look.
void block(Paint& p, const Art& a, Box box, double radius, std::uint32_t fill, bool outline = true);
// Reads content/fonts/fonts.json, where storyText finds the game's fonts.
void loadFonts(const Context& ctx);
// Text of the story in one of the game's fonts ("title", "normal", "bold", "sans"), centred on x.
void storyText(Paint& p, std::string_view text, double x, double baseline, double size, std::uint32_t color,
               std::string_view font = "title", Align align = Align::Center);
double storyTextWidth(Paint& p, std::string_view text, double size, std::string_view font = "title");

}  // namespace contentgen::art
