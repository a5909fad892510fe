#include <SDL.h>

#include <stdexcept>

#include "platform.hpp"

namespace eng::platform {

struct Window::Impl {
    SDL_Window* window = nullptr;
};

Window::Window(const WindowParams& params) : _impl(std::make_unique<Impl>()) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw std::runtime_error(SDL_GetError());
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (params.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                   (params.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    _impl->window = SDL_CreateWindow(params.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     params.width, params.height, flags);
    if (!_impl->window) throw std::runtime_error(SDL_GetError());
}

Window::~Window() {
    if (_impl->window) SDL_DestroyWindow(_impl->window);
    SDL_Quit();
}

bool Window::poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) _open = false;
        if (e.type == SDL_KEYDOWN && _onKey) _onKey(e.key.keysym.sym);
    }
    return _open;
}

void Window::present() { SDL_Delay(16); }

}  // namespace eng::platform
