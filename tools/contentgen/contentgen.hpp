// tools/contentgen: builds the install tree ("assets/...") from the text sources in content/.
//
// A content kind is one file, gen_<kind>.cpp, that registers a generator:
//
//     static void run(contentgen::Context& ctx) { ... ctx.write("assets/audio/x.mp3", bytes); }
//     KEST_CONTENTGEN("sounds", run);
//
// The CMake glob picks the file up; generators run in name order. Everything written goes through the
// Context, so output paths stay inside the install tree, unchanged files keep their time stamps, and files
// a generator no longer writes are removed at the end of the run. Same input, same bytes: never read the
// clock, iterate folders through contentFiles() (sorted), and seed any randomness from the content.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/image.hpp"

namespace contentgen {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using eng::image::Bitmap;

// The asset scales the game ships: the "1x" and "2x" folders.
inline constexpr int SCALES[] = {1, 2};

// A generator's failure; the message should name the content file.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Context {
  public:
    Context(fs::path contentDir, fs::path outDir);

    const fs::path& contentDir() const { return _contentDir; }
    const fs::path& outDir() const { return _outDir; }

    // Files under content/<sub> (recursive), whose names end with suffix (".json"; empty: all), sorted
    // by path. A missing folder gives none.
    std::vector<fs::path> contentFiles(std::string_view sub, std::string_view suffix = "") const;
    // A path relative to content/, for messages: "primary/textures.json".
    std::string contentName(const fs::path& file) const;

    // Whole-file reads of sources; Error naming the file when unreadable or not JSON.
    std::string read(const fs::path& file) const;
    Json readJson(const fs::path& file) const;

    // Writes below the install folder. rel is "assets/..." with '/' separators; ".." and absolute paths
    // are refused. A file whose bytes did not change is left alone.
    void write(std::string_view rel, std::string_view bytes);
    // 4-space indent as the game writes its JSON; indent -1 for compact.
    void writeJson(std::string_view rel, const Json& value, int indent = 4);
    // UTF-16 LE with a byte-order mark, as the game's layout files are.
    void writeUtf16(std::string_view rel, std::string_view utf8);
    void writePng(std::string_view rel, const Bitmap& bitmap);
    // Copies a file from anywhere (a Debian font, a content file) to rel.
    void copy(const fs::path& from, std::string_view rel);

    // Every rel written in this run.
    std::set<std::string> written() const;
    // How many files were actually changed on disk.
    int changed() const { return _changed; }

    // Threads a run may use (--jobs); generators run side by side, and parallelFor splits one generator's
    // work. Writes are safe from any thread.
    int jobs() const { return _jobs; }
    void setJobs(int jobs) { _jobs = jobs < 1 ? 1 : jobs; }

    // Removes files of the previous run's manifest that this run did not write, then writes the manifest;
    // every file written is left 0644 and its folders 0755.
    void finish();

  private:
    void makeReadableByAll(const std::set<std::string>& files) const;
    fs::path _contentDir, _outDir;
    mutable std::mutex _mutex;
    std::set<std::string> _written;
    int _changed = 0;
    int _jobs = 1;
};

// Runs fn(0) ... fn(n - 1) on up to ctx.jobs() threads and waits; rethrows the first error by index.
// For independent items (one sound, one armature each); the output must not depend on the order.
void parallelFor(const Context& ctx, std::size_t n, const std::function<void(std::size_t)>& fn);

// "{0}" in a path pattern becomes the scale: "assets/scenePrimary/{0}x" -> "assets/scenePrimary/2x".
std::string scaled(std::string_view pattern, int scale);

// ---------------------------------------------------------------------------------------------------------
// Registration

using GeneratorFn = void (*)(Context&);

struct Generator {
    std::string name;
    GeneratorFn run;
};

// Sorted by name.
const std::vector<Generator>& generators();

struct Registrar {
    Registrar(const char* name, GeneratorFn run);
};

#define KEST_CONTENTGEN_CAT2(a, b) a##b
#define KEST_CONTENTGEN_CAT(a, b) KEST_CONTENTGEN_CAT2(a, b)
#define KEST_CONTENTGEN(name, fn) \
    static const ::contentgen::Registrar KEST_CONTENTGEN_CAT(kestContentgen_, __LINE__)(name, fn)

// ---------------------------------------------------------------------------------------------------------
// Drawing. Canvases take design units and draw at a scale (pixels per unit), so one description gives the 1x
// and 2x bitmaps. Colours are 0xAARRGGBB; drawing blends source-over. No anti-aliasing: pixel centres decide.

// "#RRGGBB", "#AARRGGBB", or a number 0xRRGGBB (opaque). Error on anything else.
std::uint32_t parseColor(const Json& value);

enum class Align { Left, Center, Right };

class Canvas {
  public:
    // width x height design units at scale; filled with argb (default transparent).
    Canvas(double width, double height, double scale, std::uint32_t argb = 0);

    Bitmap& bitmap() { return _bitmap; }
    Bitmap take() { return std::move(_bitmap); }
    double scale() const { return _scale; }
    double width() const { return _width; }
    double height() const { return _height; }

    void fillRect(double x, double y, double w, double h, std::uint32_t argb);
    // An outline drawn inside the rectangle, thickness in design units.
    void strokeRect(double x, double y, double w, double h, double thickness, std::uint32_t argb);
    void fillRoundRect(double x, double y, double w, double h, double radius, std::uint32_t argb);
    void fillEllipse(double x, double y, double w, double h, std::uint32_t argb);
    void strokeEllipse(double x, double y, double w, double h, double thickness, std::uint32_t argb);
    void fillTriangle(double x0, double y0, double x1, double y1, double x2, double y2, std::uint32_t argb);
    void line(double x0, double y0, double x1, double y1, double thickness, std::uint32_t argb);

    // One line of ASCII text in a small built-in bitmap font; size is the cap height in design units.
    // (x, y) is the top of the line at the left edge, centre or right edge per align.
    void text(std::string_view text, double x, double y, double size, std::uint32_t argb,
              Align align = Align::Left);
    // Text centred in the box, shrunk (not below 3 units) until it fits the width; '\n' breaks lines.
    void textInBox(std::string_view text, double x, double y, double w, double h, double size,
                   std::uint32_t argb);
    static double textWidth(std::string_view text, double size);

  private:
    void blendPixel(int x, int y, std::uint32_t argb);
    void fillPixels(double x0, double y0, double x1, double y1, std::uint32_t argb);

    Bitmap _bitmap;
    double _width, _height, _scale;
};

// ---------------------------------------------------------------------------------------------------------
// Placeholder textures from a JSON description (all sizes in design units):
//   {"name": "button_bg", "size": [w, h], "color": "#RRGGBB", "shape": "rect" | "roundRect" | "ellipse" |
//    "none", "radius": 8, "border": "#RRGGBB", "borderWidth": 2, "label": "text", "labelColor": "#FFFFFF",
//    "labelSize": 12, "shapes": [{"type": "rect"|"ellipse"|"line"|"triangle"|"text", ...}]}
// Extra shapes: "rect"/"ellipse" {x, y, w, h, color, stroke?}, "line" {x0, y0, x1, y1, width, color},
// "triangle" {points: [x0, y0, x1, y1, x2, y2], color}, "text" {x, y, text, size, color, align}.
// frame >= 0 draws frame `frame` of `frames` of a sequence: the label gets the frame number and a bar
// along the bottom edge shows the position, so a played sequence visibly moves.
Bitmap drawPlaceholder(const Json& desc, int scale, int frame = -1, int frames = 0);

// ---------------------------------------------------------------------------------------------------------
// Atlases: bitmaps packed into PNG pages (stb_rect_pack) with a frame list.

struct Sprite {
    std::string name;  // the frame name, "hint_spot0000"
    Bitmap bitmap;     // pixels at the atlas scale
    // The point of the picture that stands on the image's origin (pixels at the atlas scale), written as
    // positive frame offsets, as art exported with its registration point carries them.
    int originX = 0, originY = 0;
};

enum class AtlasFormat {
    XmlList,   // "<name>.png" + "<name>.xml": TextureAtlas / SubTexture, the sprite packers' format
    JsonList,  // "<name>.png" + "<name>.json": {"imagePath", "name", "width", "height", "SubTexture": [...]}
};

struct AtlasParams {
    std::string folder;  // output folder, scale already applied: "assets/scenePrimary/2x"
    std::string name;    // page base name; further pages get "_1", "_2"... ("primary_1.png")
    AtlasFormat format = AtlasFormat::XmlList;
    int maxPageSize = 2048;  // pixels; a sprite larger than this is an Error
    int padding = 2;         // pixels between sprites
};

// Packs sprites (any order; they are packed in name order) and writes the pages and frame lists. Frame
// names must be unique. Returns the rel paths of the frame lists written.
std::vector<std::string> writeAtlas(Context& ctx, const AtlasParams& params, std::vector<Sprite> sprites);

// ---------------------------------------------------------------------------------------------------------
// Skeletons (gen_armatures.cpp): writes "<name>_ske.json", "<name>_tex.json" and "<name>_tex.png" into folder
// from {"name", "armatures": [{"name", "color", "size", "animations", "slots", "scale"}]}, each armature
// drawn and posed as content/figures says. Animation names no verb covers are added to `unknown`;
// failOnUnknown then stops the run listing them all.
void writeSkeleton(Context& ctx, const std::string& folder, const Json& desc, const std::string& where,
                   std::vector<std::string>& unknown);
void failOnUnknown(const std::vector<std::string>& unknown);

}  // namespace contentgen
