#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.hpp"

namespace game {

// The Android side of the native abilities: one call with a mode and two texts. Mode 2 runs an intent
// (action, data link); 0 shares a text, 1 launches an app (the game uses neither).
class NativeAbilitiesExtension {
  public:
    virtual ~NativeAbilitiesExtension() = default;
    virtual void runIntent(int mode, const std::string& first, const std::string& second) = 0;
};

// The stand-in for a device: keeps each intent it was asked to run.
class RecordingNativeAbilities final : public NativeAbilitiesExtension {
  public:
    struct Call {
        int mode;
        std::string first, second;
    };
    void runIntent(int mode, const std::string& first, const std::string& second) override {
        calls.push_back({mode, first, second});
    }
    std::vector<Call> calls;
};

// The game's wrapper of the native-abilities extension, one per run. Events on the instance:
// "androidError" {data: ERROR} when an operation is asked for off Android.
class NativeAbilities : public eng::core::EventDispatcher {
  public:
    static constexpr int ERROR = 10;
    static constexpr const char* ANDROID_ERROR = "androidError";
    static constexpr const char* EXTENSION_ID = "com.morvelle.extensions.nativeabilities";
    static constexpr int MODE_SHARE = 0;
    static constexpr int MODE_LAUNCH = 1;
    static constexpr int MODE_INTENT = 2;

    // Binds the extension by id for the run; null when the runtime has none. Defaults to the recording
    // stand-in.
    using Binder = std::function<std::shared_ptr<NativeAbilitiesExtension>(const std::string& id)>;
    static Binder& binder();

    // Built on first use; throws "Android native extension is not supported on this platform." when the
    // extension cannot be bound.
    static NativeAbilities& instance();

    explicit NativeAbilities(std::shared_ptr<NativeAbilitiesExtension> extension);
    void runIntent(const std::string& action, const std::string& url = {});
    NativeAbilitiesExtension* extension() const { return _extension.get(); }

  private:
    bool isAndroid();
    std::shared_ptr<NativeAbilitiesExtension> _extension;
};

}  // namespace game
