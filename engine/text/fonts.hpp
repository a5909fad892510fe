// Private to engine/text: loaded fonts, one FreeType face and HarfBuzz font per file and pixel size.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/text.hpp"

namespace eng::text::detail {

struct LoadedFace {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    double ascentPx = 0, descentPx = 0;  // line metrics at this size, positive
    ~LoadedFace();
};

class FontLibrary {
  public:
    static FontLibrary& instance();

    // Face ids for family at the pixel size: its own font first, then the fallbacks whose files exist.
    const std::vector<std::uint32_t>& chain(std::string_view family, double pixelSize);
    // None for an id from before the last reset.
    LoadedFace* face(std::uint32_t id);
    FT_Library ft() const { return _ft; }
    // Drops every loaded face (ids are never reused); epoch() counts the resets.
    void reset();
    std::uint64_t epoch() const { return _epoch; }

    ~FontLibrary();

  private:
    FontLibrary();
    std::uint32_t load(const FontEntry& entry, long size26);

    FT_Library _ft = nullptr;
    std::map<std::string, std::shared_ptr<std::string>> _files;  // path -> bytes (faces point into them)
    std::map<std::pair<std::string, long>, std::uint32_t> _byFileSize;  // (family, 26.6 size) -> id
    std::map<std::pair<std::string, long>, std::vector<std::uint32_t>> _chains;
    std::map<std::uint32_t, std::unique_ptr<LoadedFace>> _faces;
    std::uint32_t _nextId = 1;
    std::uint64_t _epoch = 0;
};

}  // namespace eng::text::detail
