/*
 * Collects the generators that register themselves at start-up and gives them one door to the disk
 * for reading content and writing output. The write helpers all end in Context::write, which
 * records the path in _written, compares the bytes with the file on disk and replaces it only when
 * they differ. finish() must come after the last write, since it deletes whatever the previous
 * manifest lists and _written lacks. parallelFor spreads one generator's items over threads, which
 * is why _written and _changed are changed under _mutex.
 */
#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <sstream>
#include <thread>

#include "contentgen.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/files.hpp"

namespace contentgen {

namespace {

constexpr const char* MANIFEST = ".contentgen-manifest";

// A static inside a function is built on first use, so a Registrar in another source file can add
// to the list whatever order static objects are initialised in.
std::vector<Generator>& registry() {
    static std::vector<Generator> list;
    return list;
}

}  // namespace

Context::Context(fs::path contentDir, fs::path outDir)
    : _contentDir(std::move(contentDir)), _outDir(std::move(outDir)) {}

std::vector<fs::path> Context::contentFiles(std::string_view sub, std::string_view suffix) const {
    std::vector<fs::path> files;
    fs::path dir = _contentDir / fs::path(std::string(sub));
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    // The error_code forms end the walk on a failure instead of throwing, so what was found up to
    // then is returned.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string name = it->path().filename().string();
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(it->path());
    }
    // Directory iteration has no defined order; sorting keeps the output the same on every
    // machine.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Context::contentName(const fs::path& file) const {
    return file.lexically_relative(_contentDir).generic_string();
}

std::string Context::read(const fs::path& file) const {
    auto bytes = eng::core::readFile(file);
    if (!bytes) throw Error("cannot read " + file.string());
    return std::move(*bytes);
}

Json Context::readJson(const fs::path& file) const {
    try {
        return Json::parse(read(file));
    } catch (const Json::exception& e) {
        // Only parse errors are rewrapped here. The Error from read() is not a Json::exception, so
        // it passes through with its own message.
        throw Error(contentName(file) + ": invalid JSON: " + e.what());
    }
}

void Context::write(std::string_view rel, std::string_view bytes) {
    if (!eng::assets::isSafeRelativePath(rel))
        throw Error("output path outside the install tree: " + std::string(rel));
    fs::path path = _outDir / fs::path(std::string(rel));
    {
        // The path is claimed before any disk work, so two threads writing the same rel cannot
        // both go on. The lock is dropped for the file access, letting different files be written
        // in parallel.
        std::lock_guard lock(_mutex);
        if (!_written.insert(std::string(rel)).second) throw Error("written twice: " + std::string(rel));
    }
    auto old = eng::core::readFile(path);
    // The path is already in _written, so an unchanged file still survives finish(); it just does
    // not count as changed.
    if (old && *old == bytes) return;
    std::string error;
    if (!eng::core::writeFileAtomic(path, bytes, &error, eng::core::PUBLIC_FILE))
        throw Error("cannot write " + path.string() + ": " + error);
    std::lock_guard lock(_mutex);
    ++_changed;
}

void Context::writeJson(std::string_view rel, const Json& value, int indent) {
    write(rel, value.dump(indent) + (indent >= 0 ? "\n" : ""));
}

void Context::writeUtf16(std::string_view rel, std::string_view utf8) {
    write(rel, eng::core::encodeUtf16Text(utf8));
}

void Context::writePng(std::string_view rel, const Bitmap& bitmap) {
    std::string png = eng::image::encodePng(bitmap);
    if (png.empty()) throw Error("cannot encode " + std::string(rel));
    write(rel, png);
}

void Context::copy(const fs::path& from, std::string_view rel) {
    write(rel, read(from));
}

std::set<std::string> Context::written() const {
    std::lock_guard lock(_mutex);
    return _written;
}

void Context::finish() {
    std::set<std::string> now = written();
    // The old manifest has to be read before the new one replaces it below, as it is the sole
    // record of what the last run wrote. On a first run the stream fails to open and the loop does
    // nothing.
    std::ifstream in(_outDir / MANIFEST);
    std::string line;
    while (std::getline(in, line)) {
        // The path check is repeated because the manifest is a file on disk that may have been
        // edited; a line leading out of the install tree must not delete anything.
        if (line.empty() || now.count(line) || !eng::assets::isSafeRelativePath(line)) continue;
        std::error_code ec;
        fs::remove(_outDir / fs::path(line), ec);
    }
    std::string manifest;
    for (const auto& rel : now) manifest += rel + "\n";
    std::string error;
    if (!eng::core::writeFileAtomic(_outDir / MANIFEST, manifest, &error, eng::core::PUBLIC_FILE))
        throw Error("manifest: " + error);
    makeReadableByAll(now);
}

// A game installed by one user is played by others: files 0644, folders 0755, whatever the umask and
// whatever an older build left (unchanged files are not rewritten).
void Context::makeReadableByAll(const std::set<std::string>& files) const {
    constexpr fs::perms folder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec;
    std::set<fs::path> folders = {_outDir};
    std::error_code ec;
    for (const std::string& rel : files) {
        const fs::path file = _outDir / fs::path(rel);
        fs::permissions(file, eng::core::PUBLIC_FILE, ec);
        if (ec) throw Error("cannot set the mode of " + file.string() + ": " + ec.message());
        // Climbs from the file to the install folder, so "assets/a/b.png" adds "assets/a" and
        // "assets". The set keeps folders shared by many files to one change each;
        // has_relative_path ends the climb at a root.
        for (fs::path dir = file.parent_path(); dir != _outDir && dir.has_relative_path();
             dir = dir.parent_path())
            folders.insert(dir);
    }
    for (const fs::path& dir : folders) {
        fs::permissions(dir, folder, ec);
        if (ec) throw Error("cannot set the mode of " + dir.string() + ": " + ec.message());
    }
}

std::string scaled(std::string_view pattern, int scale) {
    std::string out(pattern);
    const std::string s = std::to_string(scale);
    // The search resumes after the inserted digits, so "a/{0}x/{0}" at scale 2 becomes "a/2x/2".
    for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + s.size()))
        out.replace(at, 3, s);
    return out;
}

void parallelFor(const Context& ctx, std::size_t n, const std::function<void(std::size_t)>& fn) {
    // One slot per index, so threads store errors without a lock. A failed item does not stop the
    // others, and the lowest failing index is reported however the threads were scheduled.
    std::vector<std::exception_ptr> errors(n);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < n; i = next++) {
            try {
                fn(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(ctx.jobs()), n);
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: 4 jobs and 3 items give two pool threads
    // plus the caller. With n = 0 no thread starts and work() returns at once.
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    for (auto& e : errors)
        if (e) std::rethrow_exception(e);
}

const std::vector<Generator>& generators() {
    auto& list = registry();
    std::sort(list.begin(), list.end(),
              [](const Generator& a, const Generator& b) { return a.name < b.name; });
    return list;
}

Registrar::Registrar(const char* name, GeneratorFn run) {
    registry().push_back({name, run});
}

}  // namespace contentgen
