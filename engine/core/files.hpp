#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng::core {

// The whole file as bytes, or none when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Writes the whole file so that a crash at any instant leaves either the old or the new content:
// a temporary file in the same folder is written, flushed and fsynced, renamed over the target, and
// the folder is fsynced. Missing folders on the path are created. On failure returns false, fills
// *error when given, and leaves the old file untouched. The file gets `mode` whatever the umask:
// private to the user by default (save files), PUBLIC_FILE for what others must read (an install tree).
// A regular file that already holds these bytes with this mode is left as it is (no write, no fsync).
inline constexpr std::filesystem::perms PRIVATE_FILE =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
inline constexpr std::filesystem::perms PUBLIC_FILE =
    PRIVATE_FILE | std::filesystem::perms::group_read | std::filesystem::perms::others_read;
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                     std::filesystem::perms mode = PRIVATE_FILE);

// UTF-8 <-> UTF-16. Invalid sequences and unpaired surrogates become U+FFFD; *hadErrors tells.
std::u16string utf8ToUtf16(std::string_view utf8, bool* hadErrors = nullptr);
std::string utf16ToUtf8(std::u16string_view utf16, bool* hadErrors = nullptr);
// UTF-8 <-> code points, for text that is edited a character at a time.
std::u32string utf8ToUtf32(std::string_view utf8, bool* hadErrors = nullptr);
std::string utf32ToUtf8(std::u32string_view codePoints);
// Replaces invalid sequences in UTF-8 text with U+FFFD.
std::string sanitizeUtf8(std::string_view bytes, bool* hadErrors = nullptr);

// The game's text files are UTF-16 little-endian with a byte-order mark (FF FE).
std::string encodeUtf16Text(std::string_view utf8);
// Reads what encodeUtf16Text writes, and also: UTF-16 BE with its mark, UTF-16 LE without a mark,
// UTF-8 with or without its mark. Bad sequences become U+FFFD and set *hadErrors.
std::string decodeText(std::string_view bytes, bool* hadErrors = nullptr);

// The file decoded with decodeText, or none when it cannot be read.
std::optional<std::string> readUtf16File(const std::filesystem::path& path, bool* hadErrors = nullptr);
bool writeUtf16File(const std::filesystem::path& path, std::string_view utf8, std::string* error = nullptr);

}  // namespace eng::core
