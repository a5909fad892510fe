// Helpers of the data lint: the install tree the build generated, walked in path order.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/core.hpp"

namespace lint {

namespace fs = std::filesystem;

inline const fs::path& installDir() {
    static const fs::path dir = KEST_INSTALL_DIR;
    return dir;
}

inline std::string rel(const fs::path& p) {
    return p.lexically_relative(installDir()).generic_string();
}

// Files below installDir()/sub whose names end with suffix, sorted.
inline std::vector<fs::path> files(const std::string& sub = "assets", const std::string& suffix = "") {
    std::vector<fs::path> out;
    std::error_code ec;
    const fs::path root = installDir() / sub;
    if (!fs::is_directory(root, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Loads the given install folders ("{0}" = scale) into m; returns the load's error messages.
inline std::vector<std::string> load(eng::assets::AssetManager& m, const std::vector<std::string>& folders) {
    std::vector<std::string> errors;
    for (const auto& f : folders) m.enqueue(f);
    bool done = false;
    m.loadQueue({.onComplete = [&](int) { done = true; },
                 .onError = [&](const std::string& e) { errors.push_back(e); }});
    for (int i = 0; i < 100000 && !done; ++i) m.step();
    EXPECT_TRUE(done);
    return errors;
}

inline eng::assets::AssetManagerParams params(double scale) {
    eng::assets::AssetManagerParams p;
    p.scale = scale;
    p.installDir = installDir();
    p.bytesPerStep = std::size_t(-1);
    return p;
}

}  // namespace lint
