#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "engine/render/render.hpp"

namespace game {

// A colour-matrix filter with four named properties. Each assignment replaces the whole matrix with the
// one adjustment of that property; the other properties keep what was last stored. Tweened by name
// ("brightness", "saturation", "tintColor" per red/green/blue channel, "tintAmount").
// Create it with std::make_shared and hand the same object to setFilter and to tweens.
class ColorFilter final : public eng::render::ColorMatrixFilter, public eng::core::PropertyTarget {
  public:
    ColorFilter() = default;

    // 0 leaves colours as they are, 1 turns the object white.
    double brightness() const { return _brightness; }
    void setBrightness(double value);
    // 0 leaves colours as they are, -1 turns the object grey.
    double saturation() const { return _saturation; }
    void setSaturation(double value);
    // A full tint in this colour (0xRRGGBB); also stores 1 as the amount.
    std::uint32_t tintColor() const { return _tintColor; }
    void setTintColor(std::uint32_t rgb);
    // None until a tint is set; 1 a full tint, between 0 and 1 a blend toward the object's colours.
    std::optional<double> tintAmount() const { return _tintAmount; }
    void setTintAmount(double amount);

    eng::core::PropertyKind propertyKind(std::string_view name) const override;
    bool getProperty(std::string_view name, double& value) const override;
    bool setProperty(std::string_view name, double value) override;

  private:
    void applyTint();

    double _brightness = 0;
    double _saturation = 0;
    std::uint32_t _tintColor = 0;
    std::optional<double> _tintAmount;
};

// The tint the game puts on images: a ColorFilter of that colour at that strength (1 a full tint, 0 the
// object as it is), tweened as "tintColor" and "tintAmount".
std::shared_ptr<ColorFilter> makeTint(std::uint32_t color, double amount = 1);
// The tint colour of the object's filter; none when it has no tint.
std::optional<std::uint32_t> tintOf(const eng::display::DisplayObject& object);
// The object's tint filter as a tween target (null when it has none). The display holds filters as const
// descriptions; a tint is the one filter the game changes in place.
std::shared_ptr<ColorFilter> tintTarget(eng::display::DisplayObject& object);

}  // namespace game
