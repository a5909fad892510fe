// The desktop icon: a door left ajar at night, warm light and a figure in the doorway (the chapters open
// as doors in the menu). One drawing gives the PNG sizes and the scalable SVG, under the app id of the
// descriptor: "icons/hicolor/<size>/apps/<id>.png" and ".../scalable/apps/<id>.svg", which the install
// copies into <prefix>/share/icons.
#include <cairo-svg.h>

#include <cmath>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "contentgen.hpp"
#include "paint.hpp"

namespace contentgen {

namespace {

constexpr double BOX = 256;  // design units; the drawing is made at every size from these
constexpr double TILE_RADIUS = 46, HORIZON = 188;
constexpr int PNG_SIZES[] = {48, 128, 256};

constexpr std::uint32_t NIGHT_TOP = 0xFF2E2757, NIGHT_LOW = 0xFF141B36, GROUND = 0xFF0F1224;
constexpr std::uint32_t LIGHT_HIGH = 0xFFFFF1C4, LIGHT_LOW = 0xFFFFB24F;
constexpr std::uint32_t FRAME = 0xFF4A3530, DOOR = 0xFFB8474B, LINE = 0xFF120D18, FIGURE = 0xFF231A2C;
constexpr std::uint32_t KNOB = 0xFFF2C45A, STAR = 0xFFF4F0FF;

struct Star {
    double x, y, r;
};
constexpr Star STARS[] = {{48, 52, 3},  {70, 82, 2},    {196, 46, 3.5},
                          {214, 92, 2}, {184, 74, 1.6}, {40, 108, 1.6}};

double channel(std::uint32_t argb, int shift) {
    return ((argb >> shift) & 0xFF) / 255.0;
}

void color(cairo_t* cr, std::uint32_t argb) {
    cairo_set_source_rgba(cr, channel(argb, 16), channel(argb, 8), channel(argb, 0), channel(argb, 24));
}

void linear(cairo_t* cr, double x0, double y0, double x1, double y1, std::uint32_t from, std::uint32_t to) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, channel(from, 16), channel(from, 8), channel(from, 0),
                                      channel(from, 24));
    cairo_pattern_add_color_stop_rgba(p, 1, channel(to, 16), channel(to, 8), channel(to, 0), channel(to, 24));
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void polygon(cairo_t* cr, const std::vector<std::pair<double, double>>& points) {
    cairo_new_path(cr);
    for (const auto& [x, y] : points) cairo_line_to(cr, x, y);
    cairo_close_path(cr);
}

void outlined(cairo_t* cr, double width) {
    cairo_fill_preserve(cr);
    color(cr, LINE);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The whole icon in BOX x BOX units on cr (already scaled to the output).
void drawIcon(cairo_t* cr) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

    // The tile on a soft shadow. Nothing is clipped: some icon renderers ignore clip paths, so every shape
    // stays inside the tile by its own outline.
    cairo_new_path(cr);
    roundRectSubPath(cr, 16, 20, 224, 224, TILE_RADIUS);
    color(cr, withAlpha(0xFF000000, 0.3));
    cairo_fill(cr);
    cairo_new_path(cr);
    roundRectSubPath(cr, 16, 14, 224, 224, TILE_RADIUS);
    linear(cr, 0, 14, 0, 238, NIGHT_TOP, NIGHT_LOW);
    cairo_fill(cr);
    for (const Star& star : STARS) {
        cairo_new_path(cr);
        cairo_arc(cr, star.x, star.y, star.r, 0, 2 * M_PI);
        color(cr, STAR);
        cairo_fill(cr);
    }
    // The ground: the tile below the horizon, down to its rounded foot.
    cairo_new_path(cr);
    cairo_move_to(cr, 16, HORIZON);
    cairo_line_to(cr, 240, HORIZON);
    cairo_arc(cr, 240 - TILE_RADIUS, 238 - TILE_RADIUS, TILE_RADIUS, 0, M_PI / 2);
    cairo_arc(cr, 16 + TILE_RADIUS, 238 - TILE_RADIUS, TILE_RADIUS, M_PI / 2, M_PI);
    cairo_close_path(cr);
    linear(cr, 0, HORIZON, 0, 238, mix(NIGHT_LOW, GROUND, 0.5), GROUND);
    cairo_fill(cr);
    // The light thrown on the ground, fading towards the viewer.
    polygon(cr, {{96, 200}, {168, 200}, {206, 232}, {104, 232}});
    linear(cr, 0, 200, 0, 232, withAlpha(LIGHT_LOW, 0.75), withAlpha(LIGHT_LOW, 0));
    cairo_fill(cr);

    // The doorway: frame, then the light inside it.
    cairo_rectangle(cr, 84, 50, 92, 150);
    color(cr, FRAME);
    outlined(cr, 5);
    cairo_rectangle(cr, 96, 62, 72, 138);
    linear(cr, 0, 62, 0, 200, LIGHT_HIGH, LIGHT_LOW);
    cairo_fill(cr);

    // Someone stands in the light, dark against it, their shadow thrown out towards the viewer.
    polygon(cr, {{122, 200}, {152, 200}, {186, 232}, {146, 232}});
    color(cr, withAlpha(FIGURE, 0.55));
    cairo_fill(cr);
    color(cr, FIGURE);
    cairo_new_path(cr);
    cairo_arc(cr, 137, 110, 11, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 119, 200);
    cairo_line_to(cr, 121, 146);
    cairo_curve_to(cr, 121, 133, 128, 127, 137, 127);
    cairo_curve_to(cr, 146, 127, 153, 133, 153, 146);
    cairo_line_to(cr, 155, 200);
    cairo_close_path(cr);
    cairo_fill(cr);

    // The door, swung open towards the viewer on its left hinges, its far edge in shade.
    polygon(cr, {{96, 62}, {60, 44}, {60, 214}, {96, 200}});
    linear(cr, 96, 0, 60, 0, DOOR, shade(DOOR, 0.7));
    outlined(cr, 5);
    polygon(cr, {{90, 78}, {68, 68}, {68, 122}, {90, 126}});
    color(cr, withAlpha(shade(DOOR, 0.6), 0.6));
    cairo_fill(cr);
    polygon(cr, {{90, 140}, {68, 138}, {68, 194}, {90, 188}});
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 70, 132, 4.5, 0, 2 * M_PI);
    color(cr, KNOB);
    cairo_fill(cr);
}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string svgIcon() {
    std::string svg;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(appendTo, &svg, BOX, BOX);
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    drawIcon(cr);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw Error(std::string("icon SVG: ") + cairo_status_to_string(status));
    // Cairo names the drawing's group after a process-wide surface count, which depends on what the other
    // threads drew first; one fixed name keeps the file the same from run to run.
    const std::size_t at = svg.find("id=\"surface");
    if (at != std::string::npos) {
        const std::size_t from = at + 4;
        const std::size_t to = svg.find('"', from);
        svg.replace(from, to - from, "icon");
    }
    return svg;
}

std::string appId(const Context& ctx, const fs::path& descriptor) {
    pugi::xml_document doc;
    if (!doc.load_string(ctx.read(descriptor).c_str()))
        throw Error(ctx.contentName(descriptor) + ": not XML");
    const std::string id = doc.child("application").child_value("id");
    if (id.empty() || id.find('/') != std::string::npos)
        throw Error(ctx.contentName(descriptor) + ": no <id> to name the icon by");
    return id;
}

// Content without a descriptor has no app to draw an icon for.
void run(Context& ctx) {
    for (const fs::path& descriptor : ctx.contentFiles("descriptor", "application.xml.in")) {
        const std::string id = appId(ctx, descriptor);
        for (int size : PNG_SIZES) {
            Paint paint(BOX, BOX, size / BOX);
            drawIcon(paint.cr());
            const std::string folder = std::to_string(size) + "x" + std::to_string(size);
            ctx.writePng("icons/hicolor/" + folder + "/apps/" + id + ".png", paint.bitmap());
        }
        ctx.write("icons/hicolor/scalable/apps/" + id + ".svg", svgIcon());
    }
}

}  // namespace

KEST_CONTENTGEN("icons", run);

}  // namespace contentgen
