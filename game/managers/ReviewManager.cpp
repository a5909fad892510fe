/*
 * Opens the store of the build's market so that the player can rate the game. rate() chooses by
 * market name between the host's URL opener and an Android intent. The intent path also turns the
 * screen and registers a listener for the app's return; onActivate() takes that listener out,
 * turns the screen again and leaves turnBack() to a timer. The manager and the listener id belong
 * to the run, while the host's hooks are static and outlast it.
 */
#include "game/managers/ReviewManager.hpp"

#include <memory>

#include "game/extensions/NativeAbilities.hpp"
#include "game/utils/Run.hpp"
#include "game/utils/Util.hpp"

#ifndef KEST_REVIEW_GOOGLE
// Defined only if the build has not set its own. link() puts the app id in place of "{id}" and
// leaves an address without that mark unchanged.
#define KEST_REVIEW_GOOGLE "https://play.google.com/store/apps/details?id={id}"
#endif
#ifndef KEST_REVIEW_MYKET
#define KEST_REVIEW_MYKET "https://myket.ir/app/{id}"
#endif
#ifndef KEST_REVIEW_CANDO
#define KEST_REVIEW_CANDO "cando://leave-review?id={id}"
#endif
#ifndef KEST_REVIEW_CAFEBAZAAR
#define KEST_REVIEW_CAFEBAZAAR "bazaar://details?id={id}"
#endif

namespace game {
namespace {

// The run's manager, and the wait for the return from the store, which ends with the run.
struct Held {
    std::unique_ptr<ReviewManager> manager;
    // 0 means that no return is awaited; waitingForActivation() and rate() both rely on this.
    eng::core::ListenerId activateListener = 0;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        // The runtime holds the listener, so dropping the id alone would leave it registered after
        // the run's state is gone.
        if (activateListener) eng::core::runtime().removeEventListener(activateListener);
    }
};

Held& held() {
    return Run::instance<Held>();
}

eng::core::ListenerId& activateListener() {
    return held().activateListener;
}

}  // namespace

const char* ReviewManager::endpoint(const std::string& market) {
    if (market == "google") return KEST_REVIEW_GOOGLE;
    if (market == "myket") return KEST_REVIEW_MYKET;
    if (market == "cando") return KEST_REVIEW_CANDO;
    if (market == "cafebazaar") return KEST_REVIEW_CAFEBAZAAR;
    return nullptr;
}

// The market must be one that endpoint() knows, since its null cannot become a std::string. rate()
// tests the names before it calls.
std::string ReviewManager::link(const std::string& market, const std::string& appId) {
    std::string url = endpoint(market);
    // Searching on after each id put in: an id holding "{id}" must not be replaced again and again.
    for (size_t at = 0; (at = url.find("{id}", at)) != std::string::npos; at += appId.size())
        url.replace(at, 4, appId);
    return url;
}

// Market and id are copied once, when the run first asks for the instance.
ReviewManager::ReviewManager() : _market(Util::descriptor().market), _appId(Util::descriptor().id) {}

ReviewManager& ReviewManager::instance() {
    std::unique_ptr<ReviewManager>& manager = held().manager;
    // The constructor is private, so std::make_unique could not reach it.
    if (!manager) manager.reset(new ReviewManager());
    return *manager;
}

ReviewHost& ReviewManager::host() {
    // The hooks may be empty, so each is tested before it is called.
    static ReviewHost h;
    return h;
}

bool ReviewManager::waitingForActivation() const {
    return held().activateListener != 0;
}

void ReviewManager::setOrientation(const std::string& orientation) {
    if (host().setOrientation) host().setOrientation(orientation);
}

void ReviewManager::requestRedraw() {
    if (host().requestRedraw) host().requestRedraw();
}

void ReviewManager::rate() {
    if (_market == "google" || _market == "myket" || _market == "cando") {
        if (_market == "google") eng::core::log("rate in google");
        const std::string url = link(_market, _appId);
        if (host().openUrl)
            host().openUrl(url);
        else
            eng::core::log("REVIEW ::: no URL handler for " + url);
        return;
    }
    // A market with no branch here does nothing at all.
    if (_market != "cafebazaar") return;
    setOrientation("rotatedRight");
    // A second rate() before the return keeps the first listener. Adding another would overwrite
    // the id, and the first could no longer be removed.
    if (!activateListener())
        activateListener() = eng::core::runtime().addEventListener(eng::core::Runtime::ACTIVATE,
                                                                   [](eng::core::Event&) { onActivate(); });
    try {
        NativeAbilities::instance().runIntent("android.intent.action.EDIT", link(_market, _appId));
    } catch (const std::exception& e) {
        // Without the extension there is no store to return from: turn back and wait for nothing.
        eng::core::log(std::string("REVIEW ::: ") + e.what());
        eng::core::runtime().removeEventListener(activateListener());
        activateListener() = 0;
    }
    // Reached after a failed intent too, so the screen is not left rotated.
    setOrientation("default");
    requestRedraw();
}

void ReviewManager::onActivate() {
    // Serves one return only. Clearing the id lets the next rate() register again.
    eng::core::runtime().removeEventListener(activateListener());
    activateListener() = 0;
    setOrientation("rotatedRight");
    // Turning back happens in a later callback, not in this call. The lambda captures nothing, so
    // it does not depend on the manager still existing.
    eng::core::runtime().setTimeout(10, [] { turnBack(); });
    eng::core::log("activate after rate");
    requestRedraw();
}

void ReviewManager::turnBack() {
    setOrientation("default");
    eng::core::log("turn back rate");
}

}  // namespace game
