#pragma once

#include <memory>
#include <vector>

#include "engine/display/display.hpp"
#include "game/levels/etc/GalleryPhotoFrame.hpp"

namespace game {

// The photo wall: one frame for each of chapters 1 to 10 (the chapter's photo, texture "level<N>_capture"
// of the scene assets, or a placeholder card with its title), hung first-fit on a 20-unit grid inside the
// frame area without overlapping. One frame, the doubled frame, is drawn at twice its size; a tap on a frame
// makes it the doubled one and hangs all ten again. Sends "complete" 0.2 s after each full layout.
class FrameWall : public eng::display::Sprite {
  public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr int CHAPTERS = 10;
    static constexpr double GRID = 20;
    static constexpr double PHOTO_SIDE = 100;  // a photo's longer side, design units
    static constexpr double CARD_SIDE = 50;    // a card before its random stretch
    static constexpr std::uint32_t CARD_COLOR = 0x2A2941;

    // area: where the frames hang, in the wall's own space.
    explicit FrameWall(eng::core::Rect area);
    ~FrameWall() override;

    void addFrames();
    void destroy();

    const eng::core::Rect& area() const { return _area; }
    // Chapter order (0 is chapter 1); empty before addFrames and after destroy.
    const std::vector<std::shared_ptr<GalleryPhotoFrame>>& frames() const { return _frames; }
    // The doubled frame's chapter index (0 for chapter 1), -1 for none.
    int doubledIndex() const { return _doubledIndex; }

  private:
    void getRandomImage();
    std::shared_ptr<GalleryPhotoFrame> createFrame(int chapter);
    void addFrame(const std::shared_ptr<GalleryPhotoFrame>& frame, int index);
    void onTapFrame(int index);
    void layoutDone();

    eng::core::Rect _area;
    int _doubledIndex = -1;
    std::vector<std::shared_ptr<GalleryPhotoFrame>> _frames;
    std::vector<std::shared_ptr<GalleryPhotoFrame>> _built;  // all ten, kept across re-layouts
    std::vector<eng::core::ListenerId> _tapListeners;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
