/*
 * Checks the small parts that the rest of the game leans on: event names and payloads, instances
 * tied to a run, number and value conversions, and the application descriptor. Most cases build
 * their own input and need no started game; those on CoreTest use the fixture's install folder and
 * the runtime fields and descriptor held by Util. The run test shares a static log between its
 * helper types, so the order in which instances are made and ended can be compared as one list.
 */
#include <set>

#include "game/utils/MyEvent.hpp"
#include "game/utils/NativeEvent.hpp"
#include "game/utils/Run.hpp"
#include "test_core_fixture.hpp"

using namespace game;
using testcore::CoreTest;
namespace fs = std::filesystem;

TEST(MyEvent, ThirtyFiveDistinctNamesAndNoCustom) {
    // A set of strings compares texts and not pointers, so two constants with the same text would
    // fold into one and leave fewer than 35.
    std::set<std::string> names(std::begin(MyEvent::ALL), std::end(MyEvent::ALL));
    EXPECT_EQ(std::size(MyEvent::ALL), 35u);
    EXPECT_EQ(names.size(), 35u);
    EXPECT_FALSE(names.count("custom"));
    // The constants whose names differ from their texts.
    EXPECT_STREQ(MyEvent::CHAT_ADD_NEW_BALLOON, "chatAddToBottom");
    EXPECT_STREQ(MyEvent::CHAT_BREAKPOINT, "talkBreakPoint");
    EXPECT_STREQ(MyEvent::CHAT_START, "startTalk");
    EXPECT_STREQ(MyEvent::CHAT, "talk");
}

TEST(NativeEvent, ListenerSeesThePayloadAsSent) {
    auto stage = std::make_shared<eng::core::EventDispatcher>();
    nlohmann::json seen;
    // Starts as true, the opposite of what is sent, so that the false checked below must come from
    // the listener.
    bool bubbles = true;
    stage->addEventListener(NativeEvent::CHANGE_QUALITY, [&](eng::core::Event& e) {
        seen = e.data();
        bubbles = e.bubbles();
    });
    NativeEvent event(NativeEvent::CHANGE_QUALITY, false, {{"scales", {1}}});
    stage->dispatchEvent(event);
    EXPECT_EQ(seen, (nlohmann::json{{"scales", {1}}}));
    EXPECT_FALSE(bubbles);
    EXPECT_TRUE(NativeEvent("signInFailure").data().is_null());
}

namespace {

// A single instance that notes when it is made and ended, and what it still reaches as it ends.
struct Noted {
    // Static, so it outlives the instances and their destructors can still write to it.
    static inline std::vector<std::string> log;
    std::string name = "first";
    Noted() { log.push_back("made"); }
    ~Noted() { log.push_back("ended " + name); }
};
struct NotedLater {
    // Reaching for Noted here makes sure it exists before this constructor finishes. It therefore
    // counts as the earlier instance and is ended after this one, which lets the destructor below
    // still use it.
    NotedLater() { game::Run::instance<Noted>(); }
    ~NotedLater() { Noted::log.push_back("later ends beside " + game::Run::instance<Noted>().name); }
};

}  // namespace

// Three instances of Noted are made, for outer, run and inner; NotedLater finds the one of its run
// and adds no fourth. Renaming them shows in the log whose instance ended. The outer run is still
// alive when the log is compared, so it has no ending there.
TEST(Run, EachRunHasItsOwnInstancesAndEndsThemLatestFirst) {
    Noted::log.clear();
    game::Run outer;
    game::Run::instance<Noted>().name = "outer";
    {
        game::Run run;
        EXPECT_EQ(game::Run::instance<Noted>().name, "first") << "a new run starts afresh";
        game::Run::instance<NotedLater>();
        EXPECT_EQ(&game::Run::instance<Noted>(), &game::Run::instance<Noted>()) << "one instance in a run";
        EXPECT_EQ(game::Run::shared<Noted>().get(), &game::Run::instance<Noted>());
        {
            game::Run inner;
            game::Run::instance<Noted>().name = "inner";
        }
        EXPECT_EQ(game::Run::instance<Noted>().name, "first") << "the inner run ended its own";
        game::Run::instance<Noted>().name = "run";
    }
    EXPECT_EQ(game::Run::instance<Noted>().name, "outer") << "the run before is current again";
    // The inner run's ending, then the run's: the later instance first, while the earlier one stands.
    EXPECT_EQ(Noted::log, (std::vector<std::string>{"made", "made", "made", "ended inner",
                                                    "later ends beside run", "ended run"}));
}

TEST(Util, Arithmetic) {
    eng::core::runtime().reset();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Util::randomInt(1, 1), 1);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) seen.insert(Util::randomInt(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));  // the last index included, nothing beyond

    // (3.9, 4.9) is cut to (3, 4), giving 5; uncut it would be about 6.26. In the next check the
    // first point keeps its 1.5, and rounding down to -3 would give 4.5.
    EXPECT_DOUBLE_EQ(Util::getDistance(0, 0, 3.9, 4.9), 5.0);   // x2, y2 cut to whole numbers
    EXPECT_DOUBLE_EQ(Util::getDistance(1.5, 0, -2.7, 0), 3.5);  // toward zero: -2

    const eng::core::Rect r{10, 10, 100, 50};
    EXPECT_FALSE(Util::rectangleContain(r, r));  // right and bottom edges are outside
    // The inner right edge is 10 + 99.5 = 109.5 and the bottom 59.5, just inside the limits 110
    // and 60 that the rectangle itself fails on.
    EXPECT_TRUE(Util::rectangleContain(r, {10, 10, 99.5, 49.5}));
    EXPECT_FALSE(Util::rectangleContain(r, {9.9, 20, 5, 5}));

    struct BoolCase {
        nlohmann::json value;
        bool expected;
    };
    const BoolCase bools[] = {{"true", true}, {true, true},   {"True", false},  {"TRUE", false},
                              {"1", false},   {false, false}, {nullptr, false}, {1, false}};
    for (const BoolCase& c : bools) EXPECT_EQ(Util::stringToBool(c.value), c.expected) << c.value.dump();
    EXPECT_TRUE(Util::stringToBool("true"));
    EXPECT_FALSE(Util::stringToBool(static_cast<const char*>(nullptr)));

    EXPECT_EQ(Util::sign(0), 0);
    EXPECT_EQ(Util::sign(-0.5), -1);
    EXPECT_EQ(Util::sign(3), 1);
    // NaN is neither zero, above zero nor below it; the result for it is pinned to -1.
    EXPECT_EQ(Util::sign(std::nan("")), -1);

    const eng::core::Matrix m =
        Util::objectToMatrix({{"a", 2}, {"b", 0.5}, {"c", -1}, {"d", 3}, {"tx", 7}, {"ty", -8}});
    EXPECT_EQ(m, (eng::core::Matrix{2, 0.5, -1, 3, 7, -8}));
    EXPECT_EQ(Util::toArray(std::set<int>{3, 1, 2}), (std::vector<int>{1, 2, 3}));

    struct P {
        double px, py;
        double x() const { return px; }
        double y() const { return py; }
    };
    EXPECT_DOUBLE_EQ(Util::getDistanceOf(P{1, 1}, P{4, 5}), 5.0);
}

TEST_F(CoreTest, LinuxIsADesktopWithItsDescriptor) {
    EXPECT_EQ(Util::platform(), "LNX");
    EXPECT_TRUE(Util::isDesktop());
    EXPECT_EQ(Util::descriptor().id, "com.kestlow.velloran");
    EXPECT_EQ(Util::descriptor().market, "");
    EXPECT_EQ(Util::appVersion(), "1.4.0");

    struct Case {
        std::string version, os, platform;
        bool desktop;
    };
    const Case cases[] = {{"AND 50,0", "Linux 4.4", "AND", false},
                          {"and 50,0", "Android", "AND", false},  // upper-cased
                          {"IOS 50,0", "iPhone OS", "IOS", false},
                          {"AND 50,0", "Windows 11", "AND", true},  // the operating system text decides too
                          {"MAC 50,0", "Mac OS", "MAC", true}};
    for (const Case& c : cases) {
        // The descriptor is set before the version and the operating system, so those two values
        // are the ones in force for the checks.
        useDescriptor("google");
        Util::runtime().version = c.version;
        Util::runtime().os = c.os;
        EXPECT_EQ(Util::isDesktop(), c.desktop) << c.version << " " << c.os;
        EXPECT_EQ(Util::platform(), c.platform);
    }
}

TEST(Descriptor, ReadsNodesAndBuildSettings) {
    const Descriptor d(testcore::descriptorXml("cafebazaar", "festival", "2.0.1"));
    EXPECT_EQ(d.name, "Velloran");
    EXPECT_EQ(d.versionNumber, "2.0.1");
    EXPECT_EQ(d.versionLabel, "2.0.1");
    EXPECT_TRUE(d.isFestival());
    EXPECT_TRUE(d.isCafebazaar());

    // Only the market given: the service keys stay empty; nodes in another namespace prefix count.
    const Descriptor only(
        "<a:application xmlns:a=\"urn:x\"><a:id>x.y</a:id><a:description>{\"market\": \"cafebazaar\"}"
        "</a:description></a:application>");
    EXPECT_EQ(only.id, "x.y");
    EXPECT_EQ(only.market, "cafebazaar");
    EXPECT_EQ(only.analyticskey, "");
    EXPECT_EQ(only.attributionKey, "");
    EXPECT_EQ(only.buildFlavour, "");

    // A description key replaces the node of the same name.
    EXPECT_EQ(Descriptor("<r><id>a</id><description>{\"id\": \"b\"}</description></r>").id, "b");
}

TEST(Descriptor, BadSettingsStopTheStart) {
    EXPECT_THROW(Descriptor("<r><description>{market: </description></r>"), nlohmann::json::parse_error);
    // Written out as try and catch because the message matters too: it has to name the unknown
    // key. Without a throw, FAIL() ends the test.
    try {
        Descriptor("<r><description>{\"appsFlyer\": \"k\"}</description></r>");
        FAIL() << "an unknown key must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("appsFlyer"), std::string::npos);
    }
    EXPECT_THROW(Descriptor("<r><id>unclosed</r>"), std::runtime_error);
}

TEST(Descriptor, TheIdIsAReverseDomainNameNeverAPath) {
    // It names the storage folder: one that could climb out of the data folder stops the start.
    for (const char* id : {"", "../x", "a/b", "/abs", "a..b", ".hidden", "x.", "a\\b", "{id}", "a b"}) {
        const std::string xml = std::string("<r><description>{\"id\": \"") + id + "\"}</description></r>";
        // The braces matter: Descriptor(xml) as a statement would declare a new variable called
        // xml instead of building a descriptor from the text.
        EXPECT_THROW(Descriptor{xml}, std::runtime_error) << id;
    }
    for (const char* id : {"com.kestlow.velloran", "ir.my-studio.game_2"})
        EXPECT_EQ(Descriptor(std::string("<r><id>") + id + "</id></r>").id, id);
}

TEST_F(CoreTest, MissingDescriptorFailsTheFirstUse) {
    fs::remove(root / "install" / Util::DESCRIPTOR_FILE);
    EXPECT_THROW(Util::initialize(), std::runtime_error);
}
