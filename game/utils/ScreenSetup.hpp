#pragma once

#include <vector>

#include "engine/core/core.hpp"

namespace game {

// Turns a screen size in device pixels into a device scale, a stage size in points, a viewport and
// the asset scale that names the "<scale>x" asset folders.
class ScreenSetup {
  public:
    ScreenSetup(int fullScreenWidth, int fullScreenHeight, double stageWidth = 480, double stageHeight = 768,
                std::vector<int> assets = {});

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
    double fillWidth = 480, fillHeight = 768;
};
Fit fitDesignBox(double stageWidth, double stageHeight, double designWidth = 480, double designHeight = 768);

}  // namespace game
