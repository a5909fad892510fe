// Hooks of the playtest tool for the files linked into it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render.hpp"

namespace playtest {

// Makes a renderer that draws real pixels at the given screen size (a GL context and its renderer), for
// `screenshot`. A file linked into the tool that can make one sets it at static initialisation; `--gl`
// uses it.
using RendererFactory = std::function<std::shared_ptr<eng::render::Renderer>(int widthPx, int heightPx)>;
RendererFactory& rendererFactory();

// An option of the tool that a linked file adds ("--storage DIR"); takes one value. Registered at static
// initialisation; the handler returns false for a bad value.
struct ToolOption {
    std::string name;   // "--storage"
    std::string usage;  // "DIR  the storage folder (default: a fresh temporary one)"
    std::function<bool(const std::string& value)> set;
};
std::vector<ToolOption>& toolOptions();

// Run once after the script, while the app and its stage still stand, by whoever runs the commands (the
// tool's main, bench/memory): a booted game ends there as the real app ends it.
std::vector<std::function<void()>>& endHooks();
// Runs and clears them.
void runEndHooks();

// Run at each `boot`, in the run of the game it starts, before the game starts: a linked file registers
// its test levels there. Added at static initialisation.
std::vector<std::function<void()>>& bootHooks();

}  // namespace playtest
