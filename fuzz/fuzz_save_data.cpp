// Save data: the bytes as saveData.json and systemData.json of a fresh storage folder, read at start
// as a launch does; then the same bytes beside good last copies, which fill in what they cannot give;
// then as the last good copies behind unreadable files. Deep values come from the corpus's
// deep_value.json and fuzz/save_data.dict (`-dict=fuzz/save_data.dict`; the largest seed sets max_len).
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/core.hpp"
#include "game/core/RootShared.hpp"
#include "game/core/SystemData.hpp"
#include "game/levels/room/ObjectiveManager.hpp"
#include "game/utils/Run.hpp"
#include "game/utils/SafeRead.hpp"
#include "game/utils/Util.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path& root() {
    static const fs::path path = fs::temp_directory_path() / ("kest_fuzz_save_" + std::to_string(::getpid()));
    return path;
}

void writeFile(const fs::path& file, std::string_view bytes) {
    std::string error;
    if (!eng::core::writeFileAtomic(file, bytes, &error)) throw std::runtime_error(error);
}

// One launch of the game, in a run of its own, on a fresh storage folder holding the files that write
// puts there; read at start as a launch does.
template <class Write>
void launch(Write&& write) {
    game::Run run;
    eng::core::runtime().reset();
    game::RuntimeInfo& r = game::Util::runtime();
    r.installFolder = root() / "install";
    r.storageFolder = root() / "storage";
    fs::remove_all(r.storageFolder);
    fs::create_directories(r.storageFolder);
    if (!fs::exists(r.installFolder / game::Util::DESCRIPTOR_FILE))
        writeFile(r.installFolder / game::Util::DESCRIPTOR_FILE,
                  "<application xmlns=\"urn:kestlow:application:1\"><id>com.kestlow.fuzz</id>"
                  "<versionNumber>1.4.0</versionNumber><description>{\"market\": \"\", \"platform\": "
                  "\"linux\"}</description></application>");
    game::ObjectiveManager::setObjectiveSource([] {
        return nlohmann::json{{"level1", {"break_window1", "get_trophy"}}, {"level2", {"kiss_mom"}}};
    });
    write(r.storageFolder);
    game::RootShared::defineSupportedLanguages();
    game::RootShared::readSaveDataAtStart();
    game::readGraphicQuality();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    eng::core::setLogSink([](std::string_view) {});
    launch([&](const fs::path& storage) {
        writeFile(storage / game::RootShared::SAVE_FILE, bytes);
        writeFile(storage / game::SYSTEM_DATA_FILE, bytes);
    });
    launch([&](const fs::path& storage) {
        writeFile(storage / game::RootShared::SAVE_FILE, bytes);
        writeFile(
            storage / game::lastGoodName(game::RootShared::SAVE_FILE),
            R"({"allObjectives":[{"name":"get_trophy","levelName":"level1","status":1}],"completedLevels":)"
            R"(["level1"],"completedRooms":["level1_room1"],"firstVersion":"1.4.0","muteSounds":true})");
        writeFile(storage / game::SYSTEM_DATA_FILE, bytes);
        writeFile(storage / game::lastGoodName(game::SYSTEM_DATA_FILE), R"({"graphicQuality":[1]})");
    });
    launch([&](const fs::path& storage) {
        writeFile(storage / game::RootShared::SAVE_FILE, "{");
        writeFile(storage / game::lastGoodName(game::RootShared::SAVE_FILE), bytes);
        writeFile(storage / game::SYSTEM_DATA_FILE, "[");
        writeFile(storage / game::lastGoodName(game::SYSTEM_DATA_FILE), bytes);
    });
    eng::core::setLogSink({});
    return 0;
}
