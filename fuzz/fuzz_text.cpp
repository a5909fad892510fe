// Text decoding: UTF-16 LE/BE and UTF-8 files of any bytes decode to valid UTF-8, and what the game
// writes reads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool hadErrors = false;
    const std::string text = eng::core::decodeText(bytes, &hadErrors);
    bool stillBad = false;
    if (eng::core::sanitizeUtf8(text, &stillBad) != text || stillBad) std::abort();
    if (eng::core::decodeText(eng::core::encodeUtf16Text(text)) != text) std::abort();
    bool utf8Errors = false;
    const std::u16string wide = eng::core::utf8ToUtf16(bytes, &utf8Errors);
    eng::core::utf16ToUtf8(wide);
    return 0;
}
