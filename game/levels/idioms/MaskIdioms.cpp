/*
 * Lets the tween scheduler animate a mask's alpha threshold through a small adapter that reads and
 * writes it as a named property.
 */
#include "game/levels/idioms/MaskIdioms.hpp"

namespace game::idioms {

namespace {

// The mask's threshold as the property "threshold" of a tween target.
class MaskThreshold final : public eng::core::PropertyTarget {
  public:
    explicit MaskThreshold(std::weak_ptr<eng::display::DisplayObject> masked) : _masked(std::move(masked)) {}

    bool getProperty(std::string_view name, double& value) const override {
        auto masked = _masked.lock();
        // False tells the caller that nothing was read: the name is another one, or the masked
        // object is gone.
        if (name != "threshold" || !masked) return false;
        value = masked->maskParams().alphaThreshold;
        return true;
    }
    bool setProperty(std::string_view name, double value) override {
        auto masked = _masked.lock();
        if (name != "threshold" || !masked) return false;
        // Changes a copy of the parameters and sets the same mask again with it, so the other mask
        // settings keep their values.
        auto params = masked->maskParams();
        params.alphaThreshold = static_cast<float>(value);
        masked->setMask(masked->mask(), params);
        return true;
    }

  private:
    std::weak_ptr<eng::display::DisplayObject> _masked;
};

}  // namespace

std::shared_ptr<eng::tween::Tween> tweenMaskThreshold(
    const std::shared_ptr<eng::display::DisplayObject>& masked, double to, double seconds) {
    return eng::tween::juggler().tween(std::make_shared<MaskThreshold>(masked), seconds, {{"threshold", to}});
}

}  // namespace game::idioms
