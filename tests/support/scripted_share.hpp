// A share sheet a test or a playtest scripts, in place of the desktop's (game::ShareExtension::use):
// available or not, and which outcome the next shares get.
#pragma once

#include <string>

#include "game/extensions/ShareExtension.hpp"

namespace kest_test {

class ScriptedShare final : public game::ShareExtension {
  public:
    bool available = true;
    const char* outcome = COMPLETED;
    double delayMs = 0;  // how long after the share its outcome comes (at least the next step)
    int shares = 0;
    std::string lastText;
    eng::image::Bitmap lastBitmap;

    bool isAvailable() const override { return available; }
    void share(const std::string& text, const eng::image::Bitmap& bitmap) override {
        ++shares;
        lastText = text;
        lastBitmap = bitmap;
        answerLater(outcome, "scripted", delayMs);
    }
};

}  // namespace kest_test
