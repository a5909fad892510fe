// The ambient devices many chapter rooms reuse. A room names the device and gives its values; what never
// changes lives here. Everything a device starts is owned by the room, so the base destroy() ends it.
// (The ambient loop is Room::playLoop.)
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/particles/particles.hpp"
#include "game/levels/room/Room.hpp"

namespace game {

class GameDBAnimation;
class GameImage;
class GameQuad;
class HintSpot;

namespace idioms {

// -- footstep loop: one step sound at every completed loop of the walk cycle.
struct FootstepParams {
    bool firstStepAtOnce = true;      // false: the first step sounds at the end of the first cycle
    std::optional<double> timeScale;  // the walk's speed, when the room changes it
};
// Plays walk looped and sounds stepSound in time with it.
void startFootsteps(GameDBAnimation& figure, const std::string& walk, const std::string& stepSound,
                    FootstepParams params = {});
// The walk has ended: no loop listener is left, so a later loop of the cycle is silent.
void stopFootsteps(GameDBAnimation& figure);

// -- tap-anywhere quad: an invisible quad on top that takes one tap anywhere.
enum class TapArea {
    Room,  // 480 x 768 from the room's origin
    Fill,  // the whole visible screen, centred on the design box
};
std::shared_ptr<GameQuad> addTapQuad(Room& room, TapArea area = TapArea::Room);

// -- tap spot: a pulsing marker tapped to advance a fight or a tutorial.
class TapSpot {
  public:
    // The primary hint marker pulsed by its heartbeat.
    static TapSpot hint();
    // An image of a scene texture with the same pulse, alpha starting at 0.
    static TapSpot pulsing(const std::string& texture);
    // An image of a scene texture pulsing its scale only (0.3 s to 0.75 and back), alpha 1.
    static TapSpot scaling(const std::string& texture);

    // Adds the marker on top at (x, y) with a one-shot tap; the tap takes it off the display and runs onTap.
    void showAt(Room& room, double x, double y, std::function<void()> onTap);
    void hide();
    const std::shared_ptr<GameImage>& marker() const { return _marker; }

  private:
    explicit TapSpot(std::shared_ptr<GameImage> marker, bool fades)
        : _marker(std::move(marker)), _fades(fades) {}
    std::shared_ptr<GameImage> _marker;
    bool _fades;
};

// Where a new object goes among the room's objects.
struct Placement {
    std::string above;  // just above this layout object ("ocean/fish" looks inside a container)
    std::string below;  // or just below this one
    // Neither: on top of the room.
};
void place(Room& room, const std::shared_ptr<eng::display::DisplayObject>& object, const Placement& where);
// The replacement takes the place of old: same position, same display index; old leaves the display list.
void swapInPlace(eng::display::DisplayObject& old,
                 const std::shared_ptr<eng::display::DisplayObject>& replacement);

// -- star sky: the primary "particle_star" preset, full on the first frame.
struct StarSkyParams {
    std::optional<double> x, y, xVariance, yVariance;  // none: the preset file's
    bool preset0 = false;                              // ParticleConfigs preset 0 (capacity 40, 0xFEC37A)
    std::optional<std::uint32_t> color;                // start and end colour alike
    std::optional<int> capacity;
    Placement where;
};
std::shared_ptr<eng::particles::ParticleSystem> addStarSky(Room& room, const StarSkyParams& params);

// -- light-cone dust: the primary "particle_dust" preset glittering inside a cone of light.
struct ConeDustParams {
    std::string cone;         // the layout image of the cone
    int preset = 1;           // ParticleConfigs preset 1 (1000) or 2 (500)
    bool layoutMask = false;  // the cone is its own mask and the dust goes just below it;
                              // otherwise the scene texture "<cone>_mask0000" masks it, on top
};
std::shared_ptr<eng::particles::ParticleSystem> addConeDust(Room& room, const ConeDustParams& params);

// Particle systems fill up as 5 s of frames would before the room is first drawn.
constexpr double PARTICLE_WARM_UP = 5;

// -- drifting clouds: linear drifts from the layout x to endX, spread by a start phase.
struct CloudPhase {
    double seconds = 0;     // phase = (seconds + ofDuration x duration) x (random ? r : 1)
    double ofDuration = 0;  // r: a new random number in [0, 1) for each cloud
    bool random = false;
};
struct CloudDrift {
    std::string name;
    double duration;  // seconds; k gives (480 + 100) / k
    CloudPhase phase;
    static double byK(double k) { return (480.0 + 100.0) / k; }
};
constexpr int CLOUD_REPEATS = 99;
void driftClouds(Room& room, const std::vector<CloudDrift>& clouds, double endX);

// -- comet shower: a comet clip every 3 s, 99 times, at a random x 50..350 and y in [yMin, yMax].
struct CometParams {
    int yMin = 0, yMax = 0;
    std::string above;  // the star sky's background: new comets go below earlier ones; empty: on top
    std::string sequence = "comet";
};
std::shared_ptr<eng::core::Timer> startCometShower(Room& room, const CometParams& params);

// -- opening titles: the layout texts of a chapter's first room, taken away at the first move.
void fadeTitles(Room& room, const std::vector<std::string>& names, double seconds);
void slideTitles(Room& room, const std::vector<std::string>& names, double dy, double seconds);

}  // namespace idioms
}  // namespace game
