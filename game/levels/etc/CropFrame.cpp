/*
 * Lets the player shape a rectangle by dragging one of four corner spots or the whole frame. The
 * touch handler notes on Began what was grabbed, applies each Moved step and lets go on Ended.
 * After a step, rearrangePoints brings the other corners into line, clamps them and sends
 * "change", then updateFrame fits the image. Corners 0 and 2 alone define the rectangle that is
 * read back, so every change must keep the four spots consistent.
 */
#include "game/levels/etc/CropFrame.hpp"

#include <algorithm>
#include <cmath>

#include "game/levels/etc/popup/PrimaryTexture.hpp"

namespace game {

using eng::core::Point;
using eng::display::TouchPhase;

namespace {
// The stretchable centre of "capture_frame0000", in texture units.
const eng::core::Rect FRAME_GRID{52, 52, 46, 46};
}  // namespace

CropFrame::CropFrame(int maxW, int maxH) : _maxWidth(maxW), _maxHeight(maxH) {
    _frame = std::make_shared<eng::display::Image>(primaryTexture("capture_frame0000"));
    _frame->setName("cropFrameImage");
    _frame->setScale9Grid(FRAME_GRID);
    addChild(_frame);

    // The first rectangle is the middle two thirds: 480 x 768 gives a = 80, b = 128, w = 320, h =
    // 512. Multiplying by 4 before dividing by 6 keeps the integer rounding small.
    const int a = maxW / 6, b = maxH / 6, w = maxW * 4 / 6, h = maxH * 4 / 6;
    const std::array<Point, 4> start{Point{double(a), double(b)}, Point{double(a + w), double(b)},
                                     Point{double(a + w), double(b + h)}, Point{double(a), double(b + h)}};
    for (int k = 0; k < 4; ++k) {
        auto spot = std::make_shared<eng::display::Canvas>();
        spot->setName("cropSpot" + std::to_string(k + 1));
        // The transparent circle gives the finger a larger target than the dot that is seen.
        spot->beginFill(0xFFFFFF, 0);
        spot->drawCircle(0, 0, GRAB_RADIUS);
        spot->beginFill(0xFFFFFF, 1);
        spot->drawCircle(0, 0, DOT_RADIUS);
        spot->endFill();
        spot->setPosition(start[k].x, start[k].y);
        addChild(spot);
        _spots[k] = spot;
    }
    updateFrame();
    _touchListener = addTouchListener([this](eng::display::TouchEvent& e) { onTouchToModify(e); });
    _addedListener = addEventListener("added", [this](eng::core::Event& e) {
        // An "added" whose target is another object is ignored, so only the frame's own arrival
        // sends "change".
        if (e.target() == this) dispatchEventWith(CHANGE);
    });
}

CropFrame::~CropFrame() = default;

void CropFrame::destroy() {
    if (_touchListener) removeEventListener(_touchListener);
    if (_addedListener) removeEventListener(_addedListener);
    // Zeroed ids make a second call harmless.
    _touchListener = _addedListener = 0;
    _movingSpot = -1;
    _movingFrame = false;
}

Point CropFrame::corner(int k) const {
    return {_spots[k]->x(), _spots[k]->y()};
}

double CropFrame::frameX() const {
    // Origin and size are truncated separately: corners at x 10.6 and 50.4 read as x 10, width 39.
    return std::trunc(std::min(corner(0).x, corner(2).x));
}
double CropFrame::frameY() const {
    return std::trunc(std::min(corner(0).y, corner(2).y));
}
double CropFrame::frameWidth() const {
    return std::trunc(std::abs(corner(2).x - corner(0).x));
}
double CropFrame::frameHeight() const {
    return std::trunc(std::abs(corner(2).y - corner(0).y));
}

void CropFrame::onTouchToModify(eng::display::TouchEvent& e) {
    // A new grab counts only while nothing is being dragged, so a second finger cannot take over.
    if (const auto* t = e.getTouch(this, TouchPhase::Began); t && _movingSpot < 0 && !_movingFrame) {
        const Point p = t->getLocation(this);
        if (t->isTouching(_frame.get())) {
            _movingFrame = true;
            _frameMoveStartPoint = p;
            _frameVector = {p.x - frameX(), p.y - frameY()};
        }
        // A grabbed corner wins over the frame, because the Moved step tests _movingSpot first.
        for (int k = 0; k < 4; ++k)
            if (t->isTouching(_spots[k].get())) {
                _movingSpot = k;
                break;
            }
    }
    if (const auto* t = e.getTouch(this, TouchPhase::Moved); t && (_movingSpot >= 0 || _movingFrame)) {
        const Point p = t->getLocation(this);
        if (_movingSpot >= 0) {
            _spots[_movingSpot]->setPosition(p.x, p.y);
        } else {
            // The origin is held back here, before the corners are set, so the rectangle keeps its
            // size at an edge. With width 320 in 480, a wanted x of 200 becomes 160; clamping the
            // corners alone would squeeze it instead.
            const double w = frameWidth(), h = frameHeight();
            double x = p.x - _frameVector.x, y = p.y - _frameVector.y;
            if (x < 0) x = 0;
            if (x + w > _maxWidth) x = _maxWidth - w;
            if (y < 0) y = 0;
            if (y + h > _maxHeight) y = _maxHeight - h;
            _frameOrigin = {x, y};
        }
        rearrangePoints();
        updateFrame();
    }
    if (e.getTouch(this, TouchPhase::Ended)) {
        _movingSpot = -1;
        _movingFrame = false;
    }
}

// The dragged corner's neighbours follow it so the four stay a rectangle; a moved frame sets all four.
void CropFrame::rearrangePoints() {
    auto& s = _spots;
    // Dragging corner 0 to (100, 150) gives corner 1 the y 150 and corner 3 the x 100, while
    // corner 2 stays as the anchor.
    switch (_movingSpot) {
        case 0:
            s[1]->setY(s[0]->y()), s[3]->setX(s[0]->x());
            break;
        case 1:
            s[0]->setY(s[1]->y()), s[2]->setX(s[1]->x());
            break;
        case 2:
            s[3]->setY(s[2]->y()), s[1]->setX(s[2]->x());
            break;
        case 3:
            s[2]->setY(s[3]->y()), s[0]->setX(s[3]->x());
            break;
        default:
            if (_movingFrame) {
                const Point o = _frameOrigin;
                // The size must be read before the first setPosition, since it is computed from
                // the corners being moved. Laying out all four anew also puts spot 0 back at the
                // top left after corners have crossed.
                const double w = frameWidth(), h = frameHeight();
                s[0]->setPosition(o.x, o.y);
                s[1]->setPosition(o.x + w, o.y);
                s[2]->setPosition(o.x + w, o.y + h);
                s[3]->setPosition(o.x, o.y + h);
            }
    }
    limitCapturePoints();
    // Sent before updateFrame runs; listeners still read the new rectangle, because the getters
    // use the spots and not the image.
    dispatchEventWith(CHANGE);
}

void CropFrame::limitCapturePoints() {
    // Neighbouring corners already share a coordinate, so clamping each one alone gives them equal
    // results and the rectangle holds.
    for (auto& s : _spots) {
        s->setX(std::clamp(s->x(), 0.0, double(_maxWidth)));
        s->setY(std::clamp(s->y(), 0.0, double(_maxHeight)));
    }
}

// The frame spans the normalised rectangle, so it never shows mirrored.
void CropFrame::updateFrame() {
    _frame->setPosition(std::min(corner(0).x, corner(2).x), std::min(corner(0).y, corner(2).y));
    _frame->readjustSize(std::abs(corner(2).x - corner(0).x), std::abs(corner(2).y - corner(0).y));
}

}  // namespace game
