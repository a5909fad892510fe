/*
 * Turns texture atlas descriptions, in XML or JSON, into one list of named pixel regions, and cuts
 * a loaded page texture into sub-textures from such a list. The parsers check that the data is
 * present and stop at the first bad entry, returning no list. Whether a region fits its page is
 * tested only in the slicing step, where the page size is known; there a bad frame is skipped and
 * the rest are kept. A separate check vets relative paths by their text alone, without touching
 * the disk.
 */
#include <cmath>

#include "engine/assets/assets.hpp"

namespace eng::assets {

namespace {

// Catches NaN as well as infinity. NaN makes every ordering comparison false, so range tests alone
// would let it through.
bool badNumber(double v) {
    return !std::isfinite(v);
}

}  // namespace

// The error text is written only on failure. Repeated frame names are not merged; they stay in
// document order.
std::optional<AtlasList> parseAtlasXml(const pugi::xml_document& doc, std::string* error) {
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) {
        if (error) *error = "not a TextureAtlas";
        return std::nullopt;
    }
    AtlasList list;
    list.imagePath = root.attribute("imagePath").as_string();
    if (list.imagePath.empty()) {
        if (error) *error = "TextureAtlas without imagePath";
        return std::nullopt;
    }
    for (pugi::xml_node sub : root.children("SubTexture")) {
        AtlasFrame f;
        f.name = sub.attribute("name").as_string();
        // Only the presence of the attributes is tested. Text that is not a number reads as 0, so
        // a bad width gets past here and is dropped by sliceAtlas, which needs a width above 0.
        if (f.name.empty() || !sub.attribute("x") || !sub.attribute("y") || !sub.attribute("width") ||
            !sub.attribute("height")) {
            if (error) *error = "SubTexture \"" + f.name + "\" lacks its name or region";
            return std::nullopt;
        }
        f.region = {sub.attribute("x").as_double(), sub.attribute("y").as_double(),
                    sub.attribute("width").as_double(), sub.attribute("height").as_double()};
        // The trim frame counts only when both sizes are given; a missing frameX or frameY then
        // reads as 0.
        if (sub.attribute("frameWidth") && sub.attribute("frameHeight"))
            f.frame = {sub.attribute("frameX").as_double(), sub.attribute("frameY").as_double(),
                       sub.attribute("frameWidth").as_double(), sub.attribute("frameHeight").as_double()};
        f.rotated = sub.attribute("rotated").as_bool();
        list.frames.push_back(std::move(f));
    }
    return list;
}

// Unlike the XML form, a missing or non-string imagePath is no error: the path stays empty and the
// caller has to cope with that.
std::optional<AtlasList> parseAtlasJson(const nlohmann::json& json, std::string* error) {
    auto fail = [&](std::string what) -> std::optional<AtlasList> {
        if (error) *error = std::move(what);
        return std::nullopt;
    };
    if (!json.is_object() || !json.contains("SubTexture") || !json["SubTexture"].is_array())
        return fail("not a JSON atlas (no SubTexture array)");
    AtlasList list;
    if (auto it = json.find("imagePath"); it != json.end() && it->is_string())
        list.imagePath = it->get<std::string>();
    for (const auto& sub : json["SubTexture"]) {
        AtlasFrame f;
        // Leaves out untouched when the key is missing or not a number, so optional fields keep
        // their defaults.
        auto num = [&](const char* key, double& out) {
            auto it = sub.find(key);
            if (it == sub.end() || !it->is_number()) return false;
            out = it->get<double>();
            return true;
        };
        if (!sub.is_object() || !sub.contains("name") || !sub["name"].is_string())
            return fail("SubTexture without name");
        f.name = sub["name"].get<std::string>();
        if (!num("x", f.region.x) || !num("y", f.region.y) || !num("width", f.region.width) ||
            !num("height", f.region.height))
            return fail("SubTexture \"" + f.name + "\" lacks its region");
        // Read into locals first, so a lone frameWidth without frameHeight leaves the frame as it
        // was.
        double fw = 0, fh = 0;
        if (num("frameWidth", fw) && num("frameHeight", fh)) {
            num("frameX", f.frame.x);
            num("frameY", f.frame.y);
            f.frame.width = fw;
            f.frame.height = fh;
        }
        if (auto it = sub.find("rotated"); it != sub.end() && it->is_boolean()) f.rotated = it->get<bool>();
        list.frames.push_back(std::move(f));
    }
    return list;
}

// The page must not be null. Names may repeat in the result, and *error is overwritten even on
// success, then with an empty string.
std::vector<std::pair<std::string, std::shared_ptr<render::Texture>>> sliceAtlas(
    const std::shared_ptr<render::Texture>& page, const std::vector<AtlasFrame>& frames, std::string* error) {
    std::vector<std::pair<std::string, std::shared_ptr<render::Texture>>> out;
    std::string bad;
    const double pw = page->source()->pixelWidth(), ph = page->source()->pixelHeight();
    const double s = page->scale();
    for (const AtlasFrame& f : frames) {
        const core::Rect& r = f.region;
        // Region and page size are both in stored pixels here, before any swap or scaling.
        // Touching the far edge is allowed: x 96 with width 32 fits a page 128 wide. A frame size
        // of 0 passes.
        if (badNumber(r.x) || badNumber(r.y) || badNumber(r.width) || badNumber(r.height) || r.x < 0 ||
            r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > pw || r.y + r.height > ph ||
            badNumber(f.frame.x) || badNumber(f.frame.y) || badNumber(f.frame.width) ||
            badNumber(f.frame.height) || f.frame.width < 0 || f.frame.height < 0) {
            if (!bad.empty()) bad += "; ";
            bad += "frame \"" + f.name + "\" lies outside its page";
            continue;
        }
        // The renderer wants the region in the frame's own orientation; the list gives it as stored.
        core::Rect region{r.x / s, r.y / s, (f.rotated ? r.height : r.width) / s,
                          (f.rotated ? r.width : r.height) / s};
        core::Rect frame{f.frame.x / s, f.frame.y / s, f.frame.width / s, f.frame.height / s};
        out.emplace_back(f.name, render::Texture::sub(page, region, frame, f.rotated));
    }
    if (error) *error = bad;
    return out;
}

// Accepts names joined by single forward slashes. Backslashes are refused because splitting on '/'
// would miss a ".." between them, and colons because they can start a drive or a scheme.
bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The <= matters for a trailing slash: for "a/" start reaches 2, the size, and the empty last
    // part is refused. For "a/b" start ends at 4 and the loop stops.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace eng::assets
