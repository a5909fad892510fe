// The armatures of the install tree: each loads at both asset scales, builds, measures the same in design
// units, and every animation visibly moves something.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/core.hpp"
#include "engine/image/image.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "fixture.hpp"

namespace fs = std::filesystem;
using namespace eng;
using namespace eng::skeleton;

namespace {

// The pose as numbers: every drawn corner and each slot's display.
std::vector<double> pose(const Armature& a) {
    std::vector<double> out;
    for (const Slot& s : a.slots()) {
        out.push_back(s.displayIndex());
        for (const auto& c : s.corners()) out.insert(out.end(), {c.x, c.y});
    }
    return out;
}

}  // namespace

TEST(SkeletonContent, PlaceholderArmaturesBuildAndMove) {
    int skeletons = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(KEST_INSTALL_DIR) / "assets")) {
        const std::string file = e.path().filename().string();
        if (!file.ends_with("_ske.json")) continue;
        SCOPED_TRACE(file);
        ++skeletons;
        auto [data, atlasJson, bitmap] = fixture::loadInstalled(e.path());
        ASSERT_TRUE(bitmap);
        ASSERT_FALSE(data->armatures.empty());
        for (const ArmatureData& ad : data->armatures) {
            SCOPED_TRACE(ad.name);
            Rect size[2];
            for (int scale : {1, 2}) {  // as the asset manager of either scale loads the page
                auto atlas = parseAtlas(atlasJson, render::Texture::fromBitmap(*bitmap, scale), scale);
                std::string error;
                auto arm = buildArmature(data, atlas, ad.name, &error);
                ASSERT_NE(arm, nullptr) << error;
                // The largest it gets: a prop may rest small (a pool of blood before it spreads).
                Rect& largest = size[scale - 1];
                largest = arm->bounds();
                ASSERT_FALSE(ad.animations.empty());
                for (const AnimationData& anim : ad.animations) {
                    SCOPED_TRACE(anim.name);
                    ASSERT_TRUE(arm->play(anim.name, 0));
                    arm->advanceTime(0);
                    const auto start = pose(*arm);
                    arm->advanceTime(anim.duration / ad.frameRate / 4);
                    EXPECT_NE(pose(*arm), start);
                    if (arm->bounds().height > largest.height) largest = arm->bounds();
                }
            }
            EXPECT_EQ(size[0], size[1]);
            EXPECT_GT(size[0].height, 20);  // design units, not pixels of the 2x page
            EXPECT_LT(size[0].height, 400);
        }
    }
    EXPECT_GT(skeletons, 0);
}
