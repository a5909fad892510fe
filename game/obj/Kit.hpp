#pragma once

// What the game-object classes share: where textures come from, reading params, and the tap rule.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/display/display.hpp"

namespace game::kit {

// What the room's hint search reads and writes on a kit object: dontHint keeps it unmarked.
struct Hintable {
    bool dontHint = false;

  protected:
    ~Hintable() = default;
};

// A hint target that places its marker at these fractions of its bounds (0.5, 0.5: the centre).
struct HintPlaced : Hintable {
    double hintPosRatioX = 0.5;
    double hintPosRatioY = 0.5;

  protected:
    ~HintPlaced() = default;
};

// A kit object that multiplies a colour (0xRRGGBB; 0 none) into its armature, tweened as "color".
class ArmatureColored {
  public:
    virtual std::uint32_t color() const = 0;
    virtual void setColor(std::uint32_t rgb) = 0;

  protected:
    ~ArmatureColored() = default;
};

// A kit object whose destroy() lets go of its listeners, tweens and parts; the room calls it for every
// object of its layout when it is left. Safe to call twice.
class Destroyable {
  public:
    virtual void destroy() = 0;

  protected:
    ~Destroyable() = default;
};

// A skeletal figure (GameDBAnimation): a tween to a target object tints it through its multiplied
// colour, from white when it has none.
class Figure : public ArmatureColored {
  protected:
    ~Figure() = default;
};

// An object that plays its own answer to a tap (GameSimpleInteractive): the hint search passes it by,
// and the room destroys and removes it first when it is left.
class SelfPlaying : public Destroyable {
  protected:
    ~SelfPlaying() = default;
};

// The root's scene asset set (Root::assetsScene); throws when the root has none yet.
eng::assets::AssetManager& sceneAssets();
// `assets` when given, else the scene set.
eng::assets::AssetManager& assetsOr(eng::assets::AssetManager* assets);

std::string text(const nlohmann::json& params, const char* key, const std::string& fallback = {});
double number(const nlohmann::json& params, const char* key, double fallback);
// A colour key: a number 0xRRGGBB, or a text "0xRRGGBB" / "#RRGGBB".
std::uint32_t color(const nlohmann::json& params, const char* key, std::uint32_t fallback);
bool has(const nlohmann::json& params, const char* key);

// A texture of the set, or an empty one when absent (what an object shows for a missing name).
std::shared_ptr<eng::render::Texture> texture(const eng::assets::AssetManager& assets,
                                              const std::string& name);
// The frames of a prefix, or one empty frame when there are none.
std::vector<std::shared_ptr<eng::render::Texture>> frames(const eng::assets::AssetManager& assets,
                                                          const std::string& prefix);

// The kit's tap: onTap runs when a touch that began on owner (or one of its parts) reaches its ended
// phase, wherever the finger is then; with ignoreCancelled, a touch the system cancelled does not count.
// The listener belongs to owner; remove it by the handle.
eng::core::ListenerId attachTap(eng::display::DisplayObject& owner, bool ignoreCancelled,
                                std::function<void(const eng::display::Touch&)> onTap);

}  // namespace game::kit
