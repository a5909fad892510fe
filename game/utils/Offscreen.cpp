/*
 * Holds one process-wide renderer pointer that callers set through the returned reference, with a
 * shared blank renderer used while it is null.
 */
#include "game/utils/Offscreen.hpp"

namespace game {

eng::render::Renderer*& offscreenRendererSlot() {
    static eng::render::Renderer* renderer = nullptr;
    return renderer;
}

// The slot is read on each call, so a renderer set later takes effect at once; whoever sets it
// keeps ownership.
eng::render::Renderer& offscreenRenderer() {
    static eng::render::NullRenderer blank;
    return offscreenRendererSlot() ? *offscreenRendererSlot() : blank;
}

}  // namespace game
