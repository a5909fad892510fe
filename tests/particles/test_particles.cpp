// Presets, emission, lifetimes and motion on the virtual clock, drawing, and a golden burst.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../render/golden.hpp"
#include "../skeleton/recording.hpp"
#include "engine/particles/particles.hpp"

using namespace eng;
using namespace eng::particles;
using core::Clock;

namespace {

// Presets write angles in degrees while ParticleConfig holds radians; the tests multiply by this
// to compare the two.
constexpr double DEG = std::numbers::pi / 180;

// A preset as the particle editors write it.
const char* FULL_PRESET = R"(<?xml version="1.0"?>
<particleEmitterConfig>
  <texture name="dust.png"/>
  <sourcePosition x="240.00" y="100.00"/>
  <sourcePositionVariance x="240" y="20"/>
  <speed value="80"/> <speedVariance value="10"/>
  <particleLifeSpan value="2.5"/> <particleLifespanVariance value="0.5"/>
  <angle value="90"/> <angleVariance value="15"/>
  <gravity x="1" y="30"/>
  <radialAcceleration value="4"/> <radialAccelVariance value="1"/>
  <tangentialAcceleration value="-5"/> <tangentialAccelVariance value="2"/>
  <startColor red="1" green="0.5" blue="0.25" alpha="1"/>
  <startColorVariance red="0.1" green="0" blue="0" alpha="0.2"/>
  <finishColor red="0" green="0" blue="1" alpha="0"/>
  <finishColorVariance red="0" green="0.1" blue="0" alpha="0"/>
  <maxParticles value="500"/>
  <startParticleSize value="12"/> <startParticleSizeVariance value="4"/>
  <finishParticleSize value="3"/> <FinishParticleSizeVariance value="1"/>
  <duration value="-1.00"/>
  <emitterType value="1"/>
  <maxRadius value="90"/> <maxRadiusVariance value="5"/>
  <minRadius value="10"/> <minRadiusVariance value="2"/>
  <rotatePerSecond value="45"/> <rotatePerSecondVariance value="9"/>
  <rotationStart value="30"/> <rotationStartVariance value="3"/>
  <rotationEnd value="-30"/> <rotationEndVariance value="6"/>
  <blendFuncSource value="770"/>
  <blendFuncDestination value="1"/>
</particleEmitterConfig>)";

// Supplies the root element parseConfig requires, so a test spells out only the fields it is
// about.
std::string preset(const std::string& body) {
    return "<particleEmitterConfig>" + body + "</particleEmitterConfig>";
}

// One particle at a time, no spread: its path can be followed.
ParticleConfig single() {
    // Everything not set here comes from the defaults of ParticleConfig, so the motion tests also
    // depend on those, for instance on the emitter being a gravity one.
    ParticleConfig c;
    c.maxParticles = 1;
    c.lifespan = 1;
    return c;
}

// Plays time as the game would, frame by frame. The length is rounded to the nearest whole number
// of frames, since plain truncation could lose a frame to a quotient just below a whole number.
void run(ParticleSystem& ps, double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / Clock::FRAME_SECONDS)); i < n; ++i) {
        // The shared clock and the system are moved by the same step, because nothing here
        // advances the system for the test.
        core::runtime().advance(Clock::FRAME_SECONDS);
        ps.advanceTime(Clock::FRAME_SECONDS);
    }
}

// Returns a shared pointer because the stage takes its children that way. The config is taken by
// value, so a test can change its own copy and build another system from it.
std::shared_ptr<ParticleSystem> system(ParticleConfig c, std::shared_ptr<render::Texture> tex = nullptr) {
    return std::make_shared<ParticleSystem>(std::move(c), std::move(tex));
}

}  // namespace

// Nearly every field has a value of its own, so two fields swapped in the parser would show.
// Angles are compared with DOUBLE_EQ because they pass through a conversion to radians; the rest
// must be exact.
TEST(ParticlePreset, ReadsEveryFieldAsTheEditorsWriteThem) {
    ParticleConfig c = parseConfig(FULL_PRESET);
    EXPECT_EQ(c.emitterType, EmitterType::Radial);
    EXPECT_EQ(c.maxParticles, 500);
    EXPECT_EQ(c.duration, -1);
    EXPECT_EQ(c.sourcePosition, (Point{240, 100}));
    EXPECT_EQ(c.sourcePositionVariance, (Point{240, 20}));
    EXPECT_EQ(c.speed, 80);
    EXPECT_EQ(c.speedVariance, 10);
    EXPECT_EQ(c.lifespan, 2.5);
    EXPECT_EQ(c.lifespanVariance, 0.5);
    EXPECT_DOUBLE_EQ(c.angle, 90 * DEG);
    EXPECT_DOUBLE_EQ(c.angleVariance, 15 * DEG);
    EXPECT_EQ(c.gravity, (Point{1, 30}));
    EXPECT_EQ(c.radialAcceleration, 4);
    EXPECT_EQ(c.radialAccelerationVariance, 1);
    EXPECT_EQ(c.tangentialAcceleration, -5);
    EXPECT_EQ(c.tangentialAccelerationVariance, 2);
    EXPECT_EQ(c.startColor, (Color{1, 0.5, 0.25, 1}));
    EXPECT_EQ(c.startColorVariance, (Color{0.1, 0, 0, 0.2}));
    EXPECT_EQ(c.finishColor, (Color{0, 0, 1, 0}));
    EXPECT_EQ(c.finishColorVariance, (Color{0, 0.1, 0, 0}));
    EXPECT_EQ(c.startSize, 12);
    EXPECT_EQ(c.startSizeVariance, 4);
    EXPECT_EQ(c.finishSize, 3);
    EXPECT_EQ(c.finishSizeVariance, 1);  // names are matched without regard to case
    EXPECT_EQ(c.maxRadius, 90);
    EXPECT_EQ(c.maxRadiusVariance, 5);
    EXPECT_EQ(c.minRadius, 10);
    EXPECT_EQ(c.minRadiusVariance, 2);
    EXPECT_DOUBLE_EQ(c.rotatePerSecond, 45 * DEG);
    EXPECT_DOUBLE_EQ(c.rotatePerSecondVariance, 9 * DEG);
    EXPECT_DOUBLE_EQ(c.rotationStart, 30 * DEG);
    EXPECT_DOUBLE_EQ(c.rotationStartVariance, 3 * DEG);
    EXPECT_DOUBLE_EQ(c.rotationEnd, -30 * DEG);
    EXPECT_DOUBLE_EQ(c.rotationEndVariance, 6 * DEG);
    EXPECT_EQ(c.blendFuncSource, 770);
    EXPECT_EQ(c.blendFuncDestination, 1);
}

TEST(ParticlePreset, MissingFieldsTakeTheDefaults) {
    // Only the capacity is compared with a default object. The literals that follow pin the actual
    // defaults, so changing one of those in ParticleConfig fails here.
    const ParticleConfig defaults;
    ParticleConfig empty = parseConfig(preset(""));
    EXPECT_EQ(empty.maxParticles, defaults.maxParticles);
    EXPECT_EQ(empty.lifespan, 1);
    EXPECT_EQ(empty.duration, -1);
    EXPECT_EQ(empty.startSize, 16);
    EXPECT_EQ(empty.startColor, (Color{1, 1, 1, 1}));
    EXPECT_EQ(empty.blendMode(), render::blend::NORMAL);
    // A missing attribute keeps the default of that one component.
    ParticleConfig partial = parseConfig(preset(R"(<gravity y="9"/><startColor red="0.5"/><speed/>)"));
    EXPECT_EQ(partial.gravity, (Point{0, 9}));
    EXPECT_EQ(partial.startColor, (Color{0.5, 1, 1, 1}));
    // The speed element is there but has no value attribute, which counts as missing and not as an
    // error.
    EXPECT_EQ(partial.speed, 0);
    // Unknown elements are ignored; an unknown emitter type is a gravity emitter.
    ParticleConfig odd = parseConfig(preset(R"(<sparkle value="3"/><emitterType value="7"/>)"));
    EXPECT_EQ(odd.emitterType, EmitterType::Gravity);
}

TEST(ParticlePreset, BadPresetsThrow) {
    // The cases are a wrong root, broken XML, an empty text, a word for a number, a number with a
    // unit, and nan. "2px" shows that a number must fill the whole attribute, and "nan" that the
    // value must also be a real quantity.
    const char* bad[] = {
        "<TextureAtlas/>",
        "not xml at all <",
        "",
        R"(<particleEmitterConfig><speed value="fast"/></particleEmitterConfig>)",
        R"(<particleEmitterConfig><gravity x="1" y="2px"/></particleEmitterConfig>)",
        R"(<particleEmitterConfig><angle value="nan"/></particleEmitterConfig>)",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseConfig(std::string_view(text)), ParticleError);
    }
    // The document has to outlive the call, since a pugi node is only a handle into it. The
    // returned config holds its own values.
    pugi::xml_document doc;
    doc.load_string(FULL_PRESET);
    EXPECT_EQ(parseConfig(doc.document_element()).maxParticles, 500);  // the root element will do too
}

TEST(ParticlePreset, BlendFactorsBecomeModes) {
    struct Case {
        int src, dst;
        render::BlendMode mode;
    };
    // With destination 1 or 771, sources 1 and 770 give the same mode. 0x303 is 771 written in
    // hex, so the MULTIPLY case differs from the NORMAL ones by its source alone, and a source of
    // 12345 falls back to NORMAL.
    const Case cases[] = {
        {770, 1, render::blend::ADD},      {1, 1, render::blend::ADD},
        {770, 771, render::blend::NORMAL}, {1, 771, render::blend::NORMAL},
        {1, 0, render::blend::NONE},       {0x306, 0x303, render::blend::MULTIPLY},
        {1, 0x301, render::blend::SCREEN}, {12345, 771, render::blend::NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.src) + " " + std::to_string(c.dst));
        ParticleConfig cfg;
        cfg.blendFuncSource = c.src;
        cfg.blendFuncDestination = c.dst;
        EXPECT_EQ(cfg.blendMode(), c.mode);
    }
    ParticleConfig odd;
    odd.blendFuncSource = 0x304;  // GL_DST_ALPHA, GL_ONE: no built-in mode
    odd.blendFuncDestination = 1;
    const render::BlendMode m = odd.blendMode();
    // A value above BELOW shows that the pair got a mode of its own and was not mapped to one of
    // the named modes.
    EXPECT_GT(m, render::blend::BELOW);
    EXPECT_EQ(odd.blendMode(), m);  // registered once
    // Reads the factors back from the registered mode, to show that it blends as the preset asked.
    EXPECT_EQ(render::blend::factors(m).src, render::BlendFactor::DstAlpha);
}

TEST(ParticleSystem, EmissionFillsTheCapacityAndLifetimesEnd) {
    // Resetting with a fixed seed makes the random draws the same in each run and frees the test
    // from whatever ran before it.
    core::runtime().reset(7);
    ParticleConfig c;
    c.maxParticles = 100;
    c.lifespan = 1;
    auto ps = system(c);
    EXPECT_EQ(ps->capacity(), 100);
    run(*ps, 1);
    EXPECT_EQ(ps->numParticles(), 0);  // nothing before start

    ps->start();
    EXPECT_TRUE(ps->isEmitting());
    run(*ps, 0.5);
    EXPECT_NEAR(ps->numParticles(), 50, 1);  // capacity / lifespan = 100 a second
    run(*ps, 1.5);
    EXPECT_LE(ps->numParticles(), 100);
    // After two seconds births and deaths balance: 100 a second, each living one second, makes
    // about 100 alive. The slack of 2 allows for births and deaths falling between frames.
    EXPECT_GE(ps->numParticles(), 98);

    // Stopped: each particle lives out its second, and no longer.
    ps->stop();
    EXPECT_FALSE(ps->isEmitting());
    // Only particles born in the last tenth of a second before stop can still be alive, about 10
    // of the 100.
    run(*ps, 0.9);
    EXPECT_GT(ps->numParticles(), 0);
    // The extra frame covers a particle whose life ends just after the last full step.
    run(*ps, 0.1 + Clock::FRAME_SECONDS);
    EXPECT_EQ(ps->numParticles(), 0);
}

TEST(ParticleSystem, DurationsAndClearing) {
    core::runtime().reset(7);
    ParticleConfig c;
    c.maxParticles = 100;
    c.lifespan = 1;
    c.duration = 0.2;
    auto ps = system(c);
    // At 100 a second, 0.25 s gives 25 particles, whereas the preset's 0.2 s would give 20, so the
    // count tells which duration was used.
    ps->start(0.25);  // the given duration wins over the preset's
    run(*ps, 0.25);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_NEAR(ps->numParticles(), 25, 1);
    // This brings the time to 0.75 s, still short of the one second the oldest particle lives.
    run(*ps, 0.5);
    EXPECT_NEAR(ps->numParticles(), 25, 1);  // none added, none dead yet

    // With true, stop also removes the living particles; the plain stop in the test above lets
    // them live out their time.
    ps->stop(true);
    EXPECT_EQ(ps->numParticles(), 0);
    ps->start();  // the preset's 0.2 s
    run(*ps, 0.5);
    // 0.2 s at 100 a second gives 20, and after 0.5 s none has reached the end of its second.
    EXPECT_NEAR(ps->numParticles(), 20, 1);

    // config() gives access to the system's own config, so the change counts from the next start.
    ps->config().duration = -1;  // for ever
    ps->start();
    run(*ps, 10);
    EXPECT_TRUE(ps->isEmitting());

    ps->setCapacity(30);  // those beyond it go at once
    EXPECT_EQ(ps->numParticles(), 30);
    ps->setCapacity(0);
    // A capacity of 0 is raised to 1, so a system never ends up with no room for a particle.
    EXPECT_EQ(ps->capacity(), 1);
}

TEST(ParticleSystem, OneLongAdvanceFillsLikeFrames) {
    // Rooms advance a fresh star sky by 5 s at once so it is full on its first frame.
    core::runtime().reset(3);
    // Lives last between 1 and 3 seconds, so the 5 s advance outlasts several generations and the
    // system must handle births and deaths within a single call.
    ParticleConfig c;
    c.maxParticles = 40;
    c.lifespan = 2;
    c.lifespanVariance = 1;
    auto ps = system(c);
    ps->start();
    ps->advanceTime(5);
    // The rate is 40 / 2 = 20 a second, and at a mean life of 2 s that is about 40 alive. Random
    // lives and the cap can leave a few places empty, hence the floor of 36.
    EXPECT_GE(ps->numParticles(), 36);
    EXPECT_LE(ps->numParticles(), 40);
    // Particles that ran out during the long step must be gone by its end, not kept until the next
    // one.
    for (auto& p : ps->particles()) EXPECT_GT(p.timeLeft, 0);
}

TEST(ParticleSystem, SameSeedSameParticles) {
    // The seed is set before the system is built, so each random draw counts from it. The
    // particles are returned as a copy, because the system is gone when the lambda ends.
    auto burst = [](std::uint64_t seed) {
        core::runtime().reset(seed);
        auto ps = system(parseConfig(FULL_PRESET));
        ps->start();
        run(*ps, 1);
        return ps->particles();
    };
    // The second burst with seed 11 runs after the first, so it also shows that reset clears what
    // the first left behind.
    auto a = burst(11), b = burst(11), other = burst(12);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Exact equality is meant: the same seed must give the same numbers to the last bit, with
        // no tolerance.
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].color, b[i].color);
    }
    EXPECT_NE(a[0].x, other[0].x);
}

TEST(ParticleSystem, GravityEmitterMotion) {
    // Time is advanced in one call of half the particle's life, so each value that runs from start
    // to finish should stand midway.
    core::runtime().reset();
    ParticleConfig c = single();
    c.sourcePosition = {100, 50};
    c.speed = 100;
    c.angle = 90 * DEG;  // straight down
    c.gravity = {0, 200};
    c.startSize = 10;
    c.finishSize = 30;
    c.startColor = {1, 1, 1, 1};
    c.finishColor = {1, 0, 0, 0};
    auto ps = system(c);
    ps->start();
    ps->advanceTime(0.5);
    ASSERT_EQ(ps->numParticles(), 1);
    const Particle& p = ps->particles()[0];
    // The cosine of 90 degrees is not quite zero in floating point, so a tiny sideways drift is
    // allowed.
    EXPECT_NEAR(p.x, 100, 1e-9);
    // 100 * 0.5 + 200 * 0.5^2 / 2 = 75, give or take the stepping of the integration.
    EXPECT_NEAR(p.y, 50 + 75, 2);
    // Halfway through its life: 10 + (30 - 10) * 0.5 = 20. Alpha and green fall from 1 to 0 and so
    // stand at 0.5.
    EXPECT_NEAR(p.size, 20, 1e-6);
    EXPECT_NEAR(p.color.alpha, 0.5, 1e-6);
    EXPECT_NEAR(p.color.green, 0.5, 1e-6);

    // Radial acceleration pushes away from the birthplace, tangential turns at right angles.
    ParticleConfig r = single();
    r.sourcePositionVariance = {0, 0};
    r.speed = 10;  // to the right
    r.radialAcceleration = 100;
    auto out = system(r);
    out->start();
    out->advanceTime(0.5);
    // Speed alone gives 10 * 0.5 = 5; the acceleration adds about 100 * 0.5^2 / 2 = 12.5. The
    // bound of 15 lies below the sum of 17.5 but well above 5.
    EXPECT_GT(out->particles()[0].x, 10 * 0.5 + 10);
    // The first system has its own copy of the config, so r can be reused for the second with only
    // the other acceleration set.
    r.radialAcceleration = 0;
    r.tangentialAcceleration = 100;
    auto turn = system(r);
    turn->start();
    turn->advanceTime(0.5);
    // In a fixed direction the push would give about 12.5, but it turns with the particle, so the
    // bound is loose and mainly checks the sign.
    EXPECT_GT(turn->particles()[0].y, 5);  // clockwise on screen: down from a start to the right
}

TEST(ParticleSystem, RadialEmitterMotion) {
    core::runtime().reset();
    ParticleConfig c = single();
    c.emitterType = EmitterType::Radial;
    c.sourcePosition = {200, 200};
    c.maxRadius = 50;
    c.minRadius = 0;
    c.angle = 0;
    c.rotatePerSecond = 180 * DEG;
    auto ps = system(c);
    ps->start();
    // A quarter of a frame is enough for the particle to be born while it has hardly moved, which
    // is why 1 unit of tolerance will do for its birthplace.
    ps->advanceTime(Clock::FRAME_SECONDS / 4);
    ASSERT_EQ(ps->numParticles(), 1);
    // Born at the far side of the emitter from its angle: emitter - (cos 0, sin 0) * 50.
    EXPECT_NEAR(ps->particles()[0].x, 150, 1);
    // Brings the total to exactly 0.5 s, half the life. The tight tolerances below hold only if
    // the particle's age counts from the start.
    ps->advanceTime(0.5 - Clock::FRAME_SECONDS / 4);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.emitRadius, 25, 1e-6);  // halfway to the inner radius
    // 180 degrees a second for 0.5 s is 90 degrees. The place is the emitter minus (cos 90, sin
    // 90) * 25, which is (200, 175).
    EXPECT_NEAR(p.emitRotation, 90 * DEG, 1e-6);
    EXPECT_NEAR(p.x, 200, 1e-6);
    EXPECT_NEAR(p.y, 200 - 25, 1e-6);
}

TEST(ParticleSystem, DrawsOneBatchInItsBlendMode) {
    core::runtime().reset(5);
    ParticleConfig c;
    c.maxParticles = 20;
    c.blendFuncSource = 770;
    c.blendFuncDestination = 1;
    // The texture is deliberately not square, so that the corner checks below can tell width from
    // height.
    auto tex = render::Texture::fromBitmap(image::Bitmap(8, 4, 0xFFFFFFFF));
    auto ps = system(c, tex);
    auto stage = std::make_shared<display::Stage>();
    stage->addChild(ps);
    testutil::RecordingRenderer r;
    stage->draw(r, {});
    EXPECT_TRUE(r.meshes.empty());  // nothing alive, nothing drawn

    ps->start();
    run(*ps, 2);
    stage->draw(r, {});
    // All living particles must share one mesh; a mesh for each would mean a draw call for each.
    ASSERT_EQ(r.meshes.size(), 1u);
    EXPECT_EQ(r.meshes[0].mode, render::blend::ADD);
    EXPECT_EQ(r.meshes[0].texture, tex.get());
    // Each particle is a quad of two triangles, so six indices.
    EXPECT_EQ(r.meshes[0].indices.size(), static_cast<std::size_t>(ps->numParticles()) * 6);
    // A particle 16 wide keeps the texture's 2:1 shape, centred on its place.
    const auto& v = r.meshes[0].vertices;
    const Particle& p = ps->particles()[0];
    // The default size of 16 is the width; the 8 by 4 texture is scaled by 2, giving a height of
    // 8. Vertex 0 is therefore 8 left of and 4 above the centre, and vertex 3 is the opposite
    // corner.
    EXPECT_NEAR(v[0].x, p.x - 8, 1e-3);
    EXPECT_NEAR(v[0].y, p.y - 4, 1e-3);
    EXPECT_NEAR(v[3].x, p.x + 8, 1e-3);
    EXPECT_NEAR(v[3].y, p.y + 4, 1e-3);
    // Particles take no touches and have no size of their own.
    EXPECT_EQ(ps->hitTest({p.x, p.y}), nullptr);
    EXPECT_EQ(ps->getBounds(ps.get()).width, 0);
}

// Adds nothing to GlTest, whose renderer and golden comparison it uses; it gives these tests a
// suite name of their own.
class ParticleGolden : public render::test::GlTest {};

TEST_F(ParticleGolden, BurstWithAFixedSeed) {
    // The picture depends on the random draws, so both the seed and the order in which the system
    // draws its numbers must stay the same for the golden image to match.
    core::runtime().reset(42);
    auto bmp = image::Bitmap(8, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const double d = std::hypot(x - 3.5, y - 3.5) / 4;
            // A soft white dot: alpha falls from the middle to zero at a distance of 4. Pixel (3,
            // 3) has d of about 0.18 and alpha 209, while the corner (0, 0) has d of about 1.24
            // and stays transparent.
            bmp.setPixel32(x, y, d < 1 ? (static_cast<std::uint32_t>((1 - d) * 255) << 24) | 0xFFFFFF : 0);
        }
    ParticleConfig c = parseConfig(R"(<particleEmitterConfig>
        <sourcePosition x="32" y="40"/> <sourcePositionVariance x="4" y="2"/>
        <speed value="40"/> <speedVariance value="15"/>
        <angle value="-90"/> <angleVariance value="40"/>
        <gravity x="0" y="30"/>
        <particleLifeSpan value="1.2"/> <particleLifespanVariance value="0.4"/>
        <startColor red="1" green="0.8" blue="0.3" alpha="1"/>
        <finishColor red="1" green="0.2" blue="0.1" alpha="0.2"/>
        <startParticleSize value="6"/> <finishParticleSize value="2"/>
        <maxParticles value="60"/>
        <blendFuncSource value="770"/> <blendFuncDestination value="1"/>
      </particleEmitterConfig>)");
    auto ps = std::make_shared<ParticleSystem>(c, render::Texture::fromBitmap(std::move(bmp)));
    auto stage =
        std::make_shared<display::Stage>(display::StageParams{.width = 64, .height = 64, .color = 0x101018});
    stage->addChild(ps);
    ps->start();
    // One step of 1 s at 60 / 1.2 = 50 births a second. Lives run from 0.8 to 1.6 s, so the
    // picture holds particles of many ages, and some of the earliest may already have gone.
    ps->advanceTime(1);
    // The stage is 64 units wide and high and is drawn into 64 pixels, so one unit is one pixel
    // and no scaling blurs the comparison.
    stage->draw(*renderer, {.widthPx = 64, .heightPx = 64});
    EXPECT_TRUE(golden(renderer->readPixels(nullptr), "particle_burst"));
}

TEST(ParticleContent, ThePresetsOfTheInstallTreeRun) {
    for (const char* name : {"particle_star", "particle_dust"}) {
        SCOPED_TRACE(name);
        // Each preset starts from the same seed, so its result does not depend on the one tried
        // before it.
        core::runtime().reset(1);
        auto text = core::readFile(std::string(KEST_INSTALL_DIR) + "/assets/data/" + name + ".pex");
        // A missing file ends the whole test here, because the text is dereferenced next.
        ASSERT_TRUE(text);
        auto ps = system(parseConfig(*text));
        ps->setCapacity(1000);  // the dust presets' largest capacity
        ps->start();
        // A single long step, as rooms do to fill a system before it is first shown. The count is
        // read at the end of it, so lives must be long enough to keep over 800 of the 1000 places
        // taken.
        ps->advanceTime(8);
        // A preset whose lifespans allow it keeps the system near full.
        EXPECT_GT(ps->numParticles(), 800);
        EXPECT_EQ(ps->config().blendMode(), render::blend::ADD);
    }
}
