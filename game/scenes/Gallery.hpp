#pragma once

#include <memory>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "engine/image/image.hpp"
#include "game/scenes/Scene.hpp"

namespace game {

class FrameWall;
class ShareExtension;
class TextBox;

// The photo gallery: the wall of chapter photos on a dark panel, a line of explanation, a desk in front,
// home and share. Reported ready once the wall has laid out its frames. Sharing draws the panel with the
// title lettering (shown only for that picture) and hands it to the share sheet under a wait label.
class Gallery : public Scene {
  public:
    static constexpr double PANEL_Y = 150;
    static constexpr double WAIT_MS = 10000;

    ~Gallery() override;
    void init(double width, double height, const nlohmann::json& data = nullptr) override;
    void destroy() override;

    FrameWall* wall() const { return _wall.get(); }
    eng::display::Sprite& panel() const { return *_panel; }
    eng::display::Button& shareButton() const { return *_shareBtn; }
    eng::display::Button& homeButton() const { return *_homeBtn; }
    eng::display::DisplayObject& lettering() const { return *_lettering; }
    TextBox* waitText() const { return _waitText.get(); }
    // The last picture handed to the share sheet.
    const eng::image::Bitmap& sharedPicture() const { return _sharedPicture; }

  protected:
    void dispatchStartScene() override {}

  private:
    void onShare();
    void shareImage();
    void hideWait();
    void listenForShare(bool on);

    std::shared_ptr<eng::display::Sprite> _panel;
    std::shared_ptr<FrameWall> _wall;
    std::shared_ptr<eng::display::Image> _lettering;
    std::shared_ptr<eng::display::Button> _homeBtn, _shareBtn;
    std::shared_ptr<TextBox> _waitText;
    eng::image::Bitmap _sharedPicture;
    eng::core::TimeoutId _waitTimeout = 0;
    eng::core::ListenerId _activateListener = 0;
    std::shared_ptr<ShareExtension> _share;
    std::vector<eng::core::ListenerId> _shareListeners;
    bool _destroyed = false;
};

}  // namespace game
