// Files the game reads as they are written here: the data files and locale files are copied byte for
// byte; room layouts are converted to UTF-16, the encoding the layout loader expects. JSON sources are
// parsed first so a typo fails the build with the file's name rather than at run time.
#include "contentgen.hpp"
#include "engine/core/files.hpp"

namespace contentgen {

namespace {

bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void checkJson(const Context& ctx, const fs::path& file, std::string_view text) {
    if (!Json::accept(text)) throw Error(ctx.contentName(file) + ": invalid JSON");
}

// content/<from>/** -> <to>/**, unchanged.
void copyTree(Context& ctx, const char* from, const std::string& to) {
    const fs::path root = ctx.contentDir() / from;
    for (const fs::path& file : ctx.contentFiles(from)) {
        const std::string rel = file.lexically_relative(root).generic_string();
        std::string bytes = ctx.read(file);
        if (endsWith(rel, ".json")) checkJson(ctx, file, eng::core::decodeText(bytes));
        ctx.write(to + "/" + rel, bytes);
    }
}

void run(Context& ctx) {
    copyTree(ctx, "data", "assets/data");
    copyTree(ctx, "locale", "assets/locale");
    for (const fs::path& file : ctx.contentFiles("levelJsons", ".json")) {
        std::string text = eng::core::decodeText(ctx.read(file));
        checkJson(ctx, file, text);
        ctx.writeUtf16("assets/levelJsons/" + file.filename().string(), text);
    }
}

}  // namespace

KEST_CONTENTGEN("files", run);

}  // namespace contentgen
