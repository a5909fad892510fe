#pragma once

#include <array>
#include <memory>

#include "engine/display/display.hpp"

namespace game {

// The crop rectangle of the photo capture: a stretched frame between four corner spots that the player
// drags, or the whole frame moved by a drag inside it; everything stays in [0, maxW] x [0, maxH] (design
// units, the crop frame's own space). Corners may cross; the rectangle read back is the normalised one,
// whole units. Sends "change" when added to the display list and after every drag step.
class CropFrame : public eng::display::Sprite {
  public:
    static constexpr const char* CHANGE = "change";
    static constexpr double GRAB_RADIUS = 30;
    static constexpr double DOT_RADIUS = 10;

    CropFrame(int maxW, int maxH);
    ~CropFrame() override;

    double frameX() const;
    double frameY() const;
    double frameWidth() const;
    double frameHeight() const;
    // Corner k (0 top left, 1 top right, 2 bottom right, 3 bottom left as first laid out).
    eng::core::Point corner(int k) const;
    eng::display::DisplayObject& spot(int k) const { return *_spots[k]; }
    eng::display::Image& frameImage() const { return *_frame; }

    void destroy();

  private:
    void onTouchToModify(eng::display::TouchEvent& e);
    void rearrangePoints();
    void limitCapturePoints();
    void updateFrame();

    std::array<std::shared_ptr<eng::display::Canvas>, 4> _spots;
    std::shared_ptr<eng::display::Image> _frame;
    int _maxWidth, _maxHeight;
    int _movingSpot = -1;  // index into _spots, -1 when no corner is dragged
    bool _movingFrame = false;
    // Where a frame drag began, the finger's offset from the rectangle's origin, and where the origin goes.
    eng::core::Point _frameMoveStartPoint, _frameVector, _frameOrigin;
    eng::core::ListenerId _touchListener = 0, _addedListener = 0;
};

}  // namespace game
