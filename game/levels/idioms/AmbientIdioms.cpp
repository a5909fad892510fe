/*
 * Gathers small scene effects for rooms: footstep sounds, tap targets, layered placement,
 * particles, clouds, comets and title tweens. Objects are looked up by name in the room or created
 * here, then placed in the display list, and whatever moves by itself is driven by the shared
 * juggler. Particle systems follow a fixed order: configured first, then placed, then started,
 * warmed up and handed to the room to own. A tap spot is made once by one of three factories and
 * can then be shown at one place after another.
 */
#include "game/levels/idioms/AmbientIdioms.hpp"

#include <stdexcept>

#include "engine/tween/tween.hpp"
#include "game/levels/etc/HintSpot.hpp"
#include "game/obj/GameDBAnimation.hpp"
#include "game/obj/GameImage.hpp"
#include "game/obj/GameMovieClip.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/ParticleConfigs.hpp"
#include "game/utils/Shared.hpp"

namespace game::idioms {

namespace tw = eng::tween;
using eng::display::DisplayObject;
using eng::display::DisplayObjectContainer;
using eng::particles::ParticleSystem;

// ---------------------------------------------------------------------------------------------------------
// Footsteps

void startFootsteps(GameDBAnimation& figure, const std::string& walk, const std::string& stepSound,
                    FootstepParams params) {
    figure.play(walk, 0);
    if (params.timeScale) figure.setTimeScale(*params.timeScale);
    // The sound's name is captured by copy because the figure keeps the callback after this
    // function returns.
    auto step = [stepSound] { SoundModerator::getInstance()->playAudio(stepSound); };
    // Without this the first sound waits until the walk has looped once.
    if (params.firstStepAtOnce) step();
    figure.setOnLoop(step);
}

void stopFootsteps(GameDBAnimation& figure) {
    // Only the sound hook is cleared; the figure's animation is left as it is.
    figure.setOnLoop(nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Tap quad and tap spot

std::shared_ptr<GameQuad> addTapQuad(Room& room, TapArea area) {
    const bool fill = area == TapArea::Fill;
    const double w = fill ? Shared::fillWidth() : Shared::ORIGINAL_WIDTH;
    const double h = fill ? Shared::fillHeight() : Shared::ORIGINAL_HEIGHT;
    auto quad = std::make_shared<GameQuad>(nlohmann::json{{"width", w}, {"height", h}, {"color", 0}});
    quad->setName("tapQuad");
    quad->setAlpha(0);  // invisible, still hit by touches
    if (fill) {
        // Centring the larger quad on the design screen spreads the surplus evenly: with a fill
        // height of 600 over a screen of 480 it reaches 60 beyond each edge.
        quad->setPivotX(w / 2);
        quad->setPivotY(h / 2);
        quad->setPosition(Shared::ORIGINAL_WIDTH / 2, Shared::ORIGINAL_HEIGHT / 2);
    }
    // The quad goes on top of what the room holds now, so children added later lie above it and
    // can take the touch first.
    room.addChild(quad);
    return quad;
}

namespace {

std::shared_ptr<GameImage> sceneImage(const std::string& texture) {
    auto image = std::make_shared<GameImage>(nlohmann::json{{"textureName", texture}});
    // With the pivot in the middle the marker shrinks about its own centre, and the coordinates
    // given to showAt mean that centre.
    image->setPivotX(image->width() / 2);
    image->setPivotY(image->height() / 2);
    return image;
}

void pulse(const std::shared_ptr<GameImage>& marker, double seconds, tw::Properties to) {
    tw::juggler().tween(marker, seconds, std::move(to),
                        {.transition = "easeIn", .repeatCount = 0, .repeatReverse = true});
}

}  // namespace

TapSpot TapSpot::hint() {
    auto spot = std::make_shared<HintSpot>();
    spot->setName("tapSpot");
    spot->heartbeat();
    return TapSpot(spot, true);
}

TapSpot TapSpot::pulsing(const std::string& texture) {
    auto image = sceneImage(texture);
    image->setName("tapSpot");
    image->setAlpha(0);
    // The image starts invisible at full size and becomes opaque as it shrinks to three quarters,
    // then the pass runs back.
    pulse(image, 0.5, {{"scaleX", 0.75}, {"scaleY", 0.75}, {"alpha", 1}});
    return TapSpot(image, true);
}

TapSpot TapSpot::scaling(const std::string& texture) {
    auto image = sceneImage(texture);
    image->setName("tapSpot");
    pulse(image, 0.3, {{"scaleX", 0.75}, {"scaleY", 0.75}});
    return TapSpot(image, false);
}

void TapSpot::showAt(Room& room, double x, double y, std::function<void()> onTap) {
    // A spot that is moved on before it was tapped would otherwise still run the earlier step's
    // callback as well.
    _marker->removeEventListeners("triggered");
    _marker->setPosition(x, y);
    // Only markers whose tween also drives alpha may start from zero; one made by scaling would
    // stay invisible.
    if (_fades) _marker->setAlpha(0);
    room.addChild(_marker);  // on top, again at every step
    room.once(*_marker, "triggered", [marker = _marker, onTap = std::move(onTap)](eng::core::Event&) {
        // The marker comes off before onTap runs, because onTap may call showAt for the next step,
        // and removing it afterwards would take the new spot away.
        marker->removeFromParent();
        if (onTap) onTap();
    });
}

void TapSpot::hide() {
    _marker->removeEventListeners("triggered");
    _marker->removeFromParent();
}

// ---------------------------------------------------------------------------------------------------------
// Placement and particles

void place(Room& room, const std::shared_ptr<DisplayObject>& object, const Placement& where) {
    // When both names are given, above wins; when neither is, the object goes on top of the room.
    const std::string& name = !where.above.empty() ? where.above : where.below;
    if (name.empty()) {
        room.addChild(object);
        return;
    }
    DisplayObject& anchor = room.layoutObject(name);
    DisplayObjectContainer* parent = anchor.parent();
    const int index = parent->getChildIndex(&anchor);
    // With the anchor at index 3, an object above it goes in at 4, and one below it goes in at 3
    // and pushes the anchor up to 4.
    parent->addChildAt(object, where.above.empty() ? index : index + 1);
}

void swapInPlace(DisplayObject& old, const std::shared_ptr<DisplayObject>& replacement) {
    DisplayObjectContainer* parent = old.parent();
    if (!parent) throw std::runtime_error("swapInPlace ::: " + old.name() + " is not on the display list");
    const int index = parent->getChildIndex(&old);
    // Only the position is carried over; scale, pivot and alpha stay the replacement's own. It is
    // read before the old object is removed, since the parent may hold the last reference to it.
    replacement->setPosition(old.x(), old.y());
    parent->addChildAt(replacement, index);
    old.removeFromParent();
}

namespace {

std::shared_ptr<ParticleSystem> fromPrimary(const char* preset, const char* texture) {
    eng::particles::ParticleConfig config;
    std::shared_ptr<eng::render::Texture> tex;
    // Without the primary set the system gets a default configuration and no texture; a preset
    // that is not found leaves the default configuration too.
    if (const auto& primary = Shared::assetsPrimary) {
        if (auto xml = primary->getXml(preset)) config = eng::particles::parseConfig(*xml);
        tex = primary->getTexture(texture);
    }
    auto system = std::make_shared<ParticleSystem>(config, tex);
    system->setName(preset);
    system->setTouchable(false);
    return system;
}

std::shared_ptr<ParticleSystem> run(Room& room, std::shared_ptr<ParticleSystem> system) {
    tw::juggler().add(system);
    system->start();
    // Advancing the system right after its start gives it particles already under way when the
    // room first shows it.
    system->advanceTime(PARTICLE_WARM_UP);
    return room.own(std::move(system));
}

}  // namespace

std::shared_ptr<ParticleSystem> addStarSky(Room& room, const StarSkyParams& params) {
    auto sky = fromPrimary("particle_star", "dust_particle_solid0000");
    // The full preset goes in first so that the single values below can override it; those left
    // unset keep what the configuration gave.
    if (params.preset0) ParticleConfigs::setConfigTo(*sky, ParticleConfigs::STAR_01);
    if (params.x) sky->setEmitterX(*params.x);
    if (params.y) sky->setEmitterY(*params.y);
    if (params.xVariance) sky->setEmitterXVariance(*params.xVariance);
    if (params.yVariance) sky->setEmitterYVariance(*params.yVariance);
    if (params.color) {
        // Only the colour is replaced, and the alpha already set for start and end is kept, so the
        // stars fade as before.
        sky->setStartColor(eng::particles::Color::fromRgb(*params.color, sky->startColor().alpha));
        sky->setEndColor(eng::particles::Color::fromRgb(*params.color, sky->endColor().alpha));
    }
    if (params.capacity) sky->setCapacity(*params.capacity);
    place(room, sky, params.where);
    return run(room, std::move(sky));
}

std::shared_ptr<ParticleSystem> addConeDust(Room& room, const ConeDustParams& params) {
    auto dust = fromPrimary("particle_dust", "dust_particle0000");
    ParticleConfigs::setConfigTo(*dust, params.preset);
    auto cone = room.lookup(params.cone);
    const auto bounds = cone->getBounds(&room);
    // The emitter covers the cone's bounds by centre and half extent: bounds from x 100 with a
    // width of 60 give a centre of 130 and a variance of 30, so 100 to 160.
    dust->setEmitterX(bounds.x + bounds.width / 2);
    dust->setEmitterY(bounds.y + bounds.height / 2);
    dust->setEmitterXVariance(bounds.width / 2);
    dust->setEmitterYVariance(bounds.height / 2);
    // Only the mask's opaque pixels let the dust through.
    eng::render::MaskParams opaque;
    opaque.alphaThreshold = 1;
    // Either the layout's cone is itself the mask, with the dust placed right below it, or a
    // separate image named after the cone is used, so "light" needs the texture "light_mask0000".
    // That image takes over the cone's matrix to cover the same spot.
    if (params.layoutMask) {
        place(room, dust, {.below = params.cone});
        dust->setMask(cone, opaque);
    } else {
        auto mask = std::make_shared<GameImage>(nlohmann::json{{"textureName", params.cone + "_mask0000"}});
        mask->setTransformationMatrix(cone->transformationMatrix());
        room.addChild(dust);
        dust->setMask(mask, opaque);
    }
    return run(room, std::move(dust));
}

// ---------------------------------------------------------------------------------------------------------
// Clouds, comets, titles

void driftClouds(Room& room, const std::vector<CloudDrift>& clouds, double endX) {
    auto& random = eng::core::runtime().random();
    for (const CloudDrift& c : clouds) {
        auto cloud = room.lookup(c.name);
        const double scale = c.phase.random ? random.next() : 1;
        // The phase adds fixed seconds to a share of the duration: 2 s plus half of 40 s is 22 s,
        // and a random draw of 0.5 scales that to 11 s.
        const double phase = (c.phase.seconds + c.phase.ofDuration * c.duration) * scale;
        // each pass starts again from the layout x
        auto tween = tw::juggler().tween(cloud, c.duration, {{"x", endX}}, {.repeatCount = CLOUD_REPEATS});
        // Running the tween ahead puts each cloud part of the way along its first pass instead of
        // at its layout x.
        tween->advanceTime(phase);
    }
}

std::shared_ptr<eng::core::Timer> startCometShower(Room& room, const CometParams& params) {
    // The callback holds the room weakly so that the timer does not keep it alive; a tick after
    // the room is gone does nothing. The room must already be owned by a shared pointer.
    std::weak_ptr<Room> weak = std::static_pointer_cast<Room>(room.sharedFromThis());
    auto timer = room.addTimer(3000, 99, [weak, params] {
        auto r = weak.lock();
        if (!r) return;
        auto& random = eng::core::runtime().random();
        auto comet = std::make_shared<GameMovieClip>(
            nlohmann::json{{"prefix", params.sequence}, {"fps", 60}, {"loop", false}});
        comet->setName("comet");
        comet->setTouchable(false);
        comet->setPosition(random.nextInt(50, 350), random.nextInt(params.yMin, params.yMax));
        // With an anchor named, each new comet goes in directly over it and so beneath any earlier
        // comet still there.
        place(*r, comet, {.above = params.above});
        comet->play();
        tw::juggler().add(comet);
    });
    timer->start();
    return timer;
}

void fadeTitles(Room& room, const std::vector<std::string>& names, double seconds) {
    // The titles stay on the display list when the fade ends, merely transparent.
    for (const auto& name : names) tw::juggler().tween(room.lookup(name), seconds, {{"alpha", 0}});
}

void slideTitles(Room& room, const std::vector<std::string>& names, double dy, double seconds) {
    for (const auto& name : names) {
        auto title = room.lookup(name);
        // The target is taken from where the title stands at the call: from y 100 with dy -40 it
        // ends at 60, but a second call made at y 80 aims for 40.
        tw::juggler().tween(title, seconds, {{"y", title->y() + dy}});
    }
}

}  // namespace game::idioms
