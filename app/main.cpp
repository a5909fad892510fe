#include <cstdio>
#include <cstring>

#include "platform/platform.hpp"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help")) {
            std::puts("usage: kestlow [--help]");
            return 0;
        }
    eng::platform::Window window({});
    window.setKeyHandler([&](int key) {
        if (key == 27) window.requestClose();
    });
    while (window.poll()) window.present();
    return 0;
}
