// The partial redraw's merge of damage against the plain form of it (merge any two boxes that touch, from
// the start of the list, again and again; then the pair that grows least, and again from the start; whole
// past 60 % of the frame), over random frames of quads that move: the same passes, in the same order, or
// the same decision to draw whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/render/render.hpp"

namespace eng::render {
namespace {

struct Box {
    int x0, y0, x1, y1;
    long long area() const { return static_cast<long long>(x1 - x0) * (y1 - y0); }
    Box united(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool touches(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    bool operator==(const Box&) const = default;
};

void plainMerge(std::vector<Box>& boxes, std::size_t max) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j)
                if (boxes[i].touches(boxes[j])) {
                    boxes[i] = boxes[i].united(boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    while (boxes.size() > max) {
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const long long grow = boxes[i].united(boxes[j]).area() - boxes[i].area() - boxes[j].area();
                if (best < 0 || grow < best) best = grow, bi = i, bj = j;
            }
        boxes[bi] = boxes[bi].united(boxes[bj]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
        plainMerge(boxes, max);
    }
}

// Keeps the clip of every pass.
class Passes final : public Renderer {
  public:
    std::vector<Rect> clips;
    void beginFrame(const FrameParams& p) override { clips.push_back(p.clip); }
    void endFrame() override {}
    void drawQuad(const Quad&) override {}
    void drawMesh(std::span<const Vertex>, std::span<const std::uint16_t>, const Texture*,
                  BlendMode) override {}
    void beginMask(const MaskParams&) override {}
    void endMaskGeometry() override {}
    void popMask() override {}
    void beginLayer(const Rect&, std::shared_ptr<const Filter>) override {}
    void endLayer(float, BlendMode) override {}
    std::shared_ptr<Texture> createRenderTexture(double, double, double) override { return nullptr; }
    void beginRenderTexture(const std::shared_ptr<Texture>&, const Matrix&, bool) override {}
    void endRenderTexture() override {}
    image::Bitmap readPixels(const Texture*) override { return {}; }
    Stats stats() const override { return {}; }
};

Quad quadAt(const Box& b) {
    auto v = [](int x, int y) {
        return Vertex{static_cast<float>(x), static_cast<float>(y), 0, 0, 255, 255, 255, 255};
    };
    return {{v(b.x0, b.y0), v(b.x1, b.y0), v(b.x0, b.y1), v(b.x1, b.y1)}};
}

TEST(PartialRedraw, MergesDamageAsThePlainFormDoes) {
    constexpr int W = 480, H = 768;
    std::mt19937 random(40);
    int whole = 0, parted = 0, pairMerges = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int count = 1 + static_cast<int>(random() % 120);
        const int size = trial % 4 == 0 ? 120 : 30;  // now and then a few large ones
        auto box = [&] {
            const int x = static_cast<int>(random() % (W + 40)) - 20,
                      y = static_cast<int>(random() % (H + 40)) - 20;
            return Box{x, y, x + 2 + static_cast<int>(random() % size),
                       y + 2 + static_cast<int>(random() % size)};
        };
        std::vector<Box> before, after;
        for (int i = 0; i < count; ++i) {
            before.push_back(box());
            after.push_back(random() % 3 ? box() : before.back());  // a third stay where they were
        }
        Passes passes;
        PartialRenderer partial(&passes);
        for (const auto* frame : {&before, &after}) {
            passes.clips.clear();
            partial.beginFrame({.widthPx = W, .heightPx = H});
            for (const Box& b : *frame) partial.drawQuad(quadAt(b));
            partial.endFrame();
        }
        // What the plain form makes of the same damage: each moved quad's old and new pixels, a pixel
        // around, inside the frame.
        std::vector<Box> damage;
        for (int i = 0; i < count; ++i) {
            if (before[i] == after[i]) continue;
            for (const Box& b : {before[i], after[i]}) {
                const Box c{std::clamp(b.x0 - 1, 0, W), std::clamp(b.y0 - 1, 0, H),
                            std::clamp(b.x1 + 1, 0, W), std::clamp(b.y1 + 1, 0, H)};
                if (c.x0 < c.x1 && c.y0 < c.y1) damage.push_back(c);
            }
        }
        std::vector<Box> merged = damage;
        plainMerge(merged, 4);
        long long area = 0;
        for (const Box& b : merged) area += b.area();
        const PartialFrame& got = partial.lastFrame();
        if (damage.empty()) {
            EXPECT_FALSE(got.drawn) << trial;
            continue;
        }
        if (static_cast<double>(area) > 0.6 * W * H) {
            ++whole;
            EXPECT_TRUE(got.whole) << trial;
            continue;
        }
        ++parted;
        pairMerges += merged.size() == 4;
        ASSERT_FALSE(got.whole) << trial;
        EXPECT_EQ(got.pixels, static_cast<double>(area)) << trial;
        ASSERT_EQ(passes.clips.size(), merged.size()) << trial;
        for (std::size_t k = 0; k < merged.size(); ++k) {
            const Rect& c = passes.clips[k];
            EXPECT_EQ((Box{static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.x + c.width),
                           static_cast<int>(c.y + c.height)}),
                      merged[k])
                << trial << " pass " << k;
        }
    }
    // Both ends were met, and merges down to four boxes among the partial ones.
    EXPECT_GT(whole, 30);
    EXPECT_GT(parted, 30);
    EXPECT_GT(pairMerges, 15);
}

}  // namespace
}  // namespace eng::render
