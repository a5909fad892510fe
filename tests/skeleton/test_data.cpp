// Parsing of skeleton and atlas data, and what bad data gives.
#include <gtest/gtest.h>

#include <numbers>

#include "fixture.hpp"

using namespace eng::skeleton;
using nlohmann::json;

// Parses the shared fixture once and checks lookups, inherited and default values, ordering and
// unit conversion on the result.
TEST(SkeletonData, ParsesArmaturesBonesSlotsAndAnimations) {
    auto data = parseSkeleton(fixture::skeletonJson());
    ASSERT_EQ(data->armatures.size(), 2u);
    EXPECT_EQ(data->armature("")->name, "figure");  // the first is the default
    EXPECT_EQ(data->armature("second")->frameRate, 20);
    EXPECT_EQ(data->armature("missing"), nullptr);

    const ArmatureData& arm = *data->armature("figure");
    EXPECT_EQ(arm.frameRate, 10);  // inherited from the file
    // Parents come first, whatever order the file lists them in.
    ASSERT_EQ(arm.bones.size(), 3u);
    // A parent index below the bone's own lets one forward pass compute world transforms. For i =
    // 0 the check demands a negative parent, so the first bone must be a root.
    for (std::size_t i = 0; i < arm.bones.size(); ++i) EXPECT_LT(arm.bones[i].parent, static_cast<int>(i));
    EXPECT_EQ(arm.bones[arm.boneIndex("arm")].parent, arm.boneIndex("body"));
    EXPECT_EQ(arm.bones[arm.boneIndex("body")].transform.y, -50);

    const SlotData& hat = arm.slots[arm.slotIndex("hat")];
    ASSERT_EQ(hat.displays.size(), 3u);
    EXPECT_EQ(hat.displays[1].name, "fig_hat2");
    // A display of another kind keeps its place in the list, so display indexes still count it.
    EXPECT_EQ(hat.displays[2].type, DisplayData::Type::Other);
    EXPECT_DOUBLE_EQ(arm.slots[arm.slotIndex("arm")].color.red, 0.5);

    EXPECT_EQ(arm.animation("walk")->playTimes, 0);
    EXPECT_EQ(arm.animation("spin")->playTimes, 1);  // the default count
    EXPECT_EQ(arm.animation("stand")->duration, 8);  // no duration: the longest timeline
    auto& spin = arm.animation("spin")->bones.at(0).rotate;
    // Angles are stored in radians and not wrapped: 350 degrees stays about 6.109 rather than
    // becoming -10 degrees.
    EXPECT_NEAR(spin[0].value.b, 350 * std::numbers::pi / 180, 1e-12);
}

TEST(SkeletonData, BadDataThrowsSkeletonError) {
    struct Case {
        const char* name;
        const char* json;
        const char* says;
    };
    // Each input is valid JSON, so json::parse succeeds and the error has to come from
    // parseSkeleton.
    const Case cases[] = {
        {"not an object", R"([1, 2])", "not a JSON object"},
        {"no armature list", R"({"name": "x"})", "no \"armature\" list"},
        {"armature not a list", R"({"armature": {}})", "\"armature\" is not a list"},
        {"missing parent", R"({"armature": [{"bone": [{"name": "a", "parent": "zz"}]}]})",
         "missing parent \"zz\""},
        {"bone cycle", R"({"armature": [{"name": "c", "bone": [{"name": "a", "parent": "b"},
                                                                {"name": "b", "parent": "a"}]}]})",
         "cycle"},
        {"duplicate bone", R"({"armature": [{"bone": [{"name": "a"}, {"name": "a"}]}]})", "defined twice"},
        {"slot without bone", R"({"armature": [{"bone": [], "slot": [{"name": "s", "parent": "b"}]}]})",
         "missing bone \"b\""},
        {"text for a number", R"({"armature": [{"bone": [{"name": "a", "transform": {"x": "1"}}]}]})",
         "\"x\" is not a number"},
        {"zero frame rate", R"({"frameRate": 0, "armature": []})", "frame rate"},
        {"animation without name", R"({"armature": [{"animation": [{"duration": 3}]}]})", "has no name"},
        {"entry not an object", R"({"armature": [{"bone": [3]}]})", "not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseSkeleton(json::parse(c.json));
            ADD_FAILURE() << "no error";
        } catch (const SkeletonError& e) {
            // Only a fragment of the message is matched, so the wording around it may change. An
            // exception of another type is not caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// Parsing accepts an atlas that lacks a needed image; the gap shows only when an armature using it
// is built. Failure is then a null result plus a message naming what is missing, not an exception.
TEST(SkeletonData, BuildFailsForMissingArmatureOrTexture) {
    auto data = parseSkeleton(fixture::skeletonJson());
    auto atlasJson = fixture::atlasJson();
    atlasJson["SubTexture"].erase(1);  // fig_arm
    auto atlas = parseAtlas(atlasJson, fixture::page());

    std::string error;
    EXPECT_EQ(buildArmature(data, atlas, "figure", &error), nullptr);
    EXPECT_NE(error.find("missing texture \"fig_arm\""), std::string::npos) << error;
    EXPECT_EQ(buildArmature(data, atlas, "nobody", &error), nullptr);
    EXPECT_NE(error.find("no armature \"nobody\""), std::string::npos) << error;
    // An armature without image displays needs no texture.
    EXPECT_NE(buildArmature(data, atlas, "second", &error), nullptr);
}

// The region is 20 by 40 page pixels. Its size in armature units is that divided by the atlas's
// own scale if present, else by the caller's: 20 / 2 = 10 for a caller scale of 2. The scale the
// page was loaded at must not change the result.
TEST(SkeletonAtlas, SizesComeOutInArmatureUnits) {
    struct Case {
        const char* name;
        double pageScale;   // as the asset manager loaded the page
        double atlasScale;  // the atlas's own "scale", 0 = none
        double callerScale;
        double bodyWidth;  // armature units
    };
    const Case cases[] = {
        {"all at 1", 1, 0, 1, 20},
        {"caller's asset scale 2", 1, 0, 2, 10},
        {"page loaded at 2, caller 2", 2, 0, 2, 10},
        {"the atlas's own scale wins", 2, 1, 2, 20},
        {"page at 2, atlas at 1", 2, 0, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto j = fixture::atlasJson();
        // With 0 the key stays absent, which is what makes the caller's scale apply.
        if (c.atlasScale > 0) j["scale"] = c.atlasScale;
        auto atlas = parseAtlas(j, fixture::page(c.pageScale), c.callerScale);
        const AtlasFrame* body = atlas->find("fig_body");
        ASSERT_NE(body, nullptr);
        EXPECT_DOUBLE_EQ(body->width(), c.bodyWidth);
        EXPECT_DOUBLE_EQ(body->height(), c.bodyWidth * 2);
        // The sub-texture samples the right pixels of the page whatever the scales.
        auto uv = body->texture->uvCorners();
        // Corner 3 is the bottom right one. Texture coordinates are fractions of the 64-pixel
        // page, so 20 / 64 = 0.3125 and 40 / 64 = 0.625 in every case.
        EXPECT_NEAR(uv[3].x, 20.0 / 64, 1e-12);
        EXPECT_NEAR(uv[3].y, 40.0 / 64, 1e-12);
    }
    EXPECT_EQ(parseAtlas(fixture::atlasJson(), fixture::page())->imagePath(), "fig_tex.png");
}

// Covers a region reaching past the page edge, a wrongly typed field, a null page and a root that
// is not an object. All four must give the same exception type, so callers need one handler.
TEST(SkeletonAtlas, BadAtlasThrows) {
    auto outside = fixture::atlasJson();
    outside["SubTexture"][0]["x"] = 50;  // 50 + 20 > 64
    auto text = fixture::atlasJson();
    text["SubTexture"][0]["width"] = "wide";
    EXPECT_THROW(parseAtlas(outside, fixture::page()), SkeletonError);
    EXPECT_THROW(parseAtlas(text, fixture::page()), SkeletonError);
    EXPECT_THROW(parseAtlas(fixture::atlasJson(), nullptr), SkeletonError);
    EXPECT_THROW(parseAtlas(json::array(), fixture::page()), SkeletonError);
}
