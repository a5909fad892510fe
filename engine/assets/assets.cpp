/*
 * Loads queued files into name-keyed maps a few at a time, so that a long load does not block a
 * frame. enqueue() resolves and checks paths, loadQueue() moves the queue into a job, and a
 * runtime timer calls step() until the front job is through. loadItem() picks the map by file
 * extension; atlas lists wait in the job until finishJob() slices them, because their page may be
 * loaded after them. Callbacks may purge or destroy the manager, so the code after them relies on
 * locals and checks before it touches members.
 */
#include "engine/assets/assets.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/files.hpp"
#include "engine/image/image.hpp"

namespace eng::assets {

namespace fs = std::filesystem;

namespace {

// Built on first use, so it can be set from another file's static initialisation. Empty until
// then.
SoundDecoder& globalDecoder() {
    static SoundDecoder decoder;
    return decoder;
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char above 127 can be.
std::string lowerExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool isSoundExtension(const std::string& ext) {
    return ext == ".mp3" || ext == ".wav" || ext == ".ogg";
}
bool isXmlExtension(const std::string& ext) {
    return ext == ".xml" || ext == ".pex" || ext == ".fnt";
}

template <class Map>
auto find(const Map& map, std::string_view name) -> typename Map::mapped_type {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

}  // namespace

// Managers look this decoder up for each sound they load, so a change affects sounds loaded from
// then on and leaves stored ones alone.
void setSoundDecoder(SoundDecoder decoder) {
    globalDecoder() = std::move(decoder);
}

// Held by shared pointer, so a running step keeps its job, and the callbacks in it, even when a
// callback purges the manager. next is the index of the first item not yet tried.
struct AssetManager::Job {
    std::vector<Item> items;
    size_t next = 0;
    int failed = 0;
    LoadCallbacks callbacks;
    std::vector<PendingAtlas> atlases;
};

AssetManager::AssetManager(AssetManagerParams params) : _params(std::move(params)) {}

// Clearing the flag tells a step still on the call stack that its manager is gone. The timer has
// to be stopped as well, since its listener captures this.
AssetManager::~AssetManager() {
    *_alive = false;
    stopTimer();
}

// Scale 2 gives "2" and 1.5 gives "1.5". Whole numbers avoid %g because it would write 1000000 as
// "1e+06". The search goes on from the replaced spot, and a number cannot contain the pattern, so
// the loop ends.
std::string AssetManager::pathText(std::string_view pattern) const {
    char buf[32];
    const double s = _params.scale;
    if (s == std::floor(s))
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(s));
    else
        std::snprintf(buf, sizeof buf, "%g", s);
    std::string out(pattern);
    for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at))
        out.replace(at, 3, buf);
    return out;
}

bool AssetManager::enqueue(std::string_view pattern, Root root) {
    std::string rel = pathText(pattern);
    while (!rel.empty() && rel.back() == '/') rel.pop_back();
    // Must come before the join below: joining an absolute path to a base drops the base.
    if (!isSafeRelativePath(rel)) {
        core::log("ASSETS ::: refused path outside the asset folders: " + rel);
        return false;
    }
    const fs::path base = root == Root::Install ? _params.installDir : _params.storageDir;
    // Without its root a path would resolve against the working folder.
    if (base.empty()) {
        core::log(std::string("ASSETS ::: no ") + (root == Root::Install ? "install" : "storage") +
                  " folder for " + rel);
        return false;
    }
    const fs::path path = base / rel;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<Item> found;
        for (auto it = fs::recursive_directory_iterator(path, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!name.empty() && name[0] == '.') {
                // Skipping the entry alone would still descend into a hidden folder, so its
                // recursion is switched off too.
                if (it->is_directory()) it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file()) continue;
            // The message path is built from the queued one: "assets/data" holding sub/x.json
            // gives "assets/data/sub/x.json".
            found.push_back({it->path(), rel + "/" + it->path().lexically_relative(path).generic_string()});
        }
        // Directory order is unspecified. Sorting fixes the load order, and with it which of two
        // files with the same base name stays, as the later one replaces the earlier.
        std::sort(found.begin(), found.end(),
                  [](const Item& a, const Item& b) { return a.shownAs < b.shownAs; });
        _queue.insert(_queue.end(), found.begin(), found.end());
        return true;
    }
    // A missing folder adds nothing; a missing file fails when loaded.
    if (!fs::exists(path, ec) && fs::path(rel).extension().empty()) return true;
    _queue.push_back({path, rel});
    return true;
}

// Later enqueue() calls fill a fresh queue and do not join this load. An empty queue still makes a
// job, which the next step finishes with progress 1 and onComplete(0).
void AssetManager::loadQueue(LoadCallbacks callbacks) {
    auto job = std::make_shared<Job>();
    job->items = std::move(_queue);
    // A moved-from vector is valid but not guaranteed to be empty.
    _queue.clear();
    job->callbacks = std::move(callbacks);
    _jobs.push_back(std::move(job));
    startTimer();
}

// One timer serves all jobs, so a load requested during another just joins the line.
void AssetManager::startTimer() {
    if (_timer) return;
    // Delay 0: one step per runtime advance, that is once a frame.
    _timer = core::Timer::create(0, 0);
    _tick = _timer->onTick([this] { step(); });
    _timer->start();
}

// May run inside the timer's own tick, when step() finds or leaves no jobs. The listener is
// removed first, while the timer is still held.
void AssetManager::stopTimer() {
    if (!_timer) return;
    _timer->removeEventListener(_tick);
    _timer->stop();
    _timer.reset();
}

void AssetManager::step() {
    if (_jobs.empty()) {
        stopTimer();
        return;
    }
    // These three are copies because the members may be gone after a callback. The check below
    // reads the alive flag first; only if it is still set may _generation be read.
    const std::shared_ptr<bool> alive = _alive;
    const std::shared_ptr<Job> job = _jobs.front();
    const std::uint64_t generation = _generation;
    // A callback may purge or destroy the manager.
    auto gone = [&] { return !*alive || generation != _generation; };
    std::size_t bytes = 0;
    // The budget is tested before each file, not after, so a step may overshoot. With 4 MiB, files
    // of 3, 2 and 1 MiB load as 3 + 2 in one step and 1 in the next.
    while (job->next < job->items.size() && (bytes == 0 || bytes < _params.bytesPerStep)) {
        const Item item = job->items[job->next++];
        std::error_code ec;
        const auto size = fs::file_size(item.path, ec);
        // Counting at least 1 for empty or unreadable files keeps a run of them from passing as
        // "nothing read yet".
        bytes += ec ? 1 : std::max<std::uintmax_t>(size, 1);
        std::string error = loadItem(item, job->atlases);
        if (error.empty()) continue;
        ++job->failed;
        if (job->callbacks.onError) core::guard("assets", [&] { job->callbacks.onError(error); });
        if (gone()) return;
    }
    // The ratio here stays below 1, for example 3 of 4 files gives 0.75; finishJob() reports the
    // final 1. Nothing is touched after the callback, so no check is needed.
    if (job->next < job->items.size()) {
        if (job->callbacks.onProgress) {
            const double ratio = static_cast<double>(job->next) / static_cast<double>(job->items.size());
            core::guard("assets", [&] { job->callbacks.onProgress(ratio); });
        }
        return;
    }
    finishJob(job, gone);
}

// Slices all the lists before any callback runs, so callbacks see the finished textures. Errors
// are gathered on the way and reported afterwards.
void AssetManager::finishJob(const std::shared_ptr<Job>& job, const std::function<bool()>& gone) {
    std::vector<std::string> errors, pages;
    for (const PendingAtlas& atlas : job->atlases) {
        std::string error = sliceInto(atlas, pages);
        if (!error.empty()) errors.push_back(std::move(error));
    }
    // The pages live on inside their frames; as named textures they would only shadow them.
    for (const auto& page : pages) _textures.erase(page);
    // The job leaves the line before its callbacks run: in onComplete isLoading() already ignores
    // it, and a load started there queues up normally.
    _jobs.pop_front();
    for (const auto& error : errors) {
        ++job->failed;
        if (job->callbacks.onError) core::guard("assets", [&] { job->callbacks.onError(error); });
        if (gone()) return;
    }
    if (job->callbacks.onProgress) core::guard("assets", [&] { job->callbacks.onProgress(1.0); });
    if (gone()) return;
    if (job->callbacks.onComplete) core::guard("assets", [&] { job->callbacks.onComplete(job->failed); });
    if (gone()) return;
    // A callback may have requested another load, which still needs the timer.
    if (_jobs.empty()) stopTimer();
}

// The page is looked up among all textures, so one added earlier by code serves as well. Frames
// that fit are stored even when others fail, and the message then counts as one failure.
std::string AssetManager::sliceInto(const PendingAtlas& atlas, std::vector<std::string>& usedPages) {
    auto page = find(_textures, atlas.pageName);
    if (!page) return atlas.shownAs + ": page \"" + atlas.list.imagePath + "\" not loaded";
    std::string error;
    for (auto& [name, texture] : sliceAtlas(page, atlas.list.frames, &error))
        _textures[name] = std::move(texture);
    usedPages.push_back(atlas.pageName);
    return error.empty() ? std::string() : atlas.shownAs + ": " + error;
}

// Returns an empty string on success, otherwise the message for onError. The name is the base name
// without folder or extension, so a/x.png and b/x.png share one entry and the later load wins.
std::string AssetManager::loadItem(const Item& item, std::vector<PendingAtlas>& atlases) {
    const std::string name = item.path.stem().string();
    const std::string ext = lowerExtension(item.path);
    auto bytes = core::readFile(item.path);
    if (!bytes) return item.shownAs + ": cannot read the file";
    if (_params.verbose) core::log("ASSETS ::: loading " + item.shownAs);

    if (ext == ".png") {
        std::string error;
        auto bitmap = image::decodePng(*bytes, &error);
        if (!bitmap) return item.shownAs + ": " + error;
        _textures[name] = render::Texture::fromBitmap(std::move(*bitmap), _params.scale);
    } else if (ext == ".json") {
        bool bad = false;
        std::string text = core::decodeText(*bytes, &bad);
        try {
            // The right side is evaluated first, so a failed parse throws before the map is
            // touched and an older object of that name stays.
            _objects[name] = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
        } catch (const nlohmann::json::exception& e) {
            return item.shownAs + ": invalid JSON: " + e.what();
        }
    } else if (isXmlExtension(ext)) {
        auto doc = std::make_shared<pugi::xml_document>();
        // load_buffer parses a copy of its own, so the document does not depend on the file bytes.
        pugi::xml_parse_result result = doc->load_buffer(bytes->data(), bytes->size());
        if (!result)
            return item.shownAs + ": invalid XML: " + result.description() + " at offset " +
                   std::to_string(result.offset);
        // Atlas lists go to the job instead of the XML map, so getXml() does not find them.
        if (doc->child("TextureAtlas")) {
            std::string error;
            auto list = parseAtlasXml(*doc, &error);
            if (!list) return item.shownAs + ": " + error;
            // "sheet.png" becomes "sheet", the name under which the page's own PNG is stored.
            const std::string page = fs::path(list->imagePath).stem().string();
            atlases.push_back({item.shownAs, page, std::move(*list)});
        } else {
            _xmls[name] = std::move(doc);
        }
    } else if (isSoundExtension(ext)) {
        auto sound = std::make_shared<SoundData>();
        sound->name = name;
        sound->path = item.path;
        sound->bytes = std::move(*bytes);
        // The manager's own decoder goes first. If neither is set, the sound is stored with its
        // raw bytes.
        const SoundDecoder& decoder = _params.soundDecoder ? _params.soundDecoder : globalDecoder();
        if (decoder) {
            std::string error;
            sound->decoded = decoder(*sound, &error);
            if (!sound->decoded)
                return item.shownAs + ": " + (error.empty() ? "cannot decode the sound" : error);
            // The decoded form replaces the file; clear() alone would keep the memory reserved.
            sound->bytes.clear();
            sound->bytes.shrink_to_fit();
        }
        _sounds[name] = std::move(sound);
    } else {
        _bytes[name] = std::make_shared<const std::string>(std::move(*bytes));
    }
    return {};
}

// The new generation number makes a step that is inside a callback stop on return. Assets are
// shared pointers, so those held elsewhere outlive the purge.
void AssetManager::purge() {
    ++_generation;
    _queue.clear();
    _jobs.clear();
    stopTimer();
    _textures.clear();
    _objects.clear();
    _xmls.clear();
    _sounds.clear();
    _bytes.clear();
}

std::shared_ptr<render::Texture> AssetManager::getTexture(std::string_view name) const {
    return find(_textures, name);
}

// The map is sorted, so names with one prefix lie together from lower_bound on. The order is by
// character: "spot10" comes before "spot2", while zero-padded numbers keep their sequence.
std::vector<std::shared_ptr<render::Texture>> AssetManager::getTextures(std::string_view prefix) const {
    std::vector<std::shared_ptr<render::Texture>> out;
    for (auto it = _textures.lower_bound(prefix); it != _textures.end() && it->first.starts_with(prefix);
         ++it)
        out.push_back(it->second);
    return out;
}

std::shared_ptr<const nlohmann::json> AssetManager::getObject(std::string_view name) const {
    return find(_objects, name);
}

std::shared_ptr<const pugi::xml_document> AssetManager::getXml(std::string_view name) const {
    return find(_xmls, name);
}

std::shared_ptr<const SoundData> AssetManager::getSound(std::string_view name) const {
    return find(_sounds, name);
}

std::shared_ptr<const std::string> AssetManager::getBytes(std::string_view name) const {
    return find(_bytes, name);
}

// Tests for the entry, not its value: a null added under a name counts as present here, though the
// getter returns null.
bool AssetManager::has(Kind kind, std::string_view name) const {
    switch (kind) {
        case Kind::Texture:
            return _textures.find(name) != _textures.end();
        case Kind::Object:
            return _objects.find(name) != _objects.end();
        case Kind::Xml:
            return _xmls.find(name) != _xmls.end();
        case Kind::Sound:
            return _sounds.find(name) != _sounds.end();
        case Kind::Bytes:
            return _bytes.find(name) != _bytes.end();
    }
    return false;
}

std::vector<std::string> AssetManager::names(Kind kind, std::string_view prefix) const {
    std::vector<std::string> out;
    // Generic because each map has its own type. An empty prefix starts at the first entry and
    // matches every name.
    auto collect = [&](const auto& map) {
        for (auto it = map.lower_bound(prefix); it != map.end() && it->first.starts_with(prefix); ++it)
            out.push_back(it->first);
    };
    switch (kind) {
        case Kind::Texture:
            collect(_textures);
            break;
        case Kind::Object:
            collect(_objects);
            break;
        case Kind::Xml:
            collect(_xmls);
            break;
        case Kind::Sound:
            collect(_sounds);
            break;
        case Kind::Bytes:
            collect(_bytes);
            break;
    }
    return out;
}

// Replaces at once, but a load still running can overwrite the entry if it brings the same name.
void AssetManager::addTexture(const std::string& name, std::shared_ptr<render::Texture> texture) {
    _textures[name] = std::move(texture);
}

void AssetManager::addObject(const std::string& name, nlohmann::json object) {
    _objects[name] = std::make_shared<const nlohmann::json>(std::move(object));
}

// Stored as a pointer to const, yet it is the caller's document: changes made through the caller's
// pointer show up here.
void AssetManager::addXml(const std::string& name, std::shared_ptr<pugi::xml_document> doc) {
    _xmls[name] = std::move(doc);
}

void AssetManager::addSound(const std::string& name, std::shared_ptr<SoundData> sound) {
    _sounds[name] = std::move(sound);
}

void AssetManager::addBytes(const std::string& name, std::string bytes) {
    _bytes[name] = std::make_shared<const std::string>(std::move(bytes));
}

}  // namespace eng::assets
