// A small figure for the skeleton tests: three bones (listed child first), three slots, four animations
// at 10 frames a second, and an atlas over a 64 x 64 page.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/core.hpp"
#include "engine/image/image.hpp"
#include "engine/skeleton/skeleton.hpp"

namespace fixture {

// A skeleton as the content tool writes it: "<name>_ske.json" with "<name>_tex.json" and "<name>_tex.png"
// beside it.
struct Installed {
    // Shared, because armatures are built from it by pointer.
    std::shared_ptr<const eng::skeleton::SkeletonData> data;
    nlohmann::json atlas;
    // Empty when the PNG can't be loaded, so callers test it before use.
    std::optional<eng::image::Bitmap> page;
};

// The bytes pass through decodeText before parsing. An unreadable file goes on as empty text
// instead of being reported here.
inline nlohmann::json readJson(const std::filesystem::path& p) {
    return nlohmann::json::parse(eng::core::decodeText(eng::core::readFile(p).value_or("")));
}

// The name must end in "_ske.json", since that many characters are cut off unchecked:
// "fig_ske.json" has 12, and dropping 9 leaves "fig". The order of the braces follows the members
// of Installed.
inline Installed loadInstalled(const std::filesystem::path& ske) {
    const std::string file = ske.filename().string();
    const std::string base = file.substr(0, file.size() - std::string("_ske.json").size());
    return {eng::skeleton::parseSkeleton(readJson(ske)), readJson(ske.parent_path() / (base + "_tex.json")),
            eng::image::loadPng(ske.parent_path() / (base + "_tex.png"))};
}

// The bones hang root, body, arm, but arm comes first, so a parser can't rely on parents being
// read before children. At rest the arm is at (20, -50), the sum of its own and the body's
// offsets. Each animation covers a different case: "move" uses combined frames, "walk" separate
// tracks with a display swap at frame 5 and a fade, "spin" a turn from 350 to 10 degrees, and
// "stand" gives no duration of its own. "second" has its own frame rate and no slots.
inline nlohmann::json skeletonJson() {
    return nlohmann::json::parse(R"({
  "name": "fig", "frameRate": 10,
  "armature": [{
    "name": "figure",
    "bone": [
      {"name": "arm", "parent": "body", "transform": {"x": 20}},
      {"name": "root"},
      {"name": "body", "parent": "root", "transform": {"y": -50}}
    ],
    "slot": [
      {"name": "body", "parent": "body"},
      {"name": "arm", "parent": "arm", "color": {"rM": 50}},
      {"name": "hat", "parent": "body", "displayIndex": 0}
    ],
    "skin": [{"slot": [
      {"name": "body", "display": [{"name": "fig_body"}]},
      {"name": "arm", "display": [{"name": "fig_arm", "transform": {"x": 5}}]},
      {"name": "hat", "display": [{"name": "fig_hat"}, {"name": "fig_hat2"}, {"type": "mesh", "name": "m"}]}
    ]}],
    "animation": [
      {"name": "move", "duration": 10, "playTimes": 1, "bone": [{"name": "body", "frame": [
        {"duration": 10, "tweenEasing": 0, "transform": {}},
        {"duration": 0, "transform": {"y": -20}}]}]},
      {"name": "walk", "duration": 10, "playTimes": 0,
       "bone": [{"name": "arm", "translateFrame": [
         {"duration": 5, "tweenEasing": 0, "x": 0}, {"duration": 5, "x": 10}]}],
       "slot": [
         {"name": "hat", "displayFrame": [{"duration": 5, "value": 0}, {"duration": 5, "value": 1}]},
         {"name": "body", "colorFrame": [{"duration": 10, "tweenEasing": 0, "value": {}},
                                         {"duration": 0, "value": {"aM": 0}}]}]},
      {"name": "spin", "duration": 10, "bone": [{"name": "body", "rotateFrame": [
        {"duration": 10, "tweenEasing": 0, "rotate": 350}, {"duration": 0, "rotate": 10}]}]},
      {"name": "stand", "bone": [{"name": "body", "frame": [
        {"duration": 4, "transform": {"x": 7}}, {"duration": 4, "transform": {"x": 9}}]}]}
    ]
  }, {
    "name": "second", "frameRate": 20,
    "bone": [{"name": "root"}], "slot": [], "animation": []
  }]
})");
}

// The two hats differ in height, 10 against 6, so swapping the display also changes the size. The
// mesh "m" has no entry here.
inline nlohmann::json atlasJson() {
    return nlohmann::json::parse(R"({
  "name": "fig", "imagePath": "fig_tex.png", "width": 64, "height": 64,
  "SubTexture": [
    {"name": "fig_body", "x": 0, "y": 0, "width": 20, "height": 40},
    {"name": "fig_arm", "x": 20, "y": 0, "width": 10, "height": 10},
    {"name": "fig_hat", "x": 30, "y": 0, "width": 10, "height": 10},
    {"name": "fig_hat2", "x": 40, "y": 0, "width": 10, "height": 6}
  ]
})");
}

// An opaque white page, so colours drawn from it show the slot's tint unchanged. The scale is
// pixels per design unit: at 2, the 64 pixels span 32 units.
inline std::shared_ptr<eng::render::Texture> page(double scale = 1) {
    return eng::render::Texture::fromBitmap(eng::image::Bitmap(64, 64, 0xFFFFFFFF), scale);
}

// Parses everything afresh on each call, so a test can't disturb the figure of another. The atlas
// scale of 1 has to agree with the default scale of page().
inline std::shared_ptr<eng::skeleton::Armature> figure(std::string_view name = "figure") {
    auto skeleton = eng::skeleton::parseSkeleton(skeletonJson());
    auto atlas = eng::skeleton::parseAtlas(atlasJson(), page(), 1);
    return eng::skeleton::buildArmature(skeleton, atlas, name);
}

}  // namespace fixture
