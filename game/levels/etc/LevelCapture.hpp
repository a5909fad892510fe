#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/display/display.hpp"
#include "engine/image/image.hpp"

namespace game {

class CropFrame;
class GalleryPhotoFrame;
class ShareExtension;

// What the capture needs of the chapter scene it works on (Level is one).
class LevelCaptureHost {
  public:
    virtual ~LevelCaptureHost() = default;
    // The scene: the capture's objects go on top of it, and the photo is drawn from it.
    virtual eng::display::DisplayObjectContainer& captureScene() = 0;
    virtual const std::string& levelName() const = 0;
    // Where the controls left room for the capture button (design units).
    virtual eng::core::Point captureButtonPlace() const = 0;
    // The in-level controls around capture mode: the menu; the arrows (shown only when either is enabled)
    // with the hint button.
    virtual void showMenu(bool shown) = 0;
    virtual void showArrowsAndHint(bool shown) = 0;
    // The current room's hooks.
    virtual void proceedCapture() = 0;
    virtual void tookCapture() = 0;
};

// The photo capture of a chapter: the capture button beside the in-level menu opens capture mode (the
// room dimmed outside a crop rectangle the player shapes), confirm takes the photo with a flare and shows
// it framed, then share hands it to the share sheet or return sends it flying into the gallery icon. The
// last photo of the visit becomes the chapter's file "captures/<level>_capture.png": written when the
// scene ends, and also when the game goes to the background so a chapter killed there keeps it.
// Made by the scene right after its controls; lives as long as the scene.
class LevelCapture {
  public:
    enum class Mode { Off, Framing, Result, Returning };

    static constexpr double FLASH_SECONDS = 0.1;
    static constexpr double BLACK_FLASH_SECONDS = 0.5;
    static constexpr double FLY_SECONDS = 1;
    static constexpr double ICON_SHRINK_SECONDS = 0.25;

    explicit LevelCapture(LevelCaptureHost& level);
    ~LevelCapture();
    LevelCapture(const LevelCapture&) = delete;
    LevelCapture& operator=(const LevelCapture&) = delete;

    // "captures/<level>_capture.png", a path in the storage folder.
    static std::string fileOf(const std::string& levelName);

    // The taps.
    void startCapture();
    void confirmCapture();
    void shareCapture();
    void returnCapture();
    void cancelCapture() { endCapture(true); }
    // Leaves capture mode; from cancel, the arrows and the hint button come back too.
    void endCapture(bool fromCancel);
    // At every room build: every capture object goes, the photo stays the visit's photo.
    void checkCaptureAssets();
    // Writes the visit's photo, if any. Failures are logged and never thrown.
    void saveCapture();
    // A room's "passData": {captureButtonVisibility} shows or hides the capture button.
    void onReceiveDataFromRoom(const nlohmann::json& data);

    Mode mode() const { return _mode; }
    eng::display::Button& captureBtn() const { return *_captureBtn; }
    eng::display::Button& confirmCaptureBtn() const { return *_confirmCaptureBtn; }
    eng::display::Button& shareCaptureBtn() const { return *_shareCaptureBtn; }
    eng::display::Button& cancelCaptureBtn() const { return *_cancelCaptureBtn; }
    eng::display::Button& returnCaptureBtn() const { return *_returnCaptureBtn; }
    eng::display::Button& galleryBtn() const { return *_galleryBtn; }
    eng::display::Quad& captureQuad() const { return *_captureQuad; }
    eng::display::Quad& flashWhite() const { return *_captureFlashQuadWhite; }
    eng::display::Quad* flashBlack() const { return _captureFlashQuadBlack.get(); }
    CropFrame& cropFrame() const { return *_cropFrame; }
    GalleryPhotoFrame* photoFrame() const { return _finalCapturedFrame.get(); }
    // The visit's photo: the cropped pixels at the asset scale, or none.
    const std::optional<eng::image::Bitmap>& capturedBitmap() const { return _capturedBitmapData; }

  private:
    void modifyCropFrame();
    void takePhoto(double x, double y, double w, double h);
    void flashCapture(double x, double y, double w, double h);
    void addCapturedImage(double x, double y);
    void setupGalleryBtn();
    void tweenCapturedImage();
    void listenForShare(bool on);
    void share_shareHandler();
    void removePhotoFrame();
    void raise(std::initializer_list<eng::display::DisplayObject*> objects);

    LevelCaptureHost& _host;
    eng::display::DisplayObjectContainer& _scene;
    Mode _mode = Mode::Off;
    std::shared_ptr<eng::display::Button> _captureBtn, _confirmCaptureBtn, _shareCaptureBtn,
        _cancelCaptureBtn, _returnCaptureBtn, _galleryBtn;
    std::shared_ptr<eng::display::Quad> _captureQuad, _captureFlashQuadWhite, _captureFlashQuadBlack;
    std::shared_ptr<CropFrame> _cropFrame;
    std::shared_ptr<eng::render::Texture> _capturedTexture;
    std::optional<eng::image::Bitmap> _capturedBitmapData;
    bool _captureWritten = false;  // the photo on hand is already in its file
    std::shared_ptr<GalleryPhotoFrame> _finalCapturedFrame;
    std::shared_ptr<ShareExtension> _share;
    std::vector<eng::core::ListenerId> _shareListeners;
    eng::core::ListenerId _deactivateListener = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
