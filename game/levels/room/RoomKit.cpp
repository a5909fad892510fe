#include "game/levels/room/RoomKit.hpp"

namespace game {

namespace {
std::shared_ptr<RoomKit>& slot() {
    static std::shared_ptr<RoomKit> kit = makeGameKit();
    return kit;
}
}  // namespace

const RoomKit::ClassTable& RoomKit::classes() const {
    static const ClassTable none;
    return none;
}

std::shared_ptr<eng::core::PropertyTarget> RoomKit::armatureColorTarget(DisplayObject& o) const {
    return std::static_pointer_cast<DisplayObject>(o.sharedFromThis());
}

std::shared_ptr<eng::render::Filter> RoomKit::makeTint(std::uint32_t color, double amount) const {
    return std::make_shared<TintFilter>(color, amount);
}

std::optional<std::uint32_t> RoomKit::tintOf(const DisplayObject& o) const {
    if (const auto* t = dynamic_cast<const TintFilter*>(o.filter().get())) return t->tint();
    return std::nullopt;
}

std::shared_ptr<eng::core::PropertyTarget> RoomKit::tintTarget(DisplayObject& o) const {
    // The display holds filters as const descriptions; a tint is the one filter the game changes in place.
    auto filter = std::const_pointer_cast<eng::render::Filter>(o.filter());
    return std::dynamic_pointer_cast<TintFilter>(filter);
}

RoomKit& RoomKit::current() {
    return *slot();
}

void RoomKit::install(std::shared_ptr<RoomKit> kit) {
    slot() = kit ? std::move(kit) : makeGameKit();
}

void TintFilter::setTint(std::uint32_t color) {
    _tint = color & 0xFFFFFF;
    apply();
}

void TintFilter::setAmount(double amount) {
    _amount = amount;
    apply();
}

void TintFilter::apply() {
    const auto a = static_cast<float>(_amount), q = 1 - a;
    const float r = a * ((_tint >> 16) & 0xFF) / 255.0f, g = a * ((_tint >> 8) & 0xFF) / 255.0f,
                b = a * (_tint & 0xFF) / 255.0f;
    matrix = {q, 0, 0, 0, r, 0, q, 0, 0, g, 0, 0, q, 0, b, 0, 0, 0, 1, 0};
}

eng::core::PropertyKind TintFilter::propertyKind(std::string_view name) const {
    return name == "tintColor" ? eng::core::PropertyKind::Color : eng::core::PropertyKind::Number;
}

bool TintFilter::getProperty(std::string_view name, double& value) const {
    if (name == "tintColor")
        value = _tint;
    else if (name == "tintAmount")
        value = _amount;
    else
        return false;
    return true;
}

bool TintFilter::setProperty(std::string_view name, double value) {
    if (name == "tintColor")
        setTint(static_cast<std::uint32_t>(value));
    else if (name == "tintAmount")
        setAmount(value);
    else
        return false;
    return true;
}

}  // namespace game
