#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/display/display.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "game/obj/Kit.hpp"

namespace game {

// A skeletal figure: the scene assets "<name>_ske" and "<name>_tex" (JSON and texture), armature
// "armature" (the first of the data when absent or empty). It advances by itself every frame it is on
// the stage; sends "triggered" when a touch that began on it ends, unless the system cancelled it.
// Create it with std::make_shared. Throws "GameDBAnimation ::: Texture is null: ..." when the atlas
// texture is missing and "Could Not Create Armature <armature>" when the armature cannot be built.
class GameDBAnimation : public eng::display::DisplayObjectContainer,
                        public kit::HintPlaced,
                        public kit::Figure,
                        public kit::Destroyable {
  public:
    explicit GameDBAnimation(const nlohmann::json& params, eng::assets::AssetManager* assets = nullptr);
    ~GameDBAnimation() override;

    std::string skeletonName;  // the "name" param

    // times 0 plays for ever. Every earlier completion callback (a waiting nextPlay too) is dropped;
    // onComplete runs once, after the last pass.
    void play(const std::string& name = {}, int times = 0, std::function<void()> onComplete = nullptr);
    // As play, cross-fading from the pose on show over fadeInTime seconds.
    void fadeIn(const std::string& name = {}, double fadeInTime = 0, int times = 0,
                std::function<void()> onComplete = nullptr);
    // Plays behind the current animation when it completes (never behind an endless one); when nothing
    // plays, behind the next animation started.
    void nextPlay(const std::string& name = {}, int times = 0, std::function<void()> onComplete = nullptr);
    void stop();
    void setTimeScale(double scale);
    // Adds a function called after every completed pass; null removes them all.
    void setOnLoop(std::function<void()> fn);
    // 0 until written; writing tints every slot whose display is an image.
    std::uint32_t color() const override { return _color; }
    void setColor(std::uint32_t rgb) override;
    // Null after destroy (and when the data held no armature).
    eng::skeleton::ArmatureDisplay* armatureDisplay() const { return _display.get(); }
    const std::string& lastAnimationName() const { return _lastAnimationName; }

    // Detaches the touch handling and releases the armature. Idempotent.
    void destroy() override;

    // Adds "color" (Color).
    const eng::display::PropertyTable& propertyTable() const override;

  private:
    struct Callback {
        std::uint64_t id;
        std::function<void()> fn;
    };
    void onComplete();
    void clearCompletions() { _completions.clear(); }
    std::uint64_t addCompletion(std::function<void()> fn);
    void removeCompletion(std::uint64_t id);

    std::shared_ptr<eng::skeleton::ArmatureDisplay> _display;
    std::string _lastAnimationName;
    std::uint32_t _color = 0;
    std::vector<Callback> _completions;
    std::vector<std::function<void()>> _loops;
    std::vector<std::function<void()>> _startWaiters;
    std::uint64_t _nextId = 0;
    eng::core::ListenerId _tap = 0, _frame = 0;
};

}  // namespace game
