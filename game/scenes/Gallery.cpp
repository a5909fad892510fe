/*
 * Builds the gallery scene in init and turns its panel into a shareable picture on request. A tap
 * on share runs onShare, which puts the wait label on the stage and calls shareImage to render the
 * panel off screen, read back its pixels and pass them on with a text. The label goes away through
 * hideWait, called by a timer, by the app becoming active again, or by destroy. Timer and listener
 * ids use 0 for "none", and destroy cancels whichever are still set.
 */
#include "game/scenes/Gallery.hpp"

#include <algorithm>

#include "engine/services/services.hpp"
#include "game/extensions/ShareExtension.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/etc/popup/PrimaryTexture.hpp"
#include "game/obj/menu/FrameWall.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/texts/TextBox.hpp"
#include "game/texts/TextBoxFormat.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/Offscreen.hpp"
#include "game/utils/ScreenSetup.hpp"
#include "game/utils/Shared.hpp"

namespace game {

using eng::display::Image;

namespace {

// An asset sheet that is not loaded and a name it does not hold end alike, in an exception that
// names the texture, so callers never get null.
std::shared_ptr<eng::render::Texture> sceneTexture(const char* name) {
    auto t = Shared::assetsScene ? Shared::assetsScene->getTexture(name) : nullptr;
    if (!t) throw std::runtime_error(std::string("Texture [") + name + "] not found.");
    return t;
}

std::shared_ptr<eng::display::Button> homeAndShare(const char* texture, const char* name) {
    auto b = std::make_shared<eng::display::Button>(
        eng::display::ButtonParams{.upState = primaryTexture(texture)});
    b->setName(name);
    return b;
}

}  // namespace

Gallery::~Gallery() = default;

void Gallery::init(double width, double height, const nlohmann::json& data) {
    Scene::init(width, height, data);
    // The visible area's left and top edges in scene units. They are negative when the fill is
    // larger than the original size: a fill 40 wider gives left = -20, so the home button lands at
    // x = -12.
    const double left = (Shared::ORIGINAL_WIDTH - Shared::fillWidth()) / 2;
    const double top = (Shared::ORIGINAL_HEIGHT - Shared::fillHeight()) / 2;

    auto bg = std::make_shared<Image>(sceneTexture("grave_inside0000"));
    bg->setName("galleryBackground");
    bg->setPivotX(bg->quadWidth() / 2);
    bg->setPivotY(bg->quadHeight() / 2);
    bg->setPosition(240, 384);
    addChild(bg);

    _panel = std::make_shared<eng::display::Sprite>();
    _panel->setName("galleryPanel");
    _panel->setY(PANEL_Y);
    auto panelQuad =
        std::make_shared<eng::display::Quad>(Shared::fillWidth(), Shared::fillWidth() + 50, 0x14122B);
    _panel->addChild(panelQuad);
    _wall = std::make_shared<FrameWall>(eng::core::Rect{40, 30, Shared::ORIGINAL_WIDTH - 80, 580});
    _wall->setName("frameWall");
    _panel->addChild(_wall);
    _lettering = std::make_shared<Image>(sceneTexture("velloran_typography0000"));
    _lettering->setName("lettering");
    // Placed from the quad's height, which follows the fill width: a width of 480 gives a quad 530
    // high and y = 265 + 170 = 435.
    _lettering->setPosition(20, panelQuad->quadHeight() / 2 + 170);
    _lettering->setVisible(false);
    _lettering->setTouchable(false);
    _panel->addChild(_lettering);
    addChild(_panel);

    auto format = std::make_shared<TextBoxFormat>(16, 0xCCCCCC);
    format->setStyle("styleNormal");
    auto description =
        std::make_shared<TextBox>(400, 100, TextManager::getString("inventory_description"), format);
    description->setName("galleryDescription");
    description->setPivotX(200);
    description->setPivotY(50);
    description->setPosition(240, 130);
    addChild(description);

    auto desk = std::make_shared<Image>(sceneTexture("desk_and_chair0000"));
    desk->setName("desk");
    // Measured only after the background has its pivot and position and is a child of this scene,
    // because the desk is placed from the background's top left corner.
    const auto bgBox = bg->getBounds(this);
    desk->setPosition(bgBox.x + 140, bgBox.y + 721);
    addChild(desk);

    _homeBtn = homeAndShare("home_vbtn0000", "galleryHome");
    _homeBtn->setPosition(left + 8, top + 8);
    _homeBtn->addEventListener("triggered", [this](eng::core::Event&) {
        if (auto* s = SoundModerator::getInstance()) s->playAudio("Click");
        dispatchEventWith(MyEvent::REQUEST_SCENE, true, {{"scene", "Menu"}});
    });
    addChild(_homeBtn);
    _shareBtn = homeAndShare("share_vbtn0000", "galleryShare");
    // Mirrors the home button: left is subtracted, so the button's right edge stays 8 units inside
    // the visible right edge.
    _shareBtn->setPosition(Shared::ORIGINAL_WIDTH - left - _shareBtn->width() - 8, top + 8);
    _shareBtn->addEventListener("triggered", [this](eng::core::Event&) { onShare(); });
    addChild(_shareBtn);

    // Above the whole display, as the platform's own label would be.
    auto waitFormat = std::make_shared<TextBoxFormat>(36, 0xFFFF00, "center");
    waitFormat->setFontFamily(TextBoxFormat::FONT_NAME_FYODOR_BOLDCONDENSED);
    waitFormat->setStyle("styleStatic");
    _waitText =
        std::make_shared<TextBox>(static_cast<int>(Shared::fillWidth()), 50, "Please wait...", waitFormat);
    _waitText->setName("waitText");
    _waitText->setPosition(left, top + 10);
    _waitText->setTouchable(false);
    _waitText->setVisible(false);

    // Listening starts before addFrames, so a completion sent from within that call is not missed.
    _wall->addEventListener(FrameWall::COMPLETE,
                            [this](eng::core::Event&) { dispatchEventWith(MyEvent::START_SCENE, true); });
    _wall->addFrames();
}

void Gallery::onShare() {
    _share = ShareExtension::current();
    if (!_share || !_share->isAvailable()) {
        eng::core::log("sharing is not supported");
        return;
    }
    if (auto* s = stage()) s->addChild(_waitText);
    _waitText->setVisible(true);
    // Another tap on share starts the full wait again instead of letting the earlier timer hide
    // the label too soon.
    if (_waitTimeout) eng::core::runtime().clearTimeout(_waitTimeout);
    std::weak_ptr<eng::display::DisplayObject> self = sharedFromThis();
    _waitTimeout = eng::core::runtime().setTimeout(WAIT_MS, [this, self] {
        if (self.expired()) return;
        // The timer has fired, so its id is dropped and cannot be cleared later by mistake.
        _waitTimeout = 0;
        hideWait();
    });
    shareImage();
}

void Gallery::shareImage() {
    // Registered at the first share and kept until destroy, so repeated shares do not add more
    // listeners. Becoming active again ends the wait early.
    if (!_activateListener)
        _activateListener =
            eng::core::runtime().addEventListener(eng::core::Runtime::ACTIVATE, [this](eng::core::Event&) {
                if (_waitTimeout) eng::core::runtime().clearTimeout(_waitTimeout);
                _waitTimeout = 0;
                hideWait();
            });
    eng::services::Analytics::instance().addDesignEvent("ShareImage");

    // Drawn within this call, so nothing of the moved panel or the lettering is ever on screen.
    eng::render::Renderer& renderer = offscreenRenderer();
    _panel->setY(0);
    _lettering->setVisible(true);
    // The panel's own size: the dark quad, the wall's frame area below it and whatever frame reaches further.
    const eng::core::Rect drawn = _panel->getBounds(_panel.get());
    // The larger edge wins on each axis. With a wall area ending at 610 and a quad 530 high, h is
    // 610 and the lowest frames are not cut off.
    const double w = std::max(drawn.right(), _wall->x() + _wall->area().right());
    const double h = std::max(drawn.bottom(), _wall->y() + _wall->area().bottom());
    auto target = renderer.createRenderTexture(w, h, ScreenSetup::assetScale);
    eng::display::drawToTexture(renderer, target, *_panel, {.matrix = eng::core::Matrix{}});
    _lettering->setVisible(false);
    _panel->setY(PANEL_Y);
    // The pixels are copied out before the target is released on the next line.
    _sharedPicture = renderer.readPixels(target.get());
    target.reset();

    const std::string text =
        TextManager::getString("share_text") + "\n" + TextManager::getString("share_link");
    // Must come before share, so that an outcome reported during that call is logged too.
    listenForShare(true);
    _share->share(text, _sharedPicture);
}

void Gallery::listenForShare(bool on) {
    // Runs for on and off alike: old listeners go first, so a second share does not log each
    // outcome twice.
    if (_share) _share->stopListening(_shareListeners);
    if (on && _share)
        _share->listenForOutcomes(_shareListeners, [](const char* outcome) {
            eng::core::log(std::string("GALLERY ::: ") + outcome);
        });
}

void Gallery::hideWait() {
    if (_waitText) {
        _waitText->setVisible(false);
        _waitText->removeFromParent();
    }
}

// Runs once; later calls return at the flag. The activation listener and the timer hold this
// scene's pointer, so they are cancelled first. The wait label may hang on the stage instead of in
// this scene, so removing the scene would not take it away and hideWait must. The wall is
// destroyed before the panel that contains it is removed.
void Gallery::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    if (_activateListener) eng::core::runtime().removeEventListener(_activateListener);
    _activateListener = 0;
    if (_waitTimeout) eng::core::runtime().clearTimeout(_waitTimeout);
    _waitTimeout = 0;
    hideWait();
    if (_waitText) _waitText->destroy();
    listenForShare(false);
    if (_wall) _wall->destroy();
    if (_panel) _panel->removeFromParent(true);
}

}  // namespace game
