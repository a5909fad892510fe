/*
 * Runs a room's photo feature: the player frames a crop, the scene is drawn off screen, and the
 * framed result is shared or flown into a gallery icon. _mode goes from Off to Framing to Result,
 * then back to Off directly after a share or through Returning during the flight; start, confirm,
 * share and return act only in their own mode. The controls live in the host's scene and are
 * mostly shown and hidden, while the dim, crop frame and flashes are added when needed. The pixels
 * stay in memory after the photo is taken, until saveCapture writes them to the level's file.
 */
#include "game/levels/etc/LevelCapture.hpp"

#include "engine/tween/tween.hpp"
#include "game/extensions/ShareExtension.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/etc/CropFrame.hpp"
#include "game/levels/etc/GalleryPhotoFrame.hpp"
#include "game/levels/etc/popup/PrimaryTexture.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/ColorFilter.hpp"
#include "game/utils/Offscreen.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/ScreenSetup.hpp"
#include "game/utils/Shared.hpp"
#include "game/utils/Util.hpp"

namespace game {

using eng::display::Button;
using eng::display::DisplayObject;
using eng::display::Quad;
namespace tw = eng::tween;

namespace {

constexpr double DIM_ALPHA = 0.8;

void play(const char* id) {
    // Without a sound moderator the capture simply runs silent.
    if (auto* s = SoundModerator::getInstance()) s->playAudio(id);
}

std::shared_ptr<Button> makeButton(const char* texture, const char* name) {
    auto b = std::make_shared<Button>(eng::display::ButtonParams{.upState = primaryTexture(texture)});
    b->setName(name);
    return b;
}

// The fill area can be larger than the design box, so its edges may lie outside it: with a design
// width of 480 and a fill width of 600, left is -60 and right is 540.
double fillLeft() {
    return (Shared::ORIGINAL_WIDTH - Shared::fillWidth()) / 2;
}
double fillTop() {
    return (Shared::ORIGINAL_HEIGHT - Shared::fillHeight()) / 2;
}
double fillRight() {
    return Shared::ORIGINAL_WIDTH - fillLeft();
}

}  // namespace

std::string LevelCapture::fileOf(const std::string& levelName) {
    // The path depends on the level name alone, so a level has one photo file.
    return "captures/" + levelName + "_capture.png";
}

LevelCapture::LevelCapture(LevelCaptureHost& host) : _host(host), _scene(host.captureScene()) {
    // The saved photo is only looked for, not loaded; it decides whether the button starts with
    // the tick.
    const bool hasPhoto = Save::isFileSaved(fileOf(_host.levelName()));
    _captureBtn = makeButton(hasPhoto ? "capture_tick_vbtn0000" : "capture_vbtn0000", "captureBtn");
    const eng::core::Point place = _host.captureButtonPlace();
    _captureBtn->setPosition(place.x, place.y);
    _scene.addChild(_captureBtn);

    const double right = fillRight(), left = fillLeft();
    _confirmCaptureBtn = makeButton("confirm_vbtn0000", "confirmCaptureBtn");
    // Confirm and share use the same top right place, as cancel and return do at the top left.
    // That works because framing shows one of each pair and the result shows the other.
    _confirmCaptureBtn->setPosition(right - _confirmCaptureBtn->width() - 8, 8);
    _shareCaptureBtn =
        makeButton(Util::platform() == "IOS" ? "share_capture_ios_vbtn0000" : "share_capture_vbtn0000",
                   "shareCaptureBtn");
    _shareCaptureBtn->setPosition(right - _shareCaptureBtn->width() - 8, 8);
    _cancelCaptureBtn = makeButton("cancel_vbtn0000", "cancelCaptureBtn");
    _cancelCaptureBtn->setPosition(left + 8, 8);
    _returnCaptureBtn = makeButton("return_capture_vbtn0000", "returnCaptureBtn");
    _returnCaptureBtn->setPosition(left + 8, 8);
    const std::pair<Button*, void (LevelCapture::*)()> taps[] = {
        {_captureBtn.get(), &LevelCapture::startCapture},
        {_confirmCaptureBtn.get(), &LevelCapture::confirmCapture},
        {_shareCaptureBtn.get(), &LevelCapture::shareCapture},
        {_cancelCaptureBtn.get(), &LevelCapture::cancelCapture},
        {_returnCaptureBtn.get(), &LevelCapture::returnCapture}};
    for (const auto& [button, fn] : taps)
        button->addEventListener("triggered", [this, fn = fn](eng::core::Event&) { (this->*fn)(); });
    for (const auto& b : {_confirmCaptureBtn, _shareCaptureBtn, _cancelCaptureBtn, _returnCaptureBtn}) {
        b->setVisible(false);
        _scene.addChild(b);
    }
    _galleryBtn = makeButton("inventory_vbtn0000", "galleryBtn");
    // The icon is only the target of the photo's flight and must not take taps.
    _galleryBtn->setTouchable(false);

    // The dim reaches 5 units past the fill area on each side, so its origin differs from the
    // scene's; modifyCropFrame makes up for that.
    _captureQuad = std::make_shared<Quad>(Shared::fillWidth() + 10, Shared::fillHeight() + 10, 0x000000);
    _captureQuad->setName("captureQuad");
    _captureQuad->setAlpha(DIM_ALPHA);
    _captureQuad->setPosition((Shared::ORIGINAL_WIDTH - _captureQuad->quadWidth()) / 2,
                              (Shared::ORIGINAL_HEIGHT - _captureQuad->quadHeight()) / 2);
    _captureFlashQuadWhite = std::make_shared<Quad>(Shared::fillWidth(), Shared::fillHeight(), 0xFFFFFF);
    _captureFlashQuadWhite->setName("captureFlashWhite");
    _captureFlashQuadWhite->setTouchable(false);
    _captureFlashQuadWhite->setPosition(fillLeft(), fillTop());

    // The crop frame spans the design box and stays at the scene's origin, so its rectangle can be
    // used directly as scene coordinates.
    _cropFrame = std::make_shared<CropFrame>(static_cast<int>(Shared::ORIGINAL_WIDTH),
                                             static_cast<int>(Shared::ORIGINAL_HEIGHT));
    _cropFrame->setName("cropFrame");
    _cropFrame->addEventListener(CropFrame::CHANGE, [this](eng::core::Event&) { modifyCropFrame(); });

    // A chapter killed in the background keeps the photo it has.
    _deactivateListener =
        eng::core::runtime().addEventListener(eng::core::Runtime::DEACTIVATE, [this](eng::core::Event&) {
            // _captureWritten keeps the same photo from being encoded again on each deactivation.
            if (_capturedBitmapData && !_captureWritten) saveCapture();
        });
}

LevelCapture::~LevelCapture() {
    *_alive = false;
    if (_deactivateListener) eng::core::runtime().removeEventListener(_deactivateListener);
    // Share outcomes call back into this object, so they are cut off before anything is torn down.
    listenForShare(false);
    _cropFrame->destroy();
    removePhotoFrame();
    // The black flash is null until a first white flash has finished, hence the check below. Here
    // the objects are disposed of, unlike in checkCaptureAssets.
    for (const auto& o : std::initializer_list<std::shared_ptr<DisplayObject>>{
             _captureBtn, _confirmCaptureBtn, _shareCaptureBtn, _cancelCaptureBtn, _returnCaptureBtn,
             _galleryBtn, _captureQuad, _captureFlashQuadWhite, _captureFlashQuadBlack, _cropFrame})
        if (o) o->removeFromParent(true);
}

// ---------------------------------------------------------------------------------------------------------
// Framing

void LevelCapture::startCapture() {
    if (_mode != Mode::Off) return;
    play("Click");
    _cancelCaptureBtn->setVisible(true);
    _confirmCaptureBtn->setVisible(true);
    _host.showMenu(false);
    _captureBtn->setVisible(false);
    _host.showArrowsAndHint(false);
    _mode = Mode::Framing;
    // The dim goes in first so that the crop frame lies above it. The crop frame keeps its corners
    // between uses, so framing starts again from the last rectangle.
    _scene.addChild(_captureQuad);
    _scene.addChild(_cropFrame);  // its "change" cuts the dim
    // The dim and crop frame were just added above the buttons and would cover them.
    raise(
        {_cancelCaptureBtn.get(), _confirmCaptureBtn.get(), _shareCaptureBtn.get(), _returnCaptureBtn.get()});
    _host.proceedCapture();
}

void LevelCapture::modifyCropFrame() {
    // The old mask goes first, so a rectangle without area leaves the dim whole.
    _captureQuad->setMask(nullptr);
    const double w = _cropFrame->frameWidth(), h = _cropFrame->frameHeight();
    if (w == 0 || h == 0) return;
    auto clear = std::make_shared<Quad>(w, h);
    // The mask is placed in the dim's own space. If the dim is 490 wide over a design width of
    // 480, it starts at scene x -5, so a crop at x 80 needs the mask at 80 + 5 = 85.
    clear->setPosition(_cropFrame->frameX() + (_captureQuad->quadWidth() - Shared::ORIGINAL_WIDTH) / 2,
                       _cropFrame->frameY() + (_captureQuad->quadHeight() - Shared::ORIGINAL_HEIGHT) / 2);
    _captureQuad->setMask(clear, {.inverted = true});
}

void LevelCapture::endCapture(bool fromCancel) {
    // A cancel counts only while framing. With false the caller must bring back the arrows and set
    // the mode itself, because the return flight still has to finish first.
    if (fromCancel && _mode != Mode::Framing) return;
    for (Button* b :
         {_confirmCaptureBtn.get(), _cancelCaptureBtn.get(), _returnCaptureBtn.get(), _shareCaptureBtn.get()})
        b->setVisible(false);
    _captureQuad->setMask(nullptr);
    _captureQuad->removeFromParent();
    _cropFrame->removeFromParent();
    _host.showMenu(true);
    _captureBtn->setVisible(true);
    if (fromCancel) {
        _host.showArrowsAndHint(true);
        _mode = Mode::Off;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The photo

void LevelCapture::confirmCapture() {
    if (_mode != Mode::Framing) return;
    play("Click");
    const double x = _cropFrame->frameX(), y = _cropFrame->frameY();
    const double w = _cropFrame->frameWidth(), h = _cropFrame->frameHeight();
    // A crop without area is refused, and framing stays open with its controls.
    if (w == 0 || h == 0) return;
    // The crop frame and both visible buttons must be gone before takePhoto, which draws the scene
    // just as it stands. Share and return are shown only after it for the same reason.
    _cropFrame->removeFromParent();
    _cancelCaptureBtn->setVisible(false);
    _confirmCaptureBtn->setVisible(false);
    takePhoto(x, y, w, h);
    _shareCaptureBtn->setVisible(true);
    _returnCaptureBtn->setVisible(true);
    _captureBtn->setUpState(primaryTexture("capture_tick_vbtn0000"));
    _mode = Mode::Result;
    flashCapture(x, y, w, h);
    // The crop frame has left the scene, but its corners still hold the rectangle, and
    // addCapturedImage reads the size from them.
    addCapturedImage(x, y);
    raise(
        {_shareCaptureBtn.get(), _cancelCaptureBtn.get(), _confirmCaptureBtn.get(), _returnCaptureBtn.get()});
    _host.tookCapture();
}

// The scene as it shows now (the room under the dim, whose clear area is the crop; the controls hidden)
// drawn off screen; the crop's pixels are the photo.
void LevelCapture::takePhoto(double x, double y, double w, double h) {
    eng::render::Renderer& renderer = offscreenRenderer();
    // Lets go of the previous texture before the next one is allocated, so this object does not
    // hold two full-size ones at once.
    _capturedTexture.reset();
    _capturedTexture = renderer.createRenderTexture(Shared::ORIGINAL_WIDTH, Shared::ORIGINAL_HEIGHT,
                                                    ScreenSetup::assetScale);
    // The identity matrix keeps scene units, so the crop's x and y address the texture without
    // conversion.
    eng::display::drawToTexture(renderer, _capturedTexture, _scene, {.matrix = eng::core::Matrix{}});
    const auto crop = eng::render::Texture::sub(_capturedTexture, {x, y, w, h});
    // The texture serves the picture on screen, while this bitmap is what gets shared and saved.
    _capturedBitmapData = renderer.readPixels(crop.get());
    _captureWritten = false;
}

void LevelCapture::flashCapture(double x, double y, double w, double h) {
    play("CameraCapture");
    // A black quad left from an earlier flash is taken out before the member is replaced.
    if (_captureFlashQuadBlack) _captureFlashQuadBlack->removeFromParent();
    _captureFlashQuadWhite->setAlpha(1);
    _scene.addChild(_captureFlashQuadWhite);
    std::weak_ptr<bool> alive = _alive;
    tw::juggler().tween(_captureFlashQuadWhite, FLASH_SECONDS, {{"alpha", 0}},
                        {.transition = "linear", .onComplete = [this, alive, x, y, w, h] {
                             // The token expires together with this object; without the test, a
                             // tween ending later would use a dead this.
                             if (alive.expired()) return;
                             _captureFlashQuadBlack = std::make_shared<Quad>(w, h, 0x000000);
                             _captureFlashQuadBlack->setName("captureFlashBlack");
                             _captureFlashQuadBlack->setTouchable(false);
                             _captureFlashQuadBlack->setPosition(x, y);
                             _scene.addChild(_captureFlashQuadBlack);
                             // The white quad has just faded to 0 and is lit again, so that the
                             // full white and the crop-sized black fade out together.
                             _captureFlashQuadWhite->setAlpha(1);
                             // These callbacks hold only the quad they remove, not this, so they
                             // need no token.
                             for (const auto& flare : {_captureFlashQuadWhite, _captureFlashQuadBlack})
                                 tw::juggler().tween(flare, BLACK_FLASH_SECONDS, {{"alpha", 0}},
                                                     {.transition = "linear",
                                                      .onComplete = [flare] { flare->removeFromParent(); }});
                         }});
}

void LevelCapture::addCapturedImage(double x, double y) {
    removePhotoFrame();
    // The picture is a view into _capturedTexture rather than a copy of its pixels.
    auto picture = std::make_shared<eng::display::Image>(eng::render::Texture::sub(
        _capturedTexture, {x, y, _cropFrame->frameWidth(), _cropFrame->frameHeight()}));
    _finalCapturedFrame = std::make_shared<GalleryPhotoFrame>(picture);
    _finalCapturedFrame->setName("capturedFrame");
    // The frame's origin goes to the crop's corner, and the picture sits half a border further in:
    // a 320 x 512 crop has border 8, so it appears 4 units right of and below where it was taken.
    _finalCapturedFrame->setPosition(x, y);
    _scene.addChild(_finalCapturedFrame);
}

void LevelCapture::removePhotoFrame() {
    if (!_finalCapturedFrame) return;
    // The touch listener goes before the frame is disposed of, and the reset turns a repeated call
    // into a no-op.
    _finalCapturedFrame->destroy();
    _finalCapturedFrame->removeFromParent(true);
    _finalCapturedFrame.reset();
}

// ---------------------------------------------------------------------------------------------------------
// Sending it back

void LevelCapture::returnCapture() {
    if (_mode != Mode::Result) return;
    play("Click");
    // A share outcome arriving during the flight must not end the result a second time.
    listenForShare(false);
    endCapture(false);
    // No new photo until this one has landed: the flying frame shows the current off-screen image.
    _mode = Mode::Returning;
    // endCapture has just shown the button again, so it is disabled until the icon has finished
    // shrinking.
    _captureBtn->setEnabled(false);
    setupGalleryBtn();
    _scene.addChild(_galleryBtn);
    tweenCapturedImage();
}

void LevelCapture::setupGalleryBtn() {
    // The last flight shrank the icon to scale 0. The scale must be restored before width() is
    // read, or the icon would be placed as if it had no width.
    _galleryBtn->setScale(1);
    _galleryBtn->setAlpha(1);
    _galleryBtn->setPosition(fillRight() - _galleryBtn->width() - 8, fillTop() + 8);
}

void LevelCapture::tweenCapturedImage() {
    if (!_finalCapturedFrame) return;
    auto filter = std::make_shared<ColorFilter>();
    // The photo starts at full brightness and returns to its normal colours during the flight.
    filter->setBrightness(1);
    _finalCapturedFrame->setFilter(filter);
    // The frame's origin is its top left corner, so that corner lands on the icon's centre as the
    // frame shrinks to a tenth.
    const double gx = _galleryBtn->x() + _galleryBtn->width() / 2,
                 gy = _galleryBtn->y() + _galleryBtn->height() / 2;
    std::weak_ptr<bool> alive = _alive;
    tw::juggler().tween(filter, FLY_SECONDS, {{"brightness", 0}}, {.transition = "linear"});
    tw::juggler().tween(_finalCapturedFrame, FLY_SECONDS,
                        {{"x", gx}, {"y", gy}, {"scaleX", 0.1}, {"scaleY", 0.1}},
                        {.transition = "easeIn", .onComplete = [this, alive] {
                             if (alive.expired()) return;
                             removePhotoFrame();
                             // Scaling works from the icon's top left, so the position must move
                             // too for it to close on its centre: an icon 60 wide at x 400 ends at
                             // 430.
                             const double cx = _galleryBtn->x() + _galleryBtn->width() * 0.5;
                             const double cy = _galleryBtn->y() + _galleryBtn->height() * 0.5;
                             tw::juggler().tween(_galleryBtn, ICON_SHRINK_SECONDS,
                                                 {{"scaleX", 0}, {"scaleY", 0}, {"x", cx}, {"y", cy}},
                                                 {.transition = "easeInBack", .onComplete = [this, alive] {
                                                      // Tested again, since this object can go away while
                                                      // the icon shrinks.
                                                      if (alive.expired()) return;
                                                      _host.showArrowsAndHint(true);
                                                      _captureBtn->setEnabled(true);
                                                      // Only now can a new capture start.
                                                      _mode = Mode::Off;
                                                  }});
                         }});
}

// ---------------------------------------------------------------------------------------------------------
// Sharing

void LevelCapture::shareCapture() {
    // Listeners that are still registered mean a share is under way, so further taps are ignored.
    if (_mode != Mode::Result || !_shareListeners.empty() || !_capturedBitmapData) return;
    play("Click");
    // The extension is kept in a member so that listenForShare later stops listening on the same
    // one it started with.
    _share = ShareExtension::current();
    if (!_share || !_share->isAvailable()) {
        eng::core::log("sharing is not supported");
        return;
    }
    const std::string text =
        TextManager::getString("share_capture_text") + "\n" + TextManager::getString("share_link");
    // Listening starts before the share call, so an outcome reported during that call is not
    // missed.
    listenForShare(true);
    eng::core::log("Start sharing...");
    _share->share(text, *_capturedBitmapData);
}

void LevelCapture::listenForShare(bool on) {
    // Earlier listeners are dropped first in either case, so switching on twice does not double
    // them.
    if (_share) _share->stopListening(_shareListeners);
    if (on && _share)
        _share->listenForOutcomes(_shareListeners, [this](const char*) { share_shareHandler(); });
}

void LevelCapture::share_shareHandler() {
    listenForShare(false);
    // Outside Result, an outcome does no more than drop the listeners.
    if (_mode != Mode::Result) return;
    endCapture(false);
    // Nothing flies after a share, so the arrows and the mode are restored here at once.
    _host.showArrowsAndHint(true);
    removePhotoFrame();
    _mode = Mode::Off;
}

// ---------------------------------------------------------------------------------------------------------
// Room change, the photo file, the rooms' gate

void LevelCapture::checkCaptureAssets() {
    // Brings the capture back to Off from whatever mode it was in. The objects are taken out
    // without being disposed of, because the next capture adds them again.
    listenForShare(false);
    for (const auto& o : std::initializer_list<std::shared_ptr<DisplayObject>>{
             _captureQuad, _captureFlashQuadWhite, _captureFlashQuadBlack, _cropFrame, _galleryBtn})
        if (o) o->removeFromParent();
    _captureQuad->setMask(nullptr);
    removePhotoFrame();
    for (Button* b :
         {_cancelCaptureBtn.get(), _shareCaptureBtn.get(), _confirmCaptureBtn.get(), _returnCaptureBtn.get()})
        b->setVisible(false);
    // The controls' refresh follows and shows the rest.
    _captureBtn->setVisible(true);
    // A flight in progress leaves the button disabled.
    _captureBtn->setEnabled(true);
    _mode = Mode::Off;
}

void LevelCapture::saveCapture() {
    if (!_capturedBitmapData) return;
    // The file is named after the host's level at the time of the call, so the photo has to be
    // saved before the host moves to another level.
    const std::string file = fileOf(_host.levelName());
    try {
        const std::string png = eng::image::encodePng(*_capturedBitmapData);
        if (png.empty()) {
            eng::core::log("CAPTURE ::: the photo could not be encoded: " + file);
            return;
        }
        if (!Save::saveFile(png, file)) {
            eng::core::log("CAPTURE ::: the photo could not be written: " + file);
            return;
        }
        // Set only after a successful write, so a failed save is tried again at the next
        // deactivation.
        _captureWritten = true;
    } catch (const std::exception& e) {
        // A failure is only logged, and the bitmap stays in memory.
        eng::core::log("CAPTURE ::: the photo could not be written: " + file + " " + e.what());
    }
}

void LevelCapture::onReceiveDataFromRoom(const nlohmann::json& data) {
    if (!data.is_object()) return;
    const auto it = data.find("captureButtonVisibility");
    // Only a real boolean counts: false hides the button, while the string "false" or a missing
    // key leaves it as it is.
    if (it != data.end() && it->is_boolean()) _captureBtn->setVisible(it->get<bool>());
}

// Each object goes to the top in turn, so the last one listed ends highest: among 10 children the
// first moves to index 9, then drops to 8 when the second takes 9. Objects outside the scene are
// skipped.
void LevelCapture::raise(std::initializer_list<DisplayObject*> objects) {
    for (DisplayObject* o : objects)
        if (o->parent() == &_scene) _scene.setChildIndex(o, _scene.numChildren() - 1);
}

}  // namespace game
