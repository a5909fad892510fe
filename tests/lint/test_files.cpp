// Every file of the install tree parses as what its extension says.
#include <pugixml.hpp>

#include "engine/image/image.hpp"
#include "lint.hpp"

using namespace lint;

// The other tests here loop over the tree, so an empty one would let them pass without checking a
// file.
TEST(LintFiles, TreeExists) {
    EXPECT_FALSE(files().empty()) << installDir() << " holds no assets: build the content target";
}

TEST(LintFiles, JsonXmlAndPngParse) {
    for (const fs::path& file : files()) {
        const std::string ext = file.extension().string();
        // A file that cannot be read counts as empty, which fails the font size check below, for
        // one.
        const std::string bytes = eng::core::readFile(file).value_or("");
        SCOPED_TRACE(rel(file));
        if (ext == ".json") {
            // UTF-8 with or without a mark, or UTF-16 (the room layouts).
            bool bad = false;
            const std::string text = eng::core::decodeText(bytes, &bad);
            EXPECT_FALSE(bad) << "bad text encoding";
            EXPECT_TRUE(nlohmann::json::accept(text)) << "invalid JSON";
        } else if (ext == ".xml" || ext == ".pex") {
            pugi::xml_document doc;
            auto result = doc.load_buffer(bytes.data(), bytes.size());
            EXPECT_TRUE(result) << result.description();
        } else if (ext == ".png") {
            std::string error;
            EXPECT_TRUE(eng::image::decodePng(bytes, &error)) << error;
        } else if (ext == ".ttf" || ext == ".otf") {
            ASSERT_GE(bytes.size(), 4u);
            const std::string tag = bytes.substr(0, 4);
            // The length is given because the first tag starts with a zero byte: without it the
            // string would end there and be empty.
            EXPECT_TRUE(tag == std::string("\0\1\0\0", 4) || tag == "OTTO" || tag == "true") << "not a font";
        }
    }
}

TEST(LintFiles, LayoutsAreUtf16) {
    for (const fs::path& file : files("assets/levelJsons", ".json")) {
        SCOPED_TRACE(rel(file));
        // The two bytes are the little-endian UTF-16 byte order mark. An unreadable or empty file
        // gives an empty prefix and fails as well.
        EXPECT_EQ(eng::core::readFile(file).value_or("").substr(0, 2), "\xFF\xFE");
    }
}
