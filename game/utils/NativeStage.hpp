#pragma once

#include <functional>
#include <memory>

#include "engine/core/core.hpp"

namespace game {

// The native stage of the window, outside the display list: the options screen sends
// "changeQuality" (a NativeEvent) here and Main hears it.
inline eng::core::EventDispatcher& nativeStage() {
    // Never destroyed: listeners may be removed from it during static destruction.
    static auto* stage =
        new std::shared_ptr<eng::core::EventDispatcher>(std::make_shared<eng::core::EventDispatcher>());
    return **stage;
}

// Closes the application (the Menu's exit confirmation): Main points it at the frame loop's quit.
inline std::function<void()>& exitApplication() {
    static std::function<void()> quit;
    return quit;
}

}  // namespace game
