// Chapter rooms: every name a room's script looks up is in its layout with the class the script expects,
// and every animation, audio id, objective, locale key and tree it names is in the data its level ships.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "game/lang/TextManager.hpp"
#include "game/levels/room/RoomLayout.hpp"
#include "lint.hpp"
#include "room_lint.hpp"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const char* const LANGUAGES[] = {"en", "es", "ru", "fr", "it", "de", "fa"};

json readJson(const fs::path& p) {
    const auto bytes = eng::core::readFile(p);
    return bytes ? json::parse(*bytes, nullptr, false) : json();
}

lint::RoomData shipped(const std::string& room) {
    lint::RoomData d;
    const std::string level = room.substr(0, room.find('_'));
    // From the install tree the lint reads, not the run's install folder.
    const auto layout = eng::core::readFile(lint::installDir() / game::RoomLayout::FOLDER / (room + ".json"));
    if (!layout) throw std::runtime_error("no layout for " + room);
    d.layout = game::RoomLayout::parse(*layout, room);
    for (const auto& ske : lint::files("assets/sceneLevel/" + level + "/skeletonData", "_ske.json"))
        for (const json& a : readJson(ske).value("armature", json::array()))
            for (const json& anim : a.value("animation", json::array()))
                d.animations.insert(anim.value("name", ""));
    for (const auto& f : lint::files("assets", ".mp3")) d.audioIds.insert(f.stem().string());
    for (const json& o :
         readJson(lint::installDir() / "assets/data/objectives.json").value(level, json::array()))
        d.objectives.insert(o.get<std::string>());
    for (const char* code : LANGUAGES) {
        const auto bytes =
            eng::core::readFile(lint::installDir() / "assets/locale" / (std::string(code) + ".json"));
        if (bytes) d.locales[code] = game::TextManager::parseLocale(*bytes, code);
    }
    d.trees = readJson(lint::installDir() / "assets/data/trees.json");
    return d;
}

}  // namespace

TEST(RoomLint, EveryChapterRoomNamesWhatItsDataHolds) {
    const fs::path levels = fs::path(KEST_SOURCE_DIR) / "game/levels";
    static const std::regex file(R"(Level(\d+)Room(\d+)\.cpp)");
    int rooms = 0;
    for (const auto& entry : fs::recursive_directory_iterator(levels)) {
        std::smatch m;
        const std::string name = entry.path().filename().string();
        if (!std::regex_match(name, m, file)) continue;
        const std::string room = "level" + m[1].str() + "_room" + m[2].str();
        std::ifstream in(entry.path());
        std::stringstream source;
        source << in.rdbuf();
        ++rooms;
        for (const auto& problem : lint::lintRoom(room, source.str(), shipped(room)))
            ADD_FAILURE() << problem;
    }
    RecordProperty("rooms", rooms);
}

TEST(RoomLint, ABrokenRoomIsReportedLineByLine) {
    lint::RoomData d;
    d.layout = json::parse(R"({"children": [
        {"name": "bg", "params": {"className": "obj.GameQuad"}},
        {"name": "ravud", "params": {"className": "obj.GameDBAnimation"}},
        {"name": "title", "params": {"className": "TextBoxContainer"}},
        {"name": "phone", "children": [{"name": "clock", "params": {"className": "TextBoxContainer"}}]}]})");
    d.animations = {"breath", "walk"};
    d.audioIds = {"WoodenStep1", "WindCreepy"};
    d.objectives = {"tap_knife"};
    d.locales = {{"en", {{"hello", "Hello"}}}, {"fa", json::object()}};
    d.trees = {{"tree1", json::object()}};
    const std::string source = R"(
        auto bg = lookup<GameQuad>("bg");                 // fine
        auto hero = lookup<game::GameDBAnimation>("ravud"); // fine
        auto& clock = layoutObjectAs<TextBox>("phone/clock"); // fine
        auto box = lookup<DisplayObjectContainer>("phone");   // fine
        auto door = lookup<GameButton>("door");
        auto wrong = lookup<GameImage>("ravud");
        layoutObject("phone/none");
        hero->play("breath", 0);
        hero->play("jump", 1);
        startFootsteps(*hero, "walk", "WoodenStep9");
        playLoop("WindCreepy", {.guard = true});
        _soundModerator->crossFade("WindCreepy", "CreepyTransition", 2);
        objectiveDone("tap_knife");
        objectiveDone("tap_door");
        popStandaloneBalloon(*this, "hello", {0, 0}, {0, 0});
        chat.tree = "tree1";
        chat.tree = "tree7";
    )";
    const std::vector<std::string> expected = {
        "level1_room1: layout object not found: door",
        "level1_room1: layout object ravud is not a GameImage",
        "level1_room1: layout object not found: phone/none",
        "level1_room1: no armature of the level has the animation jump",
        "level1_room1: no audio WoodenStep9",
        "level1_room1: no audio CreepyTransition",
        "level1_room1: no objective tap_door",
        "level1_room1: no text hello in fa",
        "level1_room1: no tree tree7",
    };
    EXPECT_EQ(lint::lintRoom("level1_room1", source, d), expected);
}
