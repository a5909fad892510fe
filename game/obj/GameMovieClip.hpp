#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/display/display.hpp"
#include "game/obj/Kit.hpp"

namespace game {

// A frame clip of the scene textures with "prefix" at "fps" (30 when absent), looping unless "loop" says
// false. It shows its first frame until put on the tween scheduler. Sends "triggered" {localPos: {x, y}},
// the touch's end point in the clip's own coordinates, when a touch that began on it ends.
class GameMovieClip : public eng::display::MovieClip, public kit::Destroyable {
  public:
    explicit GameMovieClip(const nlohmann::json& params, eng::assets::AssetManager* assets = nullptr);
    void destroy() override;

  private:
    eng::core::ListenerId _tap = 0;
};

// A frame clip of given textures (fps 12 when none is given) that loops; reverseFrames() keeps the frame
// on show and flips isReversed().
class ReversibleMovieClip : public eng::display::MovieClip {
  public:
    explicit ReversibleMovieClip(std::vector<std::shared_ptr<eng::render::Texture>> textures,
                                 double fps = 12);
};

// A ReversibleMovieClip of "prefix" at "fps", looping as "loop" says (as GameMovieClip); sends "triggered".
class GameReversibleMovieClip : public ReversibleMovieClip, public kit::Hintable, public kit::Destroyable {
  public:
    explicit GameReversibleMovieClip(const nlohmann::json& params,
                                     eng::assets::AssetManager* assets = nullptr);
    void destroy() override;

  private:
    eng::core::ListenerId _tap = 0;
};

// An untouchable frame clip of "prefix" at "fps" (it loops: "loop" true sets that, false or absent leaves
// it so) under an invisible touch plate of the polygon
// "touchArea" (points {x, y} or [x, y] in the container's space). Without a polygon it takes no touches.
// Sends "triggered" when a touch on the plate ends inside the polygon (the end point truncated to whole
// units), and "complete" each time the clip reaches its last frame.
class GameMovieClipContainer : public eng::display::DisplayObjectContainer, public kit::Destroyable {
  public:
    explicit GameMovieClipContainer(const nlohmann::json& params,
                                    eng::assets::AssetManager* assets = nullptr);
    eng::display::MovieClip& mc() const { return *_clip; }
    void destroy() override;

  private:
    std::shared_ptr<ReversibleMovieClip> _clip;
    std::shared_ptr<eng::display::Canvas> _plate;
    std::vector<eng::core::Point> _polygon;
    eng::core::ListenerId _tap = 0, _complete = 0;
};

}  // namespace game
