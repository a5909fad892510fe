// engine/particles: particle systems configured from the particle editors' emitter XML (root
// "particleEmitterConfig"; docs/formats.md, "Particle presets"), simulated on the clock they are advanced
// by, and drawn as one batch of one texture and blend mode.
//
// Units: design units, seconds, radians (the XML holds degrees); y grows downward, so an angle of 90°
// emits down and a positive gravity y pulls down. Colours are 0..1 per channel with alpha.
// Randomness comes from core::runtime().random(), so a seeded runtime gives the same particles.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "engine/render/render.hpp"

namespace eng::particles {

using core::Point;

class ParticleError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Color {
    double red = 1, green = 1, blue = 1, alpha = 1;
    friend bool operator==(const Color&, const Color&) = default;
    // 0xRRGGBB with the given alpha.
    static Color fromRgb(std::uint32_t rgb, double alpha = 1);
};

enum class EmitterType { Gravity = 0, Radial = 1 };

// Every field with the default a preset gets when the element is missing. Variances spread a value
// evenly over value ± variance.
struct ParticleConfig {
    EmitterType emitterType = EmitterType::Gravity;
    int maxParticles = 100;  // the capacity a system starts with
    double duration = -1;    // seconds of emission after start(); 0 or less: for ever
    Point sourcePosition;    // the emitter, in the system's own space
    Point sourcePositionVariance;
    double lifespan = 1, lifespanVariance = 0;  // seconds
    double angle = 0, angleVariance = 0;        // direction of emission
    double speed = 0, speedVariance = 0;        // units a second
    Point gravity;                              // units a second squared (gravity emitters)
    double radialAcceleration = 0, radialAccelerationVariance = 0;          // away from the emitter
    double tangentialAcceleration = 0, tangentialAccelerationVariance = 0;  // around it
    double maxRadius = 0, maxRadiusVariance = 0;                            // radial emitters: start distance
    double minRadius = 0, minRadiusVariance = 0;                            // radial emitters: end distance
    double rotatePerSecond = 0, rotatePerSecondVariance = 0;  // radial emitters: turn around the emitter
    double startSize = 16, startSizeVariance = 0;  // width in units; height keeps the texture's ratio
    double finishSize = 16, finishSizeVariance = 0;
    double rotationStart = 0, rotationStartVariance = 0;  // of each particle
    double rotationEnd = 0, rotationEndVariance = 0;
    Color startColor, startColorVariance{0, 0, 0, 0};
    Color finishColor, finishColorVariance{0, 0, 0, 0};
    // GL blend factors as the editors write them (GL_ONE 1, GL_SRC_ALPHA 770, GL_ONE_MINUS_SRC_ALPHA 771...).
    int blendFuncSource = 1, blendFuncDestination = 771;

    // The renderer's mode for the blend factors: colours are drawn premultiplied, so GL_SRC_ALPHA as the
    // source counts as GL_ONE. A pair no built-in mode has is registered as "particles:<src>:<dst>".
    render::BlendMode blendMode() const;
};

// Reads a preset (the document or its root element). Element names are matched without regard to case;
// attributes are "value", "x"/"y" and "red"/"green"/"blue"/"alpha". Throws ParticleError when the root
// is not particleEmitterConfig or a value is not a number.
ParticleConfig parseConfig(const pugi::xml_node& node);
ParticleConfig parseConfig(std::string_view xmlText);

struct Particle {
    double x = 0, y = 0;
    double startX = 0, startY = 0;  // the emitter when it was born
    double velocityX = 0, velocityY = 0;
    double radialAcceleration = 0, tangentialAcceleration = 0;
    double emitRadius = 0, emitRadiusDelta = 0, emitRotation = 0, emitRotationDelta = 0;
    double rotation = 0, rotationDelta = 0;
    double size = 0, sizeDelta = 0;
    Color color, colorDelta;
    double timeLeft = 0, totalTime = 0;  // seconds
};

// A particle system on the display list. Put it on a clock (the tween scheduler) to run it: nothing moves
// or is born outside advanceTime. Its bounds are empty and it takes no touches.
// Create it with std::make_shared.
class ParticleSystem final : public display::DisplayObject, public core::Animatable {
  public:
    // The largest capacity: one batch of 16-bit indices.
    static constexpr int MAX_CAPACITY = 16383;

    // texture: null draws plain squares.
    ParticleSystem(ParticleConfig config, std::shared_ptr<render::Texture> texture);

    // Everything the preset said; change fields at will (the emitter's place, its spread, colours...).
    ParticleConfig& config() { return _config; }
    const ParticleConfig& config() const { return _config; }
    const std::shared_ptr<render::Texture>& texture() const { return _texture; }

    // Conveniences over config().
    double emitterX() const { return _config.sourcePosition.x; }
    double emitterY() const { return _config.sourcePosition.y; }
    void setEmitterX(double x) { _config.sourcePosition.x = x; }
    void setEmitterY(double y) { _config.sourcePosition.y = y; }
    double emitterXVariance() const { return _config.sourcePositionVariance.x; }
    double emitterYVariance() const { return _config.sourcePositionVariance.y; }
    void setEmitterXVariance(double v) { _config.sourcePositionVariance.x = v; }
    void setEmitterYVariance(double v) { _config.sourcePositionVariance.y = v; }
    const Color& startColor() const { return _config.startColor; }
    const Color& endColor() const { return _config.finishColor; }
    void setStartColor(const Color& c) { _config.startColor = c; }
    void setEndColor(const Color& c) { _config.finishColor = c; }

    // The most particles alive at once (1..MAX_CAPACITY). Emission fills it: capacity / lifespan
    // particles a second. Lowering it drops the particles beyond it at once.
    int capacity() const { return _capacity; }
    void setCapacity(int capacity);
    int numParticles() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }

    // Emits for duration seconds (none: the preset's duration; 0 or less: for ever).
    void start(std::optional<double> duration = std::nullopt);
    // Stops emitting; the particles alive live out their lives unless clear is set.
    void stop(bool clear = false);
    bool isEmitting() const { return _emissionTime > 0; }
    void clear() { _particles.clear(); }

    // Long advances run in steps of at most 1/60 s, so "advance 5 s at once" fills the system as
    // 5 s of frames would.
    void advanceTime(double seconds) override;

    void render(display::RenderContext& ctx) const override;
    display::DisplayObject* hitTest(Point) override { return nullptr; }

  private:
    void step(double dt);
    void emitOne();
    void move(Particle& p, double dt) const;

    ParticleConfig _config;
    std::shared_ptr<render::Texture> _texture;
    int _capacity;
    std::vector<Particle> _particles;
    double _emissionTime = 0;  // seconds left; infinity for ever
    double _frameTime = 0;     // emission debt carried between steps
    mutable std::vector<display::MeshVertex> _vertices;
    mutable std::vector<std::uint16_t> _indices;
};

}  // namespace eng::particles
