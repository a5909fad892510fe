/*
 * Reacts to the events of the game services to keep one named cloud save beside the local save
 * file. A sign-in leads to a load of the saved games; the answer either opens the copy found or
 * creates a first one from the local file. An opened copy is checked, offered in a question and,
 * once confirmed, checked again, written over the local file and read into memory before the Menu
 * is asked for. The flags in Session decide whether a copy is opened at all, and they are shared
 * by successive CloudSync objects of a run. The indicator follows the same events.
 */
#include "game/core/CloudSync.hpp"

#include "game/core/RootShared.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/etc/popup/PopupAbstract.hpp"
#include "game/utils/MyEvent.hpp"
#include "game/utils/NativeEvent.hpp"
#include "game/utils/Run.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/Util.hpp"

namespace game {
namespace {

// The result points into the given list, so it must not be kept longer than the list. Empty
// handles are skipped, and the first match wins.
const SavedGameHandle* findSave(const SavedGameList& games) {
    for (const SavedGameHandle& g : games)
        if (g && g->uniqueName == CloudSync::CLOUD_SAVE_NAME) return &g;
    return nullptr;
}

// The game's yes-or-no popup for the whole design box; its "cancel" only closes it.
std::shared_ptr<eng::display::DisplayObject> questionPopup(const std::string& message,
                                                           std::function<void()> onConfirm) {
    auto popup = std::make_shared<QuestionPopup>(message, static_cast<int>(RootShared::ORIGINAL_WIDTH),
                                                 static_cast<int>(RootShared::ORIGINAL_HEIGHT));
    popup->addEventListener(MyEvent::CONFIRM,
                            [onConfirm = std::move(onConfirm)](eng::core::Event&) { onConfirm(); });
    return popup;
}

// The cloud copy as save data, or none when it may not replace ours: it comes from outside, so only
// a copy that reads whole (nothing dropped, every number in range) is offered.
std::optional<nlohmann::json> usableCopy(const std::string& text) {
    // The size is tested before parsing, so an oversized text costs no parse.
    if (text.size() > Save::MAX_JSON_BYTES) return std::nullopt;
    ReadContext context;
    std::string reason;
    // The parser fills context.duplicates, which readSaveData then gets through the same context.
    const std::optional<nlohmann::json> parsed = Save::parseJson(text, &reason, &context.duplicates);
    if (!parsed) {
        eng::core::log("CLOUD ::: the cloud copy is " + reason);
        return std::nullopt;
    }
    std::vector<std::string> notes;
    std::optional<nlohmann::json> saved = RootShared::readSaveData(*parsed, notes, context);
    for (const std::string& note : notes) eng::core::log("CLOUD ::: " + note);
    // One note is enough to refuse the copy, even though readSaveData may have returned data.
    if (!notes.empty()) return std::nullopt;
    return saved;
}

}  // namespace

CloudSync::CloudSync(eng::display::Sprite& root) : _root(root) {}

CloudSync::~CloudSync() {
    *_alive = false;
    destroy();
}

CloudSync::Session& CloudSync::session() {
    return Run::instance<Session>();
}

// Call it once before destroy: a second call would overwrite _signInListener and leave the earlier
// handler with no id to remove it by. The handlers hold a bare this, so they must be removed
// before the object goes.
void CloudSync::start() {
    GameServicesManager& services = GameServicesManager::instance();
    _listeners.push_back(
        services.addEventListener(NativeEvent::CLOUD_SAVE_CHANGE, [this](eng::core::Event& e) {
            if (auto* cloud = dynamic_cast<CloudSaveEvent*>(&e)) onCloudSaveChange(*cloud);
        }));
    _listeners.push_back(services.addEventListener(NativeEvent::SIGN_IN_ATTEMPT,
                                                   [this](eng::core::Event&) { onSignInAttempt(); }));
    // Only the first success after a start is handled.
    _signInListener = services.addEventListener(NativeEvent::SIGN_IN_SUCCESS, [this](eng::core::Event& e) {
        GameServicesManager::instance().removeEventListener(_signInListener);
        _signInListener = 0;
        onSignInSuccess(e.data());
    });
}

// May run twice, by a direct call and again from the destructor: the ids and the indicator timer
// are cleared here, so the second pass finds nothing left to remove.
void CloudSync::destroy() {
    GameServicesManager& services = GameServicesManager::instance();
    for (eng::core::ListenerId id : _listeners) services.removeEventListener(id);
    _listeners.clear();
    if (_signInListener) services.removeEventListener(_signInListener);
    _signInListener = 0;
    stopPoll();
    if (_cloudIndicatorTimer) _cloudIndicatorTimer->stop();
    _cloudIndicatorTimer.reset();
}

void CloudSync::signInStart(const nlohmann::json& saved) {
    GameServicesManager& services = GameServicesManager::instance();
    const std::string& platform = Util::platform();
    if (platform == Util::PLATFORM_IOS) {
        const auto name = saved.find("playerName");
        // A missing name, null or "" means no automatic sign-in; "Player1" starts one.
        if (name != saved.end() && !name->is_null() &&
            !(name->is_string() && name->get<std::string>().empty())) {
            // Set before authenticate, so that an answer arriving during that call already sees
            // it. The flag keeps onCloudSaveLoaded from opening the copy, so an automatic sign-in
            // brings no restore question.
            session().autoSignIn = true;
            services.authenticate();
        }
    } else if (platform == Util::PLATFORM_ANDROID) {
        // Ten ticks of 1000 ms give the silent sign-in about ten seconds. The timer is made even
        // when this run has signed in already, but then it is not started.
        _silentSignInCheckTimer = eng::core::Timer::create(POLL_DELAY_MS, POLL_REPEATS);
        std::weak_ptr<bool> alive = _alive;
        _silentSignInCheckTimer->onTick([this, alive] {
            // A tick without a signed-in user does nothing and leaves the matter to the next one.
            // This path does not set signedInAtCurrentSession, so by itself its load records the
            // handle or creates the first copy, but opens nothing.
            if (alive.expired() || !GameServicesManager::instance().isUserAuthenticated()) return;
            stopPoll();
            GameServicesManager::instance().loadSavedGames();
        });
        if (!session().signedInAtCurrentSession) _silentSignInCheckTimer->start();
    }
}

// The timer object stays, so stopping again does no harm and pollTimer() still returns it.
void CloudSync::stopPoll() {
    if (!_silentSignInCheckTimer) return;
    _silentSignInCheckTimer->stop();
    _silentSignInCheckTimer->removeAllEventListeners();
}

// The poll would otherwise load the saved games as well once the user is authenticated.
void CloudSync::onSignInAttempt() {
    stopPoll();
}

void CloudSync::onSignInSuccess(const nlohmann::json& data) {
    eng::core::log("sign in success");
    session().signedInAtCurrentSession = true;
    // Cleared so that an earlier restore does not hold back the offer after a new sign-in.
    session().retrievedAtCurrentSession = false;
    const auto name = data.find("playerName");
    // An answer without a playerName passes null, which signInStart treats as no name.
    Save::saveValue("playerName", name != data.end() ? *name : nlohmann::json(), RootShared::SAVE_FILE);
    GameServicesManager::instance().loadSavedGames();
}

// stat is a local copy because a refused cloud copy turns a success into a failure here; that both
// clears the opened flag and picks the failure picture.
void CloudSync::onCloudSaveChange(const CloudSaveEvent& event) {
    const std::string type = event.data().value("type", "");
    std::string stat = event.data().value("stat", "");
    eng::core::log("cloudSaveChange: " + type + " " + stat);
    if (stat == GameServicesManager::STAT_SUCCESS) {
        if (type == GameServicesManager::TYPE_LOAD_SAVE) {
            onCloudSaveLoaded(event.savedGames);
        } else if (type == GameServicesManager::TYPE_OPEN_SAVE) {
            // A copy that cannot be used is a failed open.
            if (!onCloudSaveOpened(event.savedGames)) stat = GameServicesManager::STAT_FAILURE;
        } else if (type == GameServicesManager::TYPE_CREATE_SAVE) {
            // The new copy holds our own data, so this flag stops the load that follows from
            // offering it back.
            session().createdSaveAtCurrentSession = true;
            GameServicesManager::instance().loadSavedGames();  // for the new copy's handle
        }
    }
    // An open that failed may be tried again by the next load.
    if (type == GameServicesManager::TYPE_OPEN_SAVE && stat == GameServicesManager::STAT_FAILURE)
        session().openedAtCurrentSession = false;
    showIndicator(type, stat);
}

void CloudSync::onCloudSaveLoaded(const SavedGameList& games) {
    if (const SavedGameHandle* found = findSave(games)) {
        // The handle is recorded whether or not the copy is opened.
        RootShared::cloudSavedGame() = *found;
        Session& now = session();
        if (now.signedInAtCurrentSession && !now.createdSaveAtCurrentSession &&
            !now.retrievedAtCurrentSession && !now.autoSignIn && !now.openedAtCurrentSession) {
            // Set before the call: if the open failed before returning, onCloudSaveChange would
            // clear the flag, and setting it afterwards would undo that.
            now.openedAtCurrentSession = true;
            GameServicesManager::instance().openSavedGame(*found);
        }
        return;
    }
    // The answer to this comes back as a create event, whose load then finds the handle.
    eng::core::log("create first cloud save data");
    GameServicesManager::instance().createSavedGames(CLOUD_SAVE_NAME,
                                                     Save::readString(RootShared::SAVE_FILE).value_or(""));
}

bool CloudSync::onCloudSaveOpened(const SavedGameList& games) {
    const SavedGameHandle* found = findSave(games);
    // The question about this very copy is up already: it stays, with no second one over it.
    if (found && _question && _question->parent() && (*found)->data == _cloudSaveGameRetrieveData)
        return true;
    // Cleared before the checks, so a refused copy leaves no text behind to restore.
    _cloudSaveGameRetrieveData.clear();
    // An answer without our save is not a failure: nothing is asked and the opened flag stays set.
    if (!found) return true;
    if (!usableCopy((*found)->data)) {
        eng::core::log("CLOUD ::: the cloud copy is not usable save data; the local file stays");
        return false;
    }
    // The text is kept rather than the parsed data, since the restore writes this very text to the
    // file.
    _cloudSaveGameRetrieveData = (*found)->data;
    if (_question) _question->removeFromParent();
    std::weak_ptr<bool> alive = _alive;
    // The root holds the popup too, so it can outlive this object; hence the test before the call.
    _question = questionPopup(TextManager::getString("recover_save"), [this, alive] {
        if (!alive.expired()) onConfirmRetrieve();
    });
    _root.addChild(_question);
    return true;
}

void CloudSync::onConfirmRetrieve() {
    _question.reset();
    const std::string text = std::move(_cloudSaveGameRetrieveData);
    _cloudSaveGameRetrieveData.clear();
    std::optional<nlohmann::json> saved = usableCopy(text);
    // The file is written before the values in memory change, so a failed write leaves the running
    // game as it was.
    if (!saved || !Save::saveString(text, RootShared::SAVE_FILE)) {
        showIndicator(GameServicesManager::TYPE_OPEN_SAVE, GameServicesManager::STAT_FAILURE);
        return;
    }
    session().retrievedAtCurrentSession = true;
    // The values come before the scene request, so that the Menu starts from the restored
    // progress.
    RootShared::initValuesBasedOnSaveData(*saved);
    _root.dispatchEventWith(MyEvent::REQUEST_SCENE, false, {{"scene", "Menu"}});
}

void CloudSync::createIndicator(
    std::shared_ptr<eng::render::Texture> progress,
    std::function<std::shared_ptr<eng::render::Texture>(const std::string&)> textures) {
    _textures = std::move(textures);
    _cloudSaveIndicator = std::make_shared<eng::display::Image>(std::move(progress));
    _cloudSaveIndicator->setName("cloudSaveIndicator");
    _cloudSaveIndicator->setAlpha(0.75);
    _indicatorTexture = "cloud_save_progress0000";
    // Places the indicator 8 units from the left and 17 from the bottom of the fill area, which
    // may reach past the design box. With a design width of 800 and a fill width of 1000, x is 8 -
    // 100 = -92. It joins the display in showIndicator, not here.
    _cloudSaveIndicator->setX(8 + (RootShared::ORIGINAL_WIDTH - RootShared::fillWidth()) / 2);
    _cloudSaveIndicator->setY(RootShared::ORIGINAL_HEIGHT +
                              (RootShared::fillHeight() - RootShared::ORIGINAL_HEIGHT) / 2 -
                              _cloudSaveIndicator->height() - 17);
}

void CloudSync::showIndicator(const std::string& type, const std::string& stat) {
    // Without this the earlier timer would take the new picture away too soon.
    if (_cloudIndicatorTimer) {
        _cloudIndicatorTimer->stop();
        _cloudIndicatorTimer->removeAllEventListeners();
        _cloudIndicatorTimer.reset();
    }
    std::string texture;
    double ms = INDICATOR_RESULT_MS;
    if (stat == GameServicesManager::STAT_START) {
        // A start of any type but a load shows the saving picture.
        texture = type == GameServicesManager::TYPE_LOAD_SAVE ? "cloud_load_progress0000"
                                                              : "cloud_save_progress0000";
        ms = INDICATOR_PROGRESS_MS;
    } else if (stat == GameServicesManager::STAT_SUCCESS) {
        texture = "cloud_save_success0000";
    } else if (stat == GameServicesManager::STAT_FAILURE) {
        texture = "cloud_save_fail0000";
    } else {
        return;
    }
    if (!_cloudSaveIndicator) return;
    // The name is recorded even when the lookup gives no texture; the old picture then stays.
    _indicatorTexture = texture;
    if (_textures)
        if (auto t = _textures(texture)) _cloudSaveIndicator->setTexture(t);
    _root.addChild(_cloudSaveIndicator);  // on top, or moved there
    _cloudIndicatorTimer = eng::core::Timer::create(ms, 1);
    std::weak_ptr<eng::display::Image> indicator = _cloudSaveIndicator;
    _cloudIndicatorTimer->onComplete([indicator] {
        if (auto i = indicator.lock()) i->removeFromParent();
    });
    _cloudIndicatorTimer->start();
}

}  // namespace game
