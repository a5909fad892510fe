// A renderer that keeps what it is asked to draw, for checking batches without a GPU.
#pragma once

#include <string>
#include <vector>

#include "engine/render/render.hpp"

namespace testutil {

// Stands in for a real renderer so a test can inspect batches as plain data. Mesh calls are kept
// in the order they arrive, quads are only counted, and masks, layers and render textures are
// accepted but leave no trace, so a test cannot assert on them here.
class RecordingRenderer final : public eng::render::Renderer {
  public:
    struct Mesh {
        std::vector<eng::render::Vertex> vertices;
        std::vector<std::uint16_t> indices;
        // Not owned: the pointer may be compared or followed only while the texture itself is
        // alive.
        const eng::render::Texture* texture;
        eng::render::BlendMode mode;
    };
    std::vector<Mesh> meshes;
    int quads = 0;

    // Starting a frame drops the previous one, so after two draws the assertions see the second
    // alone.
    void beginFrame(const eng::render::FrameParams&) override {
        meshes.clear();
        quads = 0;
    }
    void endFrame() override {}
    void drawQuad(const eng::render::Quad&) override { ++quads; }
    void drawMesh(std::span<const eng::render::Vertex> v, std::span<const std::uint16_t> idx,
                  const eng::render::Texture* texture, eng::render::BlendMode mode) override {
        // The spans are copied into vectors because they only view the caller's buffers, which may
        // be reused after the call.
        meshes.push_back({{v.begin(), v.end()}, {idx.begin(), idx.end()}, texture, mode});
    }
    void beginMask(const eng::render::MaskParams&) override {}
    void endMaskGeometry() override {}
    void popMask() override {}
    void beginLayer(const eng::core::Rect&, std::shared_ptr<const eng::render::Filter>) override {}
    void endLayer(float, eng::render::BlendMode) override {}
    std::shared_ptr<eng::render::Texture> createRenderTexture(double, double, double) override {
        return nullptr;
    }
    void beginRenderTexture(const std::shared_ptr<eng::render::Texture>&, const eng::core::Matrix&,
                            bool) override {}
    void endRenderTexture() override {}
    eng::image::Bitmap readPixels(const eng::render::Texture*) override { return {}; }
    eng::render::Stats stats() const override { return {}; }
};

}  // namespace testutil
