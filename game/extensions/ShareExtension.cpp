/*
 * Holds the share extension in use and provides the desktop one, which saves a picture and its
 * caption as a pair of files. current() builds the desktop version on first need unless use() has
 * set another. Each path through DesktopShare::share ends in answerLater, so the outcome reaches
 * listeners as an event after share() has returned.
 */
#include "game/extensions/ShareExtension.hpp"

#include <cstdlib>

namespace game {
namespace fs = std::filesystem;

namespace {
std::shared_ptr<ShareExtension>& slot() {
    static std::shared_ptr<ShareExtension> extension;
    return extension;
}
}  // namespace

std::shared_ptr<ShareExtension> ShareExtension::current() {
    if (!slot()) slot() = std::make_shared<DesktopShare>(DesktopShare::picturesFolder());
    return slot();
}

// Passing null empties the slot, and the next current() then builds a new desktop extension.
void ShareExtension::use(std::shared_ptr<ShareExtension> extension) {
    slot() = std::move(extension);
}

void ShareExtension::listenForOutcomes(std::vector<eng::core::ListenerId>& ids,
                                       std::function<void(const char* outcome)> fn) {
    // The ids are appended, so one vector can gather several handlers, and stopListening then
    // removes them together.
    for (const char* outcome : OUTCOMES)
        ids.push_back(addEventListener(outcome, [fn, outcome](eng::core::Event&) { fn(outcome); }));
}

void ShareExtension::stopListening(std::vector<eng::core::ListenerId>& ids) {
    for (const auto id : ids) removeEventListener(id);
    ids.clear();
}

void ShareExtension::answerLater(const char* outcome, std::string detail, double delayMs) {
    // shared_from_this needs the extension to be owned by a shared_ptr. Holding only a weak one
    // keeps a waiting timer from prolonging its life.
    std::weak_ptr<ShareExtension> self = std::static_pointer_cast<ShareExtension>(shared_from_this());
    eng::core::runtime().setTimeout(delayMs, [self, outcome, detail = std::move(detail)] {
        if (auto s = self.lock()) s->dispatchEventWith(outcome, false, {{"detail", detail}});
    });
}

DesktopShare::DesktopShare(fs::path folder, std::string prefix)
    : _folder(std::move(folder)), _prefix(std::move(prefix)) {}

fs::path DesktopShare::picturesFolder() {
    // A variable that is set but empty counts as not set.
    if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir) return dir;
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / "Pictures";
    return fs::current_path() / "Pictures";
}

void DesktopShare::share(const std::string& text, const eng::image::Bitmap& bitmap) {
    auto fail = [this](const std::string& reason) {
        eng::core::log("SHARE ::: " + reason);
        answerLater(FAILED, reason);
    };
    const std::string png = eng::image::encodePng(bitmap);
    if (png.empty()) return fail("the picture could not be encoded");
    std::error_code ec;
    fs::create_directories(_folder, ec);
    if (ec) return fail("cannot make " + _folder.string() + ": " + ec.message());
    for (int n = 1; n < 100000; ++n) {
        const std::string base = _prefix + "-" + std::to_string(n);
        const fs::path picture = _folder / (base + ".png"), caption = _folder / (base + ".txt");
        // One taken name rules out the number for both files: with "-1.png" and "-2.txt" present,
        // the pair gets 3.
        if (fs::exists(picture, ec) || fs::exists(caption, ec)) continue;
        std::string error;
        if (!eng::core::writeFileAtomic(picture, png, &error))
            return fail("cannot write " + picture.string() + ": " + error);
        if (!eng::core::writeFileAtomic(caption, text + "\n", &error))
            return fail("cannot write " + caption.string() + ": " + error);
        eng::core::log("SHARE ::: saved " + picture.string());
        return answerLater(COMPLETED, picture.string());
    }
    fail("no free name in " + _folder.string());
}

}  // namespace game
