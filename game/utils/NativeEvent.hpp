#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/core.hpp"

namespace game {

// An application-level event (on the native stage or the game-services manager) with a payload.
class NativeEvent : public eng::core::Event {
  public:
    static constexpr const char* CHANGE_QUALITY = "changeQuality";  // {scales}
    static constexpr const char* SIGN_IN_ATTEMPT = "signInAttempt";
    static constexpr const char* SIGN_IN_SUCCESS = "signInSuccess";  // {playerName}
    static constexpr const char* SIGN_IN_FAILURE = "signInFailure";
    static constexpr const char* SIGN_OUT_SUCCESS = "signOutSuccess";
    static constexpr const char* CLOUD_SAVE_CHANGE = "cloudSaveChange";  // {type, stat, savedGames}

    explicit NativeEvent(std::string eventType, bool bubbles = false, nlohmann::json data = nullptr)
        : Event(std::move(eventType), bubbles, std::move(data)) {}
};

}  // namespace game
