#include "game/extensions/NativeAbilities.hpp"

#include <stdexcept>

#include "game/utils/Run.hpp"
#include "game/utils/Util.hpp"

namespace game {
namespace {

// The run's wrapper and how it binds the extension. The process's run is never ended, so listeners may
// still be removed from its wrapper during static destruction.
struct Held {
    std::shared_ptr<NativeAbilities> instance;
    NativeAbilities::Binder binder;
};

std::shared_ptr<NativeAbilities>& held() {
    return Run::instance<Held>().instance;
}

}  // namespace

NativeAbilities::Binder& NativeAbilities::binder() {
    return Run::instance<Held>().binder;
}

NativeAbilities& NativeAbilities::instance() {
    std::shared_ptr<NativeAbilities>& instance = held();
    if (!instance) {
        std::shared_ptr<NativeAbilitiesExtension> ext =
            binder() ? binder()(EXTENSION_ID) : std::make_shared<RecordingNativeAbilities>();
        if (!ext) throw std::runtime_error("Android native extension is not supported on this platform.");
        instance = std::make_shared<NativeAbilities>(std::move(ext));
    }
    return *instance;
}

NativeAbilities::NativeAbilities(std::shared_ptr<NativeAbilitiesExtension> extension)
    : _extension(std::move(extension)) {}

bool NativeAbilities::isAndroid() {
    // The platform code, not the OS text: a Linux desktop's OS text reads "Linux" too.
    if (Util::platform() == Util::PLATFORM_ANDROID) return true;
    dispatchEventWith(ANDROID_ERROR, false, ERROR);
    return false;
}

void NativeAbilities::runIntent(const std::string& action, const std::string& url) {
    if (!isAndroid()) return;
    _extension->runIntent(MODE_INTENT, action, url);
}

}  // namespace game
