/*
 * Reads and writes whole files and converts text between UTF-8, UTF-16 and code points. Writing
 * goes through a temporary file that is renamed over the target, and is skipped when the target
 * already matches. The text functions share one decoder, nextUtf8(), and one encoder,
 * appendUtf8(), which replace or expect replaced any invalid input. decodeText() picks the
 * encoding from the leading bytes and always hands back UTF-8.
 */
#include "engine/core/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace eng::core {
namespace fs = std::filesystem;

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file passes this test and gives an empty string, which callers can tell apart from
    // a failed read.
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

namespace {

// Reads errno, so it must still hold the failed call's value; callers restore it after any
// clean-up.
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write() may take fewer bytes than asked. If it takes 4 of 10, the view shrinks to the
        // other 6 and the loop goes on; an interrupted call is simply repeated.
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Whether path is a regular file that holds exactly these bytes with this mode already.
bool holds(const fs::path& path, std::string_view bytes, fs::perms mode) {
    std::error_code ec;
    // Looks at the link itself, so a symbolic link does not count as a regular file and the caller
    // goes on to replace it.
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec || st.type() != fs::file_type::regular ||
        (st.permissions() & fs::perms::mask) != (mode & fs::perms::mask))
        return false;
    // The size comparison spares reading a file that cannot match.
    if (fs::file_size(path, ec) != bytes.size() || ec) return false;
    const auto now = readFile(path);
    return now && *now == bytes;
}

}  // namespace

bool writeFileAtomic(const fs::path& path, std::string_view bytes, std::string* error, fs::perms mode) {
    // Rewriting the same bytes changes nothing on disk but costs two fsyncs, a frame's worth.
    if (holds(path, bytes, mode)) return true;
    std::error_code ec;
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    fs::create_directories(dir, ec);
    if (ec) {
        if (error) *error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    // For save.dat the template is .save.dat.XXXXXX, whose last six characters mkstemp fills in.
    // It sits in the target's folder because rename cannot cross file systems.
    std::string hidden = ".";
    hidden.append(path.filename().string()).append(".XXXXXX");
    std::string tmpl = (dir / hidden).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return fail(error, "cannot create a temporary file in " + dir.string());
    // mkstemp makes 0600; the mode is set on the descriptor, so the umask plays no part.
    const bool ok = ::fchmod(fd, static_cast<mode_t>(mode & fs::perms::mask)) == 0 && writeAll(fd, bytes) &&
                    ::fsync(fd) == 0;
    // close() and unlink() may change errno, so the value from the first failure is kept for the
    // message.
    const int savedErrno = errno;
    // close() stands first so that it runs even when writing failed. Its own error counts too,
    // since some file systems report a failed write only then.
    if (::close(fd) != 0 || !ok) {
        errno = ok ? errno : savedErrno;
        ::unlink(tmpl.c_str());
        return fail(error, "cannot write " + path.string());
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmpl.c_str());
        errno = e;
        return fail(error, "cannot replace " + path.string());
    }
    // The rename is durable only once the folder entry is on disk.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // The new content is already in place here, so a folder that cannot be opened does not turn
    // the result into a failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Expects a valid code point: surrogates and values above 0x10FFFF must be replaced by the caller.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one code point at s[i], advancing i; invalid input yields U+FFFD and consumes one byte.
char32_t nextUtf8(std::string_view s, size_t& i, bool& bad) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 0xE2 >> 4 is 0xE, so 3 bytes. A
    // continuation byte such as 0x80 fits no pattern and gives 0.
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        bad = true;
        return REPLACEMENT;
    }
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // One byte is consumed, not the whole sequence, so a valid character after a broken
            // start survives: C3 41 gives U+FFFD and then A.
            ++i;
            bad = true;
            return REPLACEMENT;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point for each length, which rejects overlong forms. C0 80 decodes to 0, below
    // the 0x80 needed for two bytes, so each of its bytes becomes U+FFFD.
    static constexpr char32_t MIN_CODE_POINT[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < MIN_CODE_POINT[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        bad = true;
        return REPLACEMENT;
    }
    i += len;
    return cp;
}

}  // namespace

std::string sanitizeUtf8(std::string_view bytes, bool* hadErrors) {
    std::string out;
    out.reserve(bytes.size());
    bool bad = false;
    for (size_t i = 0; i < bytes.size();) appendUtf8(out, nextUtf8(bytes, i, bad));
    if (hadErrors) *hadErrors = bad;
    return out;
}

std::u32string utf8ToUtf32(std::string_view utf8, bool* hadErrors) {
    std::u32string out;
    out.reserve(utf8.size());
    bool bad = false;
    for (size_t i = 0; i < utf8.size();) out.push_back(nextUtf8(utf8, i, bad));
    if (hadErrors) *hadErrors = bad;
    return out;
}

std::string utf32ToUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints)
        appendUtf8(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? REPLACEMENT : cp);
    return out;
}

std::u16string utf8ToUtf16(std::string_view utf8, bool* hadErrors) {
    std::u16string out;
    out.reserve(utf8.size());
    bool bad = false;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = nextUtf8(utf8, i, bad);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600; its top 10 bits are 0x3D and its low 10 bits 0x200, giving
            // the pair D83D DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    if (hadErrors) *hadErrors = bad;
    return out;
}

std::string utf16ToUtf8(std::u16string_view s, bool* hadErrors) {
    std::string out;
    out.reserve(s.size());
    bool bad = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // The reverse step: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // increment skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A high half without its partner, or a low half on its own.
            c = REPLACEMENT;
            bad = true;
        }
        appendUtf8(out, c);
    }
    if (hadErrors) *hadErrors = bad;
    return out;
}

std::string encodeUtf16Text(std::string_view utf8) {
    std::u16string u = utf8ToUtf16(utf8);
    std::string out;
    out.reserve(2 + u.size() * 2);
    out.push_back('\xFF');
    out.push_back('\xFE');
    // Splitting by shifts puts the low byte first on any host: A is written as 41 00.
    for (char16_t c : u) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

namespace {

std::u16string unpack16(std::string_view b, bool bigEndian, bool& bad) {
    std::u16string u;
    u.reserve(b.size() / 2);
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(b[i + (bigEndian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(b[i + (bigEndian ? 0 : 1)]);
        u += static_cast<char16_t>(lo | (hi << 8));
    }
    // An odd last byte cannot form a unit, so three bytes give one unit and a U+FFFD.
    if (b.size() % 2) {
        u += static_cast<char16_t>(REPLACEMENT);
        bad = true;
    }
    return u;
}

// Without a mark, text with a zero byte at odd offsets is taken as UTF-16 LE.
bool looksLikeUtf16Le(std::string_view b) {
    if (b.size() < 2) return false;
    // Samples at most the first 256 pairs. More than half must have a zero second byte: of 4
    // pairs, 3 are enough and 2 are not.
    size_t zeros = 0, pairs = std::min<size_t>(b.size() / 2, 256);
    for (size_t i = 0; i < pairs; ++i) zeros += b[2 * i + 1] == '\0';
    return zeros * 2 > pairs;
}

}  // namespace

std::string decodeText(std::string_view b, bool* hadErrors) {
    // Two flags, because utf16ToUtf8() overwrites the one it is given and would erase an odd-byte
    // error noted by unpack16().
    bool bad = false, bad2 = false;
    std::string out;
    if (b.size() >= 2 && b[0] == '\xFF' && b[1] == '\xFE') {
        out = utf16ToUtf8(unpack16(b.substr(2), false, bad), &bad2);
    } else if (b.size() >= 2 && b[0] == '\xFE' && b[1] == '\xFF') {
        out = utf16ToUtf8(unpack16(b.substr(2), true, bad), &bad2);
    } else if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") {
        out = sanitizeUtf8(b.substr(3), &bad2);
    } else if (looksLikeUtf16Le(b)) {
        out = utf16ToUtf8(unpack16(b, false, bad), &bad2);
    } else {
        out = sanitizeUtf8(b, &bad2);
    }
    if (hadErrors) *hadErrors = bad || bad2;
    return out;
}

std::optional<std::string> readUtf16File(const fs::path& path, bool* hadErrors) {
    // When the file cannot be read, *hadErrors is left unset.
    auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    return decodeText(*bytes, hadErrors);
}

bool writeUtf16File(const fs::path& path, std::string_view utf8, std::string* error) {
    // Uses the default private mode. Invalid UTF-8 is written as U+FFFD without being reported.
    return writeFileAtomic(path, encodeUtf16Text(utf8), error);
}

}  // namespace eng::core
