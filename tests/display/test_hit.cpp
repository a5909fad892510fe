// Hit tests: topmost first, invisible and untouchable subtrees skipped, alpha ignored, masks respected.
#include <gtest/gtest.h>

#include "engine/display/display.hpp"

namespace eng::display {
namespace {

// Two overlapping quads in a container: "low" at 0..100, "high" at 50..150 (both axes).
struct Scene {
    // The stage gets no name, so in the tables below an empty string means that the stage itself
    // was hit.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<DisplayObjectContainer> box = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<Quad> low = std::make_shared<Quad>(100, 100);
    std::shared_ptr<Quad> high = std::make_shared<Quad>(100, 100);
    Scene() {
        low->setName("low");
        high->setName("high");
        high->setPosition(50, 50);
        box->setName("box");
        box->addChild(low);
        box->addChild(high);
        stage->addChild(box);
    }
    // Takes stage coordinates and returns "null" for no hit at all, which keeps that apart from
    // the empty name of the stage.
    std::string at(double x, double y) {
        DisplayObject* hit = stage->hitTest({x, y});
        return hit ? hit->name() : "null";
    }
};

TEST(HitTest, Table) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> setup;
        double x, y;
        const char* expect;
    };
    // A mask lies in the space of the object it clips. Stage point 75,75 is 25,25 inside high:
    // outside a 10x10 mask at the origin, so the test falls through to low, and inside the 50x50
    // hole of the inverted one. Point 120,120 is 70,70 there, beyond the hole, and hits high.
    // Where low does not reach either, past 100, the stage is the answer. With box moved to -200,
    // low spans -200 to -100, so an object can be hit outside the stage rectangle.
    const Case cases[] = {
        {"topmost wins", [](Scene&) {}, 75, 75, "high"},
        {"only the lower one there", [](Scene&) {}, 25, 25, "low"},
        {"nothing: the stage", [](Scene&) {}, 300, 300, ""},
        {"off the stage rectangle: still the stage", [](Scene&) {}, -1, 5, ""},
        {"off the stage rectangle: an object there", [](Scene& s) { s.box->setPosition(-200, 0); }, -180, 5,
         "low"},
        {"alpha 0 still hit", [](Scene& s) { s.high->setAlpha(0); }, 75, 75, "high"},
        {"invisible skipped", [](Scene& s) { s.high->setVisible(false); }, 75, 75, "low"},
        {"untouchable skipped", [](Scene& s) { s.high->setTouchable(false); }, 75, 75, "low"},
        {"untouchable subtree", [](Scene& s) { s.box->setTouchable(false); }, 25, 25, ""},
        {"invisible subtree", [](Scene& s) { s.box->setVisible(false); }, 25, 25, ""},
        {"mask clips", [](Scene& s) { s.high->setMask(std::make_shared<Quad>(10, 10)); }, 75, 75, "low"},
        {"inside the mask",
         [](Scene& s) {
             // Covers 20 to 30 on both axes, which takes in the tested point at 25,25.
             auto m = std::make_shared<Quad>(10, 10);
             m->setPosition(20, 20);  // in high's own coordinates
             s.high->setMask(m);
         },
         75, 75, "high"},
        {"inverted mask: the hole",
         [](Scene& s) { s.high->setMask(std::make_shared<Quad>(50, 50), {.inverted = true}); }, 75, 75,
         "low"},
        {"inverted mask: outside the hole",
         [](Scene& s) { s.high->setMask(std::make_shared<Quad>(50, 50), {.inverted = true}); }, 120, 120,
         "high"},
        {"invisible mask still clips",
         [](Scene& s) {
             auto m = std::make_shared<Quad>(10, 10);
             // Both flags would take an ordinary object out of the hit test; a mask is judged by
             // its geometry alone.
             m->setVisible(false);
             m->setTouchable(false);
             s.high->setMask(m);
         },
         75, 75, "low"},
        {"mask on the container", [](Scene& s) { s.box->setMask(std::make_shared<Quad>(60, 60)); }, 75, 75,
         ""},
        {"transformed child",
         [](Scene& s) {
             // Neither quad now reaches beyond 100, so 120,120 is left to the stage.
             s.high->setScale(0.5);  // now 50..100
         },
         120, 120, ""},
        {"disposed skipped", [](Scene& s) { s.high->dispose(); }, 75, 75, "low"},
        {"collapsed to scale 0 covers nothing",
         [](Scene& s) {
             s.high->setPosition(0, 0);
             s.high->setScaleX(0);  // its degenerate inverse would map every point to its origin
         },
         300, 300, ""},
        {"mask collapsed to scale 0 shows nothing",
         [](Scene& s) {
             // At full scale this mask would cover the tested point, 70,70 inside high, so the
             // miss can come only from the collapse.
             auto m = std::make_shared<Quad>(100, 100);
             m->setScale(0);
             s.high->setMask(m);
         },
         120, 120, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a new scene because the setups change it for good.
        Scene s;
        c.setup(s);
        EXPECT_EQ(s.at(c.x, c.y), c.expect);
    }
}

TEST(HitTest, ImageMaskCountsPixelsAboveTheThreshold) {
    // A 4x1 mask texture whose alpha rises left to right: 0, 64, 128, 255.
    image::Bitmap bmp(4, 1);
    const std::uint8_t alphas[] = {0, 64, 128, 255};
    // The cast to unsigned comes before the shift because 128 and 255 moved up by 24 bits do not
    // fit a signed int.
    for (int i = 0; i < 4; ++i) bmp.setPixel32(i, 0, static_cast<std::uint32_t>(alphas[i]) << 24 | 0xFFFFFF);
    auto tex = render::Texture::fromBitmap(bmp);
    // As fractions the alphas are 0, 0.25, 0.502 and 1. The ends need care: at threshold 0 a fully
    // clear pixel still does not count, and at threshold 1 a fully opaque one still does.
    const std::pair<float, std::string> cases[] = {{0.0f, "0111"}, {0.5f, "0011"}, {1.0f, "0001"}};
    for (const auto& [threshold, expect] : cases) {
        SCOPED_TRACE(threshold);
        auto q = std::make_shared<Quad>(40, 10);
        auto mask = std::make_shared<Image>(tex);
        mask->setScale(10);  // over the whole quad
        q->setMask(mask, {.inverted = false, .alphaThreshold = threshold});
        std::string got;
        // Probes the middle of each scaled texel, at x 5, 15, 25 and 35, away from the edges where
        // two texels meet.
        for (int i = 0; i < 4; ++i) got += q->hitTest({i * 10 + 5.0, 5}) ? '1' : '0';
        EXPECT_EQ(got, expect);
    }
}

TEST(HitTest, ContainerWalksChildrenInItsOwnSpace) {
    Scene s;
    s.box->setPosition(100, 0);
    s.box->setRotation(0);
    // The box takes points in its own space, the stage in stage space: 75 here is 175 on the
    // stage, and stage 75 is -25 in the box, left of both quads.
    EXPECT_EQ(s.box->hitTest({75, 75}), s.high.get());
    EXPECT_EQ(s.at(175, 75), "high");
    EXPECT_EQ(s.at(75, 75), "");
    EXPECT_TRUE(s.box->containsPoint({10, 10}));
    // Geometry ignores touchable (that is what masks are tested with).
    s.low->setTouchable(false);
    EXPECT_TRUE(s.box->containsPoint({10, 10}));
    // high starts at 50 and low no longer takes touches, so nothing is hit; the container does not
    // offer itself in place of its children.
    EXPECT_EQ(s.box->hitTest({10, 10}), nullptr);
}

TEST(HitTest, CanvasFollowsItsShapes) {
    auto canvas = std::make_shared<Canvas>();
    // The notch reaches up to 50,20, so at x 50 only y from 0 to 20 is filled.
    canvas->drawPolygon({{0, 0}, {100, 0}, {100, 100}, {50, 20}, {0, 100}});  // concave notch
    canvas->drawCircle(200, 50, 10);
    // Full transparency must not stop the hits expected below.
    canvas->setAlpha(0);
    EXPECT_EQ(canvas->hitTest({10, 5}), canvas.get());
    EXPECT_EQ(canvas->hitTest({50, 60}), nullptr);  // inside the bounds, in the notch
    EXPECT_EQ(canvas->hitTest({203, 52}), canvas.get());
    // Lies between the polygon and the circle but inside their joint bounds, so a test against the
    // bounds alone would report a hit.
    EXPECT_EQ(canvas->hitTest({150, 50}), nullptr);
    const Rect b = canvas->getBounds(canvas.get());
    // The circle's centre at 200 plus its radius of 10.
    EXPECT_NEAR(b.right(), 210, 1e-9);
    EXPECT_EQ(b.x, 0);
}

TEST(HitTest, Triangulation) {
    const std::vector<std::vector<Point>> polys = {
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {0, 10}, {10, 10}, {10, 0}},  // the other winding
        {{0, 0}, {100, 0}, {100, 100}, {50, 20}, {0, 100}},
        {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {4, 3}, {4, 4}, {0, 4}},  // a C
    };
    for (const auto& p : polys) {
        const auto idx = triangulate(p);
        // A simple polygon of n corners splits into n - 2 triangles with three indices each, so
        // the C with its 8 corners gives 18. Asserted because the loop below reads the indices in
        // threes.
        ASSERT_EQ(idx.size(), (p.size() - 2) * 3);
        // The triangles cover the polygon's area exactly.
        double area = 0, tri = 0;
        // The cross products of neighbouring corners add up to twice the area, with a sign that
        // depends on the winding. The triangle sum is doubled as well, so neither is halved: the
        // 10x10 square gives 200 on both sides and the C gives 20.
        for (size_t i = 0; i < p.size(); ++i)
            area += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
        for (size_t i = 0; i < idx.size(); i += 3) {
            const Point a = p[idx[i]], b = p[idx[i + 1]], c = p[idx[i + 2]];
            // The absolute value is taken per triangle, so that triangles of opposite winding add
            // up and cannot cancel each other.
            tri += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
        }
        EXPECT_NEAR(std::abs(area), tri, 1e-9);
    }
}

}  // namespace
}  // namespace eng::display
