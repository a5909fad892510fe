// Build time of a room layout of 300 nodes of mixed kinds (quads, images, containers with children, tinted
// and pivot-aligned objects, text blocks), from its UTF-16 bytes to the finished tree, as a room switch
// does it under its fade. Prints the median of 41 builds; last line "layout 300: build_ms=<median>".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/image/image.hpp"
#include "game/core/Root.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/levels/room/RoomLayout.hpp"
#include "game/levels/room/RoomMakerNew.hpp"

namespace {

using nlohmann::json;

// The matrix has no scale, rotation or skew (a = d = 1, b = c = 0), so tx and ty alone place the
// node in its parent.
json node(const std::string& name, double tx, double ty) {
    return {{"name", name},
            {"alpha", 1},
            {"visible", true},
            {"transformationMatrix", {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 1}, {"tx", tx}, {"ty", ty}}}};
}

// The index sets place, width and pivot, so each run gets the same layout: i = 35 gives x 35, y
// 245, width 25 and, as a multiple of 5, a centred pivot.
json quad(const std::string& name, int i) {
    json n = node(name, i % 480, (i * 7) % 768);
    n["params"] = {
        {"className", "obj.GameQuad"}, {"width", 20 + i % 30}, {"height", 20}, {"color", 0x336699}};
    if (i % 5 == 0) n["params"]["pivotAlign"] = {{"hAlign", "center"}, {"vAlign", "center"}};
    return n;
}

json layout300() {
    json children = json::array();
    int count = 0;
    // The loop header counts the box and the body adds its two quads, so 40 passes make 120 nodes.
    for (int i = 0; i < 40; ++i, ++count) {  // containers of two quads: 120 nodes
        json box = node("box" + std::to_string(i), i * 10, i * 15);
        const std::string n = std::to_string(i);
        // The second quad takes i + 1, which sets it 1 right of and 7 below the first; box 4 thus
        // has a centred pivot on b4 only.
        box["children"] = {quad(std::string("a").append(n), i), quad(std::string("b").append(n), i + 1)};
        count += 2;
        children.push_back(box);
    }
    for (int i = 0; i < 90; ++i, ++count) {  // images, every third tinted
        json n = node("image" + std::to_string(i), i * 5, i * 8);
        n["params"] = {{"className", "obj.GameImage"}, {"textureName", "bench_tex"}};
        if (i % 3 == 0) n["color"] = 0xFF8800;
        children.push_back(n);
    }
    for (int i = 0; i < 60; ++i, ++count) children.push_back(quad("quad" + std::to_string(i), i));
    for (int i = 0; i < 30; ++i, ++count) {  // text blocks
        json n = node("text" + std::to_string(i), 10, i * 20);
        n["params"] = {{"className", "TextBoxContainer"}, {"style", "styleNormal"}};
        n["text"] = "A line of text " + std::to_string(i);
        n["width"] = 300;
        n["height"] = 30;
        n["textFormat"] = {{"color", 0xFFFFFF}, {"size", 18}, {"textAlign", "left"}};
        children.push_back(n);
    }
    // 120 + 90 + 60 + 30 = 300. A changed loop bound only warns here; the bench still runs and
    // prints its figures as "layout 300".
    if (count != 300) std::fprintf(stderr, "layout has %d nodes\n", count);
    return {{"children", children}};
}

}  // namespace

int main() {
    eng::core::runtime().reset();
    eng::assets::AssetManagerParams params;
    params.installDir = KEST_INSTALL_DIR;
    game::Root::assetsScene = std::make_shared<eng::assets::AssetManager>(params);
    // Registered under the textureName that the image nodes carry, before the first build.
    game::Root::assetsScene->addTexture(
        "bench_tex", eng::render::Texture::fromBitmap(eng::image::Bitmap(64, 64, 0xFFFFFFFF)));
    // Encoded once, ahead of the loop, so dumping and encoding stay out of the times while parsing
    // the bytes is in them.
    const std::string bytes = eng::core::encodeUtf16Text(layout300().dump());

    std::vector<double> ms;
    for (int run = 0; run < 41; ++run) {
        auto room = std::make_shared<eng::display::Sprite>();
        const auto start = std::chrono::steady_clock::now();
        game::RoomMakerNew maker("bench_room1", *room);
        maker.build(game::RoomLayout::parse(bytes, "bench_room1"));
        // Read before the room is disposed, so teardown is not timed.
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        room->dispose();
    }
    // The figures below rely on this order: front is the minimum, back the maximum, and ms[20] the
    // median, with 20 builds on either side.
    std::sort(ms.begin(), ms.end());
    std::printf("layout 300: min_ms=%.3f max_ms=%.3f (41 builds, %zu bytes of UTF-16)\n", ms.front(),
                ms.back(), bytes.size());
    std::printf("layout 300: build_ms=%.3f\n", ms[ms.size() / 2]);
    // Drops this static reference while main still runs, not during static destruction.
    game::Root::assetsScene.reset();
    return 0;
}
