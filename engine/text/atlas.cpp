/*
 * Packs rendered glyphs into one texture page per atlas and remembers where each went, so a glyph
 * is rasterised once until the page is emptied. An unknown glyph is loaded through FreeType and
 * given room in a row; if there is none the page grows, and at full size it is emptied and filled
 * afresh. The generation tells holders of texture coordinates that theirs are out of date, while
 * the clear count rises only when entries are gone.
 */
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/text/fonts.hpp"

namespace eng::text {
namespace {
constexpr int PAD = 1;  // empty pixels around each glyph, so filtering never picks up a neighbour
constexpr int MAX_SIDE = 4096;

// A horizontal strip of the page, filled from left to right; x is its first free column. Space
// comes back only when the whole page is cleared.
struct Row {
    int y, height, x;
};
}  // namespace

struct GlyphAtlas::Impl {
    std::shared_ptr<render::TextureSource> source;
    std::shared_ptr<render::Texture> texture;
    std::vector<std::shared_ptr<render::Texture>> retired;  // smaller pages that quads may still name
    // Pages retired before the last clear: a clear may come in the middle of a frame whose quads still
    // name them, so they go one clear later.
    std::vector<std::shared_ptr<render::Texture>> previous;
    std::vector<Row> rows;
    int nextRowY = 0;
    std::unordered_map<std::uint64_t, Entry> glyphs;

    int width() const { return source->pixelWidth(); }
    int height() const { return source->pixelHeight(); }
    // The source's own CPU copy: glyphs are written into it in place and the source marked dirty, so adding
    // a glyph does not copy the page.
    image::Bitmap& page() { return const_cast<image::Bitmap&>(source->bitmap()); }

    // Tries the lowest row that fits without much waste, then a new row below the others, then any
    // row tall enough. x and y are set only on success.
    bool place(int w, int h, int& x, int& y) {
        Row* best = nullptr;
        for (auto& r : rows) {
            if (r.height < h || r.x + w > width()) continue;
            // For h = 10 the limit is 10 + 5 + 2 = 17, so a row of 18 is passed over unless no new
            // row fits.
            if (r.height > h + h / 2 + 2) continue;  // too much waste
            if (!best || r.height < best->height) best = &r;
        }
        if (!best && nextRowY + h <= height()) {
            rows.push_back(Row{nextRowY, h, 0});
            nextRowY += h;
            best = &rows.back();
        }
        if (!best) {
            for (auto& r : rows)
                if (r.height >= h && r.x + w <= width()) best = &r;
        }
        if (!best) return false;
        x = best->x;
        y = best->y;
        best->x += w;
        return true;
    }

    // Doubles the shorter side, or the width when both are equal: 256 x 256, 512 x 256, 512 x 512.
    // Old pixels keep their column and row, so rows and entries stay right, but texture
    // coordinates change and the caller must raise the generation.
    bool grow() {
        int w = width(), h = height();
        if (w >= MAX_SIDE && h >= MAX_SIDE) return false;
        if (w <= h)
            w *= 2;
        else
            h *= 2;
        image::Bitmap bigger(w, h, 0x00FFFFFF);
        // This refers into source, so the copy must finish before source is replaced below.
        const image::Bitmap& old = source->bitmap();
        for (int row = 0; row < old.height; ++row)
            std::memcpy(bigger.at(0, row), old.at(0, row), static_cast<std::size_t>(old.width) * 4);
        retired.push_back(texture);
        source = std::make_shared<render::TextureSource>(std::move(bigger), source->scale());
        texture = render::Texture::fromSource(source);
        return true;
    }

    // Writes only the alpha byte of each pixel, so the spot must already be white and its border
    // empty.
    void blit(const FT_Bitmap& bm, int x, int y) {
        image::Bitmap& p = page();
        for (unsigned row = 0; row < bm.rows; ++row) {
            const unsigned char* src = bm.buffer + static_cast<long>(row) * bm.pitch;
            std::uint8_t* dst = p.at(x, y + static_cast<int>(row));
            for (unsigned col = 0; col < bm.width; ++col) dst[col * 4 + 3] = src[col];
        }
        source->markDirty();
    }
};

GlyphAtlas::GlyphAtlas(double scale) : _impl(std::make_unique<Impl>()), _scale(scale > 0 ? scale : 1) {
    const int side = _scale > 1.5 ? 512 : 256;
    // White everywhere, coverage in alpha: quads tint it with their vertex colour.
    _impl->source = std::make_shared<render::TextureSource>(image::Bitmap(side, side, 0x00FFFFFF), _scale);
    _impl->texture = render::Texture::fromSource(_impl->source);
}

const std::shared_ptr<render::Texture>& GlyphAtlas::texture() const {
    return _impl->texture;
}

GlyphAtlas::~GlyphAtlas() = default;

// Atlases are held by pointer, so references handed out earlier survive the vector growing.
GlyphAtlas& GlyphAtlas::shared(double scale) {
    static std::vector<std::unique_ptr<GlyphAtlas>> atlases;
    for (auto& a : atlases)
        if (a->scale() == scale) return *a;
    atlases.push_back(std::make_unique<GlyphAtlas>(scale));
    return *atlases.back();
}

std::size_t GlyphAtlas::glyphCount() const {
    return _impl->glyphs.size();
}

// Keeps the size the page has reached. Entries returned by reference are destroyed, so callers
// must copy them or ask again.
void GlyphAtlas::clear() {
    _impl->glyphs.clear();
    _impl->rows.clear();
    _impl->nextRowY = 0;
    _impl->previous = std::move(_impl->retired);
    _impl->retired.clear();
    _impl->page().fill(0x00FFFFFF);
    _impl->source->markDirty();
    ++_generation;
    ++_clears;
}

const GlyphAtlas::Entry& GlyphAtlas::glyph(std::uint32_t face, std::uint32_t glyph) {
    static const Entry blank{};
    // Face 2, glyph 5 gives 0x200000005, so equal glyph numbers in different faces stay apart.
    const std::uint64_t key = (static_cast<std::uint64_t>(face) << 32) | glyph;
    if (auto it = _impl->glyphs.find(key); it != _impl->glyphs.end()) return it->second;
    detail::LoadedFace* f = detail::FontLibrary::instance().face(face);
    if (!f) return blank;
    Entry e;
    // blit reads one byte a pixel, hence the grey mode test. A glyph that fails these tests, such
    // as a space, is stored with width 0 and not loaded again.
    if (FT_Load_Glyph(f->ft, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) == 0 &&
        f->ft->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && f->ft->glyph->bitmap.width > 0 &&
        f->ft->glyph->bitmap.rows > 0) {
        const FT_Bitmap& bm = f->ft->glyph->bitmap;
        const int w = static_cast<int>(bm.width) + 2 * PAD, h = static_cast<int>(bm.rows) + 2 * PAD;
        int x = 0, y = 0;
        while (!_impl->place(w, h, x, y)) {
            if (_impl->grow()) {
                ++_generation;
                continue;
            }
            if (_impl->glyphs.empty()) return blank;  // larger than a whole page
            clear();
        }
        _impl->blit(bm, x + PAD, y + PAD);
        // The entry leaves out the padding: a 10 x 12 glyph reserves 12 x 14 and starts one pixel
        // in.
        e = Entry{x + PAD,
                  y + PAD,
                  static_cast<int>(bm.width),
                  static_cast<int>(bm.rows),
                  f->ft->glyph->bitmap_left,
                  f->ft->glyph->bitmap_top};
    }
    return _impl->glyphs.emplace(key, e).first->second;
}

}  // namespace eng::text
