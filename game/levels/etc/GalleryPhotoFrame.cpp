/*
 * Frames a picture by laying a coloured quad over it and masking out the middle, and turns the end
 * of an uncancelled touch into "triggered".
 */
#include "game/levels/etc/GalleryPhotoFrame.hpp"

#include <algorithm>
#include <cmath>

#include "game/utils/Util.hpp"

namespace game {

double GalleryPhotoFrame::borderFor(double width, double height) {
    // A 320 x 512 picture gives 320 / 50 = 6.4, rounded to 6, so a border of 8.
    return 2 + std::floor(std::min(width, height) / 50 + 0.5);
}

GalleryPhotoFrame::GalleryPhotoFrame(std::shared_ptr<eng::display::DisplayObject> image)
    : _image(std::move(image)) {
    const double w = _image->width(), h = _image->height();
    const double b = _border = borderFor(w, h);
    _outer = std::make_shared<eng::display::Quad>(w + b, h + b, COLORS[Util::randomInt(0, 4)]);
    _outer->setName("photoBorder");
    // With w = 320 and b = 8 the quad is 328 wide and the hole runs from 8 to 320, leaving 8 on
    // both sides. The max keeps the hole from going negative on tiny pictures.
    auto hole = std::make_shared<eng::display::Quad>(std::max(0.0, w - b), std::max(0.0, h - b));
    hole->setPosition(b, b);
    _outer->setMask(hole, {.inverted = true});
    _image->setPosition(b / 2, b / 2);
    addChild(_image);
    addChild(_outer);
    _touchListener = addTouchListener([this](eng::display::TouchEvent& e) {
        const eng::display::Touch* t = e.getTouch(this, eng::display::TouchPhase::Ended);
        if (t && !t->cancelled) dispatchEventWith("triggered");
    });
}

GalleryPhotoFrame::~GalleryPhotoFrame() = default;

void GalleryPhotoFrame::destroy() {
    if (_touchListener) removeEventListener(_touchListener);
    _touchListener = 0;
}

}  // namespace game
