#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display/display.hpp"
#include "game/core/RootShared.hpp"

namespace game {

// The root's ties to the language and text parts, kept apart so the root builds while they grow.
// The "loading" text: 100 × 50, centred, pivot at its centre, at (240, 576) in the design box.
std::shared_ptr<eng::display::DisplayObject> makeLoadingText();
// Creates the root's language loader (Root::language) and starts it with these languages.
void startLanguage(const std::vector<LanguageEntry>& languages, const std::string& defaultLanguage);

}  // namespace game
