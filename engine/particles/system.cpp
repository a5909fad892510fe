// The particle simulation (gravity and radial emitters) and its batched drawing.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/particles/particles.hpp"

namespace eng::particles {
namespace {

// Simulates particles and draws them as one mesh. start sets the emission time, without which
// nothing is born; advanceTime then cuts the elapsed time into short steps. Each step moves or
// removes the living before emitting new particles, with _frameTime carrying the fraction of a
// birth interval over to the next step. emitOne fixes a particle's random values and rates of
// change at birth, and move applies them. render only reads the particles and rebuilds its vertex
// and index buffers on each call.
constexpr double STEP_SECONDS = 1.0 / 60.0;
constexpr double FOREVER = std::numeric_limits<double>::infinity();

// Evenly in [-1, 1).
double spread() {
    return core::runtime().random().next() * 2 - 1;
}

// Value 10 with variance 2 gives 8 up to 12. A zero variance draws no random number, so making one
// non-zero shifts every later draw of a seeded run.
double vary(double value, double variance) {
    return variance == 0 ? value : value + variance * spread();
}

// Clamping after the draw piles values up at the limits: alpha 1 with variance 0.5 comes out as
// exactly 1 about half the time.
Color varyColor(const Color& c, const Color& v) {
    auto ch = [](double value, double variance) { return std::clamp(vary(value, variance), 0.0, 1.0); };
    // One draw per channel, in a fixed order, so seeded runs repeat.
    double r = ch(c.red, v.red), g = ch(c.green, v.green), b = ch(c.blue, v.blue), a = ch(c.alpha, v.alpha);
    return {r, g, b, a};
}

// Rounds to the nearest step, so 0.5 becomes 128. Without the clamp, a channel that drifted
// outside 0..1 would spill into its neighbours' bits.
std::uint32_t toRgb(const Color& c) {
    auto ch = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return ch(c.red) << 16 | ch(c.green) << 8 | ch(c.blue);
}

}  // namespace

// The body reads _config because the parameter has been moved from. Capacity and blend mode are
// taken here once; later edits to maxParticles or the blend factors through config() do not update
// them.
ParticleSystem::ParticleSystem(ParticleConfig config, std::shared_ptr<render::Texture> texture)
    : _config(std::move(config)), _texture(std::move(texture)), _capacity(1) {
    setCapacity(_config.maxParticles);
    setBlendMode(_config.blendMode());
}

void ParticleSystem::setCapacity(int capacity) {
    _capacity = std::clamp(capacity, 1, MAX_CAPACITY);
    // Drops from the end of the vector. Removal in step reorders it, so these are not necessarily
    // the youngest.
    if (numParticles() > _capacity) _particles.resize(_capacity);
}

void ParticleSystem::start(std::optional<double> duration) {
    const double d = duration.value_or(_config.duration);
    _emissionTime = d > 0 ? d : FOREVER;
    // Forgets the remainder of an earlier emission, so the first birth falls in the next step.
    // Particles already alive are kept.
    _frameTime = 0;
}

void ParticleSystem::stop(bool clearParticles) {
    _emissionTime = 0;
    if (clearParticles) clear();
}

void ParticleSystem::advanceTime(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0) || disposed()) return;
    // 0.04 s runs as two steps of 1/60 s and one of about 0.0067 s. The small threshold stops
    // rounding residue from causing an extra step.
    while (seconds > 1e-12) {
        const double dt = std::min(seconds, STEP_SECONDS);
        step(dt);
        seconds -= dt;
    }
}

void ParticleSystem::step(double dt) {
    // Age and move the living; the dead leave by swapping with the last.
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        if (p.timeLeft > dt) {
            move(p, dt);
            ++i;
        } else {
            // i stays put, because the particle moved into this slot has not been aged yet.
            p = _particles.back();
            _particles.pop_back();
        }
    }
    if (_emissionTime <= 0) return;
    if (_config.lifespan > 0) {
        // At capacity / lifespan a second, the system stays about full.
        const double between = _config.lifespan / _capacity;
        _frameTime += dt;
        int tries = 0;
        // With 0.01 s between births, a 1/60 s step starts at a debt of 0.0167: one particle is
        // born and moved by 0.0167, a second by 0.0067, and the debt ends at -0.0033, which delays
        // the next birth.
        while (_frameTime > 0) {
            // tries bounds the loop when births fail: emitOne adds nothing for a lifespan of zero
            // or less, so the particle count alone might never reach capacity.
            if (numParticles() >= _capacity || tries++ >= _capacity) {
                // Full: the births that find no room are skipped, not owed.
                _frameTime = std::fmod(_frameTime, between) - between;
                break;
            }
            const int before = numParticles();
            emitOne();
            // Born part-way through the step: it has lived the rest of it.
            if (numParticles() > before) move(_particles.back(), _frameTime);
            _frameTime -= between;
        }
    }
    // Steps of 1/60 s do not sum to whole durations exactly: a crumb left over ends the emission.
    if (_emissionTime != FOREVER) _emissionTime = _emissionTime - dt > 1e-9 ? _emissionTime - dt : 0;
}

void ParticleSystem::emitOne() {
    const ParticleConfig& c = _config;
    const double life = vary(c.lifespan, c.lifespanVariance);
    // Besides skipping a stillborn particle, this guarantees that the divisions by life below have
    // a positive divisor.
    if (life <= 0) return;
    Particle p;
    p.timeLeft = p.totalTime = life;
    // The emitter's centre without the spread, so the accelerations in move act relative to the
    // centre and not to the scattered birth position.
    p.startX = c.sourcePosition.x;
    p.startY = c.sourcePosition.y;
    p.x = vary(c.sourcePosition.x, c.sourcePositionVariance.x);
    p.y = vary(c.sourcePosition.y, c.sourcePositionVariance.y);
    const double angle = vary(c.angle, c.angleVariance);
    const double speed = vary(c.speed, c.speedVariance);
    p.velocityX = speed * std::cos(angle);
    p.velocityY = speed * std::sin(angle);
    // Radial and gravity values are drawn whatever the emitter type. The order of the draws is
    // part of what makes a seeded run repeatable, so reordering these lines changes its particles.
    p.emitRadius = vary(c.maxRadius, c.maxRadiusVariance);
    // Change per second: from radius 100 to 20 over 2 s is -40. The other deltas work the same
    // way.
    p.emitRadiusDelta = (vary(c.minRadius, c.minRadiusVariance) - p.emitRadius) / life;
    p.emitRotation = angle;
    p.emitRotationDelta = vary(c.rotatePerSecond, c.rotatePerSecondVariance);
    p.radialAcceleration = vary(c.radialAcceleration, c.radialAccelerationVariance);
    p.tangentialAcceleration = vary(c.tangentialAcceleration, c.tangentialAccelerationVariance);
    // The floor keeps a wide variance from producing zero or negative sizes.
    const double startSize = std::max(0.1, vary(c.startSize, c.startSizeVariance));
    const double endSize = std::max(0.1, vary(c.finishSize, c.finishSizeVariance));
    p.size = startSize;
    p.sizeDelta = (endSize - startSize) / life;
    const double startRotation = vary(c.rotationStart, c.rotationStartVariance);
    const double endRotation = vary(c.rotationEnd, c.rotationEndVariance);
    p.rotation = startRotation;
    p.rotationDelta = (endRotation - startRotation) / life;
    p.color = varyColor(c.startColor, c.startColorVariance);
    const Color end = varyColor(c.finishColor, c.finishColorVariance);
    p.colorDelta = {(end.red - p.color.red) / life, (end.green - p.color.green) / life,
                    (end.blue - p.color.blue) / life, (end.alpha - p.color.alpha) / life};
    // Replaces the scattered position, so sourcePositionVariance has no effect here. The minus
    // signs put the particle opposite its angle: at angle 0 and radius 100 it starts 100 units
    // left of the emitter. move uses the same formula, which avoids a jump.
    if (c.emitterType == EmitterType::Radial) {
        p.x = c.sourcePosition.x - std::cos(p.emitRotation) * p.emitRadius;
        p.y = c.sourcePosition.y - std::sin(p.emitRotation) * p.emitRadius;
    }
    _particles.push_back(p);
}

void ParticleSystem::move(Particle& p, double dt) const {
    // Matters for newborns, whose life may be shorter than the rest of the step: they stop at
    // their end values, and the next step removes them.
    dt = std::min(dt, p.timeLeft);
    p.timeLeft -= dt;
    const ParticleConfig& c = _config;
    if (c.emitterType == EmitterType::Radial) {
        p.emitRotation += p.emitRotationDelta * dt;
        p.emitRadius += p.emitRadiusDelta * dt;
        // Uses the emitter's current position, so moving it carries live radial particles along,
        // while gravity particles keep the centre stored at birth.
        p.x = c.sourcePosition.x - std::cos(p.emitRotation) * p.emitRadius;
        p.y = c.sourcePosition.y - std::sin(p.emitRotation) * p.emitRadius;
    } else {
        double dx = p.x - p.startX, dy = p.y - p.startY;
        // sqrt rather than hypot: a third of a step's cost, and the same result on every libm (no
        // distance here comes near an overflow).
        const double dist = std::max(0.01, std::sqrt(dx * dx + dy * dy));
        // The minimum distance prevents division by zero. Exactly at the centre the direction is
        // zero, so only gravity acts.
        dx /= dist;
        dy /= dist;
        // Radial pushes away from where the particle was born, tangential at right angles to that.
        const double ax = c.gravity.x + dx * p.radialAcceleration - dy * p.tangentialAcceleration;
        const double ay = c.gravity.y + dy * p.radialAcceleration + dx * p.tangentialAcceleration;
        // Velocity changes before position, so the path depends slightly on step length; this is
        // one reason long advances are cut up.
        p.velocityX += ax * dt;
        p.velocityY += ay * dt;
        p.x += p.velocityX * dt;
        p.y += p.velocityY * dt;
    }
    p.size += p.sizeDelta * dt;
    p.rotation += p.rotationDelta * dt;
    p.color.red += p.colorDelta.red * dt;
    p.color.green += p.colorDelta.green * dt;
    p.color.blue += p.colorDelta.blue * dt;
    p.color.alpha += p.colorDelta.alpha * dt;
}

void ParticleSystem::render(display::RenderContext& ctx) const {
    if (_particles.empty()) return;
    _vertices.clear();
    _indices.clear();
    // Top left, top right, bottom left, bottom right: the same order as corners below, or the
    // texture would appear scrambled.
    std::array<Point, 4> uv{Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1}};
    double ratio = 1;  // height / width
    if (_texture) {
        uv = _texture->uvCorners();
        if (_texture->width() > 0) ratio = _texture->height() / _texture->width();
    }
    for (const Particle& p : _particles) {
        const double alpha = std::clamp(p.color.alpha, 0.0, 1.0);
        if (alpha <= 0 || p.size <= 0) continue;
        // Size is the width: size 16 with ratio 0.5 gives half extents of 8 and 4.
        const double hw = p.size / 2, hh = p.size * ratio / 2;
        const double cs = std::cos(p.rotation), sn = std::sin(p.rotation);
        const std::uint32_t rgb = toRgb(p.color);
        // Taken before the four corners are added. At MAX_CAPACITY there are 65532 vertices, so
        // the highest index, 65531, still fits 16 bits.
        const auto base = static_cast<std::uint16_t>(_vertices.size());
        const double corners[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
        for (int i = 0; i < 4; ++i) {
            const double x = corners[i][0], y = corners[i][1];
            // Rotates the corner about the particle's centre; with y pointing down, positive
            // angles turn clockwise on screen.
            _vertices.push_back({p.x + x * cs - y * sn, p.y + x * sn + y * cs, uv[i].x, uv[i].y, rgb, alpha});
        }
        // Two triangles sharing the diagonal between corners 1 and 2, both wound the same way.
        for (int i : {0, 1, 2, 1, 3, 2}) _indices.push_back(static_cast<std::uint16_t>(base + i));
    }
    ctx.drawMesh(_vertices, _indices, _texture.get());
}

}  // namespace eng::particles
