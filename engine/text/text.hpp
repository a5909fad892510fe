// engine/text: fonts (FreeType), shaping (HarfBuzz), bidirectional order (FriBidi), text-block layout and a
// growing glyph atlas, so a block of text becomes a list of render::Quad.
//
// Layout of one block: the text is split into paragraphs at line breaks; each paragraph gets its bidi levels
// from its base direction, is cut into runs of one level, script and font, and every run is shaped with the
// whole paragraph as context (Arabic joins correctly across run edges). Lines are filled greedily, breaking
// after spaces (a word wider than the box is cut between characters); each line's runs are then put in
// visual order (reversed per level) and aligned. Units are design units; glyphs are rasterized at
// size x scale pixels, scale being the asset scale (1 or 2).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geom.hpp"
#include "engine/display/display.hpp"
#include "engine/render/render.hpp"

namespace eng::text {

// ---------------------------------------------------------------------------------------------------------
// Fonts

// One family the game names, and the free font file that draws it.
struct FontEntry {
    std::string family;      // as the game writes it, e.g. "Another Typewriter"
    std::string file;        // file name, looked up in the font folders, e.g. "CourierPrime-Regular.otf"
    std::string systemPath;  // where the Debian package installs it (fallback for tests and tools)
    // Line metrics in em, replacing the file's own when > 0: stands in for the taller metrics of the font
    // the family was designed with, which the game's line-spacing corrections assume.
    double ascentEm = 0, descentEm = 0;
};

// The family table. A family not in it is drawn with the "Verdana" entry.
const std::vector<FontEntry>& fontTable();
// Files drawn when the family's own font lacks a character (Latin, Cyrillic, Arabic script), in order.
const std::vector<FontEntry>& fallbackFonts();

// Folders searched for font files, before each entry's system path. The game adds
// "<install>/assets/fonts". Changing them drops loaded fonts (and clears every atlas).
void setFontFolders(std::vector<std::filesystem::path> folders);
const std::vector<std::filesystem::path>& fontFolders();
// The file that draws entry, or empty when it is nowhere.
std::filesystem::path resolveFontFile(const FontEntry& entry);
// The table entry used for family (the "Verdana" one when unknown).
const FontEntry& fontFor(std::string_view family);

// ---------------------------------------------------------------------------------------------------------
// Formats and layout

// Start: left in a left-to-right paragraph, right in a right-to-left one.
enum class Align : std::uint8_t { Start, Left, Center, Right };

struct TextFormat {
    std::string font = "Verdana";
    double size = 12;                // em size, design units
    std::uint32_t color = 0x000000;  // 0xRRGGBB
    double leading = 0;              // extra space between lines, design units; may be negative
    Align align = Align::Start;
    int bidiLevel = 0;  // paragraph direction: 0 left-to-right, 1 right-to-left
    bool wordWrap = true;
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

// A glyph placed in its line: pen position relative to the line's origin (left end, baseline).
struct PlacedGlyph {
    std::uint32_t face = 0;     // loaded font at this block's pixel size (internal id)
    std::uint32_t glyph = 0;    // glyph index in that font
    double x = 0, y = 0;        // design units; y grows downwards
    std::uint32_t cluster = 0;  // index of the first character (code point) of the block it draws
};

struct Line {
    double x = 0;         // left end after alignment
    double top = 0;       // top of the line box
    double baseline = 0;  // top + ascent
    double width = 0;     // advance width, trailing blanks excluded
    double ascent = 0, descent = 0;
    std::size_t firstGlyph = 0, glyphCount = 0;
    std::size_t firstChar = 0, endChar = 0;  // code point range in the block's text (logical order)
};

struct Layout {
    std::vector<PlacedGlyph> glyphs;  // per line, in visual order left to right
    std::vector<Line> lines;
    double textWidth = 0;         // widest line
    double textHeight = 0;        // bottom of the last line; 0 for an empty text
    bool hadInvalidText = false;  // bad UTF-8 was replaced with U+FFFD
};

struct LayoutParams {
    double wrapWidth = 0;   // lines break to fit this width; <= 0: only at line breaks
    double alignWidth = 0;  // width that alignment works in; <= 0: the widest line
    double scale = 1;       // pixels per design unit the glyphs are drawn at
};

// Lays out UTF-8 text. Invalid sequences become U+FFFD and are logged, never thrown on.
Layout layoutText(std::string_view utf8, const TextFormat& format, const LayoutParams& params = {});

// UTF-16 text (unpaired surrogates become U+FFFD and are logged) as UTF-8.
std::string fromUtf16(std::u16string_view utf16);

// ---------------------------------------------------------------------------------------------------------
// Glyph atlas

// Rasterized glyphs, white with coverage in alpha, packed in rows on a page that doubles when full (up to
// 4096 pixels a side; past that it starts again empty). A bigger page is a new texture holding the old
// glyphs at the same places; the old one stays alive (until clear()) so quads already handed to the
// renderer this frame still draw right. Quads built before a change have stale UVs: compare generation().
class GlyphAtlas {
  public:
    explicit GlyphAtlas(double scale = 1);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The atlas every text block of that scale shares.
    static GlyphAtlas& shared(double scale = 1);

    struct Entry {
        int x = 0, y = 0, width = 0, height = 0;  // pixels on the page; 0 x 0 for blank glyphs
        int left = 0, top = 0;                    // bitmap offset from the pen, pixels (top: up)
    };
    // The glyph's place, rasterizing it on first use.
    const Entry& glyph(std::uint32_t face, std::uint32_t glyph);

    // The current page as a texture. New glyphs are written into its bitmap and mark it dirty, so the
    // renderer uploads it again.
    const std::shared_ptr<render::Texture>& texture() const;
    double scale() const { return _scale; }
    std::uint64_t generation() const { return _generation; }
    // Times the atlas was emptied (clear(), or a full page at the largest size): places from before are gone.
    std::uint64_t clears() const { return _clears; }
    std::size_t glyphCount() const;
    // Forgets every glyph (the page keeps its size).
    void clear();

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    double _scale;
    std::uint64_t _generation = 0;
    std::uint64_t _clears = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Text block

// Pixels per design unit new text blocks rasterize at (the screen's content scale; 1 by default).
void setDefaultScale(double scale);
double defaultScale();

// A text in a box: lays itself out when asked and keeps its layout and quads until something changes.
// The box is (0, 0, width, height) in local design units; text starts at its top-left.
class TextBlock {
  public:
    TextBlock();

    void setText(std::string utf8);
    const std::string& text() const { return _text; }
    void setFormat(const TextFormat& format);
    const TextFormat& format() const { return _format; }

    void setWidth(double width);
    void setHeight(double height);
    // With auto-size the box follows the text: horizontally it does not wrap and is as wide as the widest
    // line; vertically it is as tall as the lines.
    void setAutoSize(bool horizontally, bool vertically);
    bool autoSizeHorizontally() const { return _autoW; }
    bool autoSizeVertically() const { return _autoH; }
    double width();
    double height();
    // Pixels per design unit the glyphs are rasterized at (the asset scale).
    void setScale(double scale);

    double textWidth() { return layout().textWidth; }
    double textHeight() { return layout().textHeight; }
    const Layout& layout();

    // Glyph quads in local coordinates, coloured with the format's colour, opaque.
    const std::vector<render::Quad>& quads();
    // Draws the quads through world (local -> design units of the frame) with the given alpha.
    void draw(render::Renderer& renderer, const core::Matrix& world, float alpha = 1);
    // Bounds of the drawn glyph boxes, local.
    core::Rect inkBounds();

    // Bumped whenever layout or quads are rebuilt (for the owner's caches and tests).
    std::uint64_t revision() const { return _revision; }

  private:
    void invalidate();
    GlyphAtlas& atlas() const { return GlyphAtlas::shared(_scale); }

    std::string _text;
    TextFormat _format;
    double _width = 100, _height = 100;
    double _scale = 1;
    bool _autoW = false, _autoH = false;

    bool _layoutValid = false, _quadsValid = false;
    std::uint64_t _atlasGeneration = 0;
    std::uint64_t _fontEpoch = 0;  // fonts reloaded since the layout: its face ids are gone
    std::uint64_t _revision = 0;
    Layout _layout;
    std::vector<render::Quad> _quads;
    core::Rect _ink;
};

// ---------------------------------------------------------------------------------------------------------
// Text field

// A text block on the display list. Its box (0, 0, width, height) is its bounds and its hit area; the box
// size is set with setWidth/setHeight (and the "width"/"height" properties), not by scaling. Drawn with
// the object's matrix, alpha and blend mode.
class TextField : public display::DisplayObject {
  public:
    explicit TextField(double width = 100, double height = 100, std::string text = {},
                       const TextFormat& format = {});

    const std::string& text() const { return _block.text(); }
    void setText(std::string utf8) { _block.setText(std::move(utf8)); }
    const TextFormat& format() const { return _block.format(); }
    void setFormat(const TextFormat& format) { _block.setFormat(format); }

    // The box, in this object's own units (these hide DisplayObject's scaling setters on purpose).
    void setWidth(double width) { _block.setWidth(width); }
    void setHeight(double height) { _block.setHeight(height); }
    double boxWidth() const { return _block.width(); }
    double boxHeight() const { return _block.height(); }
    void setAutoSize(bool horizontally, bool vertically) { _block.setAutoSize(horizontally, vertically); }
    double textWidth() const { return _block.textWidth(); }
    double textHeight() const { return _block.textHeight(); }

    // The block itself, for measuring; it caches, hence mutable from a const field.
    TextBlock& block() const { return _block; }

    void render(display::RenderContext& ctx) const override;
    const display::PropertyTable& propertyTable() const override;
    static const display::PropertyTable& textFieldProperties();

  protected:
    core::Rect localBounds() const override { return {0, 0, _block.width(), _block.height()}; }

  private:
    mutable TextBlock _block;
};

}  // namespace eng::text
