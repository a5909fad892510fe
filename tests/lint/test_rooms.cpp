// Chapter rooms: every name a room's script can look up (itself, through the chapter's shared files or
// the idioms it uses) is in its layout with the class the script expects, and every animation, audio id,
// objective, locale key and tree it names is in the data its level ships.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "game/lang/TextManager.hpp"
#include "game/levels/room/RoomLayout.hpp"
#include "lint.hpp"
#include "room_lint.hpp"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Each code serves both as the name of a locale file and as the key of its texts in
// RoomData::locales.
const char* const LANGUAGES[] = {"en", "es", "ru", "fr", "it", "de", "fa"};

// Nothing is thrown here: a file that cannot be read gives a null value and malformed text a
// discarded one. Calling value() on either throws, so a broken skeleton or objectives file still
// fails the test.
json readJson(const fs::path& p) {
    const auto bytes = eng::core::readFile(p);
    return bytes ? json::parse(*bytes, nullptr, false) : json();
}

// Gathers everything a room's names are checked against. The layout belongs to the room alone,
// skeletons and objectives to its level, and audio, locales and trees are shared by the whole
// game.
lint::RoomData shipped(const std::string& room) {
    lint::RoomData d;
    // The part before the underscore names the level: "level3_room12" gives "level3", which is
    // both a folder suffix and a key in objectives.json.
    const std::string level = room.substr(0, room.find('_'));
    // From the install tree the lint reads, not the run's install folder.
    const auto layout = eng::core::readFile(lint::installDir() / game::RoomLayout::FOLDER / (room + ".json"));
    // Without a layout there is nothing to check against. The exception leaves the calling test at
    // once, so the rooms after this one are not linted in that run.
    if (!layout) throw std::runtime_error("no layout for " + room);
    d.layout = game::RoomLayout::parse(*layout, room);
    // Animations of all the level's skeletons go into one set, so a name passes if any armature of
    // the level has it, not necessarily the one the script plays it on.
    for (const auto& ske : lint::files("assets/sceneLevel/" + level + "/skeletonData", "_ske.json"))
        for (const json& a : readJson(ske).value("armature", json::array()))
            for (const json& anim : a.value("animation", json::array()))
                d.animations.insert(anim.value("name", ""));
    // An audio id is the file name without folder or extension, wherever under assets the file
    // lies.
    for (const auto& f : lint::files("assets", ".mp3")) d.audioIds.insert(f.stem().string());
    // A level without an entry yields an empty list, so its rooms have no objective to name.
    for (const json& o :
         readJson(lint::installDir() / "assets/data/objectives.json").value(level, json::array()))
        d.objectives.insert(o.get<std::string>());
    for (const char* code : LANGUAGES) {
        const auto bytes =
            eng::core::readFile(lint::installDir() / "assets/locale" / (std::string(code) + ".json"));
        // A language whose file cannot be read gets no entry at all, which differs from an entry
        // without texts.
        if (bytes) d.locales[code] = game::TextManager::parseLocale(*bytes, code);
    }
    d.trees = readJson(lint::installDir() / "assets/data/trees.json");
    return d;
}

// A file that cannot be opened gives an empty string, so a room or shared part that has only a
// header is read as that header alone.
std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A room's header and source, with the chapter's shared files it includes (their header and source).
std::string roomSource(const fs::path& header) {
    const fs::path root = KEST_SOURCE_DIR;
    fs::path cpp = header;
    cpp.replace_extension(".cpp");
    const std::string own = readText(header) + readText(cpp);
    // Group 1 is the path from the source root, used to open the file; group 2 is the bare file
    // name, used to tell rooms from shared files.
    static const std::regex shared(R"x(#include "(game/levels/level\d+/(\w+)\.hpp)")x");
    // Must match the whole name: Level1Room2 counts as a room, while a name with anything after
    // the number is taken as a shared file.
    static const std::regex roomHeader(R"(Level\d+Room\d+)");
    std::string source = own;
    std::set<std::string> seen;
    // Only the room's own text is searched, so a shared file included by another shared file is
    // not followed. The iterators point into own, which is why the added text goes to source
    // instead.
    for (auto it = std::sregex_iterator(own.begin(), own.end(), shared); it != std::sregex_iterator(); ++it) {
        const std::string rel = (*it)[1];
        // Skips room headers, the room's own among them, so that no other room's names are checked
        // against this layout. The set keeps a file included by both header and source from being
        // added twice.
        if (std::regex_match((*it)[2].str(), roomHeader) || !seen.insert(rel).second) continue;
        fs::path sharedCpp = root / rel;
        sharedCpp.replace_extension(".cpp");
        source += readText(root / rel) + readText(sharedCpp);
    }
    return source;
}

}  // namespace

// Walks the source tree for room headers and lints each against the data in the install tree.
// Problems are added as failures without stopping, so one run lists those of all rooms.
TEST(RoomLint, EveryChapterRoomNamesWhatItsDataHolds) {
    const fs::path root = KEST_SOURCE_DIR;
    std::string definitions, headers;
    // Function bodies and declarations are kept apart because idiomLookups takes them separately;
    // whatever is not a .cpp counts as a header.
    for (const auto& entry : fs::directory_iterator(root / "game/levels/idioms"))
        (entry.path().extension() == ".cpp" ? definitions : headers) += readText(entry.path());
    const auto idioms = lint::roomlint::idiomLookups(definitions, headers);
    // If the idioms were no longer recognised, their lookups would drop out of the lint without a
    // word. These two known names guard against that.
    EXPECT_TRUE(idioms.contains("MemoryBalloon") && idioms.contains("pianoRoom")) << "the idioms' own names";
    static const std::regex file(R"(Level(\d+)Room(\d+)\.hpp)");
    int rooms = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "game/levels")) {
        std::smatch m;
        const std::string name = entry.path().filename().string();
        if (!std::regex_match(name, m, file)) continue;
        // Turns the file name into the layout's name: Level3Room12.hpp becomes level3_room12.
        const std::string room = "level" + m[1].str() + "_room" + m[2].str();
        ++rooms;
        for (const auto& problem : lint::lintRoom(room, roomSource(entry.path()), shipped(room), idioms))
            ADD_FAILURE() << problem;
    }
    // Keeps the test from passing on an empty or partial walk, for example after a folder moved.
    // The number has to change when a room is added or removed.
    EXPECT_EQ(rooms, 58);
    RecordProperty("rooms", rooms);
}

TEST(RoomLint, ABrokenRoomIsReportedLineByLine) {
    lint::RoomData d;
    // The clock sits inside phone to test paths with a slash. Class names carry the obj. prefix
    // here while the script asks for the bare name, and phone has no class at all.
    d.layout = json::parse(R"({"children": [
        {"name": "bg", "params": {"className": "obj.GameQuad"}},
        {"name": "ravud", "params": {"className": "obj.GameDBAnimation"}},
        {"name": "title", "params": {"className": "TextBoxContainer"}},
        {"name": "phone", "children": [{"name": "clock", "params": {"className": "TextBoxContainer"}}]}]})");
    d.animations = {"breath", "walk"};
    d.audioIds = {"WoodenStep1", "WindCreepy"};
    d.objectives = {"tap_knife"};
    // The text exists in English but not in fa, so the one use of "hello" below must be reported
    // for fa alone.
    d.locales = {{"en", {{"hello", "Hello"}}}, {"fa", json::object()}};
    d.trees = {{"tree1", json::object()}};
    // Good and bad uses are mixed so that false alarms show as well. The lines marked fine cover a
    // qualified class name, a TextBox asked of a TextBoxContainer, and a container without a
    // class.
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
    // Each bad name gives one line. Calls with two names are checked on both: startFootsteps
    // passes on "walk" but not on WoodenStep9, and crossFade passes on WindCreepy but not on
    // CreepyTransition.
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
    // Whole lists are compared, so an extra report, a missing one or a change of order fails the
    // test.
    EXPECT_EQ(lint::lintRoom("level1_room1", source, d), expected);
}

// Names that reach a lookup through a variable, a chapter's shared function or an idiom are checked like
// literals; what the lint cannot follow is reported, never passed.
TEST(RoomLint, NamesThroughVariablesAndIdiomsAreFollowed) {
    lint::RoomData d;
    // Most of the calls below pair a name held here with one that is not, such as a1 with a2, so
    // the test shows both that the name was followed and that a good one passes.
    d.layout = json::parse(R"({"children": [
        {"name": "bg", "params": {"className": "obj.GameQuad"}},
        {"name": "a1", "params": {"className": "obj.GameImage"}},
        {"name": "t1", "params": {"className": "obj.GameImage"}},
        {"name": "box", "children": [{"name": "picture"}]},
        {"name": "title"}, {"name": "cloud_move1"}, {"name": "column1"}]})");
    // The index in TARGETS[n - 1] is unknown to the lint, so the whole table is checked and t2 is
    // reported. walkTo and leaveOnTap look up their parameters, which are resolved from the calls:
    // a1 passes, gone does not.
    const std::string source = R"(
        constexpr const char* TARGETS[STEPS] = {"t1", "t2"};
        void Room9::init() {
            for (const char* name : {"a1", "a2"}) lookup<GameImage>(name);
            for (const auto& row : {Row{"bg", 1}, Row{"b2", 2}}) lookup(row.name);
            for (const char* frame : {"box", "box2"}) layoutObject(std::string(frame) + "/picture");
            lookup(TARGETS[n - 1]);
            walkTo("a1", 2, [this] { done(); });
            shared::leaveOnTap(*this, {"bg", "gone"});
            idioms::fadeTitles(*this, {"title", "date"}, 1);
            idioms::driftClouds(*this, {{"cloud_move1", CloudDrift::byK(60)}, {"cloud_move9", CloudDrift::byK(9)}}, 580);
            idioms::addStarSky(*this, {.x = 240, .where = {.above = "sky"}});
            idioms::pianoRoom(*this, {{score}});
            lookup(_names.at(2));
        }
        void Room9::walkTo(const char* target, double seconds, std::function<void()> onArrival) {
            tweenToTarget(_hero, lookup(target), seconds);
        }
        void leaveOnTap(Room& room, std::initializer_list<const char*> fighters) {
            for (const char* name : fighters) room.layoutObject(name).setTouchable(false);
        }
    )";
    // Stands in for the result of idiomLookups. An empty class asks only that the object exists,
    // so column1 passes, while tile_container is not in the layout.
    const std::map<std::string, std::vector<lint::roomlint::Lookup>> idioms = {
        {"pianoRoom", {{"DisplayObjectContainer", "tile_container"}, {"", "column1"}}}};
    // The order is not that of the source: the lookup that cannot be followed, though last in
    // init, comes before the names given to shared functions and idioms, and sky comes before
    // date.
    const std::vector<std::string> expected = {
        "level9_room1: layout object not found: a2",
        "level9_room1: layout object not found: b2",
        "level9_room1: layout object not found: box2/picture",
        "level9_room1: layout object not found: t2",
        "level9_room1: a lookup the lint cannot follow: _names.at(2)",
        "level9_room1: layout object not found: gone",
        "level9_room1: layout object not found: sky",
        "level9_room1: layout object not found: date",
        "level9_room1: layout object not found: cloud_move9",
        "level9_room1: layout object not found: tile_container",
    };
    EXPECT_EQ(lint::lintRoom("level9_room1", source, d, idioms), expected);
}

// The idioms' own names, by what a room names to use them, through their helpers and constants.
TEST(RoomLint, TheIdiomsOwnNamesGoWithWhatTheRoomNames) {
    // Three ways to a name are covered: a constant in place of a literal, a constructor reached
    // through make_unique, and a loop over a field whose default stands in the header text.
    const std::string definitions = R"(namespace game::idioms {
namespace {
constexpr const char* CONTAINER = "tile_container";
}  // namespace

Memory Memory::lookUp(Room& room) {
    return {room.lookup<GameImage>("balloon"), room.lookup(CONTAINER)};
}

std::unique_ptr<Game> gameRoom(Room& room, std::vector<Part> parts) {
    return std::make_unique<Game>(room, std::move(parts));
}

Game::Game(Room& room, std::vector<Part> parts) : _room(room) {
    for (auto& part : parts)
        for (const auto& name : part.columns) room.layoutObject(name);
}

void place(Room& room, const std::string& name) {
    room.layoutObject(name);
}
}  // namespace game::idioms
)";
    const std::string headers = R"(struct Part {
    std::vector<std::string> columns = {"column1", "column2"};
};
)";
    const auto found = lint::roomlint::idiomLookups(definitions, headers);
    // Writes each lookup as class:name, so one without a class begins with a colon. It uses find,
    // so an unknown key gives an empty list and is not added to the map.
    auto names = [&](const std::string& key) {
        std::vector<std::string> out;
        if (auto it = found.find(key); it != found.end())
            for (const auto& l : it->second) out.push_back(l.cls + ":" + l.name);
        return out;
    };
    EXPECT_EQ(names("Memory"), (std::vector<std::string>{"GameImage:balloon", ":tile_container"}));
    EXPECT_EQ(names("Game"), (std::vector<std::string>{":column1", ":column2"}));
    // gameRoom looks up nothing itself; it gets the names of the Game it makes, since a room that
    // only names gameRoom still needs those columns.
    EXPECT_EQ(names("gameRoom"), (std::vector<std::string>{":column1", ":column2"}));
    EXPECT_FALSE(found.contains("place"));  // its name comes from the room's call
}
