/*
 * Builds cars from models that a layout describes. GameCarTemplate only stores texture names and
 * matrices; GameCar reads them in its constructor, makes its own images and keeps no link to the
 * template. Of its images it remembers just the body, from which collisionArea() is measured.
 */
#include "game/obj/GameCar.hpp"

#include "game/obj/Kit.hpp"
#include "game/utils/Util.hpp"

namespace game {

namespace {
// A missing key or a value that is not an object gives a default Matrix. find() on null params,
// the constructor's default, simply finds nothing.
eng::core::Matrix matrixOf(const nlohmann::json& params, const char* key) {
    auto it = params.find(key);
    return it != params.end() && it->is_object() ? Util::objectToMatrix(*it) : eng::core::Matrix{};
}
}  // namespace

GameCarTemplate::GameCarTemplate(const nlohmann::json& params)
    : bodyTextureName(kit::text(params, "bodyTexture")),
      shadowTextureName(kit::text(params, "shadowTexture")),
      transformMatrix0(matrixOf(params, "transformMatrix0")),
      transformMatrix1(matrixOf(params, "transformMatrix1")),
      transformMatrix2(matrixOf(params, "transformMatrix2")),
      transformMatrix3(matrixOf(params, "transformMatrix3")) {
    setVisible(false);
    setTouchable(false);
}

GameCar::GameCar(const GameCarTemplate& model, double speed_, eng::assets::AssetManager* assetsIn)
    : speed(speed_) {
    auto& assets = kit::assetsOr(assetsIn);
    // Adds each image at once, so the order of the calls below is the drawing order: a later part
    // covers an earlier one.
    const auto part = [&](const std::string& texture, const eng::core::Matrix& m) {
        auto image = std::make_shared<eng::display::Image>(kit::texture(assets, texture));
        image->setTransformationMatrix(m);
        addChild(image);
        return image;
    };
    const auto overlay = eng::render::blend::find("overlay");
    part("light_of_street_light0000", model.transformMatrix2)->setBlendMode(overlay);
    part("light_of_street_light0000", model.transformMatrix1)->setBlendMode(overlay);
    part(model.shadowTextureName, model.transformMatrix3);
    _body = part(model.bodyTextureName, model.transformMatrix0);
}

eng::core::Rect GameCar::collisionArea() const {
    // Without a parent: the space the car sits in, its own transform counted.
    const eng::core::Rect r = _body->getBounds(parent());
    // Only the sides are trimmed: a body at x 100 with width 80 gives x 110 and width 60, while y
    // and height stay.
    return {r.x + 10, r.y, r.width - 20, r.height};
}

}  // namespace game
