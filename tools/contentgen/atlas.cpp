/*
 * Packs named sprites into one or more pages and writes each page as a PNG with a list of its
 * frames, in XML or JSON. Sprites are sorted and checked first, then each round lays out a page
 * from those still left, copies their pixels, writes both files and drops what was placed.
 * Placements refer to sprites by index, so the sorted vector must keep its order until the last
 * list is written.
 */
#include <algorithm>
#include <cstring>
#include <set>

#include "contentgen.hpp"

#define STB_RECT_PACK_IMPLEMENTATION
#ifdef __GNUC__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_rect_pack.h>
#ifdef __GNUC__
#pragma GCC diagnostic pop
#endif

namespace contentgen {

namespace {

// One sprite's place on a page: its index in the full sprite vector, not in the list of those
// left, and its top left corner in pixels.
struct Placed {
    size_t sprite;
    int x, y;
};

struct Page {
    int width = 0, height = 0;
    std::vector<Placed> placed;
};

// Packs the given sprites into a w x h page; returns which fitted.
std::vector<Placed> pack(const std::vector<Sprite>& sprites, const std::vector<size_t>& which, int w, int h,
                         int pad) {
    stbrp_context ctx;
    // With at least as many nodes as the target is wide, stb_rect_pack never has to round widths
    // up or run short of nodes. The context points into this vector, so it must outlive the
    // packing.
    std::vector<stbrp_node> nodes(static_cast<size_t>(w + pad));
    // Each rectangle carries its padding on the right and bottom. Widening the target by the same
    // amount lets the padding of the outermost sprites hang over the edge: with pad 2, a sprite 64
    // wide packs as 66 into a 64 page's target of 66.
    stbrp_init_target(&ctx, w + pad, h + pad, nodes.data(), w + pad);
    std::vector<stbrp_rect> rects(which.size());
    for (size_t i = 0; i < which.size(); ++i) {
        std::memset(&rects[i], 0, sizeof rects[i]);
        // The id is the position in `which`, and is mapped back to the sprite's index after
        // packing.
        rects[i].id = static_cast<int>(i);
        rects[i].w = sprites[which[i]].bitmap.width + pad;
        rects[i].h = sprites[which[i]].bitmap.height + pad;
    }
    stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()));
    std::vector<Placed> out;
    for (const auto& r : rects)
        if (r.was_packed) out.push_back({which[static_cast<size_t>(r.id)], r.x, r.y});
    // Index order is name order here, so the frame lists come out sorted by name however the
    // packer placed them.
    std::sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) { return a.sprite < b.sprite; });
    return out;
}

// Page sides: powers of two up to 256, then every multiple of 256 up to the largest page, so a page wastes
// at most a strip of 256 pixels (a scene's whole level is loaded at once: its pages are its memory).
std::vector<int> sides(int maxSize) {
    // A limit of 600 gives 16, 32, 64, 128, 256 and 512. The limit itself appears only if it is
    // one of these steps.
    std::vector<int> out;
    for (int s = 16; s < 256 && s <= maxSize; s *= 2) out.push_back(s);
    for (int s = 256; s <= maxSize; s += 256) out.push_back(s);
    return out;
}

// The smallest page (by area, then squarer) that holds them all, or a full page of the biggest size holding
// as many as fit.
Page layoutPage(const std::vector<Sprite>& sprites, const std::vector<size_t>& which, int maxSize, int pad) {
    std::vector<std::pair<int, int>> sizes;
    for (int w : sides(maxSize))
        for (int h : sides(maxSize)) sizes.emplace_back(w, h);
    std::sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        const long aa = static_cast<long>(a.first) * a.second, bb = static_cast<long>(b.first) * b.second;
        if (aa != bb) return aa < bb;
        // Equal areas go to the squarer page, then to the wider one: 32 x 32 comes before 64 x 16,
        // and that before 16 x 64. No two sizes tie, so the same sprites give the same page each
        // time.
        return std::abs(a.first - a.second) < std::abs(b.first - b.second) ||
               (std::abs(a.first - a.second) == std::abs(b.first - b.second) && a.first > b.first);
    });
    long area = 0;
    for (size_t i : which)
        area += static_cast<long>(sprites[i].bitmap.width + pad) * (sprites[i].bitmap.height + pad);
    for (auto [w, h] : sizes) {
        // Sizes with less area than the padded sprites together are passed over without running
        // the packer. Enough area does not mean a fit, so the others are tried in turn.
        if (static_cast<long>(w) * h < area) continue;
        auto placed = pack(sprites, which, w, h, pad);
        if (placed.size() == which.size()) return {w, h, std::move(placed)};
    }
    // No listed size took them all. This page uses the limit itself as its side, even when that is
    // not a listed step, and the caller lays out the remainder on further pages.
    return {maxSize, maxSize, pack(sprites, which, maxSize, maxSize, pad)};
}

std::string xmlEscape(std::string_view s) {
    std::string out;
    // Works one character at a time, so the ampersand of an added entity is not escaped again.
    // Single quotes can stay because the attributes are written in double quotes.
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string xmlFrameList(const std::string& image, const std::vector<Sprite>& sprites, const Page& page) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" + xmlEscape(image) + "\">\n";
    for (const Placed& p : page.placed) {
        const Sprite& sprite = sprites[p.sprite];
        const Bitmap& b = sprite.bitmap;
        xml += "  <SubTexture name=\"" + xmlEscape(sprite.name) + "\" x=\"" + std::to_string(p.x) +
               "\" y=\"" + std::to_string(p.y) + "\" width=\"" + std::to_string(b.width) + "\" height=\"" +
               std::to_string(b.height) + "\"";
        // Frame attributes are written only when the sprite has an offset on either axis. The
        // frame keeps the bitmap's own size, so it carries a shift and no trimmed border.
        if (sprite.originX || sprite.originY)
            xml += " frameX=\"" + std::to_string(sprite.originX) + "\" frameY=\"" +
                   std::to_string(sprite.originY) + "\" frameWidth=\"" + std::to_string(b.width) +
                   "\" frameHeight=\"" + std::to_string(b.height) + "\"";
        xml += "/>\n";
    }
    return xml + "</TextureAtlas>\n";
}

Json jsonFrameList(const std::string& image, const std::string& name, const std::vector<Sprite>& sprites,
                   const Page& page) {
    Json frames = Json::array();
    for (const Placed& p : page.placed) {
        const Sprite& sprite = sprites[p.sprite];
        const Bitmap& b = sprite.bitmap;
        Json frame = {
            {"name", sprite.name}, {"x", p.x}, {"y", p.y}, {"width", b.width}, {"height", b.height}};
        if (sprite.originX || sprite.originY) {
            frame["frameX"] = sprite.originX;
            frame["frameY"] = sprite.originY;
            frame["frameWidth"] = b.width;
            frame["frameHeight"] = b.height;
        }
        frames.push_back(std::move(frame));
    }
    std::string base = name;
    // Drops a trailing "_tex" from the name alone: "hero_tex" becomes "hero", while imagePath
    // keeps the full file name. A name that is just "_tex" stays, so the result is not emptied.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, "_tex") == 0) base.resize(base.size() - 4);
    return {{"imagePath", image},
            {"name", base},
            {"width", page.width},
            {"height", page.height},
            {"SubTexture", frames}};
}

}  // namespace

// Returns the paths of the frame lists in page order, without the images. The sprites come by
// value, so sorting them leaves the caller's vector alone.
std::vector<std::string> writeAtlas(Context& ctx, const AtlasParams& params, std::vector<Sprite> sprites) {
    std::sort(sprites.begin(), sprites.end(),
              [](const Sprite& a, const Sprite& b) { return a.name < b.name; });
    // Sorting has put equal names side by side, so comparing with the previous one finds every
    // duplicate. The size check runs before any page is written and leaves out padding, which may
    // hang over the page's edge.
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = sprites[i];
        if (i && s.name == sprites[i - 1].name) throw Error(params.name + ": frame \"" + s.name + "\" twice");
        if (s.bitmap.empty() || s.bitmap.width > params.maxPageSize || s.bitmap.height > params.maxPageSize)
            throw Error(params.name + ": frame \"" + s.name + "\" does not fit a page");
    }
    std::vector<size_t> left(sprites.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;

    std::vector<std::string> lists;
    for (int pageNo = 0; !left.empty(); ++pageNo) {
        Page page = layoutPage(sprites, left, params.maxPageSize, params.padding);
        // A round that places nothing would leave the list unchanged and repeat forever.
        if (page.placed.empty()) throw Error(params.name + ": packing failed");
        std::set<size_t> done;
        Bitmap pixels(page.width, page.height);
        for (const Placed& p : page.placed) {
            done.insert(p.sprite);
            const Bitmap& b = sprites[p.sprite].bitmap;
            // Copied row by row because a page's rows are longer than a sprite's; a pixel takes 4
            // bytes.
            for (int y = 0; y < b.height; ++y)
                std::memcpy(pixels.at(p.x, p.y + y), b.at(0, y), static_cast<size_t>(b.width) * 4);
        }
        // What did not fit goes on to the next round, still in name order.
        std::erase_if(left, [&](size_t i) { return done.count(i) > 0; });

        // The first page has the plain name and later ones a number: "ui", "ui_1", "ui_2". Only
        // XML atlases may go past the first.
        const std::string base = pageNo ? params.name + "_" + std::to_string(pageNo) : params.name;
        if (pageNo && params.format == AtlasFormat::JsonList)
            throw Error(params.name + ": a JSON atlas holds one page");
        const std::string image = base + ".png";
        ctx.writePng(params.folder + "/" + image, pixels);
        std::string list =
            params.folder + "/" + base + (params.format == AtlasFormat::XmlList ? ".xml" : ".json");
        if (params.format == AtlasFormat::XmlList)
            ctx.write(list, xmlFrameList(image, sprites, page));
        else
            ctx.writeJson(list, jsonFrameList(image, base, sprites, page));
        lists.push_back(list);
    }
    return lists;
}

}  // namespace contentgen
