/*
 * Recolours what it is applied to through a colour matrix of four rows by five columns, giving
 * brightness, saturation or a tint. Each of these setters rebuilds the whole matrix from its own
 * values, so the last one called decides the look and effects do not add up. Tweens reach the same
 * setters by property name, and the free functions create tints or find them on display objects.
 */
#include "game/utils/ColorFilter.hpp"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Luminance weights of the red, green and blue channels.
constexpr float LUMA_R = 0.299f, LUMA_G = 0.587f, LUMA_B = 0.114f;

using Matrix = std::array<float, 20>;
constexpr Matrix IDENTITY{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

}  // namespace

void ColorFilter::setBrightness(double value) {
    _brightness = value;
    matrix = IDENTITY;
    const auto b = static_cast<float>(value);
    matrix[4] = matrix[9] = matrix[14] = b;  // offsets, in 0..1 of a channel
}

// At 0 the matrix is the identity; at -1 every colour row holds just the luminance weights, giving
// grey. The weights add up to 1, so greys keep their value at any saturation.
void ColorFilter::setSaturation(double value) {
    _saturation = value;
    const auto s = static_cast<float>(value + 1);
    const float i = 1 - s;
    // clang-format off
    matrix = {i * LUMA_R + s, i * LUMA_G,     i * LUMA_B,     0, 0,
              i * LUMA_R,     i * LUMA_G + s, i * LUMA_B,     0, 0,
              i * LUMA_R,     i * LUMA_G,     i * LUMA_B + s, 0, 0,
              0,              0,              0,              1, 0};
    // clang-format on
}

// Sets the amount to 1 as well, so a partial tint needs setTintAmount afterwards, as in makeTint.
void ColorFilter::setTintColor(std::uint32_t rgb) {
    _tintColor = rgb & 0xFFFFFF;
    _tintAmount = 1;
    applyTint();
}

void ColorFilter::setTintAmount(double amount) {
    _tintAmount = amount;
    applyTint();
}

// The object's luminance in the tint colour, mixed with its own colours by the amount.
void ColorFilter::applyTint() {
    // For 0xFF0000 at amount 0.5, q and r are 0.5 and g and b are 0: pure green comes out as red
    // 0.2935 and green 0.5.
    const auto a = static_cast<float>(_tintAmount.value_or(0));
    const float q = 1 - a;
    const float r = a * ((_tintColor >> 16) & 0xFF) / 255.0f;
    const float g = a * ((_tintColor >> 8) & 0xFF) / 255.0f;
    const float b = a * (_tintColor & 0xFF) / 255.0f;
    // clang-format off
    matrix = {q + r * LUMA_R, r * LUMA_G,     r * LUMA_B,     0, 0,
              g * LUMA_R,     q + g * LUMA_G, g * LUMA_B,     0, 0,
              b * LUMA_R,     b * LUMA_G,     q + b * LUMA_B, 0, 0,
              0,              0,              0,              1, 0};
    // clang-format on
}

// The colour packs three channels into one number, so plain numeric steps would stray: halfway
// from 0x000000 to 0xFF0000 lies 0x7F8000, which has green in it.
eng::core::PropertyKind ColorFilter::propertyKind(std::string_view name) const {
    return name == "tintColor" ? eng::core::PropertyKind::Color : eng::core::PropertyKind::Number;
}

bool ColorFilter::getProperty(std::string_view name, double& value) const {
    if (name == "brightness")
        value = _brightness;
    else if (name == "saturation")
        value = _saturation;
    else if (name == "tintColor")
        value = _tintColor;
    else if (name == "tintAmount")
        value = _tintAmount.value_or(0);
    else
        return false;
    return true;
}

// A tint colour is rounded and limited to 0..0xFFFFFF before use, because the mask in setTintColor
// would wrap an overshoot: 0x1000000 would turn black. Unknown names change nothing and return
// false.
bool ColorFilter::setProperty(std::string_view name, double value) {
    if (name == "brightness")
        setBrightness(value);
    else if (name == "saturation")
        setSaturation(value);
    else if (name == "tintColor")
        setTintColor(value > 0 ? static_cast<std::uint32_t>(std::min(std::llround(value), 0xFFFFFFLL)) : 0);
    else if (name == "tintAmount")
        setTintAmount(value);
    else
        return false;
    return true;
}

std::shared_ptr<ColorFilter> makeTint(std::uint32_t color, double amount) {
    auto f = std::make_shared<ColorFilter>();
    f->setTintColor(color);
    f->setTintAmount(amount);
    return f;
}

std::optional<std::uint32_t> tintOf(const eng::display::DisplayObject& object) {
    const auto* f = dynamic_cast<const ColorFilter*>(object.filter().get());
    if (!f || !f->tintAmount()) return std::nullopt;
    return f->tintColor();
}

// The pointer shares ownership of the object's own filter, so changes made through it act on that
// filter. It is null without a filter, with another kind, or when no tint was set.
std::shared_ptr<ColorFilter> tintTarget(eng::display::DisplayObject& object) {
    auto f =
        std::dynamic_pointer_cast<ColorFilter>(std::const_pointer_cast<eng::render::Filter>(object.filter()));
    return f && f->tintAmount() ? f : nullptr;
}

}  // namespace game
