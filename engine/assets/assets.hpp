// engine/assets: the asset manager. Queues files and whole folders of the install or the storage folder,
// loads them over several frames, and keeps what it loaded in one name space per kind: textures (PNG
// pages sliced by their atlas frame lists, and single PNGs), JSON objects, XML documents, sounds and raw
// bytes. Names are file base names ("objectives", "hint_spot0000"); a texture and a JSON object may
// share one ("<name>_tex"). Textures are CPU textures in design units; the renderer uploads them.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/render/render.hpp"

namespace eng::assets {

// ---------------------------------------------------------------------------------------------------------
// Sounds: the manager keeps the file; the audio module decodes it.

struct SoundData {
    std::string name;
    std::filesystem::path path;     // where it was read from; empty for sounds added by code
    std::string bytes;              // the file as stored (MP3); emptied once `decoded` is set
    std::shared_ptr<void> decoded;  // what the sound decoder made of it, or null without a decoder

    template <class T>
    std::shared_ptr<T> as() const {
        return std::static_pointer_cast<T>(decoded);
    }
};

// Turns the bytes of a sound file into the audio module's sound; null (and *error) for a bad file,
// which then counts as a failed file of the load.
using SoundDecoder = std::function<std::shared_ptr<void>(const SoundData& data, std::string* error)>;

// The decoder every manager uses unless its params name one; the game installs the audio module's at
// start-up. Without one, sounds keep their bytes and `decoded` stays null.
void setSoundDecoder(SoundDecoder decoder);

// ---------------------------------------------------------------------------------------------------------
// Atlases (docs/formats.md, "Texture atlases")

// One frame as its frame list writes it, in pixels of the page. region is the stored rectangle (for a
// rotated frame: turned 90° clockwise in the page, so region.width is the frame's height); frame is the
// untrimmed frame relative to the stored pixels (x, y zero or negative; empty when untrimmed).
struct AtlasFrame {
    std::string name;
    core::Rect region;
    core::Rect frame;
    bool rotated = false;
};

struct AtlasList {
    std::string imagePath;  // the page file, relative to the frame list's folder
    std::vector<AtlasFrame> frames;
};

// Parses the sprite packers' XML frame list (root TextureAtlas). Empty optional and *error when it is
// not one or a frame lacks its name or region.
std::optional<AtlasList> parseAtlasXml(const pugi::xml_document& doc, std::string* error = nullptr);
// Parses the skeleton editors' JSON atlas ("<name>_tex": imagePath and SubTexture[]).
std::optional<AtlasList> parseAtlasJson(const nlohmann::json& json, std::string* error = nullptr);

// The frames as textures over their page, in list order. A frame that does not lie inside the page is
// left out and named in *error (all such frames, "; " separated).
std::vector<std::pair<std::string, std::shared_ptr<render::Texture>>> sliceAtlas(
    const std::shared_ptr<render::Texture>& page, const std::vector<AtlasFrame>& frames,
    std::string* error = nullptr);

// ---------------------------------------------------------------------------------------------------------
// The manager

enum class Kind { Texture, Object, Xml, Sound, Bytes };

// Where a queued path is found.
enum class Root { Install, Storage };

struct AssetManagerParams {
    // Pixels per design unit of the textures; "{0}" in a queued path becomes it ("assets/x/{0}x" ->
    // "assets/x/2x"). Whole numbers are written without a fraction.
    double scale = 1;
    std::filesystem::path installDir = {};  // holds "assets/..."
    std::filesystem::path storageDir = {};  // the app's storage folder ("captures", ...)
    // How much a load reads per frame before it yields: at least one file a step. Bytes of files.
    std::size_t bytesPerStep = 4u << 20;
    bool verbose = false;                 // log every file loaded
    SoundDecoder soundDecoder = nullptr;  // empty: the one set with setSoundDecoder
};

struct LoadCallbacks {
    // After every file of the load has been tried, failed ones included; failed = how many failed.
    std::function<void(int failed)> onComplete = nullptr;
    // Once per failed file: "<path>: <reason>", the path relative to its root ("assets/data/x.json").
    std::function<void(const std::string& message)> onError = nullptr;
    // 0..1 after each step; 1 just before onComplete.
    std::function<void(double ratio)> onProgress = nullptr;
};

class AssetManager {
  public:
    explicit AssetManager(AssetManagerParams params = {});
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    double scale() const { return _params.scale; }
    const AssetManagerParams& params() const { return _params; }

    // Queues a file, or a folder with every file below it (sorted by path; dot files skipped). A path
    // that does not exist and has no extension is a missing folder and adds nothing; a missing file is
    // queued and fails when loaded. Paths that are absolute or hold "..", and paths of a root the params
    // leave empty, are refused: false.
    bool enqueue(std::string_view path, Root root = Root::Install);
    // Files queued and not yet handed to a load.
    std::size_t queueLength() const { return _queue.size(); }

    // Hands the queue to a new load, which runs one step per frame of the runtime clock (a runtime
    // timer, so tween purges do not stop it). A load requested while another runs starts after it; each
    // calls its own callbacks. Callbacks run inside core::guard: a callback that throws is reported and
    // loading goes on.
    void loadQueue(LoadCallbacks callbacks = {});
    bool isLoading() const { return !_jobs.empty(); }
    // Runs one load step now; what the timer calls each frame. Tests and tools may drive it directly.
    void step();

    // Drops every asset and the queue, and cancels running loads (their callbacks never run).
    void purge();

    // Lookups; null / empty when absent.
    std::shared_ptr<render::Texture> getTexture(std::string_view name) const;
    // The textures whose names start with prefix, in name order: a frame sequence ("knife_activated").
    std::vector<std::shared_ptr<render::Texture>> getTextures(std::string_view prefix) const;
    std::shared_ptr<const nlohmann::json> getObject(std::string_view name) const;
    std::shared_ptr<const pugi::xml_document> getXml(std::string_view name) const;
    std::shared_ptr<const SoundData> getSound(std::string_view name) const;
    std::shared_ptr<const std::string> getBytes(std::string_view name) const;

    bool hasTexture(std::string_view name) const { return has(Kind::Texture, name); }
    bool hasObject(std::string_view name) const { return has(Kind::Object, name); }
    bool hasXml(std::string_view name) const { return has(Kind::Xml, name); }
    bool hasSound(std::string_view name) const { return has(Kind::Sound, name); }
    bool hasBytes(std::string_view name) const { return has(Kind::Bytes, name); }
    bool has(Kind kind, std::string_view name) const;
    // Names of one kind starting with prefix, in name order.
    std::vector<std::string> names(Kind kind, std::string_view prefix = {}) const;

    // Adds (or replaces) a named asset at once, as if it had been loaded.
    void addTexture(const std::string& name, std::shared_ptr<render::Texture> texture);
    void addObject(const std::string& name, nlohmann::json object);
    void addXml(const std::string& name, std::shared_ptr<pugi::xml_document> doc);
    void addSound(const std::string& name, std::shared_ptr<SoundData> sound);
    void addBytes(const std::string& name, std::string bytes);

  private:
    struct Item {
        std::filesystem::path path;
        std::string shownAs;  // path relative to its root, for messages
    };
    struct PendingAtlas {
        std::string shownAs;
        std::string pageName;
        AtlasList list;
    };
    struct Job;

    std::string loadItem(const Item& item, std::vector<PendingAtlas>& atlases);
    std::string sliceInto(const PendingAtlas& atlas, std::vector<std::string>& usedPages);
    void finishJob(const std::shared_ptr<Job>& job, const std::function<bool()>& gone);
    void startTimer();
    void stopTimer();
    std::string pathText(std::string_view pattern) const;

    AssetManagerParams _params;
    std::vector<Item> _queue;
    std::deque<std::shared_ptr<Job>> _jobs;
    std::shared_ptr<core::Timer> _timer;
    core::ListenerId _tick = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::uint64_t _generation = 0;  // bumped by purge(), so a running step knows its load was cancelled

    template <class T>
    using Space = std::map<std::string, std::shared_ptr<T>, std::less<>>;
    Space<render::Texture> _textures;
    Space<const nlohmann::json> _objects;
    Space<const pugi::xml_document> _xmls;
    Space<const SoundData> _sounds;
    Space<const std::string> _bytes;
};

// True when a path from data stays inside its root: relative, '/' separated, no "." or ".." parts.
bool isSafeRelativePath(std::string_view path);

}  // namespace eng::assets
