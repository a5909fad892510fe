/*
 * Builds the options screen and turns taps into changes of state, events or outside links. init
 * hooks the language change and calls setupButtons, which lays out background, column and footer
 * and prepares the two overlays; a language change runs it again. _buttons is the shared registry:
 * addColumnButton fills it, while toggleBank and showSignInState find their button there to
 * refresh it. Listeners on the language loader and the game services capture this, so destroy must
 * remove them, and a rebuild drops the pending sign-in ones.
 */
#include "game/scenes/Options.hpp"

#include <filesystem>

#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/etc/popup/PopupAbstract.hpp"
#include "game/levels/etc/popup/PrimaryTexture.hpp"
#include "game/levels/etc/popup/TextButton.hpp"
#include "game/levels/room/GameServicesManager.hpp"
#include "game/managers/ReviewManager.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/texts/TextBox.hpp"
#include "game/texts/TextBoxFormat.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/NativeEvent.hpp"
#include "game/utils/NativeStage.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/Shared.hpp"
#include "game/utils/Util.hpp"

namespace game {

using eng::display::Button;
using eng::display::Quad;

namespace {

// Already percent-encoded, because onFeedback joins it to the mailto address as it stands.
constexpr const char* MAIL_SUBJECT = "Contact%20Velloran";  // "Contact Velloran"

// Silent when there is no moderator, so handlers can call it without a check.
void click() {
    if (auto* s = SoundModerator::getInstance()) s->playAudio("Click");
}

std::string onOff(const char* key, bool muted) {
    return TextManager::getString(key) + ": " + TextManager::getString(muted ? "turned_off" : "turned_on");
}

std::shared_ptr<TextBoxFormat> labelFormat() {
    auto f = std::make_shared<TextBoxFormat>(20, 0x000000, "center");
    f->setStyle("styleNormal");
    return f;
}

void centrePivot(eng::display::DisplayObject& o, double w, double h) {
    o.setPivotX(w / 2);
    o.setPivotY(h / 2);
}

std::shared_ptr<Quad> centredQuad(double w, double h, std::uint32_t color) {
    auto q = std::make_shared<Quad>(w, h, color);
    centrePivot(*q, w, h);
    q->setPosition(240, 384);
    return q;
}

}  // namespace

// The build's addresses are read once, on the first call. The reference is writable and taps fetch
// it afresh, so a changed address works without rebuilding the screen.
Options::Links& Options::links() {
    static Links l{KEST_LINK_SUPPORT_MAIL, KEST_LINK_FESTIVAL_MAIL, KEST_LINK_CHAT_GROUP,
                   KEST_LINK_FACEBOOK,     KEST_LINK_TWITTER,       KEST_LINK_WEB};
    return l;
}

Options::~Options() = default;

void Options::init(double width, double height, const nlohmann::json& data) {
    // Scene::init sends START_SCENE before the column and overlays are made, so its handlers
    // should not reach for button() or the overlays.
    Scene::init(width, height, data);
    if (Shared::language)
        _languageListener =
            Shared::language->addEventListener(LanguageLoader::CHANGE_LANGUAGE, [this](eng::core::Event&) {
                if (_destroyed) return;
                removeSignListeners();
                // The popup belongs to the old screen; clearing the pointer matters too, since
                // onReset opens nothing while it is set.
                if (_resetPopup) _resetPopup->destroy();
                _resetPopup.reset();
                for (const auto& [name, b] : _buttons) b->destroy();
                removeChildren(true);
                setupButtons();
            });
    setupButtons();
}

// Runs at the start and again on a language change, so it resets the registry and the column
// position first. Without that, button() would find the old buttons and the new column would start
// below the old one.
void Options::setupButtons() {
    ++_builds;
    _buttons.clear();
    _nextY = COLUMN_START;
    addChild(centredQuad(Shared::fillWidth(), Shared::fillHeight(), 0x210B30));
    // With a fill width of 600 against 480, left is -60 and the home button lands at x = -52, in
    // the corner of the filled area rather than of the stage.
    const double left = (Shared::ORIGINAL_WIDTH - Shared::fillWidth()) / 2;
    const double top = (Shared::ORIGINAL_HEIGHT - Shared::fillHeight()) / 2;
    auto home =
        std::make_shared<Button>(eng::display::ButtonParams{.upState = primaryTexture("home_vbtn0000")});
    home->setName("optionsHome");
    home->setPosition(left + 8, top + 8);
    home->addEventListener("triggered", [this](eng::core::Event&) {
        dispatchEventWith(MyEvent::REQUEST_SCENE, true, {{"scene", "Menu"}});
    });
    addChild(home);
    addColumn();
    addFooter();
    // These two only build their overlays; neither is shown until its column button adds it to the
    // screen.
    addLanguageMenu();
    addQualityMenu();
}

// Makes and registers a button but leaves placing it to the caller. name is the key for button(),
// and an empty label leaves the text unset, as sign-in needs.
std::shared_ptr<TextButton> Options::addColumnButton(const std::string& name, const std::string& label,
                                                     void (Options::*onTap)()) {
    auto b = std::make_shared<TextButton>(primaryTexture("button_bg0000"));
    b->setName(name);
    // The middle zone runs from x 17 to 84 and y 14 to 17; it takes up the stretch, so the corners
    // keep their shape at 240 by 45.
    b->setScale9Grid(eng::core::Rect{17, 14, 67, 3});
    b->setFaceSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    if (!label.empty()) b->setText(label, labelFormat());
    b->addEventListener("triggered", [this, onTap](eng::core::Event&) { (this->*onTap)(); });
    _buttons.emplace_back(name, b);
    return b;
}

// Each button's centre lies its height + 12 below the last one's, from 60 down.
void Options::addColumn() {
    // From 60 the first centre falls at 60 + 45 + 12 = 117 and the next at 174. A taller button
    // moves its own centre and those below it further down.
    auto place = [this](const std::shared_ptr<TextButton>& b, double h) {
        _nextY += h + BUTTON_GAP;
        centrePivot(*b, BUTTON_WIDTH, h);
        b->setPosition(240, _nextY);
        addChild(b);
    };
    auto* sound = SoundModerator::getInstance();
    const bool musicMuted = sound && sound->isMusicMuted(), soundMuted = sound && sound->isSoundMuted();
    place(addColumnButton("music", onOff("music", musicMuted), &Options::onTapMusic), BUTTON_HEIGHT);
    place(addColumnButton("sound", onOff("sound", soundMuted), &Options::onTapSound), BUTTON_HEIGHT);
    place(addColumnButton("credits", TextManager::getString("cr_credits"), &Options::onTapCredits),
          BUTTON_HEIGHT);
    auto language =
        addColumnButton("language", TextManager::getString("lang_select"), &Options::onTapLanguage);
    auto icon = std::make_shared<eng::display::Image>(primaryTexture("language_icon0000"));
    icon->setColor(0x444444);
    icon->readjustSize(25, 25);
    icon->setPosition(7, 7);
    icon->setTouchable(false);
    language->addChild(icon);
    place(language, BUTTON_HEIGHT);
    place(addColumnButton("quality", TextManager::getString("quality"), &Options::onTapQuality),
          BUTTON_HEIGHT);
    auto sign = addColumnButton("signIn", "", &Options::onTapSignIN);
    double signHeight = BUTTON_HEIGHT;
    if (Util::platform() == Util::PLATFORM_ANDROID) {
        const auto face = primaryTexture("google_sign_in0000");
        // Keeps the face's proportions at the full width: a 400 by 80 face becomes 240 by 48.
        signHeight = face->height() * BUTTON_WIDTH / face->width();
        sign->setScale9Grid(std::nullopt);
        sign->setFaceSize(BUTTON_WIDTH, signHeight);
    } else {
        sign->setText(" ", labelFormat());
    }
    place(sign, signHeight);
    // Must follow addColumnButton: it looks up "signIn" in the registry, and button() throws if
    // the name is absent.
    showSignInState();
    place(addColumnButton("newGame", TextManager::getString("new_game"), &Options::onReset), BUTTON_HEIGHT);
    place(addColumnButton("feedback", TextManager::getString("feedback"), &Options::onFeedback),
          BUTTON_HEIGHT);
}

void Options::addFooter() {
    auto format = std::make_shared<TextBoxFormat>(18, 0xCCCCCC, "center");
    format->setStyle("styleNormal");
    auto contact =
        std::make_shared<TextBox>(Shared::ORIGINAL_WIDTH, 40, TextManager::getString("contact_us"), format);
    contact->setName("contactUs");
    contact->setY(Shared::ORIGINAL_HEIGHT - 130);
    addChild(contact);
    for (const double x : {60.0, 320.0}) {
        auto line = std::make_shared<Quad>(100, 2, 0xCCCCCC);
        line->setPosition(x, 648);
        addChild(line);
    }
    const struct {
        const char* texture;
        double x;
        std::string Links::*url;
        const char* what;
    } footer[] = {{"facebook_vbtn0000", 170, &Links::facebook, "facebook"},
                  {"twitter_vbtn0000", 240, &Links::twitter, "twitter"},
                  {"web_vbtn0000", 310, &Links::web, "web"}};
    for (const auto& f : footer) {
        auto b = std::make_shared<Button>(eng::display::ButtonParams{.upState = primaryTexture(f.texture)});
        b->setName(f.what);
        centrePivot(*b, b->width(), b->height());
        b->setPosition(f.x, Shared::ORIGINAL_HEIGHT - 60);
        b->addEventListener("triggered", [this, url = f.url, what = f.what](eng::core::Event&) {
            openLink(links().*url, what);
        });
        addChild(b);
    }
}

// An unknown name throws instead of giving null. A rebuild destroys the buttons and clears the
// registry, so look a button up again rather than keep the reference.
TextButton& Options::button(const std::string& name) const {
    for (const auto& [n, b] : _buttons)
        if (n == name) return *b;
    throw std::out_of_range("OPTIONS ::: no button " + name);
}

// ---------------------------------------------------------------------------------------------------------
// The overlays

std::shared_ptr<eng::display::Sprite> Options::makeOverlay(const char* name) {
    auto overlay = std::make_shared<eng::display::Sprite>();
    overlay->setName(name);
    auto dim = centredQuad(Shared::fillWidth(), Shared::fillHeight(), 0x000000);
    dim->setAlpha(0.85);
    overlay->addChild(dim);
    return overlay;
}

void Options::addLanguageMenu() {
    _languageMenu = makeOverlay("languageMenu");
    const auto& languages = LanguageLoader::supportedLanguages();
    const double n = static_cast<double>(languages.size());
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const std::string code = languages[i].name();
        auto b = std::make_shared<TextButton>(primaryTexture("button_bg0000"));
        b->setName(code);
        const double h = b->height();
        b->setFaceSize(200, h);
        b->setText(TextManager::getString("lang_" + code));
        centrePivot(*b, 200, h);
        // With three languages the centres lie -1.5, -0.5 and 0.5 steps of h + 10 from 384; n is a
        // double so that the half survives.
        b->setPosition(240, 384 + (h + 10) * (static_cast<double>(i) - n / 2));
        b->addEventListener("triggered", [this, code](eng::core::Event&) { changeLang(code); });
        _languageMenu->addChild(b);
    }
}

void Options::addQualityMenu() {
    _qualityMenu = makeOverlay("qualityMenu");
    for (int k = 1; k <= 2; ++k) {
        auto b = std::make_shared<TextButton>(primaryTexture("button_bg0000"));
        b->setName(std::to_string(k));
        const double h = b->height();
        b->setFaceSize(200, h);
        b->setText(TextManager::getString("quality_" + std::to_string(k)));
        centrePivot(*b, 200, h);
        // Choice 1 sits at 384 and choice 2 one step of h + 10 above it.
        b->setPosition(240, 384 + (h + 10) * (1 - k));
        b->addEventListener("triggered", [this, k](eng::core::Event&) { changeQuality(k); });
        _qualityMenu->addChild(b);
    }
}

void Options::onTapLanguage() {
    click();
    addChild(_languageMenu);
}

void Options::onTapQuality() {
    click();
    addChild(_qualityMenu);
}

// Always sends "changeLanguage", also for the language on show, so the screen is built again either way.
void Options::changeLang(const std::string& code) {
    // code may live in the tapped button's own handler, which a rebuild can release, so it is not
    // read again after this call.
    Shared::language->changeLanguage(code);
    // The saved name is the one the loader reports after the change, not the one asked for.
    Save::saveValue("defaultLanguage", LanguageLoader::current().name(), Shared::SAVE_FILE);
}

void Options::changeQuality(int k) {
    nlohmann::json scales = nlohmann::json::array();
    // Choice 1 sends the list [1] and choice 2 sends [1, 2].
    for (int s = 1; s <= k; ++s) scales.push_back(s);
    NativeEvent event(NativeEvent::CHANGE_QUALITY, false, {{"scales", scales}});
    nativeStage().dispatchEvent(event);
}

// ---------------------------------------------------------------------------------------------------------
// Toggles, credits, sign-in

void Options::onTapMusic() {
    toggleBank(true);
}

void Options::onTapSound() {
    toggleBank(false);
}

// The click comes before the mute, so turning sounds off cuts it and turning them on is heard.
void Options::toggleBank(bool music) {
    click();
    auto* s = SoundModerator::getInstance();
    if (!s) return;
    if (music)
        s->muteAllMusics(!s->isMusicMuted());
    else
        s->muteAllSounds(!s->isSoundMuted());
    // Read back after the change, so label and saved value show what the moderator holds.
    const bool muted = music ? s->isMusicMuted() : s->isSoundMuted();
    button(music ? "music" : "sound").setText(onOff(music ? "music" : "sound", muted));
    Save::saveValue(music ? "muteMusic" : "muteSounds", muted, Shared::SAVE_FILE);
}

void Options::onTapCredits() {
    click();
    dispatchEventWith(MyEvent::REQUEST_SCENE, true, {{"scene", "Credits"}});
}

// Called while the screen is built and again after a sign-in or sign-out answer. On Android the
// face shows the state, and its height is worked out again at each swap; elsewhere the text does.
void Options::showSignInState() {
    const bool signedIn = GameServicesManager::instance().isUserAuthenticated();
    TextButton& b = button("signIn");
    if (Util::platform() == Util::PLATFORM_ANDROID) {
        b.setUpState(primaryTexture(signedIn ? "google_sign_out0000" : "google_sign_in0000"));
        const double h = b.body().texture()->height() * BUTTON_WIDTH / b.body().texture()->width();
        b.setFaceSize(BUTTON_WIDTH, h);
    } else {
        b.setText(TextManager::getString(signedIn ? "sign_out" : "sign_in"));
    }
}

// Each tap listens for its own answer; the screen shows the state the answer leaves.
void Options::onTapSignIN() {
    auto& services = GameServicesManager::instance();
    // The listeners of one tap share ids: whichever answer comes first removes them all, so a
    // success does not leave a failure listener behind.
    auto listen = [this, &services](std::initializer_list<const char*> events) {
        auto ids = std::make_shared<std::vector<eng::core::ListenerId>>();
        for (const char* type : events) {
            const auto id = services.addEventListener(type, [this, ids, &services](eng::core::Event&) {
                for (const auto i : *ids) {
                    services.removeEventListener(i);
                    std::erase(_signListeners, i);
                }
                if (!_destroyed) showSignInState();
            });
            ids->push_back(id);
            // Kept here too, so that destroy or a rebuild can remove listeners still waiting for
            // an answer.
            _signListeners.push_back(id);
        }
    };
    if (services.isUserAuthenticated()) {
        // Listening starts before the request, so an answer given during the call itself is not
        // missed.
        listen({NativeEvent::SIGN_OUT_SUCCESS});
        services.signOut();
    } else {
        listen({NativeEvent::SIGN_IN_SUCCESS, NativeEvent::SIGN_IN_FAILURE});
        services.authenticate();
    }
}

void Options::removeSignListeners() {
    for (const auto id : _signListeners) GameServicesManager::instance().removeEventListener(id);
    _signListeners.clear();
}

// ---------------------------------------------------------------------------------------------------------
// New game, feedback, links

void Options::onReset() {
    click();
    if (_resetPopup) return;
    _resetPopup = std::make_shared<QuestionPopup>(TextManager::getString("reset_message"),
                                                  Shared::ORIGINAL_WIDTH, Shared::ORIGINAL_HEIGHT);
    _resetPopup->setName("resetQuestion");
    _resetPopup->addEventListener(MyEvent::CONFIRM, [this](eng::core::Event&) { onConfirmReset(); });
    _resetPopup->addEventListener(MyEvent::CANCEL, [this](eng::core::Event&) {
        // Moving the pointer out empties the member, so the next tap can ask again, while the
        // local one keeps the popup alive until this handler ends.
        auto popup = std::move(_resetPopup);
        popup->removeFromParent();
        popup->destroy();
    });
    addChild(_resetPopup);
}

void Options::onConfirmReset() {
    // Checked first, so that without a writer nothing is uploaded or deleted.
    if (!Shared::newSaveData) throw std::logic_error("OPTIONS ::: no save-data writer");
    const nlohmann::json fresh = Shared::newSaveData(true);
    GameServicesManager::instance().updateSavedGame(Shared::cloudSavedGame(), fresh.dump());
    // Covers level1_capture.png to level10_capture.png. A file that is not there is no error, and
    // one that cannot be deleted is logged without stopping the rest.
    for (int n = 1; n <= 10; ++n) {
        std::error_code ec;
        const auto photo = Save::pathOf("captures/level" + std::to_string(n) + "_capture.png");
        if (std::filesystem::remove(photo, ec); ec)
            eng::core::log("OPTIONS ::: cannot delete " + photo.string() + ": " + ec.message());
    }
    dispatchEventWith(MyEvent::REQUEST_SCENE, true, {{"scene", "Menu"}});
}

void Options::onFeedback() {
    click();
    const auto& d = Util::descriptor();
    if (d.market == "cafebazaar") return openLink(links().chatGroup, "the chat group");
    const std::string& mail = d.buildFlavour == "festival" ? links().festivalMail : links().supportMail;
    // An empty address stays empty instead of becoming a bare mailto with a subject, so openLink
    // can tell that none is set.
    openLink(mail.empty() ? mail : "mailto:" + mail + "?subject=" + MAIL_SUBJECT, "feedback");
}

void Options::openLink(const std::string& url, const char* what) {
    if (url.empty()) {
        eng::core::log(std::string("OPTIONS ::: no address is set for ") + what);
        return;
    }
    auto& open = ReviewManager::host().openUrl;
    // An unset openUrl and one that returns false end in the same log line; the short circuit
    // keeps an unset one from being called.
    if (!open || !open(url)) eng::core::log("OPTIONS ::: could not open " + url);
}

// A second call does nothing. The flag goes up first, so a language or sign-in callback that still
// arrives does not touch the screen.
void Options::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    if (_languageListener && Shared::language) Shared::language->removeEventListener(_languageListener);
    _languageListener = 0;
    removeSignListeners();
    if (_resetPopup) _resetPopup->destroy();
    _resetPopup.reset();
    for (const auto& [name, b] : _buttons) b->destroy();
}

}  // namespace game
