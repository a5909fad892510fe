// Hooks of the playtest tool for the files linked into it.
#pragma once

#include <functional>
#include <memory>

#include "render/render.hpp"

namespace playtest {

// Makes a renderer that draws real pixels at the given screen size (a GL context and its renderer), for
// `screenshot`. A file linked into the tool that can make one sets it at static initialisation; `--gl`
// uses it.
using RendererFactory = std::function<std::shared_ptr<eng::render::Renderer>(int widthPx, int heightPx)>;
RendererFactory& rendererFactory();

}  // namespace playtest
