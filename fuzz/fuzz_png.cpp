// PNG decoding: any bytes give a bitmap of the size it says, or an error.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/image/image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto bitmap = eng::image::decodePng(bytes, &error);
    if (bitmap && bitmap->pixels.size() != static_cast<std::size_t>(bitmap->width) * bitmap->height * 4)
        std::abort();
    return 0;
}
