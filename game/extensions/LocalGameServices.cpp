/*
 * Plays a game-services back end on plain files in one folder: a player file stands for being
 * signed in, one file holds achievements, and a "saves" folder holds each saved game beside its
 * description. Achievement calls and direct saved-game reads and writes act at once, while the
 * callback-taking requests go through later(), which answers after a scripted delay. Scripted
 * failures and the sign-in check are settled when a request is made, but its file work happens
 * when the timer fires. So files changed in between do affect the answer.
 */
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/core.hpp"
#include "game/extensions/GameServicesExtension.hpp"

namespace game {
namespace fs = std::filesystem;
namespace {

constexpr const char* PLAYER_FILE = "player.json";
constexpr const char* ACHIEVEMENTS_FILE = "achievements.json";
constexpr const char* DESCRIPTION_SUFFIX = ".description";

// An error from making the parent folder is dropped here, since the result of the atomic write
// that follows is what the caller gets. A folder that already exists is no error.
bool write(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    return eng::core::writeFileAtomic(path, bytes);
}

// Gives an object whatever the file holds, so callers can look up keys without checking first.
// With exceptions turned off, bad JSON parses to a discarded value, which is not an object and so
// becomes an empty one, as do a missing file and a top-level array.
nlohmann::json readJson(const fs::path& path) {
    const auto text = eng::core::readFile(path);
    if (!text) return nlohmann::json::object();
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    return j.is_object() ? j : nlohmann::json::object();
}

// Names become file names: letters, digits, '_', '-' and '.', not starting with a dot.
bool validName(std::string_view name) {
    // Refusing separators and a leading dot keeps a name such as "../player.json" from leading out
    // of the saves folder. A name of 100 characters passes, one of 101 does not.
    if (name.empty() || name.front() == '.' || name.size() > 100) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

}  // namespace

LocalGameServices::LocalGameServices(fs::path folder, LocalGameServicesScript script)
    : _folder(std::move(folder)), _script(std::move(script)) {
    // A player file left in the folder by an earlier run is kept, not replaced by the script's
    // player.
    if (_script.signedInAtStart && !isSignedIn()) {
        const ServicePlayer& p = _script.player;
        write(_folder / PLAYER_FILE,
              nlohmann::json{{"id", p.id}, {"displayName", p.displayName}, {"alias", p.alias}}.dump());
    }
}

// Runs fn once on a runtime timer, after the delay the script gives for this op or else the
// general delayMs. With delayMs 50 and delays {"save": 200}, a save answers after 200 and a load
// after 50. _pending counts the requests still waiting for their answer.
void LocalGameServices::later(const std::string& op, std::function<void()> fn) {
    const auto d = _script.delays.find(op);
    const double delay = d != _script.delays.end() ? d->second : _script.delayMs;
    ++_pending;
    std::weak_ptr<bool> alive = _alive;
    eng::core::runtime().setTimeout(delay, [this, alive, fn = std::move(fn)] {
        // The timer may outlive this object, so the token is checked before any member is touched;
        // fn itself usually holds `this` as well.
        if (alive.expired()) return;
        --_pending;
        fn();
    });
}

// Uses up one scripted failure for op. With failNext {"save": 2} the next two saves fail and the
// third goes through, so call it exactly once per request.
bool LocalGameServices::failsNow(const std::string& op) {
    auto it = _script.failNext.find(op);
    if (it == _script.failNext.end() || it->second <= 0) return false;
    --it->second;
    return true;
}

fs::path LocalGameServices::savePath(std::string_view uniqueName) const {
    return _folder / "saves" / std::string(uniqueName);
}

bool LocalGameServices::putSavedGame(std::string_view uniqueName, std::string_view data,
                                     std::string_view description) {
    if (!validName(uniqueName)) return false;
    fs::path path = savePath(uniqueName);
    // The data is written first, and the description only if that worked.
    return write(path, data) && write(path.string() + DESCRIPTION_SUFFIX, description);
}

std::optional<std::string> LocalGameServices::savedGameData(std::string_view uniqueName) const {
    if (!validName(uniqueName)) return std::nullopt;
    return eng::core::readFile(savePath(uniqueName));
}

std::optional<std::string> LocalGameServices::savedGameDescription(std::string_view uniqueName) const {
    if (!validName(uniqueName)) return std::nullopt;
    return eng::core::readFile(savePath(uniqueName).string() + DESCRIPTION_SUFFIX);
}

// The entries carry a name and a description but no data, which openSavedGame reads. A missing
// saves folder gives an empty list, because the error code makes the iterator start at its end.
SavedGameList LocalGameServices::list() const {
    SavedGameList games;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(_folder / "saves", ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.ends_with(DESCRIPTION_SUFFIX)) continue;
        auto game = std::make_shared<SavedGame>();
        game->uniqueName = name;
        game->description = savedGameDescription(name).value_or("");
        games.push_back(std::move(game));
    }
    // Directory order is unspecified, so sorting by name makes the list the same on every run.
    std::sort(games.begin(), games.end(),
              [](const auto& a, const auto& b) { return a->uniqueName < b->uniqueName; });
    return games;
}

void LocalGameServices::showErrorDialog(int code) {
    eng::core::log("LOCAL GAME SERVICES ::: error dialog " + std::to_string(code));
}

bool LocalGameServices::isServiceSupported(std::string_view kind) const {
    return kind == KIND_GOOGLE || kind == KIND_GAME_CENTER;
}

void LocalGameServices::initialiseService(std::string_view kind, std::function<void()> onReady) {
    _kind = kind;
    later("init", [onReady = std::move(onReady)] {
        if (onReady) onReady();
    });
}

void LocalGameServices::signIn(Done done) {
    // The result is fixed now, but the player file appears only in the callback, so isSignedIn()
    // stays as it was until the delay has passed. When signInSucceeds is false, the short circuit
    // leaves the scripted failure count untouched.
    const bool ok = _script.signInSucceeds && !failsNow("signIn");
    later("signIn", [this, ok, done = std::move(done)] {
        if (ok) {
            const ServicePlayer& p = _script.player;
            write(_folder / PLAYER_FILE,
                  nlohmann::json{{"id", p.id}, {"displayName", p.displayName}, {"alias", p.alias}}.dump());
        }
        done(ok, ok ? std::string() : _script.signInError);
    });
}

std::optional<ServicePlayer> LocalGameServices::currentPlayer() const {
    const nlohmann::json p = readJson(_folder / PLAYER_FILE);
    if (p.empty()) return std::nullopt;
    return ServicePlayer{p.value("id", ""), p.value("displayName", ""), p.value("alias", "")};
}

void LocalGameServices::signOut(std::function<void()> onSuccess) {
    later("signOut", [this, onSuccess = std::move(onSuccess)] {
        std::error_code ec;
        fs::remove(_folder / PLAYER_FILE, ec);
        onSuccess();
    });
}

bool LocalGameServices::isSignedIn() const {
    return fs::exists(_folder / PLAYER_FILE);
}

void LocalGameServices::writeAchievement(std::string_view id, int steps, bool unlock) {
    nlohmann::json all = readJson(_folder / ACHIEVEMENTS_FILE);
    // operator[] adds a null entry for a new id, which the next line turns into a fresh record.
    // `a` refers into `all`, so the changes below are part of what is dumped.
    nlohmann::json& a = all[std::string(id)];
    if (!a.is_object()) a = {{"steps", 0}, {"unlocked", false}};
    // Only one field changes: unlocking keeps the steps reached, and setting steps keeps the
    // unlocked flag.
    if (unlock)
        a["unlocked"] = true;
    else
        a["steps"] = steps;
    write(_folder / ACHIEVEMENTS_FILE, all.dump(2));
}

void LocalGameServices::setAchievementSteps(std::string_view id, int steps) {
    writeAchievement(id, steps, false);
}

void LocalGameServices::unlockAchievement(std::string_view id) {
    writeAchievement(id, 0, true);
}

std::pair<int, bool> LocalGameServices::achievement(std::string_view id) const {
    const nlohmann::json all = readJson(_folder / ACHIEVEMENTS_FILE);
    const auto it = all.find(std::string(id));
    if (it == all.end() || !it->is_object()) return {0, false};
    return {it->value("steps", 0), it->value("unlocked", false)};
}

void LocalGameServices::loadSavedGames(bool, ListDone done) {
    // failsNow comes first, so a scripted failure is used up even when nobody is signed in.
    const bool fail = failsNow("load") || !isSignedIn();
    later("load", [this, fail, done = std::move(done)] {
        if (fail) return done(false, {}, "load refused");
        done(true, list(), {});
    });
}

void LocalGameServices::openSavedGame(const SavedGameHandle& game, OpenDone done) {
    const bool fail = failsNow("open") || !isSignedIn();
    // The name is copied now, so later changes to the handle don't matter. A null handle gives an
    // empty name, which validName refuses, so it ends as NotFound unless the request already
    // failed.
    const std::string name = game ? game->uniqueName : std::string();
    later("open", [this, fail, name, done = std::move(done)] {
        if (fail) return done(OpenOutcome::Error, {}, "open refused");
        const auto data = savedGameData(name);
        if (!data) return done(OpenOutcome::NotFound, {}, "no saved game " + name);
        auto opened = std::make_shared<SavedGame>();
        opened->uniqueName = name;
        opened->data = *data;
        opened->description = savedGameDescription(name).value_or("");
        done(OpenOutcome::Success, {opened}, {});
    });
}

void LocalGameServices::createSavedGame(std::string_view uniqueName, ListDone done) {
    const bool fail = failsNow("create") || !isSignedIn() || !validName(uniqueName);
    later("create", [this, fail, name = std::string(uniqueName), done = std::move(done)] {
        if (fail || !putSavedGame(name, "")) return done(false, {}, "create refused");
        auto game = std::make_shared<SavedGame>();
        game->uniqueName = name;
        done(true, {game}, {});
    });
}

void LocalGameServices::saveSavedGame(const SavedGameHandle& game, Done done) {
    const bool fail = failsNow("save") || !isSignedIn() || !game;
    // The bytes go as they stand at the request, like a buffer handed to the platform.
    SavedGame copy = game ? *game : SavedGame{};
    later("save", [this, fail, copy, done = std::move(done)] {
        // Saving only updates: the game must still exist when the timer fires, so one deleted in
        // the meantime is refused rather than created again.
        if (fail || !savedGameData(copy.uniqueName) ||
            !putSavedGame(copy.uniqueName, copy.data, copy.description))
            return done(false, "save refused");
        done(true, {});
    });
}

void LocalGameServices::deleteSavedGame(const SavedGameHandle& game, Done done) {
    const bool fail = failsNow("delete") || !isSignedIn() || !game;
    const std::string name = game ? game->uniqueName : std::string();
    later("delete", [this, fail, name, done = std::move(done)] {
        std::error_code ec;
        // fs::remove returns false when there was no file, so deleting the same game twice is
        // refused the second time. The description goes afterwards, and its absence does not
        // change the answer.
        if (fail || !validName(name) || !fs::remove(savePath(name), ec)) return done(false, "delete refused");
        fs::remove(savePath(name).string() + DESCRIPTION_SUFFIX, ec);
        done(true, {});
    });
}

// Adds the runtime clock's seconds to the scripted start. From "2026-03-05 23:59:50" with 15
// seconds run, total is 86390 + 15 = 86405, so the day becomes 6, 5 seconds remain, and the result
// is "2026-03-06 00:00:05". Fields sscanf cannot read keep their defaults, so a bare date starts
// at midnight.
std::string LocalGameServices::localDateTime() const {
    int y = 2026, mo = 1, d = 1, h = 0, mi = 0, s = 0;
    std::sscanf(_script.startDateTime.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    long total = h * 3600L + mi * 60L + s + static_cast<long>(eng::core::runtime().clock().seconds());
    d += static_cast<int>(total / 86400);  // a test never runs past the end of a month
    total %= 86400;
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, static_cast<int>(total / 3600),
                  static_cast<int>(total / 60 % 60), static_cast<int>(total % 60));
    return out;
}

}  // namespace game
