/*
 * Checks the text codecs and the atomic file writes of the core, first on byte strings in memory
 * and then on real files. Each test that touches the disk works in its own subfolder of tempDir(),
 * clears it before it starts and removes it at the end, so leftovers from an earlier run cannot
 * change a count of entries or an inode. The checks look at the folder as well as the content,
 * because a stray temporary, a changed mode or a replaced inode would not show in the bytes read
 * back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "engine/core/core.hpp"

using namespace eng::core;
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test binaries running at the same time out of each other's
// files. An existing folder is accepted, so several tests can call this.
fs::path tempDir() {
    fs::path dir = fs::temp_directory_path() / ("kest_core_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(Files, Utf16RoundTripKeepsEveryScript) {
    const std::string texts[] = {"", "plain", "Привет, мир", "سلام دنیا ۱۲۳", "emoji 🎹 and \"quotes\"\n"};
    for (const std::string& t : texts) {
        const std::string bytes = encodeUtf16Text(t);
        // Even the empty text must yield the two-byte mark, and the size is asserted first because
        // the next line looks at those bytes.
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        // Starts at the wrong answer, so the check below passes only if decodeText clears the flag
        // itself on good input.
        bool bad = true;
        EXPECT_EQ(decodeText(bytes, &bad), t);
        EXPECT_FALSE(bad);
    }
}

TEST(Files, DecodeAcceptsOtherFormsAndReplacesBadInput) {
    struct Case {
        std::string bytes;
        std::string text;
        bool bad;
    };
    // The explicit lengths keep the zero bytes, at which a plain C string would end. Some literals
    // are split because a hex escape swallows every hex digit after it: "\xFFb" would read as the
    // single escape FFB. In the surrogate row the bytes 00 D8 form the unit D800; the next unit is
    // "a" and not a low surrogate, so one U+FFFD stands for the lone half and the "a" survives. In
    // the odd-length row the last "b" is half a unit and becomes U+FFFD.
    const Case cases[] = {
        {std::string("\xFE\xFF\x00h\x00i", 6), "hi", false},  // UTF-16 BE with a mark
        {std::string("{\x00}\x00", 4), "{}", false},          // UTF-16 LE without a mark
        {"\xEF\xBB\xBF{}", "{}", false},                      // UTF-8 with a mark
        {"caf\xC3\xA9", "café", false},                       // UTF-8
        {"a\xFF"
         "b",
         "a\uFFFDb", true},  // invalid UTF-8 byte
        {std::string("\xFF\xFE\x00\xD8"
                     "a\x00",
                     6),
         "\uFFFDa", true},  // unpaired high surrogate
        {std::string("\xFF\xFE"
                     "a\x00"
                     "b",
                     5),
         "a\uFFFD", true},  // odd length
    };
    for (const Case& c : cases) {
        bool bad = false;
        EXPECT_EQ(decodeText(c.bytes, &bad), c.text);
        EXPECT_EQ(bad, c.bad) << c.text;
    }
}

TEST(Files, AtomicWriteReplacesWholeFileAndLeavesNoTemporaries) {
    const fs::path dir = tempDir() / "atomic";
    fs::remove_all(dir);
    const fs::path file = dir / "captures" / "save.json";  // missing folders are made
    std::string error;
    ASSERT_TRUE(writeFileAtomic(file, "first version, longer", &error)) << error;
    // The second content is shorter on disk: 2 bytes of mark and 7 units make 16 bytes against the
    // 21 before. Writing over the old file without cutting it would leave 5 stale bytes at the
    // end.
    ASSERT_TRUE(writeUtf16File(file, "{\"a\":1}", &error)) << error;
    EXPECT_EQ(readUtf16File(file).value(), "{\"a\":1}");
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(file.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(readFile(dir / "missing").has_value());
    fs::remove_all(dir);
}

// The same bytes again (a room reporting an objective done before) keep the file, inode and all; anything
// else that differs, the mode or a link in its place included, is written anew.
TEST(Files, AnUnchangedWriteLeavesTheFileAsItIs) {
    const fs::path dir = tempDir() / "unchanged";
    fs::remove_all(dir);
    const fs::path file = dir / "save.json";
    // Uses lstat so that a link reports its own inode and not that of the file it points to.
    auto inode = [&] {
        struct stat st {};
        return ::lstat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    // Written with the default mode, which has to equal PRIVATE_FILE for the first row to find
    // nothing changed.
    ASSERT_TRUE(writeFileAtomic(file, "same"));
    struct Case {
        const char* what;
        std::function<void()> before;
        const char* bytes;
        fs::perms mode;
        bool kept;
    } cases[] = {
        {"the same bytes", [] {}, "same", PRIVATE_FILE, true},
        {"other bytes", [] {}, "other", PRIVATE_FILE, false},
        {"the same bytes, another mode", [] {}, "other", PUBLIC_FILE, false},
        {"a link to a file with the same bytes",
         [&] {
             // The linked file gets the same bytes and mode as the row will write, so the link
             // itself is the only difference.
             writeFileAtomic(dir / "elsewhere", "other", nullptr, PUBLIC_FILE);
             fs::remove(file);
             fs::create_symlink("elsewhere", file);
         },
         "other", PUBLIC_FILE, false},
    };
    // The rows build on each other and their order matters: the second leaves "other" in the file,
    // which is why the third differs from it in mode alone.
    for (const Case& c : cases) {
        c.before();
        // Read after before(), since the link row has just put a new entry in the file's place.
        const auto was = inode();
        ASSERT_TRUE(writeFileAtomic(file, c.bytes, nullptr, c.mode)) << c.what;
        EXPECT_EQ(inode() == was, c.kept) << c.what;
        EXPECT_EQ(readFile(file).value(), c.bytes) << c.what;
        // symlink_status does not follow links, so a link left in place would fail here even
        // though its content reads correctly.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << c.what;
        EXPECT_EQ(fs::status(file).permissions(), c.mode) << c.what;
    }
    fs::remove_all(dir);
}

TEST(Files, ModeOfAWrittenFileIgnoresTheUmask) {
    const fs::path dir = tempDir() / "modes";
    fs::remove_all(dir);
    const mode_t oldMask = ::umask(0);  // the widest umask: a private file must stay private
    struct Case {
        const char* name;
        std::optional<fs::perms> mode;  // none: the default
        fs::perms expected;
    };
    const Case cases[] = {
        {"save.json", std::nullopt, fs::perms::owner_read | fs::perms::owner_write},
        {"public.json", PUBLIC_FILE,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
    };
    for (const Case& c : cases) {
        std::string error;
        // Calls the function without a mode for the empty option, so the default argument itself
        // is put to the test.
        const bool ok = c.mode ? writeFileAtomic(dir / c.name, "x", &error, *c.mode)
                               : writeFileAtomic(dir / c.name, "x", &error);
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(fs::status(dir / c.name).permissions(), c.expected) << c.name;
    }
    ::umask(077);  // and the strictest: a public file is still readable by all
    // Under this mask a plain create with 0644 would end up as 0600. The content changes from "x"
    // to "y" because an identical write would keep the existing file and prove nothing.
    ASSERT_TRUE(writeFileAtomic(dir / "public.json", "y", nullptr, PUBLIC_FILE));
    EXPECT_EQ(fs::status(dir / "public.json").permissions(), cases[1].expected);
    ::umask(oldMask);
    fs::remove_all(dir);
}

TEST(Files, FailedWriteKeepsTheOldFile) {
    const fs::path dir = tempDir() / "readonly";
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(writeFileAtomic(dir / "f", "old"));
    // The target is a folder: the rename fails, the old content of another file stays.
    fs::create_directories(dir / "blocked" / "inner");
    std::string error;
    EXPECT_FALSE(writeFileAtomic(dir / "blocked", "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(dir / "blocked"));
    EXPECT_EQ(readFile(dir / "f").value(), "old");
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++entries;
    // The two entries are "f" and "blocked"; a temporary that outlived the failed rename would be
    // a third.
    EXPECT_EQ(entries, 2) << "no temporary left behind";
    fs::remove_all(dir);
}
