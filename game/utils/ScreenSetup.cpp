/*
 * Settles a device scale of 1, 1.5 or a whole number from the screen size, derives the stage size,
 * asset scale and viewport from it, and fits the design box into a stage given in points.
 */
#include "game/utils/ScreenSetup.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace game {

ScreenSetup::ScreenSetup(int width, int height, double designWidth, double designHeight,
                         std::vector<int> assets) {
    if (assets.empty()) assets = {1};
    // 1080 x 1920 pixels over a 480 x 768 design give 2.5, so scale 3 and a 360 x 640 stage.
    const double ratio = std::max(width / designWidth, height / designHeight);
    // To the nearest hundredth, halves up; the small bias keeps 2.5 from reading as 2.4999.
    const double s = std::floor(ratio * 100 + 0.5 + 1e-9) / 100;
    if (s < 1.25)
        _scale = 1;
    else if (s < 1.75)
        _scale = 1.5;
    else
        _scale = std::floor(s + 0.5);
    _stageWidth = static_cast<int>(width / _scale);
    _stageHeight = static_cast<int>(height / _scale);
    std::sort(assets.begin(), assets.end(), std::greater<>());
    assetScale = assets.front();
    // Going down from the largest, the last one kept is the smallest not below _scale: {1, 2, 4}
    // at scale 3 gives 4.
    for (int a : assets)
        if (a >= _scale) assetScale = a;
    _viewPort = {0, 0, _stageWidth * _scale, _stageHeight * _scale};
}

Fit fitDesignBox(double w, double h, double designWidth, double designHeight) {
    Fit f;
    // The side with less room sets the scale, so the whole box fits: 360 x 640 gives 0.75 and a
    // fill area of 480 x 853.3.
    if (designHeight / h > designWidth / w) {
        f.scale = h / designHeight;
        f.fillWidth = w / f.scale;
        f.fillHeight = designHeight;
    } else {
        f.scale = w / designWidth;
        f.fillWidth = designWidth;
        f.fillHeight = h / f.scale;
    }
    f.x = std::ceil((w - designWidth * f.scale) / 2);
    f.y = std::ceil((h - designHeight * f.scale) / 2);
    return f;
}

}  // namespace game
