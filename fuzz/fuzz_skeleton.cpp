// Skeleton data: "<name>_ske" JSON, optionally followed by a NUL byte and its "<name>_tex" atlas JSON
// (a small built-in atlas otherwise). Parse, build every armature, play every animation for a while.
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/image/image.hpp"
#include "engine/render/render.hpp"
#include "engine/skeleton/skeleton.hpp"

namespace {

// The regions must lie inside the 32 by 32 page made below: the widest, c, spans x 0 to 32 and y
// 16 to 24.
const char* const DEFAULT_ATLAS = R"({"name":"fuzz","imagePath":"fuzz_tex.png","SubTexture":[
  {"name":"a","x":0,"y":0,"width":16,"height":16},{"name":"b","x":16,"y":0,"width":8,"height":24},
  {"name":"c","x":0,"y":16,"width":32,"height":8}]})";

void play(eng::skeleton::Armature& armature) {
    for (const auto& animation : armature.data().animations) {
        armature.play(animation.name, 2);
        // Eight steps of 0.1 play 0.8 in all. The later step of 0.15 is shorter than the 0.2 given
        // to fadeIn, so the bounds and the slot lookup are asked for before that time has run out.
        for (int i = 0; i < 8; ++i) armature.advanceTime(0.1);
        armature.fadeIn(animation.name, 0.2, -1);
        armature.advanceTime(0.15);
        armature.bounds();
        armature.slotAt({1, 1});
    }
    armature.stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* end = data + size;
    // The first NUL belongs to neither half. An input that ends in it has an empty atlas text,
    // which does not parse and ends the run below.
    const auto* split = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const nlohmann::json ske = nlohmann::json::parse(data, split ? split : end, nullptr, false);
    const nlohmann::json tex =
        split ? nlohmann::json::parse(split + 1, end, nullptr, false) : nlohmann::json::parse(DEFAULT_ATLAS);
    if (ske.is_discarded() || tex.is_discarded()) return 0;
    static const auto page = eng::render::Texture::fromBitmap(eng::image::Bitmap(32, 32, 0xFFFFFFFF));
    // A SkeletonError is an accepted refusal; another exception type leaves the target and counts
    // as a crash.
    try {
        const auto skeleton = eng::skeleton::parseSkeleton(ske);
        const auto atlas = eng::skeleton::parseAtlas(tex, page);
        for (const auto& armatureData : skeleton->armatures) {
            std::string error;
            if (auto armature = eng::skeleton::buildArmature(skeleton, atlas, armatureData.name, &error))
                play(*armature);
        }
    } catch (const eng::skeleton::SkeletonError&) {
    }
    return 0;
}
