#pragma once

#include <vector>

#include "engine/core/core.hpp"
#include "game/utils/Shared.hpp"

namespace game {

// Turns a screen size in device pixels into a device scale, a stage size in points, a viewport and
// the asset scale that names the "<scale>x" asset folders.
class ScreenSetup {
  public:
    ScreenSetup(int fullScreenWidth, int fullScreenHeight, double stageWidth = Shared::ORIGINAL_WIDTH,
                double stageHeight = Shared::ORIGINAL_HEIGHT, std::vector<int> assets = {});

    double scale() const { return _scale; }
    int stageWidth() const { return _stageWidth; }
    int stageHeight() const { return _stageHeight; }
    const eng::core::Rect& viewPort() const { return _viewPort; }

    // Class-wide: set by the last set-up made.
    static inline int assetScale = 1;

  private:
    double _scale = 1;
    int _stageWidth = 0;
    int _stageHeight = 0;
    eng::core::Rect _viewPort;
};

// The design box fitted into a stage of W × H points: uniform scale, position and the fill area.
struct Fit {
    double scale = 1;
    double x = 0, y = 0;
    double fillWidth = Shared::ORIGINAL_WIDTH, fillHeight = Shared::ORIGINAL_HEIGHT;
};
Fit fitDesignBox(double stageWidth, double stageHeight, double designWidth = Shared::ORIGINAL_WIDTH,
                 double designHeight = Shared::ORIGINAL_HEIGHT);

}  // namespace game
