/*
 * Turns a picture's one-line recipe into a bitmap. The recipe is parsed into Params, its first
 * word looks up a drawer in the registry, and draw() gives that drawer a fresh Paint and an Art
 * holding the size, palette, parameters, seed and scene. check() goes the same way but only tests
 * the picture's keys, size and resolution, which draw() does not test again. Drawers must be
 * registered before either is called, and loadFonts() must have run before any lettering. The
 * helpers at the end give the drawers shared ways to light, outline and letter.
 */
#include "art/art.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

namespace contentgen::art {

namespace {

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Being local to the function, the map is built on first use, so registrars in other files can add
// to it during start-up in whatever order they run.
std::map<std::string, Drawer>& registry() {
    static std::map<std::string, Drawer> drawers;
    return drawers;
}

// Keys every drawer takes: its main colour, and the perspective it draws in.
const std::set<std::string> SHARED_KEYS = {"color", "horizon", "vanish"};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Palettes

Palette Palette::parse(const std::string& text, const std::string& where) {
    Palette pal;
    pal._where = where;
    std::map<std::string, std::string> aliases;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // A hash followed by a space starts a comment, while one followed by digits is a colour:
        // "sky #4A5670 # dusk" keeps "sky #4A5670". Lines that begin with a hash are dropped just
        // below, with or without the space.
        if (const auto hash = line.find("# "); hash != std::string::npos) line.resize(hash);
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const std::string at = where + ":" + std::to_string(n);
        std::istringstream words(line);
        std::string role, value, more;
        words >> role >> value;
        if (value == "=") {
            words >> value;
            if (value.empty()) throw Error(at + ": \"" + role + " = <role>\" names another role");
            // Aliases are set aside until the whole text is read, so a role may name one that is
            // defined further down.
            aliases[role] = value;
        } else {
            try {
                pal._colors[role] = parseColor(Json(value));
            } catch (const Error&) {
                throw Error(at + ": \"" + line + "\" is \"<role> #RRGGBB\" or \"<role> = <role>\"");
            }
        }
        if (words >> more && more[0] != '#') throw Error(at + ": one role a line");
    }
    // Colours are counted by value and before the aliases are added, so two roles of the same
    // colour use up one place.
    std::set<std::uint32_t> distinct;
    for (const auto& [role, c] : pal._colors) distinct.insert(c);
    if (static_cast<int>(distinct.size()) > MAX_COLOURS)
        throw Error(where + ": " + std::to_string(distinct.size()) + " colours; a palette keeps to " +
                    std::to_string(MAX_COLOURS) + " (alias the rest)");
    // Chains may need several passes: with a = b and b = c, the first pass finds b and the second
    // finds a. Roles that name each other in a circle never resolve, so the passes are limited and
    // what remains is reported.
    for (int pass = 0; pass < 8 && !aliases.empty(); ++pass) {
        for (auto it = aliases.begin(); it != aliases.end();) {
            if (auto c = pal._colors.find(it->second); c != pal._colors.end()) {
                pal._colors[it->first] = c->second;
                it = aliases.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (!aliases.empty())
        throw Error(where + ": \"" + aliases.begin()->first + "\" names \"" + aliases.begin()->second +
                    "\", which the palette lacks");
    // This check waits for the aliases, because an alias may supply a required role.
    for (const char* role : REQUIRED_ROLES)
        if (!pal.has(role)) throw Error(where + ": the role \"" + std::string(role) + "\" is missing");
    return pal;
}

// The built-in palette goes through parse() as well, so it must meet the same rules as a palette
// file.
Palette Palette::neutral() {
    return parse(
        "sky #4A5670\nhorizon #9AA4B4\nwall #6E6A66\nfloor #4E4640\nwood #7A5A3E\nlight #F2E6C8\n"
        "shadow #1E1C22\naccent #D0503C\n",
        "neutral palette");
}

// A colour the palette sets itself wins. The fallbacks look up their parts through this same
// operator and so follow the palette's own colours. Params::color() depends on the throw for an
// unknown role.
std::uint32_t Palette::operator()(std::string_view role) const {
    if (auto it = _colors.find(std::string(role)); it != _colors.end()) return it->second;
    // Optional roles fall back on the required ones, so a chapter names only what it needs.
    if (role == "glass") return mix((*this)("sky"), (*this)("light"), 0.35);
    if (role == "metal") return mix((*this)("wall"), (*this)("shadow"), 0.35);
    if (role == "foliage") return mix((*this)("accent"), 0xFF3A6A3Au, 0.7);
    if (role == "cloth") return (*this)("accent");
    if (role == "paper") return mix((*this)("light"), 0xFFFFFFFFu, 0.5);
    if (role == "night") return mix((*this)("sky"), (*this)("shadow"), 0.5);
    throw Error(_where + ": no colour for the role \"" + std::string(role) + "\"");
}

Palette loadPalette(const Context& ctx, const std::string& name, bool required) {
    const fs::path file = ctx.contentDir() / "palettes" / (name + ".txt");
    if (!fs::exists(file)) {
        // Only a missing file can be excused; one that exists but has mistakes throws whether or
        // not it is required.
        if (required) throw Error("no palette " + ctx.contentName(file));
        return Palette::neutral();
    }
    return Palette::parse(ctx.read(file), ctx.contentName(file));
}

// ---------------------------------------------------------------------------------------------------------
// Params

Params Params::parse(std::string_view recipe, const std::string& where) {
    Params p;
    p._where = where;
    std::istringstream in{std::string(recipe)};
    std::string word;
    while (in >> word) {
        // The first word is the drawer and may not contain an equals sign, which catches a recipe
        // that starts with its keys. Words are split at spaces, so a value cannot hold one.
        if (p._drawer.empty()) {
            if (word.find('=') != std::string::npos) throw Error(where + ": art=\"<drawer> key=value ...\"");
            p._drawer = word;
            continue;
        }
        const auto eq = word.find('=');
        // A bare word such as stars is stored with an empty value, which flag() reads as true.
        // Only the first equals sign splits, so a value may contain more of them.
        const std::string key = word.substr(0, eq),
                          value = eq == std::string::npos ? "" : word.substr(eq + 1);
        if (key.empty() || !p._values.emplace(key, value).second)
            throw Error(where + ": art key \"" + key + "\" given twice or empty");
    }
    if (p._drawer.empty()) throw Error(where + ": art=\"\" names no drawer");
    return p;
}

// Always throws, so callers need no return after it. The key has to be in the recipe, because at()
// looks up its value for the message; callers come here only after finding it.
void Params::bad(std::string_view key, const char* what) const {
    throw Error(_where + ": art " + _drawer + ": \"" + std::string(key) + "=" + _values.at(std::string(key)) +
                "\" is not " + what);
}

double Params::num(std::string_view key, double fallback) const {
    auto it = _values.find(std::string(key));
    if (it == _values.end()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    // The whole value has to be a number: 12px stops at the p and is refused. The test for empty
    // is separate, since strtod would leave end on the terminator there too.
    if (it->second.empty() || *end != '\0' || !std::isfinite(v)) bad(key, "a number");
    return v;
}

int Params::integer(std::string_view key, int fallback) const {
    // Fractions are accepted and rounded, halves away from zero: 2.5 becomes 3 and -2.5 becomes
    // -3.
    return static_cast<int>(std::lround(num(key, fallback)));
}

bool Params::flag(std::string_view key, bool fallback) const {
    auto it = _values.find(std::string(key));
    if (it == _values.end()) return fallback;
    if (it->second.empty() || it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    bad(key, "true or false");
}

std::string Params::text(std::string_view key, const std::string& fallback) const {
    auto it = _values.find(std::string(key));
    return it == _values.end() ? fallback : it->second;
}

std::vector<double> Params::nums(std::string_view key) const {
    std::vector<double> out;
    auto it = _values.find(std::string(key));
    if (it == _values.end()) return out;
    std::string s = it->second;
    // An x separates like a comma, so 3x2 and 3,2 both give 3 and 2. An absent key gives an empty
    // list, which callers read as their default, while a gap as in 3,,2 is an error.
    std::replace(s.begin(), s.end(), 'x', ',');
    std::istringstream in(s);
    for (std::string part; std::getline(in, part, ',');) {
        char* end = nullptr;
        const double v = std::strtod(part.c_str(), &end);
        if (part.empty() || *end != '\0') bad(key, "a list of numbers");
        out.push_back(v);
    }
    return out;
}

std::optional<std::uint32_t> Params::color(std::string_view key, const Palette& palette) const {
    auto it = _values.find(std::string(key));
    // An absent key is no error; the empty result lets main() and col() go on to their next
    // choice.
    if (it == _values.end()) return std::nullopt;
    if (!it->second.empty() && it->second[0] == '#') {
        try {
            return parseColor(Json(it->second));
        } catch (const Error&) {
            // The inner error is replaced by one that names the drawer and the key, so the mistake
            // can be found in the recipe.
            bad(key, "a colour");
        }
    }
    try {
        return palette(it->second);
    } catch (const Error&) {
        bad(key, "a colour or a palette role");
    }
}

// ---------------------------------------------------------------------------------------------------------
// Randomness, art and registry

double Rng::next() {
    // The shifts advance the state and their order fixes the sequence, so changing them changes
    // all random detail. Dropping the low 8 bits of a 32-bit state leaves 24, and dividing by 2 to
    // the 24th gives 0 up to just under 1. The state must not be 0, as it would stay there.
    _s ^= _s << 13;
    _s ^= _s >> 17;
    _s ^= _s << 5;
    return (_s >> 8) / 16777216.0;
}

// An FNV-1a hash, so the same name gives the same seed on every run and renaming a picture changes
// its random detail. The cast keeps bytes above 127 from being sign-extended where char is signed.
std::uint32_t seedOf(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// The recipe's color key comes first, then the picture's own colour, then the palette role the
// drawer asks for.
std::uint32_t Art::main(std::string_view role) const {
    if (auto c = p.color("color", pal)) return *c;
    return color ? *color : pal(role);
}

// The picture's own colour is left out here, so it tints the main surface and not the trim.
std::uint32_t Art::col(std::string_view key, std::string_view role) const {
    if (auto c = p.color(key, pal)) return *c;
    return pal(role);
}

std::optional<Box> Art::find(std::string_view name) const {
    if (!scene) return std::nullopt;
    auto it = scene->objects.find(std::string(name));
    if (it == scene->objects.end()) return std::nullopt;
    // Works on a copy, so the scene keeps its own coordinates. An object at x 300 seen from a
    // picture placed at 120 comes back at 180.
    Box b = it->second;
    b.x -= originX;
    b.y -= originY;
    return b;
}

DrawerRegistrar::DrawerRegistrar(const char* name, const char* keys, DrawFn fn) {
    Drawer d{name, {}, fn};
    std::istringstream in(keys);
    for (std::string k; in >> k;) d.keys.insert(k);
    // Chapters register their drawers side by side: a second of one name would silently draw the other's
    // pictures, so it stops contentgen before anything is drawn.
    if (!registry().emplace(name, std::move(d)).second) {
        std::fprintf(stderr, "contentgen: two drawers are named \"%s\"\n", name);
        std::abort();
    }
}

// The pointer stays valid while more drawers are added, since a map does not move its entries.
const Drawer* findDrawer(std::string_view name) {
    auto it = registry().find(std::string(name));
    return it == registry().end() ? nullptr : &it->second;
}

std::vector<std::string> drawerNames() {
    std::vector<std::string> out;
    for (const auto& [name, d] : registry()) out.push_back(name);
    return out;
}

namespace {

Params paramsOf(const Picture& pic) {
    if (!pic.recipe.empty()) return Params::parse(pic.recipe, pic.where);
    // Without a recipe the picture's shape decides: door has a drawer of its own, and others go to
    // plain with the shape as a key. check() and draw() both come through here, so they judge the
    // same recipe.
    return Params::parse(pic.shape == "door" ? "door" : "plain shape=" + pic.shape, pic.where);
}

}  // namespace

void check(const Picture& pic) {
    const Params params = paramsOf(pic);
    const Drawer* d = findDrawer(params.drawer());
    if (!d) throw Error(pic.where + ": no drawer \"" + params.drawer() + "\"");
    for (const auto& [key, value] : params.values())
        if (!d->keys.count(key) && !SHARED_KEYS.count(key))
            throw Error(pic.where + ": the drawer \"" + d->name + "\" takes no \"" + key + "\"");
    // Written as a negated condition so that a size that is not a number fails too.
    if (!(pic.w > 0 && pic.h > 0 && pic.w <= 4096 && pic.h <= 4096))
        throw Error(pic.where + ": a picture's size is 1 to 4096 units");
    // The scaled size must come out whole: a width of 100 at res 0.5 gives 50, but 101 gives 50.5
    // and is refused.
    const double rw = pic.w * pic.res, rh = pic.h * pic.res;
    if (!(pic.res > 0 && pic.res <= 1) || rw != std::round(rw) || rh != std::round(rh))
        throw Error(pic.where + ": res is at most 1 and gives whole units of the size");
}

Bitmap draw(const Picture& pic, const Palette& pal, const Scene* scene, int scale, int frame) {
    const Params params = paramsOf(pic);
    const Drawer* d = findDrawer(params.drawer());
    if (!d) throw Error(pic.where + ": no drawer \"" + params.drawer() + "\"");
    // The drawer works in the picture's units whatever the resolution; scale 2 with res 0.5 gives
    // a factor of 1.
    Paint paint(pic.w, pic.h, scale * pic.res);
    Art a{.w = pic.w,
          .h = pic.h,
          .pal = pal,
          .p = params,
          .color = pic.color,
          .frame = frame,
          .frames = std::max(1, pic.frames),
          .seed = seedOf(pic.name),
          .scene = scene,
          .originX = pic.placeX,
          .originY = pic.placeY};
    d->fn(paint, a);
    return paint.bitmap();
}

// ---------------------------------------------------------------------------------------------------------
// The style's habits

std::uint32_t inkOf(const Art& a, std::uint32_t fill) {
    // The alpha is set to 1, so glass and other see-through fills still get a solid outline.
    return withAlpha(mix(shade(fill, 0.45), a.pal("shadow"), 0.55), 1);
}

// Fills the path that is already set. y0 and y1 place the gradient and do not limit the fill:
// beyond them cairo carries on with the end colours.
void fillVertical(Paint& p, double y0, double y1, std::uint32_t top, std::uint32_t bottom, bool keep) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    for (auto [at, c] : {std::pair{0.0, top}, std::pair{1.0, bottom}})
        cairo_pattern_add_color_stop_rgba(g, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                          (c & 0xFF) / 255.0, (c >> 24) / 255.0);
    cairo_set_source(p.cr(), g);
    // The context holds its own reference to the gradient once it is the source, so this gives up
    // only ours.
    cairo_pattern_destroy(g);
    p.fill(keep);
}

void fillHorizontal(Paint& p, double x0, double x1, std::uint32_t left, std::uint32_t right, bool keep) {
    p.linear(x0, 0, x1, 0, {{0, left}, {1, right}});
    p.fill(keep);
}

void glow(Paint& p, double cx, double cy, double r, std::uint32_t color, double alpha) {
    // A radius that has shrunk to nothing draws nothing.
    if (r <= 0) return;
    p.radial(
        cx, cy, r,
        {{0, withAlpha(color, alpha)}, {0.45, withAlpha(color, alpha * 0.45)}, {1, withAlpha(color, 0)}});
    // A square is enough to paint the disc, because the last stop is fully clear and so the
    // corners beyond r stay clear.
    p.rect(cx - r, cy - r, 2 * r, 2 * r);
    p.fill();
}

// Expects the shape as the current path. The box only sets the direction and length of the
// gradient and should enclose the shape, or the light falls unevenly on it.
void solid(Paint& p, const Art& a, std::uint32_t fill, Box box, bool outline) {
    // Lit on the light's side, a shadow side away from it.
    const double lx = a.lightX(), ly = a.lightY();
    const double cx = box.cx(), cy = box.cy();
    const double rx = box.w / 2, ry = box.h / 2;
    // The light changes the colour, never how much of what lies behind shows through.
    const double alpha = (fill >> 24) / 255.0;
    // The gradient runs from the light's side through the centre to the far side: with lx and ly
    // both -1 on a box of 100 by 100 at the origin, it goes from 0,0 to 100,100.
    p.linear(cx + lx * rx, cy + ly * ry, cx - lx * rx, cy - ly * ry,
             {{0, withAlpha(mix(fill, a.pal("light"), 0.12), alpha)}, {0.55, fill}, {1, shade(fill, 0.72)}});
    if (outline)
        p.fillOutlined(inkOf(a, fill));
    else
        p.fill();
}

void block(Paint& p, const Art& a, Box box, double radius, std::uint32_t fill, bool outline) {
    // Pulled in by half the line's width so that the outline stays inside the box.
    const double inset = outline ? Paint::OUTLINE / 2 : 0;
    p.roundRect(box.x + inset, box.y + inset, box.w - 2 * inset, box.h - 2 * inset, radius);
    solid(p, a, fill, box, outline);
}

namespace {

// The game's fonts by role: names of content/fonts/fonts.json, which maps them to the Debian font files the
// content build copies, so the pictures letter as the game does.
const std::map<std::string, std::string, std::less<>> FONT_ROLES = {{"title", "ComicNeue-Regular.otf"},
                                                                    {"normal", "CourierPrime-Regular.otf"},
                                                                    {"bold", "CourierPrime-Bold.otf"},
                                                                    {"sans", "DejaVuSans-Bold.ttf"}};

// Guards fontFiles, which loadFonts() writes and fontFile() reads. The table of roles is constant
// and needs no lock.
std::mutex fontMutex;
std::map<std::string, std::string> fontFiles;  // name -> file, from fonts.json

// Goes from role to font name to file. The file is returned by value, so it stays good after the
// lock is released and the table changes.
std::string fontFile(std::string_view role) {
    auto it = FONT_ROLES.find(role);
    if (it == FONT_ROLES.end())
        throw Error("no font \"" + std::string(role) + "\" (title, normal, bold, sans)");
    std::lock_guard lock(fontMutex);
    auto file = fontFiles.find(it->second);
    if (file == fontFiles.end()) throw Error("fonts/fonts.json has no " + it->second + " for lettering");
    return file->second;
}

}  // namespace

void loadFonts(const Context& ctx) {
    const fs::path table = ctx.contentDir() / "fonts" / "fonts.json";
    // Without a table this returns quietly, and the error comes only when some lettering asks for
    // a font.
    if (!fs::exists(table)) return;
    const Json fonts = ctx.readJson(table).at("fonts");
    // The table is read and parsed before the lock is taken, so others wait only for the copying.
    // Loading again replaces entries of the same name.
    std::lock_guard lock(fontMutex);
    for (const auto& [name, from] : fonts.items()) fontFiles[name] = from.get<std::string>();
}

void storyText(Paint& p, std::string_view text, double x, double baseline, double size, std::uint32_t color,
               std::string_view font, Align align) {
    const std::string file = fontFile(font);
    const double w = p.textWidth(text, size, file);
    // x is the left edge, the middle or the right edge depending on align: text 80 wide at x 200
    // starts at 200, 160 or 120.
    const double left = align == Align::Center ? x - w / 2 : align == Align::Right ? x - w : x;
    p.textPath(text, left, baseline, size, file);
    p.color(color);
    p.fill();
}

// Measures with the same font lookup as storyText(), so a width found here is the width that gets
// drawn.
double storyTextWidth(Paint& p, std::string_view text, double size, std::string_view font) {
    return p.textWidth(text, size, fontFile(font));
}

}  // namespace contentgen::art
