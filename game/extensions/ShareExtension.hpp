#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/image/image.hpp"

namespace game {

// The system's share sheet as the game uses it: whether there is one, and the hand-over of a text with a
// picture. The outcome comes later, on the main thread, as one of the four events below sent on the
// extension (data {"detail": text}); exactly one answers each share.
class ShareExtension : public eng::core::EventDispatcher {
  public:
    static constexpr const char* COMPLETED = "shareCompleted";
    static constexpr const char* CANCELLED = "shareCancelled";
    static constexpr const char* FAILED = "shareFailed";
    static constexpr const char* CLOSED = "shareClosed";
    static constexpr const char* OUTCOMES[] = {COMPLETED, CANCELLED, FAILED, CLOSED};

    virtual bool isAvailable() const = 0;
    // The bitmap is copied; the caller may release its own at once.
    virtual void share(const std::string& text, const eng::image::Bitmap& bitmap) = 0;

    // One handler for all four outcomes, given the outcome's event name; the ids go into `ids`, which
    // stopListening removes and empties.
    void listenForOutcomes(std::vector<eng::core::ListenerId>& ids,
                           std::function<void(const char* outcome)> fn);
    void stopListening(std::vector<eng::core::ListenerId>& ids);

    // The one the game uses: the desktop's unless another was put in its place.
    static std::shared_ptr<ShareExtension> current();
    static void use(std::shared_ptr<ShareExtension> extension);

  protected:
    // Sends the outcome on a runtime one-shot, never inside share(); nothing once the extension is gone.
    void answerLater(const char* outcome, std::string detail, double delayMs = 0);
};

// Desktops have no share sheet: the picture and its text are put into the user's pictures folder as
// "<prefix>-<n>.png" and "<prefix>-<n>.txt", n the first number free for both, so nothing earlier is ever
// overwritten. "completed" when both are written, "failed" (with the reason logged) otherwise.
class DesktopShare final : public ShareExtension {
  public:
    explicit DesktopShare(std::filesystem::path folder, std::string prefix = "kestlow-photo");
    // XDG_PICTURES_DIR when set, else ~/Pictures (the working folder when there is no home).
    static std::filesystem::path picturesFolder();

    bool isAvailable() const override { return true; }
    void share(const std::string& text, const eng::image::Bitmap& bitmap) override;
    const std::filesystem::path& folder() const { return _folder; }

  private:
    std::filesystem::path _folder;
    std::string _prefix;
};

}  // namespace game
