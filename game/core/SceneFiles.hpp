#pragma once

#include <string>
#include <vector>

#include "engine/assets/assets.hpp"

namespace game {

// What an asset set lacks of the install files it was loaded from, one line a file:
// "missing file: <path>" or "damaged file: <path> (<why>)", with the path in the install folder.
// Files that failed to load are the loader's to tell; these are the ones a load cannot see.
namespace sceneFiles {

// The files among `files` (install-relative; "{0}" is the asset scale) that are not there.
std::vector<std::string> missing(const std::vector<std::string>& files, int scale);

// The skeletons of the set that could not be built: each "<name>_ske" needs its "<name>_tex" frame
// list and page, and both must parse. And the atlas pages of `atlasFolder` ("{0}" the scale) that
// lack their frame list, which would otherwise load as one picture and leave every frame missing.
std::vector<std::string> damaged(const eng::assets::AssetManager& assets, const std::string& skeletonFolder,
                                 const std::string& atlasFolder, int scale);

// A folder with "{0}" made the scale ("assets/sceneMenu/{0}x" -> "assets/sceneMenu/2x").
std::string atScale(std::string path, int scale);

}  // namespace sceneFiles
}  // namespace game
