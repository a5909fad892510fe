// The draw traversal, seen through a renderer that records what it is asked to do.
#include <gtest/gtest.h>

#include <numbers>

#include "engine/display/display.hpp"

namespace eng::display {
namespace {

// Builds small display trees, draws them and checks the renderer calls and vertices that come out,
// without rasterising anything. The fake renderer appends one text line per draw, mask, layer or
// target call to a log, in the order received, and copies the arguments of interest into a vector
// per kind, so entry 0 of a vector belongs to the first call of that kind. Most tests go through
// the 480 x 768 stage; the last one draws straight into a texture. The vectors only grow, so a
// test that draws the stage again first assigns a fresh renderer.
class RecordingRenderer final : public render::Renderer {
  public:
    std::vector<std::string> calls;
    std::vector<render::Quad> quads;
    std::vector<std::vector<render::Vertex>> meshes;
    std::vector<Rect> layerBounds;
    std::vector<float> layerAlphas;
    std::vector<render::BlendMode> layerModes;
    std::vector<render::MaskParams> masks;
    std::vector<Matrix> views;

    void beginFrame(const render::FrameParams& p) override {
        // Written in decimal, so the tests build their expected text with
        // std::to_string(0xFF102030u) rather than with a hex string.
        calls.push_back("frame " + std::to_string(p.clearColor));
    }
    void endFrame() override { calls.push_back("endFrame"); }
    void drawQuad(const render::Quad& q) override {
        calls.push_back("quad");
        quads.push_back(q);
    }
    void drawMesh(std::span<const render::Vertex> v, std::span<const std::uint16_t> idx,
                  const render::Texture*, render::BlendMode) override {
        // Three indices make a triangle, so a rectangle with 6 indices logs "mesh 2".
        calls.push_back("mesh " + std::to_string(idx.size() / 3));
        // A span does not own its vertices, so they are copied here for the tests to read after
        // the draw has returned.
        meshes.emplace_back(v.begin(), v.end());
    }
    void beginMask(const render::MaskParams& p) override {
        calls.push_back("beginMask");
        masks.push_back(p);
    }
    void endMaskGeometry() override { calls.push_back("endMaskGeometry"); }
    void popMask() override { calls.push_back("popMask"); }
    // The filter itself is dropped; tests see its effect through the padding in the bounds.
    void beginLayer(const Rect& bounds, std::shared_ptr<const render::Filter>) override {
        calls.push_back("beginLayer");
        layerBounds.push_back(bounds);
    }
    void endLayer(float alpha, render::BlendMode mode) override {
        calls.push_back("endLayer");
        layerAlphas.push_back(alpha);
        layerModes.push_back(mode);
    }
    std::shared_ptr<render::Texture> createRenderTexture(double w, double h, double scale) override {
        // The source is sized in pixels: 64 units at scale 2 make 128. Making a texture leaves no
        // entry in the log.
        auto src = std::make_shared<render::TextureSource>(static_cast<int>(w * scale),
                                                           static_cast<int>(h * scale), scale);
        return render::Texture::fromSource(src);
    }
    void beginRenderTexture(const std::shared_ptr<render::Texture>&, const Matrix& view,
                            bool clear) override {
        // The clear flag survives only in this text, while the view matrix is kept for checking
        // the scale.
        calls.push_back(clear ? "beginRT clear" : "beginRT");
        views.push_back(view);
    }
    void endRenderTexture() override { calls.push_back("endRT"); }
    image::Bitmap readPixels(const render::Texture*) override { return {}; }
    render::Stats stats() const override { return {}; }
};

// At scale 1.0 one unit is one pixel, so texture coordinates in the tests are simply position
// divided by size. Fractions of a pixel are cut off by the casts.
std::shared_ptr<render::Texture> texture(double w, double h) {
    return render::Texture::fromSource(
        std::make_shared<render::TextureSource>(static_cast<int>(w), static_cast<int>(h), 1.0));
}

// The test framework builds a new fixture for each test, so each starts with an empty log and a
// bare stage. The stage colour has no alpha byte; the frame call is expected to carry it as
// opaque, 0xFF102030.
struct Render : testing::Test {
    RecordingRenderer r;
    std::shared_ptr<Stage> stage =
        std::make_shared<Stage>(StageParams{.width = 480, .height = 768, .color = 0x102030});
};

TEST_F(Render, TransformsAlphaAndPremultipliedColours) {
    auto box = std::make_shared<DisplayObjectContainer>();
    box->setPosition(100, 10);
    box->setAlpha(0.5);
    auto q = std::make_shared<Quad>(20, 10, 0xFF8000);
    q->setScale(2);
    // One corner gets its own colour, so the test can tell per-vertex colours from a single colour
    // for the whole quad.
    q->setVertexColor(BottomRight, 0x0000FF);
    box->addChild(q);
    stage->addChild(box);
    stage->draw(r, {});
    // An assert rather than an expect, because the lines below index quads[0] and would read past
    // the end if no quad had arrived.
    ASSERT_EQ(r.calls,
              (std::vector<std::string>{"frame " + std::to_string(0xFF102030u), "quad", "endFrame"}));
    const render::Quad& out = r.quads[0];
    EXPECT_EQ(out.v[TopLeft].x, 100);
    // 100 from the box plus 20 units at scale 2.
    EXPECT_EQ(out.v[BottomRight].x, 140);
    EXPECT_EQ(out.v[BottomRight].y, 30);
    // The box's alpha reaches the child: 0.5 * 255 = 127.5, rounded to 128. Colour channels are
    // multiplied by the same alpha, so 0xFF becomes 128 and 0x80 becomes 64.
    EXPECT_EQ(out.v[TopLeft].a, 128);
    EXPECT_EQ(out.v[TopLeft].r, 128);
    EXPECT_EQ(out.v[TopLeft].g, 64);
    EXPECT_EQ(out.v[BottomRight].b, 128);
    EXPECT_EQ(out.v[BottomRight].r, 0);
    EXPECT_EQ(out.blend, render::blend::NORMAL);
}

TEST_F(Render, SkipsWhatIsNotSeen) {
    auto shown = std::make_shared<Quad>(1, 1), hidden = std::make_shared<Quad>(1, 1),
         clear = std::make_shared<Quad>(1, 1);
    hidden->setVisible(false);
    clear->setAlpha(0);
    for (auto& q : {shown, hidden, clear}) stage->addChild(q);
    // A filtered object with nothing in it asks for no layer.
    auto empty = std::make_shared<Sprite>();
    empty->setFilter(std::make_shared<render::BlurFilter>());
    stage->addChild(empty);
    stage->draw(r, {});
    // Four objects were added, and the one that is both visible and not fully transparent is
    // drawn.
    EXPECT_EQ(r.quads.size(), 1u);
    EXPECT_TRUE(r.layerBounds.empty());
}

TEST_F(Render, BlendModesInherit) {
    auto outer = std::make_shared<DisplayObjectContainer>();
    outer->setBlendMode(render::blend::ADD);
    auto plain = std::make_shared<Quad>(1, 1);
    auto own = std::make_shared<Quad>(1, 1);
    own->setBlendMode(render::blend::MULTIPLY);
    outer->addChild(plain);
    outer->addChild(own);
    stage->addChild(outer);
    // A sibling after the container checks that ADD does not leak out of it: this quad must come
    // out NORMAL.
    stage->addChild(std::make_shared<Quad>(1, 1));
    stage->draw(r, {});
    ASSERT_EQ(r.quads.size(), 3u);
    EXPECT_EQ(r.quads[0].blend, render::blend::ADD);
    EXPECT_EQ(r.quads[1].blend, render::blend::MULTIPLY);
    EXPECT_EQ(r.quads[2].blend, render::blend::NORMAL);
}

// The mask encloses the filter layer, so the filtered result is what gets clipped. Calls must
// nest: the layer ends before the mask is popped.
TEST_F(Render, MasksAndLayersWrapTheirObject) {
    auto box = std::make_shared<DisplayObjectContainer>();
    box->setPosition(10, 20);
    box->setAlpha(0.5);
    box->setBlendMode(render::blend::SCREEN);
    box->addChild(std::make_shared<Quad>(100, 50));
    auto blur = std::make_shared<render::BlurFilter>();
    blur->blurX = 2;  // padding 4
    box->setFilter(blur);
    auto maskShape = std::make_shared<Canvas>();
    maskShape->drawRectangle(0, 0, 10, 10);
    maskShape->setVisible(false);  // still masks
    // The shape is not added to the tree; the box's mask setting alone brings it into the drawing.
    box->setMask(maskShape, {.inverted = true, .alphaThreshold = 0.5f});
    stage->addChild(box);
    stage->draw(r, {});
    EXPECT_EQ(r.calls, (std::vector<std::string>{"frame " + std::to_string(0xFF102030u), "beginMask",
                                                 "mesh 2", "endMaskGeometry", "beginLayer", "quad",
                                                 "endLayer", "popMask", "endFrame"}));
    EXPECT_TRUE(r.masks[0].inverted);
    EXPECT_FLOAT_EQ(r.masks[0].alphaThreshold, 0.5f);
    // The mask sits in the box's space.
    EXPECT_EQ(r.meshes[0][0].x, 10);
    // The box's alpha of 0.5 does not fade the mask geometry.
    EXPECT_EQ(r.meshes[0][0].a, 255);
    // The quad covers (10, 20) to (110, 70) on the stage; padding of 4 on each side gives (6, 16)
    // and 108 x 58.
    EXPECT_EQ(r.layerBounds[0], (Rect{6, 16, 108, 58}));
    // Inside the layer the content is opaque; alpha and mode go on the layer.
    EXPECT_EQ(r.quads[0].v[0].a, 255);
    EXPECT_EQ(r.quads[0].blend, render::blend::NORMAL);
    EXPECT_FLOAT_EQ(r.layerAlphas[0], 0.5f);
    EXPECT_EQ(r.layerModes[0], render::blend::SCREEN);
}

TEST_F(Render, ImagesHonourTrimAndNineSlice) {
    // A 40x40 frame whose stored pixels are 20x10 at (5, 8) inside it.
    auto atlas = texture(100, 100);
    // The frame's negative offset says where the frame starts relative to the stored pixels, so -5
    // puts those pixels 5 units in from its left edge.
    auto trimmed = render::Texture::sub(atlas, {0, 0, 20, 10}, {-5, -8, 40, 40});
    auto img = std::make_shared<Image>(trimmed);
    // Bounds follow the 40 x 40 frame, although the quad drawn later covers just the stored
    // pixels.
    EXPECT_EQ(img->getBounds(img.get()), (Rect{0, 0, 40, 40}));
    img->setScale(2);
    stage->addChild(img);
    stage->draw(r, {});
    ASSERT_EQ(r.quads.size(), 1u);
    EXPECT_EQ(r.quads[0].v[TopLeft].x, 10);
    EXPECT_EQ(r.quads[0].v[TopLeft].y, 16);
    // (5 + 20) * 2, while u is 20 / 100 of the atlas.
    EXPECT_EQ(r.quads[0].v[BottomRight].x, 50);
    EXPECT_FLOAT_EQ(r.quads[0].v[BottomRight].u, 0.2f);

    // Nine-slice with a centre cell of height 0, stretched to 100 x 60: corners keep 10 units, the middle
    // row (a single texture line) takes the rest.
    r = {};
    // The first image has to go, or its quad would take the place of the mesh in calls[1].
    img->removeFromParent();
    auto pane = std::make_shared<Image>(texture(40, 20));
    pane->setScale9Grid(Rect{10, 10, 20, 0});
    pane->readjustSize(100, 60);
    stage->addChild(pane);
    stage->draw(r, {});
    ASSERT_EQ(r.meshes.size(), 1u);
    // Nine cells of two triangles each. Their corners form a 4 x 4 grid stored row by row, so v[1]
    // and v[2] are the inner columns and v[4] and v[8] start the inner rows.
    ASSERT_EQ(r.calls[1], "mesh 18");
    const auto& v = r.meshes[0];
    EXPECT_EQ(v[1].x, 10);
    EXPECT_EQ(v[2].x, 90);
    EXPECT_EQ(v[4].y, 10);
    EXPECT_EQ(v[8].y, 50);
    // Both inner rows sample the same line, 10 / 20 of the texture height, since the centre cell
    // has no height.
    EXPECT_FLOAT_EQ(v[4].v, 0.5f);
    EXPECT_FLOAT_EQ(v[8].v, 0.5f);
    // Scaled down through its own scale, the corners shrink together rather than overlap.
    r = {};
    pane->setScaleX(0.1);  // 10 units wide on screen, corners would need 20
    stage->draw(r, {});
    EXPECT_NEAR(r.meshes[0][1].x, 5, 1e-6);
    EXPECT_NEAR(r.meshes[0][2].x, 5, 1e-6);
    // Three rows of two columns remain, 6 cells. The grid still has both inner columns, now at the
    // same x.
    EXPECT_EQ(r.calls[1], "mesh 12");  // the empty middle column is left out
}

TEST_F(Render, SectionShowsItsShare) {
    // The section opens clockwise from the top middle as a fan around the centre. Half shown needs
    // centre, top middle, two right corners and bottom middle: 5 points, 3 triangles. At 0 no draw
    // call is made, and at 1 it is an ordinary quad.
    const std::pair<double, std::string> cases[] = {{0, ""}, {0.25, "mesh 2"}, {0.5, "mesh 3"}, {1, "quad"}};
    for (const auto& [ratio, expect] : cases) {
        SCOPED_TRACE(ratio);
        r = {};
        auto s = std::make_shared<SectionImage>(texture(40, 40), ratio);
        stage->addChild(s);
        stage->draw(r, {});
        // The stage is shared by all the cases, so each image leaves before the next ratio is
        // drawn.
        s->removeFromParent();
        EXPECT_EQ(r.calls.size(), expect.empty() ? 2u : 3u);
        if (!expect.empty()) {
            EXPECT_EQ(r.calls[1], expect);
        }
        if (ratio == 0.25) {
            // Centre, top middle, top-right corner, and the sweep's end on the right edge's middle.
            ASSERT_EQ(r.meshes[0].size(), 4u);
            EXPECT_NEAR(r.meshes[0][3].x, 40, 1e-4);
            EXPECT_NEAR(r.meshes[0][3].y, 20, 1e-4);
        }
    }
}

TEST_F(Render, DrawToTexture) {
    // This call adds no log entry, so the expected list starts with the first target being bound.
    auto target = r.createRenderTexture(64, 64, 2);
    auto q = std::make_shared<Quad>(10, 10);
    q->setPosition(100, 100);
    drawToTexture(r, target, *q);
    Matrix at;
    at.tx = 3;
    // A given matrix replaces the object's own placement instead of adding to it: x comes out as
    // 3, not 103. With clear off, the earlier drawing is to be kept.
    drawToTexture(r, target, *q, {.matrix = at, .clear = false});
    EXPECT_EQ(r.calls,
              (std::vector<std::string>{"beginRT clear", "quad", "endRT", "beginRT", "quad", "endRT"}));
    // The view carries the texture's scale of 2, while quad vertices stay in units.
    EXPECT_EQ(r.views[0].a, 2);
    EXPECT_EQ(r.quads[0].v[0].x, 100);
    EXPECT_EQ(r.quads[1].v[0].x, 3);
}

}  // namespace
}  // namespace eng::display
