/*
 * Finds, loads and caches the fonts that draw a family at a given pixel size. A request enters
 * through chain(), which maps the family to a table entry, has load() open it and then the
 * fallbacks, and returns the ids in order of preference; face() turns an id into the loaded font.
 * Id 0 means failure. Changing the font folders calls reset(), which empties the caches, so ids
 * and references taken before it must not be used afterwards.
 */
#include "engine/text/fonts.hpp"

#include <hb-ft.h>

#include <cmath>
#include <set>
#include <system_error>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace eng::text {
namespace {

constexpr const char* NOTO = "/usr/share/fonts/truetype/noto/";
constexpr const char* DEJA_VU = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* LIBERATION = "/usr/share/fonts/truetype/liberation2/";
constexpr const char* COURIER = "/usr/share/fonts/opentype/courier-prime/";
constexpr const char* COMIC = "/usr/share/fonts/opentype/comic-neue/";

// systemName: the file's name in its Debian package, when the install tree renames it.
FontEntry entry(std::string family, std::string file, const char* dir, double ascent = 0, double descent = 0,
                const char* systemName = nullptr) {
    std::string path = std::string(dir) + (systemName ? std::string(systemName) : file);
    return FontEntry{std::move(family), std::move(file), std::move(path), ascent, descent};
}

std::vector<std::filesystem::path>& folders() {
    static std::vector<std::filesystem::path> f;
    return f;
}

}  // namespace

// The game's families drawn by free fonts of similar character. The Farsi pair gets the tall line box of
// the fonts the game was laid out with: the right-to-left leading correction (about -0.8 em) assumes it.
const std::vector<FontEntry>& fontTable() {
    // The last entry doubles as the default that fontFor() returns for an unknown family, so
    // additions go before it.
    static const std::vector<FontEntry> table = {
        entry("IRANYekanFN Regular", "NotoSansArabic-Regular.ttf", NOTO, 1.55, 0.6),
        entry("IRANYekanFN Black", "NotoSansArabic-Bold.ttf", NOTO, 1.55, 0.6),
        entry("Another Typewriter", "CourierPrime-Regular.otf", COURIER, 0, 0, "Courier Prime.otf"),
        entry("KirstyInk-Regular", "ComicNeue-Regular.otf", COMIC),
        entry("JMH Typewriter", "LiberationMono-Regular.ttf", LIBERATION),
        entry("Fyodor-BoldCondensed", "DejaVuSans-Bold.ttf", DEJA_VU),
        entry("Verdana", "DejaVuSans.ttf", DEJA_VU),
    };
    return table;
}

const std::vector<FontEntry>& fallbackFonts() {
    static const std::vector<FontEntry> list = {
        entry("DejaVu Sans", "DejaVuSans.ttf", DEJA_VU),
        entry("Noto Sans Arabic", "NotoSansArabic-Regular.ttf", NOTO),
    };
    return list;
}

void setFontFolders(std::vector<std::filesystem::path> list) {
    folders() = std::move(list);
    // Remembered failures are dropped too, so a font missing from the old folders is looked for
    // again.
    detail::FontLibrary::instance().reset();
}

const std::vector<std::filesystem::path>& fontFolders() {
    return folders();
}

// Earlier folders win over later ones, and the error_code overload makes an unreadable path count
// as absent instead of throwing.
std::filesystem::path resolveFontFile(const FontEntry& e) {
    std::error_code ec;
    for (const auto& dir : folders()) {
        auto p = dir / e.file;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    if (!e.systemPath.empty() && std::filesystem::is_regular_file(e.systemPath, ec)) return e.systemPath;
    return {};
}

const FontEntry& fontFor(std::string_view family) {
    const auto& table = fontTable();
    for (const auto& e : table)
        if (e.family == family) return e;
    return table.back();
}

namespace detail {

// The HarfBuzz font holds its own reference on the face, so both handles are released here.
LoadedFace::~LoadedFace() {
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
}

FontLibrary& FontLibrary::instance() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&_ft) != 0) {
        core::log("TEXT ::: FreeType could not start");
        _ft = nullptr;
    }
}

FontLibrary::~FontLibrary() {
    // Faces must be released while the FreeType library still exists; the member destructors would
    // run too late.
    _faces.clear();
    if (_ft) FT_Done_FreeType(_ft);
}

void FontLibrary::reset() {
    ++_epoch;
    _chains.clear();
    _byFileSize.clear();
    // Faces go before files: FreeType reads from the memory buffer without copying it, so the
    // bytes must outlive the faces.
    _faces.clear();
    _files.clear();
}

LoadedFace* FontLibrary::face(std::uint32_t id) {
    auto it = _faces.find(id);
    return it == _faces.end() ? nullptr : it->second.get();
}

std::uint32_t FontLibrary::load(const FontEntry& e, long size26) {
    auto key = std::make_pair(e.family, size26);
    if (auto it = _byFileSize.find(key); it != _byFileSize.end()) return it->second;
    _byFileSize[key] = 0;  // a missing file is looked for once
    if (!_ft) return 0;
    auto path = resolveFontFile(e);
    if (path.empty()) {
        core::log("TEXT ::: no font file for \"" + e.family + "\" (" + e.file + ")");
        return 0;
    }
    auto& bytes = _files[path.string()];
    if (!bytes) {
        auto data = core::readFile(path);
        if (!data) {
            core::log("TEXT ::: cannot read font " + path.string());
            return 0;
        }
        bytes = std::make_shared<std::string>(std::move(*data));
    }
    auto face = std::make_unique<LoadedFace>();
    if (FT_New_Memory_Face(_ft, reinterpret_cast<const FT_Byte*>(bytes->data()),
                           static_cast<FT_Long>(bytes->size()), 0, &face->ft) != 0) {
        face->ft = nullptr;
        core::log("TEXT ::: cannot open font " + path.string());
        return 0;
    }
    // At 72 dpi a point is a pixel, so 24 px arrives as 24 x 64 = 1536. This comes before the
    // HarfBuzz font is made, which takes its scale from the face at that moment.
    FT_Set_Char_Size(face->ft, 0, size26, 72, 72);
    face->hb = hb_ft_font_create_referenced(face->ft);
    hb_ft_font_set_load_flags(face->hb, FT_LOAD_TARGET_LIGHT);
    const double px = static_cast<double>(size26) / 64.0;
    // A table ascent replaces both metrics: 1.55 and 0.6 em at 24 px give 37.2 and 14.4 px. The
    // file's own descender is negative below the baseline, hence the sign flip in the other
    // branch.
    if (e.ascentEm > 0) {
        face->ascentPx = e.ascentEm * px;
        face->descentPx = e.descentEm * px;
    } else {
        face->ascentPx = static_cast<double>(face->ft->size->metrics.ascender) / 64.0;
        face->descentPx = -static_cast<double>(face->ft->size->metrics.descender) / 64.0;
    }
    const std::uint32_t id = _nextId++;
    _faces[id] = std::move(face);
    _byFileSize[key] = id;
    return id;
}

const std::vector<std::uint32_t>& FontLibrary::chain(std::string_view family, double pixelSize) {
    // Rounding to 1/64 px gives a whole-number key, 22.5 px becoming 1440; the floor of 1 covers
    // zero and negative sizes.
    const long size26 = std::max(1L, std::lround(pixelSize * 64.0));
    auto key = std::make_pair(std::string(family), size26);
    if (auto it = _chains.find(key); it != _chains.end()) return it->second;
    std::vector<std::uint32_t> ids;
    std::set<std::string> files;
    const FontEntry& own = fontFor(family);
    if (auto id = load(own, size26)) ids.push_back(id), files.insert(own.file);
    for (const auto& fb : fallbackFonts()) {
        // Compared by file, not family: Verdana and the DejaVu Sans fallback share DejaVuSans.ttf,
        // which would otherwise be in the chain twice.
        if (files.count(fb.file)) continue;
        if (auto id = load(fb, size26)) ids.push_back(id), files.insert(fb.file);
    }
    // The list is empty when nothing loads. Adding other chains to the map leaves this reference
    // valid; reset() ends it.
    return _chains[key] = std::move(ids);
}

}  // namespace detail
}  // namespace eng::text
