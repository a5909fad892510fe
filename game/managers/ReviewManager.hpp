#pragma once

#include <functional>
#include <string>

#include "engine/core/core.hpp"

namespace game {

// What the store review needs of the platform. app/ points openUrl at the platform layer; tests
// replace all of them.
struct ReviewHost {
    std::function<bool(const std::string& url)> openUrl;
    std::function<void(const std::string& orientation)> setOrientation;  // "rotatedRight", "default"
    std::function<void()> requestRedraw;
};

// Takes the player to the store of this build's market to rate the game. One instance a run.
class ReviewManager {
  public:
    // The review endpoints, settings of the build; "{id}" stands for the app id.
    static const char* endpoint(const std::string& market);

    static ReviewManager& instance();
    static ReviewHost& host();

    void rate();
    const std::string& market() const { return _market; }
    const std::string& appId() const { return _appId; }
    bool waitingForActivation() const;

    static void turnBack();

  private:
    ReviewManager();
    static void onActivate();
    static std::string link(const std::string& market, const std::string& appId);
    static void setOrientation(const std::string& orientation);
    static void requestRedraw();

    std::string _market;
    std::string _appId;
};

}  // namespace game
