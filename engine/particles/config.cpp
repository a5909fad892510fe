// Reading emitter presets, and their GL blend factors as a renderer blend mode.
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "engine/particles/particles.hpp"

namespace eng::particles {
namespace {

// Turns emitter XML into a ParticleConfig. The text overload of parseConfig hands its document to
// the node overload, which finds the root element and wraps it in a Reader. Each setting is then
// passed in holding its default and overwritten only if the XML supplies it, so absent elements
// need no special handling. Malformed input throws ParticleError, and the caller gets no half-read
// config. The GL blend codes stay plain integers until blendMode translates them and finds or
// registers a matching renderer mode.
constexpr double DEGREES = std::numbers::pi / 180.0;

// The length check comes first because the loop indexes b by a's length. The casts to unsigned
// char matter: passing a negative char to tolower is undefined.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

class Reader {
  public:
    explicit Reader(pugi::xml_node root) : _root(root) {}

    // Looks at direct children only, and the first match wins when an element is repeated. With no
    // match it returns a null node, which tests false in the callers' if conditions.
    pugi::xml_node element(std::string_view name) const {
        for (pugi::xml_node n : _root.children())
            if (n.type() == pugi::node_element && sameName(n.name(), name)) return n;
        return {};
    }
    // A missing attribute yields the fallback, but one that is present must be a finite number
    // through to its end, give or take trailing spaces: "1.5 " reads as 1.5, while "1.5px", "nan"
    // and "1e999" throw.
    double attribute(pugi::xml_node n, const char* attr, double fallback) const {
        pugi::xml_attribute a = n.attribute(attr);
        if (!a) return fallback;
        const char* text = a.value();
        char* end = nullptr;
        double v = std::strtod(text, &end);
        while (end && *end == ' ') ++end;
        if (end == text || (end && *end) || !std::isfinite(v))
            throw ParticleError(std::string("particle preset: <") + n.name() + " " + attr + "=\"" + text +
                                "\"> is not a number");
        return v;
    }
    // unit converts from the XML's unit to the field's, so "90" with DEGREES stores about 1.5708.
    // The fallback is divided by unit first because the result is multiplied by it again; an
    // element without a value attribute thus keeps the default.
    void number(std::string_view name, double& out, double unit = 1) const {
        if (auto n = element(name)) out = attribute(n, "value", out / unit) * unit;
    }
    // Goes through number, so fractions are accepted and rounded: "99.5" gives 100. The clamp
    // keeps the result within int, since converting a larger double would be undefined.
    void integer(std::string_view name, int& out) const {
        double v = out;
        number(name, v);
        out = static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
    }
    // Each coordinate falls back separately, so an element with only x leaves y as it was. color
    // does the same per channel.
    void point(std::string_view name, Point& out) const {
        if (auto n = element(name)) out = {attribute(n, "x", out.x), attribute(n, "y", out.y)};
    }
    void color(std::string_view name, Color& out) const {
        if (auto n = element(name))
            out = {attribute(n, "red", out.red), attribute(n, "green", out.green),
                   attribute(n, "blue", out.blue), attribute(n, "alpha", out.alpha)};
    }

  private:
    pugi::xml_node _root;
};

// Unrecognised codes give the fallback instead of an error, so a preset with an odd blend value
// still loads.
render::BlendFactor factor(int gl, render::BlendFactor fallback) {
    using F = render::BlendFactor;
    switch (gl) {
        case 0:
            return F::Zero;
        case 1:
            return F::One;
        case 0x300:
            return F::SrcColor;
        case 0x301:
            return F::OneMinusSrcColor;
        case 0x302:
            return F::SrcAlpha;
        case 0x303:
            return F::OneMinusSrcAlpha;
        case 0x304:
            return F::DstAlpha;
        case 0x305:
            return F::OneMinusDstAlpha;
        case 0x306:
            return F::DstColor;
        case 0x307:
            return F::OneMinusDstColor;
        default:
            return fallback;
    }
}

}  // namespace

// Dividing by 255 maps a full byte to exactly 1: 0xFF8000 becomes red 1, green about 0.502, blue
// 0.
Color Color::fromRgb(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

render::BlendMode ParticleConfig::blendMode() const {
    using F = render::BlendFactor;
    // Source and destination have their own fallbacks, which together make ordinary premultiplied
    // blending.
    F src = factor(blendFuncSource, F::One);
    F dst = factor(blendFuncDestination, F::OneMinusSrcAlpha);
    // Keeping SrcAlpha would multiply by alpha twice. After this, 770/771 and 1/771 resolve to the
    // same mode.
    if (src == F::SrcAlpha) src = F::One;  // our colours already carry their alpha
    // Walks the built-in modes by number and takes the first with the same factor pair, so a new
    // mode is registered only for a pair that none of them has.
    for (render::BlendMode m = render::blend::NORMAL; m <= render::blend::BELOW; ++m) {
        auto f = render::blend::factors(m);
        if (f.src == src && f.dst == dst) return m;
    }
    // The name is built from the translated factors, not the GL codes, so presets that blend alike
    // share it. The exists check lets later calls reuse the mode registered by the first.
    const std::string name =
        "particles:" + std::to_string(static_cast<int>(src)) + ":" + std::to_string(static_cast<int>(dst));
    return render::blend::exists(name) ? render::blend::find(name)
                                       : render::blend::registerMode(name, src, dst);
}

ParticleConfig parseConfig(const pugi::xml_node& node) {
    pugi::xml_node root = node;
    if (node.type() == pugi::node_document) {
        // Cleared so that a document without any element leaves a null root and fails the check
        // below. Declarations and comments ahead of the root are skipped by the loop.
        root = {};
        for (pugi::xml_node n : node.children())
            if (n.type() == pugi::node_element) {
                root = n;
                break;
            }
    }
    if (!root || !sameName(root.name(), "particleEmitterConfig"))
        throw ParticleError("particle preset: the root is not <particleEmitterConfig>");
    const Reader r(root);
    ParticleConfig c;
    int type = static_cast<int>(c.emitterType);
    r.integer("emitterType", type);
    // Only 1 selects Radial; any other number falls back to Gravity.
    c.emitterType = type == 1 ? EmitterType::Radial : EmitterType::Gravity;
    r.integer("maxParticles", c.maxParticles);
    r.number("duration", c.duration);
    r.point("sourcePosition", c.sourcePosition);
    r.point("sourcePositionVariance", c.sourcePositionVariance);
    r.number("particleLifeSpan", c.lifespan);
    r.number("particleLifespanVariance", c.lifespanVariance);
    // Angles and their variances are both in degrees in the XML, so both need the conversion; the
    // same holds for the rotation settings below.
    r.number("angle", c.angle, DEGREES);
    r.number("angleVariance", c.angleVariance, DEGREES);
    r.number("speed", c.speed);
    r.number("speedVariance", c.speedVariance);
    r.point("gravity", c.gravity);
    r.number("radialAcceleration", c.radialAcceleration);
    r.number("radialAccelVariance", c.radialAccelerationVariance);
    r.number("tangentialAcceleration", c.tangentialAcceleration);
    r.number("tangentialAccelVariance", c.tangentialAccelerationVariance);
    r.number("maxRadius", c.maxRadius);
    r.number("maxRadiusVariance", c.maxRadiusVariance);
    r.number("minRadius", c.minRadius);
    r.number("minRadiusVariance", c.minRadiusVariance);
    r.number("rotatePerSecond", c.rotatePerSecond, DEGREES);
    r.number("rotatePerSecondVariance", c.rotatePerSecondVariance, DEGREES);
    r.number("startParticleSize", c.startSize);
    r.number("startParticleSizeVariance", c.startSizeVariance);
    r.number("finishParticleSize", c.finishSize);
    r.number("finishParticleSizeVariance", c.finishSizeVariance);
    r.number("rotationStart", c.rotationStart, DEGREES);
    r.number("rotationStartVariance", c.rotationStartVariance, DEGREES);
    r.number("rotationEnd", c.rotationEnd, DEGREES);
    r.number("rotationEndVariance", c.rotationEndVariance, DEGREES);
    r.color("startColor", c.startColor);
    r.color("startColorVariance", c.startColorVariance);
    r.color("finishColor", c.finishColor);
    r.color("finishColorVariance", c.finishColorVariance);
    r.integer("blendFuncSource", c.blendFuncSource);
    r.integer("blendFuncDestination", c.blendFuncDestination);
    return c;
}

ParticleConfig parseConfig(std::string_view xmlText) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(xmlText.data(), xmlText.size());
    if (!result) throw ParticleError(std::string("particle preset: invalid XML: ") + result.description());
    // The config holds values and no XML nodes, so it can outlive doc, which is destroyed on
    // return.
    return parseConfig(doc);
}

}  // namespace eng::particles
