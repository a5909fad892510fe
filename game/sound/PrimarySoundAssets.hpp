#pragma once

#include <functional>
#include <memory>

#include "engine/assets/assets.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

// The audio service's view of the primary asset manager. The manager is looked up at each call, since
// the root replaces it after a change of graphic quality.
class PrimarySoundAssets : public SoundAssets {
  public:
    using Getter = std::function<std::shared_ptr<eng::assets::AssetManager>()>;
    explicit PrimarySoundAssets(Getter primary) : _primary(std::move(primary)) {}

    // A load with a failed file reports it and skips onComplete: the call is dropped and no id is
    // registered, so a later call loads again.
    void load(const std::vector<std::string>& files, std::function<void()> onComplete,
              std::function<void(const std::string& file)> onError) override;
    SoundPtr getSound(const std::string& name) const override;

    // The decoder every asset manager uses for sound files: MP3 into eng::audio::Sound.
    static void installDecoder();

  private:
    Getter _primary;
};

}  // namespace game
