// The room layout builder: node kinds and keys, text blocks in both writing directions, the build order's
// consequences and the failures that stop a build.
#include <gtest/gtest.h>

#include "game/levels/room/RoomMakerNew.hpp"
#include "game/obj/Kit.hpp"
#include "game/texts/TextBox.hpp"
#include "game/utils/ColorFilter.hpp"
#include "test_room_fixture.hpp"

using namespace testroom;
using game::RoomMakerNew;

namespace {

// Writes a layout, builds it and inspects the display tree that comes out. The stage, the layout
// writers and the fake kit objects come from the RoomTest base.
class LayoutTest : public RoomTest {
  protected:
    // Builds the file of roomName into a fresh container on the stage; counts "roomCreated".
    std::shared_ptr<disp::Sprite> build(const std::string& roomName) {
        // The box is owned here and the maker only gets a reference to it. The maker ends with
        // this function, so what the tests see is what stands when init has returned.
        auto box = std::make_shared<disp::Sprite>();
        stage->addChild(box);
        RoomMakerNew maker(roomName, *box);
        // Added before init, because the event is sent while init runs and a later listener would
        // miss it.
        maker.addEventListener("roomCreated", [this](eng::core::Event&) { ++created; });
        maker.init();
        return box;
    }
    // Adds up over several builds in one test and is not reset by build.
    int created = 0;
};

json textNode(const std::string& name, const std::string& text, json params, double ty = 100) {
    json n = node(name, 10, ty);
    params["className"] = "TextBoxContainer";
    n["params"] = params;
    n["text"] = text;
    n["width"] = 200.7;
    n["height"] = 40.9;
    n["textFormat"] = {
        {"color", 0x112233}, {"size", 20}, {"wordWrap", true}, {"leading", 3}, {"textAlign", "left"}};
    return n;
}

}  // namespace

TEST_F(LayoutTest, EveryNodeKindAndKey) {
    // The mode has to be registered before the build, since the layout refers to it by name and
    // the check below looks it up the same way.
    eng::render::blend::registerMode("overlay", eng::render::BlendFactor::DstColor,
                                     eng::render::BlendFactor::OneMinusSrcAlpha);
    json group = node("group", 50, 60);
    group["children"] = {kitNode("inner", "GameQuad", {{"width", 10}, {"height", 10}}), node("innerEmpty")};
    // Has both a class and children: the class wins, and the child "never" is not built, so the
    // sprite ends up empty.
    json withBoth = kitNode("both", "GameSprite");
    withBoth["children"] = {node("never")};
    json multiply = kitNode("mul", "GameQuad");
    multiply["blendMode"] = "multiply";
    json overlay = kitNode("over", "GameImage", {{"textureName", "door0000"}});
    overlay["blendMode"] = "overlay";
    json add = kitNode("add", "GameQuad");
    add["blendMode"] = "add";
    json tinted = kitNode("tinted", "GameImage");
    tinted["color"] = 0xFF8800;
    json untinted = kitNode("untinted", "GameImage");
    // A colour of 0 means no tint, so the image must end up without a filter and not black.
    untinted["color"] = 0;
    json anim = kitNode("anim", "GameDBAnimation", {{"name", "rerav"}});
    anim["color"] = 0x336699;
    // A flat list of numbers read as x, y pairs: six numbers give the three points (0,0), (30,0)
    // and (30,40).
    json clip = kitNode("clip", "GameMovieClipContainer", {{"touchCords", {0, 0, 30, 0, 30, 40}}});
    // Aligned to its centre, the 40 by 20 quad spans 220 to 260 across and 290 to 310 down, so the
    // middle of its bounds is the node's own place, 240, 300.
    json centred =
        kitNode("centred", "GameQuad",
                {{"width", 40}, {"height", 20}, {"pivotAlign", {{"hAlign", "center"}, {"vAlign", "center"}}}},
                240, 300);
    json scaled = kitNode("scaled", "GameQuad", {{"touchable", false}, {"dontHint", true}});
    // Spelled out to check how the matrix is taken apart: a becomes scaleX, d becomes scaleY, and
    // tx becomes x.
    scaled["transformationMatrix"] = {{"a", 2}, {"b", 0}, {"c", 0}, {"d", 0.5}, {"tx", 7}, {"ty", 9}};
    scaled["alpha"] = 0.25;
    scaled["visible"] = false;
    writeLayout("test_room1", {{"version", 3},
                               {"children",
                                {group, withBoth, node("empty"), multiply, overlay, add, tinted, untinted,
                                 anim, clip, centred, scaled}}});

    auto room = build("test_room1");
    EXPECT_EQ(created, 1);
    std::vector<std::string> names;
    for (const auto& c : room->children()) names.push_back(c->name());
    // Children keep the order of the file, which is also the drawing order: a later node lies
    // above an earlier one.
    EXPECT_EQ(names, (std::vector<std::string>{"group", "both", "empty", "mul", "over", "add", "tinted",
                                               "untinted", "anim", "clip", "centred", "scaled"}));

    auto& g = static_cast<disp::Sprite&>(*room->getChildByName("group"));
    EXPECT_EQ(g.numChildren(), 2);
    EXPECT_EQ(g.getChildAt(0)->name(), "inner");
    EXPECT_DOUBLE_EQ(g.x(), 50);
    EXPECT_EQ(static_cast<disp::Sprite&>(*room->getChildByName("both")).numChildren(), 0);
    EXPECT_EQ(static_cast<disp::Sprite&>(*room->getChildByName("empty")).numChildren(), 0);

    EXPECT_EQ(room->getChildByName("mul")->blendMode(), eng::render::blend::MULTIPLY);
    EXPECT_EQ(room->getChildByName("over")->blendMode(), eng::render::blend::find("overlay"));
    // Unlike the two modes above, "add" in a layout leaves the object at AUTO.
    EXPECT_EQ(room->getChildByName("add")->blendMode(), eng::render::blend::AUTO);

    EXPECT_EQ(game::tintOf(*room->getChildByName("tinted")), 0xFF8800u);
    EXPECT_EQ(room->getChildByName("untinted")->filter(), nullptr);
    auto& a = static_cast<FakeAnimation&>(*room->getChildByName("anim"));
    EXPECT_EQ(a.rgb, 0x336699u);
    // An animation takes the colour through its own field, so no filter may be set on top of it.
    EXPECT_EQ(a.filter(), nullptr);

    const auto& area = static_cast<FakeClipContainer&>(*room->getChildByName("clip")).touchArea;
    EXPECT_EQ(area, json::parse(R"([{"x":0,"y":0},{"x":30,"y":0},{"x":30,"y":40}])"));

    auto& c = *room->getChildByName("centred");
    // Measured in the room's coordinates, so the pivot and the position both count.
    const auto b = c.getBounds(room.get());
    EXPECT_DOUBLE_EQ(b.x + b.width / 2, 240);
    EXPECT_DOUBLE_EQ(b.y + b.height / 2, 300);

    auto& s = static_cast<FakeQuad&>(*room->getChildByName("scaled"));
    EXPECT_DOUBLE_EQ(s.scaleX(), 2);
    EXPECT_DOUBLE_EQ(s.scaleY(), 0.5);
    EXPECT_DOUBLE_EQ(s.x(), 7);
    EXPECT_DOUBLE_EQ(s.alpha(), 0.25);
    EXPECT_FALSE(s.visible());
    EXPECT_FALSE(s.touchable());
    EXPECT_TRUE(s.dontHint);
    // A node that does not mention "touchable" stays touchable; only an explicit false turns it
    // off.
    EXPECT_TRUE(room->getChildByName("mul")->touchable());
}

TEST_F(LayoutTest, TextBlocksInBothDirections) {
    struct Case {
        const char* language;
        json params;
        int height, y;  // the box's height and place once built (node: height 40.9 at y 100)
    };
    // Only Farsi with the title style grows. The extra 14 is added to the height and taken from y,
    // so the bottom edge stays at 140: 100 + 40 before, 86 + 54 after.
    const Case cases[] = {
        {"en", {{"style", "styleTitle"}}, 40, 100},
        {"fa", {{"style", "styleTitle"}}, 54, 86},  // 20 x 0.7 taller, lifted as much
        {"fa", {{"style", "styleStatic"}}, 40, 100},
        {"fa", json::object(), 40, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.params.dump());
        // Has to precede the build, because the text is looked up while the box is made; a box
        // does not have to follow a later change.
        language->changeLanguage(c.language);
        // "!=" marks the text as a dictionary key. The line break and the indentation inside the
        // key must not stop the lookup.
        writeLayout("text_room1", {{"children", {textNode("label", "!=door_\r\n    label", c.params)}}});
        auto room = build("text_room1");
        auto& box = static_cast<game::TextBox&>(*room->getChildByName("label"));
        // The std::string is needed: comparing two const char* would compare addresses, not
        // letters.
        EXPECT_EQ(box.text(), c.language == std::string("en") ? "Door" : "dar");
        EXPECT_DOUBLE_EQ(box.boxHeight(), c.height);
        EXPECT_DOUBLE_EQ(box.boxWidth(), 200);
        EXPECT_DOUBLE_EQ(box.y(), c.y);
        EXPECT_FALSE(box.touchable());
        // The cases share a room name, so each room is taken off the stage and disposed before the
        // next is built.
        room->removeFromParent(true);
    }
}

TEST_F(LayoutTest, TextFormatOrderAndPlainText) {
    json ignore = textNode("plain", "just words", {{"ignoreAlign", true}, {"touchable", true}});
    json aligned = textNode("aligned", "x", {{"style", "styleStatic"}});
    // Set on the node next to a style, to see which of the two wins: the node's font is kept,
    // while the style's leading of 0 replaces the node's 3.
    aligned["textFormat"]["fontFamily"] = "JMH Typewriter";
    writeLayout("text_room2", {{"children", {ignore, aligned}}});
    auto room = build("text_room2");
    auto& plain = static_cast<game::TextBox&>(*room->getChildByName("plain"));
    // Without the "!=" the text is shown as written and no dictionary entry is needed.
    EXPECT_EQ(plain.text(), "just words");
    // ignoreAlign turns the node's "left" into "none" and leaves the colour and the size of the
    // same format alone.
    EXPECT_EQ(plain.format()->textAlign(), "none");
    EXPECT_EQ(plain.format()->color(), 0x112233u);
    EXPECT_EQ(plain.format()->size(), 20);
    EXPECT_TRUE(plain.touchable());
    auto& st = static_cast<game::TextBox&>(*room->getChildByName("aligned"));
    EXPECT_EQ(st.format()->fontFamily(), "JMH Typewriter");
    EXPECT_EQ(st.format()->leading(), 0);  // the static style resets the leading
}

TEST_F(LayoutTest, UntouchableTextLetsTapsThrough) {
    json quad = kitNode("below", "GameQuad", {{"width", 300}, {"height", 200}});
    // The label comes second and so lies above the quad. It starts at 10, 0 and is 200 by 40, so
    // the tap at 50, 20 falls inside it and reaches the quad only because the text box is not
    // touchable.
    writeLayout("text_room3", {{"children", {quad, textNode("label", "over it", json::object(), 0)}}});
    auto room = build("text_room3");
    int taps = 0;
    room->getChildByName("below")->addEventListener("triggered", [&](eng::core::Event&) { ++taps; });
    tapAt(50, 20);
    EXPECT_EQ(taps, 1);
}

TEST_F(LayoutTest, FileEncodings) {
    const std::string text = R"({"children": [{"name": "a", "alpha": 1, "visible": true,
        "transformationMatrix": {"a": 1, "b": 0, "c": 0, "d": 1, "tx": 0, "ty": 0}}]})";
    const std::u16string wide = eng::core::utf8ToUtf16(text);
    // Writes the UTF-16 units byte by byte in the chosen order, so the bytes do not depend on the
    // machine. The mark is the unit 0xFEFF in that same order: FE FF for big-endian, FF FE for
    // little-endian.
    auto bytes = [&](bool bigEndian, bool mark) {
        std::string out;
        if (mark) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t ch : wide) {
            const char lo = static_cast<char>(ch & 0xFF), hi = static_cast<char>(ch >> 8);
            // An opening brace, 0x7B, becomes 7B 00 or 00 7B. The brace form builds a string of
            // exactly two chars, so the zero bytes are kept.
            out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    // Little-endian and big-endian with a mark, little-endian without one, and plain UTF-8.
    for (const std::string& raw : {bytes(false, true), bytes(true, true), bytes(false, false), text}) {
        writeRaw("enc_room1", raw);
        auto room = build("enc_room1");
        ASSERT_EQ(room->numChildren(), 1);
        EXPECT_EQ(room->getChildAt(0)->name(), "a");
    }
    // One event for each of the four encodings, counted over all the builds.
    EXPECT_EQ(created, 4);
}

TEST_F(LayoutTest, FailuresStopTheBuild) {
    struct Case {
        const char* what;
        std::string file;  // empty: no file at all
        std::string error;
        int builtBefore;
    };
    // Placed ahead of the broken node in three of the cases, to show how far the build got before
    // it stopped.
    const std::string good = kitNode("first", "GameQuad").dump();
    // The last number is what stays in the container. A missing or unreadable file fails before
    // any node, so 0; otherwise the nodes are built one after another, and the good one before the
    // fault is not taken back, so 1.
    const Case cases[] = {
        {"missing file", "", "room json data file not found", 0},
        {"bad json", "{\"children\": [", "not valid JSON", 0},
        {"unknown class", "{\"children\": [" + good + "," + kitNode("x", "GameRocket").dump() + "]}",
         "obj.GameRocket", 1},
        {"class error", "{\"children\": [" + good + "," + kitNode("x", "Throwing").dump() + "]}",
         "Texture is null", 1},
        {"missing key",
         "{\"children\": [" + good + "," + textNode("t", "!=no_such_key", json::object()).dump() + "]}",
         "no_such_key", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string roomName = "broken_room1";
        // The cases share one file name, so what the previous case wrote has to go, or "missing
        // file" could find a file.
        std::filesystem::remove(game::RoomLayout::pathOf(roomName));
        // writeLayout takes a json value, which broken text cannot become. The parse without
        // exceptions detects that case and writes a null placeholder, which the raw write below
        // replaces.
        if (!c.file.empty())
            writeLayout(roomName,
                        json::parse(c.file, nullptr, false).is_discarded() ? json() : json::parse(c.file));
        if (c.what == std::string("bad json")) writeRaw(roomName, eng::core::encodeUtf16Text(c.file));
        created = 0;
        logs.clear();
        // Not made by build(), because the container has to outlive the exception for its children
        // to be counted.
        auto box = std::make_shared<disp::Sprite>();
        RoomMakerNew maker(roomName, *box);
        maker.addEventListener("roomCreated", [this](eng::core::Event&) { ++created; });
        try {
            maker.init();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            // Looks for a fragment only, so the message may carry further details such as the room
            // name.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(created, 0);
        EXPECT_EQ(box->numChildren(), c.builtBefore);
        // The log line has to appear exactly when there was no file: both sides are booleans, so a
        // stray line in another case fails as well.
        EXPECT_EQ(logged("room json data file not found."), c.file.empty());
    }
}

// The game's own binding: real kit quads and sprites, the colour filter as tint, the hint fields.
TEST_F(LayoutTest, GameKitBinding) {
    // Drops the fixture's fake kit, so that the layout builds the game's own classes; with the
    // fakes in place the casts below would fail.
    kit.reset();
    json tinted = kitNode("tinted", "GameQuad", {{"width", 30}, {"height", 30}, {"dontHint", true}});
    tinted["color"] = 0x2040FF;
    writeLayout("kit_room1", {{"children", json::array({kitNode("box", "GameSprite"), tinted})}});
    auto room = build("kit_room1");
    auto& quad = *room->getChildByName("tinted");
    EXPECT_TRUE(dynamic_cast<game::GameQuad*>(&quad));
    // The counter-check: a GameSprite from the same layout is not taken for a quad.
    EXPECT_FALSE(dynamic_cast<game::GameQuad*>(room->getChildByName("box").get()));
    EXPECT_EQ(game::tintOf(quad), 0x2040FFu);
    // A cast across to a second base of the quad, which needs dynamic_cast; it gives null if the
    // object has no hint fields.
    const auto* hint = dynamic_cast<game::kit::HintPlaced*>(&quad);
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->dontHint);
    // The layout does not set this ratio, so 0.5 is its default.
    EXPECT_EQ(hint->hintPosRatioX, 0.5);
    ASSERT_TRUE(game::tintTarget(quad));
    // Changes the colour on the target itself and reads it back through tintOf, which shows that
    // tintOf reports the live value and not the one from the layout.
    game::tintTarget(quad)->setProperty("tintColor", 0x010203);
    EXPECT_EQ(game::tintOf(quad), 0x010203u);
}
