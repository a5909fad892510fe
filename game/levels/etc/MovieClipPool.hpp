#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/display/display.hpp"

namespace game {

// Frame clips of one scene texture sequence, made ahead and reused: the clip given back last is handed
// out first; with none free it grows by the growth step. It never shrinks and owns every clip it made
// until destroy(). It resets nothing on a clip: takers set what they need.
class MovieClipPool {
  public:
    using Clip = eng::display::MovieClip;

    // assets: where the sequence comes from (the scene assets when null).
    explicit MovieClipPool(eng::assets::AssetManager* assets = nullptr) : _assets(assets) {}

    // Makes maxPoolSize free clips of the textures named prefix...; throws for a growth step of 0.
    void initialize(unsigned maxPoolSize, unsigned growthValue, const std::string& prefix);
    // Throws "Pool Not Initialized." before initialize.
    std::shared_ptr<Clip> getMovieClip();
    // Takes a clip back as free; throws when more clips come back than were handed out.
    void disposeMovieClip(std::shared_ptr<Clip> clip);
    // Releases every clip; the caller has taken them off the display first. Idempotent.
    void destroy();

    std::size_t size() const { return _store.size(); }
    std::size_t freeCount() const { return _free; }

  private:
    std::shared_ptr<Clip> make() const;
    eng::assets::AssetManager* _assets;
    std::vector<std::shared_ptr<eng::render::Texture>> _frames;
    // The first _free entries are the free clips; the rest are places of clips handed out.
    std::vector<std::shared_ptr<Clip>> _store;
    std::size_t _free = 0;
    unsigned _growth = 0;
    std::string _prefix;
    bool _initialized = false;
};

}  // namespace game
