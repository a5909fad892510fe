#pragma once

#include <memory>

#include "engine/display/display.hpp"

namespace game {

// A photo in a coloured frame: the border, b = 2 + min(w, h) / 50 rounded, covers b / 2 of the picture
// along each edge; its colour is one of five picked at random. The origin is the frame's top-left corner.
// Sends "triggered" when a touch that began on it ends.
class GalleryPhotoFrame : public eng::display::Sprite {
  public:
    static constexpr std::uint32_t COLORS[] = {0x928FC9, 0xCDCBDE, 0x9595A1, 0x6F6FA1, 0x9393B4};

    // The photo's size is its width and height as it stands.
    explicit GalleryPhotoFrame(std::shared_ptr<eng::display::DisplayObject> image);
    ~GalleryPhotoFrame() override;

    static double borderFor(double width, double height);
    double border() const { return _border; }
    eng::display::Quad& outer() const { return *_outer; }
    eng::display::DisplayObject& image() const { return *_image; }

    void destroy();

  private:
    std::shared_ptr<eng::display::DisplayObject> _image;
    std::shared_ptr<eng::display::Quad> _outer;
    double _border = 0;
    eng::core::ListenerId _touchListener = 0;
};

}  // namespace game
