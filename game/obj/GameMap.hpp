#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/display/display.hpp"
#include "game/obj/Kit.hpp"

namespace game {

// One dot of a map: the picture of "textureName", centred on its position, never touchable.
class GameMapDot : public eng::display::Image {
  public:
    explicit GameMapDot(const nlohmann::json& params, eng::assets::AssetManager* assets = nullptr);

    // Neighbours, in index order; the map fills and clears it.
    std::vector<std::shared_ptr<GameMapDot>> connectingDots;
    // Indexes of the dots that already drew their line to this one.
    std::vector<int> drawnIndexes;
    int index = 0;  // place in the map's "dotPositions"
};

// A graph of dots ("dotPositions", {x, y} each, in the map's space) drawn as lines between dots closer
// than 11 units, and a walker ("movingTexture") that steps from dot to dot, 0.4 s a step, in the
// direction of `angle` while not `isIdle`. The owner calls update() once per frame and polls
// hasReachedDestination() ("destinationPosition"). "directionTexture" is the hidden probe 11 units ahead
// of the walker; "startPosition" is snapped to the nearest dot. Throws for a map without dots.
class GameMap : public eng::display::DisplayObjectContainer, public kit::Destroyable {
  public:
    static constexpr double _VALID_DIST = 11;  // design units
    static constexpr double STEP_SECONDS = 0.4;

    explicit GameMap(const nlohmann::json& params, eng::assets::AssetManager* assets = nullptr);
    ~GameMap() override;

    void update();

    bool isIdle() const { return _isIdle; }
    // Also shows the arrow while walking and hides it while idle.
    void setIsIdle(bool idle);
    // Radians; unset until the first write.
    std::optional<double> angle() const { return _angle; }
    // Also turns the arrow.
    void setAngle(double radians);
    // A latch: true from the first update that found the walker within 11 of the destination.
    bool hasReachedDestination() const { return _hasReachedDestination; }
    bool isStepping() const { return _stepping; }

    const std::vector<std::shared_ptr<GameMapDot>>& dots() const { return _dots; }
    const GameMapDot* targetDot() const { return _target.get(); }
    eng::display::Image& walker() const { return *_walker; }
    eng::display::Image& probe() const { return *_probe; }
    eng::display::Image& arrow() const { return *_arrow; }
    eng::display::DisplayObjectContainer& lines() const { return *_lines; }

    // Drops the dots and their neighbour lists; the display parts go with the map.
    void destroy() override;

  private:
    void follow();
    void chooseNextDot();
    std::shared_ptr<GameMapDot> nextDot() const;

    std::vector<std::shared_ptr<GameMapDot>> _dots;
    std::shared_ptr<eng::display::DisplayObjectContainer> _lines;
    std::shared_ptr<eng::display::Image> _walker, _probe, _arrow;
    std::shared_ptr<GameMapDot> _target;
    std::optional<double> _angle;
    eng::core::Point _destination;
    bool _isIdle = true, _stepping = false, _hasReachedDestination = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
