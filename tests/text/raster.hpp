// A CPU stand-in for the renderer in golden tests: draws axis-aligned textured quads at 1 pixel per unit.
#pragma once

#include <string>
#include <vector>

#include "engine/image/image.hpp"
#include "engine/render/render.hpp"

namespace texttest {

// Records what a block draws.
class RecordingRenderer final : public eng::render::Renderer {
  public:
    std::vector<eng::render::Quad> quads;
    void beginFrame(const eng::render::FrameParams&) override {}
    void endFrame() override {}
    void drawQuad(const eng::render::Quad& q) override { quads.push_back(q); }
    void drawMesh(std::span<const eng::render::Vertex>, std::span<const std::uint16_t>,
                  const eng::render::Texture*, eng::render::BlendMode) override {}
    void beginMask(const eng::render::MaskParams&) override {}
    void endMaskGeometry() override {}
    void popMask() override {}
    void beginLayer(const eng::core::Rect&, std::shared_ptr<const eng::render::Filter>) override {}
    void endLayer(float, eng::render::BlendMode) override {}
    std::shared_ptr<eng::render::Texture> createRenderTexture(double, double, double) override { return {}; }
    void beginRenderTexture(const std::shared_ptr<eng::render::Texture>&, const eng::core::Matrix&,
                            bool) override {}
    void endRenderTexture() override {}
    eng::image::Bitmap readPixels(const eng::render::Texture*) override { return {}; }
    eng::render::Stats stats() const override { return {}; }
};

// Premultiplied source-over of every quad onto canvas (nearest texel).
void drawQuads(eng::image::Bitmap& canvas, const std::vector<eng::render::Quad>& quads);

// Compares with tests/text/golden/<name>.png; KEST_UPDATE_GOLDEN=1 rewrites it. On a mismatch the actual
// image is written beside the test binary. Returns an empty string when they match.
std::string compareGolden(const eng::image::Bitmap& actual, const std::string& name);

}  // namespace texttest
