// A scratch install folder for asset tests, written file by file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/assets/assets.hpp"
#include "engine/core/core.hpp"
#include "engine/image/image.hpp"

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        static int counter = 0;
        _path = fs::temp_directory_path() /
                ("kest_assets_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(_path);
        fs::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& path() const { return _path; }

    void write(const std::string& rel, const std::string& bytes) const {
        ASSERT_TRUE(eng::core::writeFileAtomic(_path / rel, bytes)) << rel;
    }
    // A PNG of w x h pixels, one colour.
    void png(const std::string& rel, int w, int h, std::uint32_t argb = 0xFF336699) const {
        write(rel, eng::image::encodePng(eng::image::Bitmap(w, h, argb)));
    }

  private:
    fs::path _path;
};

// Collects what a load reports.
struct LoadLog {
    std::vector<std::string> errors;
    std::vector<double> progress;
    int completed = 0;
    int failed = -1;

    eng::assets::LoadCallbacks callbacks() {
        return {.onComplete =
                    [this](int f) {
                        ++completed;
                        failed = f;
                    },
                .onError = [this](const std::string& e) { errors.push_back(e); },
                .onProgress = [this](double r) { progress.push_back(r); }};
    }
};

inline eng::assets::AssetManagerParams params(double scale, const fs::path& install,
                                              std::size_t bytesPerStep = 4u << 20) {
    eng::assets::AssetManagerParams p;
    p.scale = scale;
    p.installDir = install;
    p.bytesPerStep = bytesPerStep;
    return p;
}

// Advances the runtime a frame at a time until the manager is idle; returns the frames it took.
inline int runLoads(eng::assets::AssetManager& m, int maxFrames = 1000) {
    int frames = 0;
    while (m.isLoading() && frames < maxFrames) {
        eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
        ++frames;
    }
    return frames;
}
