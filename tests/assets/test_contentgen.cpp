// The content tool, run as the build runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "fixture.hpp"

using eng::assets::AssetManager;
using eng::assets::Kind;
using Json = nlohmann::json;

namespace {

// status is the raw value std::system returns, not a decoded exit code, so the tests compare it
// only with zero: on Linux a tool that exits with 1 gives 256 here. output holds stdout and stderr
// in one text.
struct ToolRun {
    int status;
    std::string output;
};

// Runs the tool through the shell and waits for it. Both folders sit in single quotes, so spaces
// in them are fine but a single quote would end the argument early. shellPrefix goes in front
// unquoted: "umask 077; " is then a command of the same shell, and the tool inherits its effect.
ToolRun contentgen(const fs::path& content, const fs::path& out, const std::string& shellPrefix = "") {
    // The log lies next to the output folder, not in it, so neither tree() nor a walk over
    // permissions meets it: ".../game" logs to ".../game.log".
    const fs::path log = out.parent_path() / (out.filename().string() + ".log");
    const std::string cmd = shellPrefix + "'" + KEST_CONTENTGEN + "' --content '" + content.string() +
                            "' --out '" + out.string() + "' > '" + log.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    ToolRun run{status, eng::core::readFile(log).value_or("")};
    std::error_code ec;
    fs::remove(log, ec);  // beside the scratch folder, so its own clean-up misses it
    return run;
}

// Maps relative path to bytes. The paths use forward slashes and leave out the root, so trees made
// in different places can be compared entry by entry. A missing root throws, and the bytes are
// dereferenced unchecked, so the files must be readable.
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[e.path().lexically_relative(root).generic_string()] = *eng::core::readFile(e.path());
    return files;
}

// The stored pixels of an atlas frame.
std::vector<std::uint8_t> pixelsOf(const eng::render::Texture& t) {
    // The bitmap is the whole atlas page. region() is in design units and scale() turns it into
    // stored pixels: a frame 30 units wide covers 60 columns at scale 2. The casts cut off
    // fractions, so the products should be whole.
    const auto& page = t.source()->bitmap();
    const int x0 = static_cast<int>(t.region().x * t.scale()),
              y0 = static_cast<int>(t.region().y * t.scale());
    const int w = static_cast<int>(t.region().width * t.scale()),
              h = static_cast<int>(t.region().height * t.scale());
    std::vector<std::uint8_t> out;
    // A frame can be narrower than its page, so it is copied row by row at four bytes a pixel; 60
    // x 40 stored pixels give 9600 bytes.
    for (int y = y0; y < y0 + h; ++y) out.insert(out.end(), page.at(x0, y), page.at(x0, y) + 4 * w);
    return out;
}

// Three ways to ask for a picture. "frames": 4 becomes knife_activated0000 to knife_activated0003
// in the atlas, big_button0000 is one frame under its own name, and the "single" logo goes to a
// PNG outside the atlas. {0} stands for the scale.
const char* TEXTURES = R"({
    "folder": "assets/sceneT/{0}x", "atlas": "t",
    "textures": [
        {"name": "knife_activated", "frames": 4, "size": [30, 20], "color": "#C03030", "label": "knife"},
        {"name": "big_button0000", "size": [60, 40], "shape": "roundRect", "color": "#3060C0", "border": "#FFFFFF",
         "label": "BIG", "shapes": [{"type": "line", "x0": 0, "y0": 0, "x1": 60, "y1": 40, "width": 2}]},
        {"name": "logo_x", "single": true, "file": "assets/logo/logo_x{0}.png", "size": [50, 20], "color": "#202020",
         "label": "LOGO"}
    ]
})";

// The folder has no {0} and "scales" names only 2, so the test that reads this atlas builds its
// manager at scale 2.
const char* SKELETON_TEXTURES = R"({
    "folder": "assets/sceneT/skeletonData", "atlas": "hero_tex", "format": "json", "scales": [2],
    "textures": [{"name": "head", "size": [20, 20], "shape": "ellipse", "color": "#E0C090"},
                 {"name": "body", "size": [20, 40], "color": "#4080C0"}]
})";

// src is the content the tool reads and out the install tree it writes, both fresh for each test.
// SetUp lays down a small valid set; a test adds to it before calling contentgen(), since nothing
// is generated until then.
class ContentgenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::core::runtime().reset();
        src.write("t/textures.json", TEXTURES);
        src.write("sk/hero/textures.json", SKELETON_TEXTURES);
        // Another source adding to the same atlas.
        src.write("u/textures.json", R"({"folder": "assets/sceneT/{0}x", "atlas": "t",
                                         "textures": [{"name": "extra0000", "size": [8, 8]}]})");
        src.write("levelJsons/level1_room1.json", "{\"name\": \"caf\xC3\xA9\"}");
        src.write("locale/ru.json", "\xEF\xBB\xBF{\"loading\": \"...\"}\n");
        src.write("data/objectives.json", "{\"level1\": [\"a\"]}");
    }

    TempDir src, out;
};

}  // namespace

// Uses the game's own content folder, hence no fixture. The two runs write below different scratch
// folders, so an output path that leaked into a file would show as a difference, as would an
// unstable order of entries.
TEST(ContentgenDeterminism, TheGameContentGivesTheSameBytesTwice) {
    TempDir a, b;
    ToolRun first = contentgen(KEST_CONTENT_DIR, a.path() / "game");
    ToolRun second = contentgen(KEST_CONTENT_DIR, b.path() / "game");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    auto ta = tree(a.path() / "game"), tb = tree(b.path() / "game");
    EXPECT_FALSE(ta.empty());
    ASSERT_EQ(ta.size(), tb.size());
    // count() is asked first because tb[name] would insert an empty entry for a missing name.
    for (const auto& [name, bytes] : ta) EXPECT_TRUE(tb.count(name) && tb[name] == bytes) << name;
}

TEST_F(ContentgenTest, AtlasesLoadAtBothScalesWithTheSameFramesAndDesignSizes) {
    ToolRun run = contentgen(src.path(), out.path());
    ASSERT_EQ(run.status, 0) << run.output;
    // Indexed by scale, so entry 0 stays unused.
    std::vector<std::string> names[3];
    for (int s : {1, 2}) {
        AssetManager m(params(s, out.path()));
        m.enqueue("assets/sceneT/{0}x");
        LoadLog log;
        m.loadQueue(log.callbacks());
        runLoads(m);
        SCOPED_TRACE(s);
        EXPECT_EQ(log.failed, 0) << (log.errors.empty() ? "" : log.errors[0]);
        names[s] = m.names(Kind::Texture);
        auto frames = m.getTextures("knife_activated");
        ASSERT_EQ(frames.size(), 4u);
        for (const auto& f : frames) {
            // Design units, so the same at both scales: 60 stored pixels at scale 2 divided by 2
            // are 30.
            EXPECT_DOUBLE_EQ(f->width(), 30);
            EXPECT_DOUBLE_EQ(f->height(), 20);
        }
        // Frames of a sequence differ, so a played clip visibly moves.
        EXPECT_NE(pixelsOf(*frames[0]), pixelsOf(*frames[1]));
        EXPECT_DOUBLE_EQ(m.getTexture("big_button0000")->width(), 60);
        std::string error;
        // The logo lies outside the loaded folder, so it is read straight from disk. A plain
        // bitmap knows no scale: its width is 50 pixels at 1 and 100 at 2.
        auto logo =
            eng::image::loadPng(out.path() / ("assets/logo/logo_x" + std::to_string(s) + ".png"), &error);
        ASSERT_TRUE(logo) << error;
        EXPECT_EQ(logo->width, 50 * s);
    }
    EXPECT_EQ(names[1], names[2]);
    // extra0000 comes from u/textures.json, which names the same folder and atlas as
    // t/textures.json. The logo is absent because it was written to a file of its own.
    EXPECT_EQ(names[1], (std::vector<std::string>{"big_button0000", "extra0000", "knife_activated0000",
                                                  "knife_activated0001", "knife_activated0002",
                                                  "knife_activated0003"}));
    EXPECT_EQ(tree(out.path() / "assets/sceneT/1x").size(), 2u);  // one page, one list
}

TEST_F(ContentgenTest, JsonAtlasAndConvertedFiles) {
    ToolRun run = contentgen(src.path(), out.path());
    ASSERT_EQ(run.status, 0) << run.output;

    AssetManager m(params(2, out.path()));
    m.enqueue("assets/sceneT/skeletonData");
    m.enqueue("assets/levelJsons");
    m.enqueue("assets/locale");
    m.loadQueue();
    runLoads(m);
    // The skeleton atlas stays a texture and an object of one name, sliced by whoever uses it.
    ASSERT_TRUE(m.hasTexture("hero_tex"));
    ASSERT_TRUE(m.hasObject("hero_tex"));
    std::string error;
    auto list = eng::assets::parseAtlasJson(*m.getObject("hero_tex"), &error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(list->imagePath, "hero_tex.png");
    auto frames = eng::assets::sliceAtlas(m.getTexture("hero_tex"), list->frames, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(frames.size(), 2u);
    // The source lists head before body; the frames come back in name order.
    EXPECT_EQ(frames[0].first, "body");
    EXPECT_DOUBLE_EQ(frames[0].second->height(), 40);

    // Layouts are UTF-16 LE with a byte-order mark; locale files are copied byte for byte.
    auto layout = eng::core::readFile(out.path() / "assets/levelJsons/level1_room1.json");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->substr(0, 2), "\xFF\xFE");
    // Read back through the manager the text is UTF-8 again, equal to what the source held.
    EXPECT_EQ(m.getObject("level1_room1")->at("name"), "caf\xC3\xA9");
    EXPECT_EQ(*eng::core::readFile(out.path() / "assets/locale/ru.json"),
              "\xEF\xBB\xBF{\"loading\": \"...\"}\n");
    EXPECT_EQ(m.getObject("ru")->at("loading"), "...");
}

// Both runs write to the same folder, with one source deleted in between. The second run must drop
// that source's output yet keep the rest: a folder left alone fails the last check but one, an
// emptied folder fails the last.
TEST_F(ContentgenTest, FilesNoLongerGeneratedAreRemoved) {
    ASSERT_EQ(contentgen(src.path(), out.path()).status, 0);
    EXPECT_TRUE(fs::exists(out.path() / "assets/levelJsons/level1_room1.json"));
    fs::remove(src.path() / "levelJsons/level1_room1.json");
    ASSERT_EQ(contentgen(src.path(), out.path()).status, 0);
    EXPECT_FALSE(fs::exists(out.path() / "assets/levelJsons/level1_room1.json"));
    EXPECT_TRUE(fs::exists(out.path() / "assets/data/objectives.json"));
}

TEST_F(ContentgenTest, TheInstallTreeIsReadableByEveryUser) {
    // A strict umask, and a file an older build left private that this run does not rewrite.
    ASSERT_EQ(contentgen(src.path(), out.path(), "umask 077; ").status, 0);
    const fs::path kept = out.path() / "assets/data/objectives.json";
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(contentgen(src.path(), out.path(), "umask 077; ").status, 0);
    // 0644 for files and 0755 for folders; a umask of 077 alone would leave 0600 and 0700.
    const fs::perms file =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    const fs::perms folder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
    int files = 0;
    // The recursive walk does not yield the folder it starts from, so the root is checked by
    // itself.
    EXPECT_EQ(fs::status(out.path()).permissions(), folder);
    for (const auto& e : fs::recursive_directory_iterator(out.path())) {
        const fs::perms mode = e.status().permissions();
        if (e.is_directory()) {
            EXPECT_EQ(mode, folder) << e.path();
        } else {
            EXPECT_EQ(mode, file) << e.path();
            ++files;
        }
    }
    EXPECT_GT(files, 5);
}

TEST_F(ContentgenTest, BadSourcesFailNamingTheFile) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"t/textures.json", "{\"textures\": [", "t/textures.json: invalid JSON"},
        {"t/textures.json",
         R"({"folder": "a/{0}x", "atlas": "a", "textures": [{"name": "x", "size": [10]}]})",
         "t/textures.json: texture \"x\""},
        {"t/textures.json",
         R"({"folder": "../up/{0}x", "atlas": "a", "textures": [{"name": "x", "size": [4, 4]}]})",
         "outside the install tree"},
        {"levelJsons/level1_room2.json", "{\"open\": ", "levelJsons/level1_room2.json: invalid JSON"},
        {"b/textures.json",
         R"({"folder": "f/{0}x", "atlas": "a", "textures": [{"name": "dup", "size": [4, 4]}]})",
         "b/textures.json: texture \"dup\": frame \"dup\" is also drawn by a/textures.json"},
        // A layout colour is 0xRRGGBB: a see-through one would turn opaque, so it is refused.
        {"rooms/level9_room1.txt", "quad bg 0,0 10x10 #80102030\n",
         "rooms/level9_room1.txt:1: a quad's colour takes no alpha (#80102030)"},
        {"rooms/level9_room1.txt", "image a 0,0\ntext t 0,0 10x10 #00FFFFFF \"T\"\n",
         "rooms/level9_room1.txt:2: a text's colour takes no alpha (#00FFFFFF)"},
        {"rooms/level9_room1.txt", "image a 0,0 10x10 tint=#40FF0000\n",
         "rooms/level9_room1.txt:1: a tint takes no alpha (#40FF0000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir, dest;
        // A valid source that draws "dup" into f/{0}x. The b/textures.json case needs it to
        // collide with; the t/textures.json, level and room cases run beside it.
        dir.write("a/textures.json",
                  R"({"folder": "f/{0}x", "atlas": "a", "textures": [{"name": "dup", "size": [4, 4]}]})");
        dir.write(c.file, c.text);
        ToolRun run = contentgen(dir.path(), dest.path());
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    }
}

TEST_F(ContentgenTest, RoomPicturesKeepTheAlphaOfTheirColour) {
    // Eight hex digits put alpha first: #50FF70B0 has alpha 0x50, a little under a third. Six
    // digits mean opaque. The quad's colour is looked up in the layout, the other two in the
    // pixels.
    src.write("rooms/level9_room1.txt",
              "quad  bg    0,0  480x768  #102030\n"
              "light glow  0,0  40x40    #50FF70B0  \" \"\n"
              "image wall  0,0  40x40    #6A5A6A    \" \"\n");
    ToolRun run = contentgen(src.path(), out.path());
    ASSERT_EQ(run.status, 0) << run.output;
    AssetManager m(params(1, out.path()));
    m.enqueue("assets/sceneLevel/level9/{0}x");
    m.enqueue("assets/levelJsons");
    m.loadQueue();
    runLoads(m);
    // Inside the white border: the light lets the room through, the wall does not.
    auto alphaInside = [&](const char* name) {
        auto t = m.getTexture(name);
        // EXPECT lets the function go on, so a null texture is left by hand with -1, a value no
        // alpha can have.
        EXPECT_TRUE(t) << name;
        if (!t) return -1;
        const auto& page = t->source()->bitmap();
        // Middle column, six units below the top edge: 20 across and 6 down in a 40 x 40 picture.
        // Units equal pixels here since the manager has scale 1.
        const int x = static_cast<int>(t->region().x + t->region().width / 2);
        const int y = static_cast<int>(t->region().y + 6);
        // Alpha is the top byte of the packed pixel: 0x50FF70B0 >> 24 is 0x50.
        return static_cast<int>(page.getPixel32(x, y) >> 24);
    };
    EXPECT_EQ(alphaInside("glow0000"), 0x50);
    EXPECT_EQ(alphaInside("wall0000"), 0xFF);
    const auto layout = m.getObject("level9_room1");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->at("children").at(0).at("params").at("color"), 0x102030);
}

// First good story files are merged, then come the clashes that stop the build. A file under
// story/<level>/ adds its keys to the locale or data file of the same name.
TEST_F(ContentgenTest, ChapterStoryFilesJoinTheShippedLocaleAndTrees) {
    src.write("data/trees.json", R"({"tree1": {"d1": {"answerer": "a"}}})");
    src.write("story/level2/ru.json", R"({"l2_line": "два", "l2_other": "ещё"})");
    src.write("story/level2/trees.json", R"({"tree9": {"s1": {"answerer": "b"}}})");
    src.write("story/level3/ru.json", R"({"l3_line": "три"})");
    ToolRun run = contentgen(src.path(), out.path());
    ASSERT_EQ(run.status, 0) << run.output;

    const auto ruBytes = eng::core::readFile(out.path() / "assets/locale/ru.json");
    EXPECT_EQ(ruBytes->substr(0, 3), "\xEF\xBB\xBF");  // the shipped file keeps its byte-order mark
    const Json ru = Json::parse(*ruBytes);
    // One key from the shipped file, two from level2 and one from level3. Objects compare by
    // content, so key order plays no part.
    EXPECT_EQ(ru,
              Json::parse(R"({"loading": "...", "l2_line": "два", "l2_other": "ещё", "l3_line": "три"})"));
    const Json trees = Json::parse(*eng::core::readFile(out.path() / "assets/data/trees.json"));
    EXPECT_EQ(trees["tree9"]["s1"]["answerer"], "b");
    EXPECT_EQ(trees["tree1"]["d1"]["answerer"], "a");
    // A file no story adds to is still copied as it is.
    EXPECT_EQ(*eng::core::readFile(out.path() / "assets/data/objectives.json"), "{\"level1\": [\"a\"]}");

    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    // A key may be defined once over the shipped file and the stories together: the first case
    // clashes with locale/ru.json, the second with another story. pt.json has no shipped file to
    // join. "[1]" is well-formed but an array, and is reported as invalid JSON too.
    const Case bad[] = {
        {"story/level4/ru.json", R"({"loading": "x"})",
         "story/level4/ru.json: \"loading\" is already defined in locale/ru.json"},
        {"story/level4/ru.json", R"({"l3_line": "x"})",
         "story/level4/ru.json: \"l3_line\" is already defined in story/level3/ru.json"},
        {"story/level4/pt.json", R"({"x": "y"})", "story/level4/pt.json: no content/locale/pt.json"},
        {"story/level4/trees.json", "[1]", "story/level4/trees.json: invalid JSON"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.file);
        TempDir dest;
        src.write(c.file, c.text);
        run = contentgen(src.path(), dest.path());
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
        // The cases share src, so the bad file has to go before the next one. The good stories
        // stay, because the second case needs the l3_line of level3.
        fs::remove(src.path() / c.file);
    }
}

// The figures of a room: its actors are the cast's people and props, rigged joint by joint and posed by the
// pose table; what the cast or the table lacks stops the build naming it.
TEST_F(ContentgenTest, RoomFiguresComeFromTheCastAndThePoseTable) {
    // These are the game's own tables, so the test depends on ravud being in that cast and on how
    // he is rigged.
    for (const char* f : {"cast.json", "poses.json", "names.json"})
        src.write(std::string("figures/") + f,
                  *eng::core::readFile(fs::path(KEST_CONTENT_DIR) / "figures" / f));
    src.write("rooms/level9_room9.txt",
              "actor ravud 100,600 anims=walk,punch slots=knife\n"
              "actor fall_knife 200,700 figure=prop 40x90 anims=fall\n");
    ToolRun run = contentgen(src.path(), out.path());
    ASSERT_EQ(run.status, 0) << run.output;
    const Json ske = Json::parse(
        *eng::core::readFile(out.path() / "assets/sceneLevel/level9/skeletonData/level9_room9_ske.json"));
    const Json& ravud = ske["armature"][0];
    EXPECT_EQ(ravud["name"], "ravud");
    std::map<std::string, std::string> parent;
    // A bone without a parent is stored with an empty string. A bone missing altogether also reads
    // as empty below, which matches none of the expected parents.
    for (const Json& b : ravud["bone"]) parent[b["name"]] = b.value("parent", "");
    // Each part hangs from its joint.
    for (const auto& [bone, up] : std::map<std::string, std::string>{{"hips", "root"},
                                                                     {"torso", "hips"},
                                                                     {"neck", "torso"},
                                                                     {"head", "neck"},
                                                                     {"upper_arm_l", "shoulder_l"},
                                                                     {"forearm_r", "upper_arm_r"},
                                                                     {"hand_l", "forearm_l"},
                                                                     {"thigh_r", "hips"},
                                                                     {"shin_l", "thigh_l"},
                                                                     {"foot_r", "shin_r"}})
        EXPECT_EQ(parent[bone], up) << bone;
    std::set<std::string> slots;
    for (const Json& s : ravud["slot"]) slots.insert(s["name"]);
    // knife is the slot the actor line asks for with slots=; face and hand_l are there without
    // being asked for.
    EXPECT_TRUE(slots.count("knife") && slots.count("face") && slots.count("hand_l"));
    EXPECT_FALSE(slots.count("tag"));
    // A walk loops, a punch plays once (and holds its last key).
    EXPECT_EQ(ravud["animation"][0]["playTimes"], 0);
    // Animations follow the order of anims=, so index 0 is the walk and 1 the punch.
    EXPECT_EQ(ravud["animation"][1]["playTimes"], 1);
    EXPECT_EQ(ske["armature"][1]["name"], "fall_knife");

    struct Case {
        const char* room;
        std::vector<std::string> expected;
    };
    const Case bad[] = {
        // Every name no verb covers is listed, not just the first.
        {"actor ravud 100,600 anims=walk,moonwalk\nactor rerav 200,600 anims=juggle\n",
         {"level9_room9/ravud: moonwalk", "level9_room9/rerav: juggle"}},
        {"actor stranger 100,600 anims=walk\n",
         {"rooms/level9_room9.txt: armature \"stranger\" of \"level9_room9\""}},
        {"actor fall_knife 200,700 figure=prop 40x90 anims=fall,spin\n", {"level9_room9/fall_knife: spin"}},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.room);
        TempDir dest;
        src.write("rooms/level9_room9.txt", c.room);
        run = contentgen(src.path(), dest.path());
        EXPECT_NE(run.status, 0);
        for (const std::string& e : c.expected)
            EXPECT_NE(run.output.find(e), std::string::npos) << run.output;
    }
}

namespace {

// Eight roles, as many as a palette may have; BadArtFailsNamingTheLine adds a ninth to go over it.
const char* PALETTE =
    "sky #203040\nhorizon #405060\nwall #6A6460\nfloor #4A4038\nwood #7A5A3A\n"
    "light #F0E0C0\nshadow #141418\naccent #D04030\n";

// The pixels of a texture of the scene loaded at a scale.
struct SceneAt {
    // Loads to the end before it returns, so pixels() can be called straight away. The callbacks
    // point at the local log, so the load has to finish inside this constructor.
    explicit SceneAt(const fs::path& out, int scale) : m(params(scale, out)) {
        m.enqueue("assets/sceneLevel/level7/{0}x");
        m.enqueue("assets/levelJsons");
        LoadLog log;
        m.loadQueue(log.callbacks());
        runLoads(m);
        EXPECT_EQ(log.failed, 0) << (log.errors.empty() ? "" : log.errors[0]);
    }
    std::vector<std::uint8_t> pixels(const std::string& name) { return pixelsOf(*m.getTexture(name)); }
    AssetManager m;
};

}  // namespace

// Pictures are what their drawers paint: a label is only a note in the source, a lower density halves the
// stored size and enlarges the node as much, a registration point places a clip around its middle, and the
// frames of a sequence show the thing in motion.
TEST_F(ContentgenTest, RoomPicturesAreDrawnAndNeverShowALabel) {
    src.write("palettes/p7.txt", PALETTE);
    src.write("rooms/level7_room1.txt", R"(# a test room
scene  s       palette=p7 light=left horizon=20
image  one     0,0    40x40  #336699  "ONE"
image  two     0,0    40x40  #336699  "A LONGER LABEL"
image  none    0,0    40x40  #336699
image  brick   0,0    40x40  #336699  art="wall paper=bricks"
image  back    0,0    80x60  art=wall  res=0.5  touchable=false
sequence crack frames=4  60x60  art="crack grow"  origin=30,30
)");
    ToolRun run = contentgen(src.path(), out.path());
    ASSERT_EQ(run.status, 0) << run.output;
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        SceneAt scene(out.path(), scale);
        // one, two and none share size and colour and differ only in the label, so equal pixels
        // mean that it was not painted. brick has a drawer, which must show.
        EXPECT_EQ(scene.pixels("one0000"), scene.pixels("none0000"));
        EXPECT_EQ(scene.pixels("two0000"), scene.pixels("none0000"));
        EXPECT_NE(scene.pixels("brick0000"), scene.pixels("none0000"));
        const auto back = scene.m.getTexture("back0000");
        // 80 x 60 at res=0.5 is 40 x 30 in design units, at scale 1 and 2 alike.
        EXPECT_DOUBLE_EQ(back->width(), 40);
        EXPECT_DOUBLE_EQ(back->height(), 30);
        auto frames = scene.m.getTextures("crack");
        ASSERT_EQ(frames.size(), 4u);
        EXPECT_NE(pixelsOf(*frames[0]), pixelsOf(*frames[3]));
        const auto box = frames[0]->trimmedBounds();
        // origin=30,30 is the middle of the 60 x 60 frame, so its box starts 30 units left of and
        // above the registration point.
        EXPECT_DOUBLE_EQ(box.x, -30);
        EXPECT_DOUBLE_EQ(box.y, -30);
    }
    const Json layout = Json::parse(
        eng::core::decodeText(*eng::core::readFile(out.path() / "assets/levelJsons/level7_room1.json")));
    // The scene line makes no child: one, two, none and brick are 0 to 3, so back is 4.
    const Json& back = layout["children"][4];
    ASSERT_EQ(back["name"], "back");
    // The matrix undoes the lower density: 40 units times 2 are the 80 of the room file.
    EXPECT_DOUBLE_EQ(back["transformationMatrix"]["a"].get<double>(), 2);
    EXPECT_DOUBLE_EQ(back["transformationMatrix"]["d"].get<double>(), 2);
    EXPECT_FALSE(back["params"].contains("art"));
    EXPECT_FALSE(back["params"].contains("res"));
}

TEST_F(ContentgenTest, BadArtFailsNamingTheLine) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    // The eight colours of PALETTE and one more make nine. The string has a name because its case
    // keeps only the pointer from c_str(), which must stay valid through the loop.
    const std::string many = std::string(PALETTE) + "glass #010203\n";
    const Case cases[] = {
        {"rooms/level7_room1.txt", "image a 0,0 10x10 art=nosuch",
         "level7_room1.txt:1: no drawer \"nosuch\""},
        {"rooms/level7_room1.txt", "image a 0,0 10x10 art=\"wall paperr=x\"",
         "level7_room1.txt:1: the drawer \"wall\" takes no \"paperr\""},
        {"rooms/level7_room1.txt", "image a 0,0 10x10 art=\"wall paper=zigzag\"",
         "level7_room1.txt:1: paper is plain, stripes"},
        {"rooms/level7_room1.txt", "image a 0,0 10x10 art=\"wall vignette=wide\"",
         "level7_room1.txt:1: art wall: \"vignette=wide\" is not a number"},
        {"rooms/level7_room1.txt", "\nimage a 0,0 11x10 art=wall res=0.5",
         "level7_room1.txt:2: res is at most 1 and gives whole units"},
        {"rooms/level7_room1.txt", "scene s light=below", "level7_room1.txt:1: light is left, right"},
        {"rooms/level7_room1.txt", "image a 0,0 100x100 art=\"cemetery_map paths=0,0,50\"",
         "level7_room1.txt:1: paths are x0,y0,x1,y1 each"},
        {"rooms/level7_room1.txt", "image a 0,0 100x100 art=\"town_map h=40,140\"",
         "level7_room1.txt:1: the street h=140 lies off the map"},
        {"rooms/level7_room1.txt", "scene s palette=nope\nimage a 0,0 10x10 art=wall",
         "no palette palettes/nope.txt"},
        // The rooms of a chapter share their pictures by name: another drawing of "a" would show in both.
        {"rooms/level7_room2.txt", "image a 0,0 10x10 art=\"wall paper=stripes\"",
         "level7_room2.txt:1: a picture named \"a0000\" is drawn differently in"},
        {"palettes/level7.txt", many.c_str(), "palettes/level7.txt: 9 colours; a palette keeps to 8"},
        {"palettes/level7.txt", "sky #203040\nwall = sky\n",
         "palettes/level7.txt: the role \"horizon\" is missing"},
        {"palettes/level7.txt", "sky blue\n", "palettes/level7.txt:1: \"sky blue\" is \"<role> #RRGGBB\""},
        {"t/textures.json",
         R"({"folder": "a/{0}x", "atlas": "a", "textures": [{"name": "b", "size": [8, 8], "art": "icon glyph=x"}]})",
         "t/textures.json: texture \"b\": no glyph \"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TempDir dir, dest;
        // A good room that draws "a". The cases for room1 overwrite it; the one for room2 needs
        // it, since its striped "a" must differ from this one to be refused.
        dir.write("rooms/level7_room1.txt", "image a 0,0 10x10 art=wall\n");
        dir.write(c.file, c.text);
        ToolRun run = contentgen(dir.path(), dest.path());
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    }
}
