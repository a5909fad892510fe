// The store review per market, and the native-abilities intent.
#include "game/extensions/NativeAbilities.hpp"
#include "game/managers/ReviewManager.hpp"
#include "test_services_fixture.hpp"

namespace {

// Replaces the review host with callbacks that write to one list, so tests can check both which
// calls were made and their order across opening, turning and redrawing.
class ReviewTest : public testcore::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The host is shared by the whole process, so the old one is kept here and put back in the
        // tear-down. The callbacks hold this fixture and must not outlast it.
        saved = game::ReviewManager::host();
        game::ReviewManager::host() = {[this](const std::string& url) {
                                           calls.push_back("open " + url);
                                           // Reports the page as opened, so the manager sees a
                                           // success.
                                           return true;
                                       },
                                       [this](const std::string& o) { calls.push_back("orientation " + o); },
                                       [this] { calls.push_back("redraw"); }};
    }
    void TearDown() override {
        game::ReviewManager::host() = saved;
        CoreTest::TearDown();
    }
    // Selects the Android platform code and binds a recording extension for the expected id; other
    // ids get null. The binder keeps its own shared pointer, so the returned reference stays valid
    // while that binder is installed.
    game::RecordingNativeAbilities& bindAndroid() {
        testservices::setPlatform("AND");
        auto ext = std::make_shared<game::RecordingNativeAbilities>();
        game::NativeAbilities::binder() = [ext](const std::string& id) {
            return id == game::NativeAbilities::EXTENSION_ID ? ext : nullptr;
        };
        return *ext;
    }
    game::ReviewHost saved;
    std::vector<std::string> calls;
};

TEST_F(ReviewTest, RateOpensTheMarketsPage) {
    // An empty expectation means the market opens nothing, which also covers a descriptor without
    // a market.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"google", "open https://play.google.com/store/apps/details?id=com.kestlow.velloran"},
        {"myket", "open https://myket.ir/app/com.kestlow.velloran"},
        {"cando", "open cando://leave-review?id=com.kestlow.velloran"},
        {"appstore", ""},
        {"", ""},
    };
    for (const auto& [market, expected] : table) {
        SCOPED_TRACE(market);
        useDescriptor(market);
        // Calls from the previous market would otherwise count in this round.
        calls.clear();
        game::ReviewManager::instance().rate();
        // The whole list is compared, so an extra turn or redraw fails as well as a wrong page.
        EXPECT_EQ(calls, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
    }
    EXPECT_TRUE(logged("rate in google"));
}

TEST_F(ReviewTest, CafebazaarTurnsAroundTheIntentAndOnceOnReturn) {
    useDescriptor("cafebazaar");
    game::RecordingNativeAbilities& ext = bindAndroid();
    game::ReviewManager& review = game::ReviewManager::instance();
    review.rate();
    review.rate();  // a second request before the return
    // Both requests send their intent; the second is not dropped while the first awaits the
    // return. The check is fatal because the entries are indexed next.
    ASSERT_EQ(ext.calls.size(), 2u);
    EXPECT_EQ(ext.calls[0].mode, 2);
    EXPECT_EQ(ext.calls[0].first, "android.intent.action.EDIT");
    EXPECT_EQ(ext.calls[0].second, "bazaar://details?id=com.kestlow.velloran");
    // Each request turns the screen, turns it back and redraws, in that order, hence the same
    // three calls twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"orientation rotatedRight", "orientation default", "redraw",
                                               "orientation rotatedRight", "orientation default", "redraw"}));
    calls.clear();
    // Going inactive and active again plays the user's trip to the store and back.
    eng::core::runtime().setActive(false);
    eng::core::runtime().setActive(true);
    // Two requests lead to a single turn on return, so the waiting is not stacked.
    EXPECT_EQ(calls, (std::vector<std::string>{"orientation rotatedRight", "redraw"}));
    // The turn back is delayed: nothing new after 9 ms, but it has happened by 11 ms. The two
    // steps bracket the delay without fixing its exact value.
    eng::core::runtime().advance(0.009);
    EXPECT_EQ(calls.size(), 2u);
    eng::core::runtime().advance(0.002);
    EXPECT_EQ(calls.back(), "orientation default");
    EXPECT_TRUE(logged("activate after rate"));
    EXPECT_TRUE(logged("turn back rate"));
    calls.clear();
    eng::core::runtime().setActive(false);
    eng::core::runtime().setActive(true);
    // Long past that delay, so a late turn back would show up too.
    eng::core::runtime().advance(0.1);
    EXPECT_TRUE(calls.empty()) << "later activations do nothing";
}

TEST_F(ReviewTest, CafebazaarWithoutTheExtensionTurnsBackAndWaitsForNothing) {
    useDescriptor("cafebazaar");
    testservices::setPlatform("AND");
    // A binder that yields null stands for a device without the extension.
    game::NativeAbilities::binder() = [](const std::string&) { return nullptr; };
    game::ReviewManager::instance().rate();
    EXPECT_EQ(calls, (std::vector<std::string>{"orientation rotatedRight", "orientation default", "redraw"}));
    // With no intent sent there is no return to wait for, so a later activation must not turn the
    // screen.
    EXPECT_FALSE(game::ReviewManager::instance().waitingForActivation());
    EXPECT_TRUE(logged("Android native extension is not supported on this platform."));
}

TEST_F(ReviewTest, IntentNeedsTheAndroidPlatformCodeNotTheOsText) {
    // The extension is bound first, so the refusal below can only come from the platform code.
    // This also sets Android, which is why the desktop code is set afterwards.
    game::RecordingNativeAbilities& ext = bindAndroid();
    // A desktop whose OS text reads like the old Android check.
    testservices::setPlatform("LNX", "Linux 6.1");
    // Starts as null, so the value 10 also proves that the error event arrived.
    nlohmann::json error;
    game::NativeAbilities& native = game::NativeAbilities::instance();
    native.addEventListener(game::NativeAbilities::ANDROID_ERROR,
                            [&](eng::core::Event& e) { error = e.data(); });
    native.runIntent("android.intent.action.VIEW", "x://y");
    EXPECT_EQ(error, 10);
    EXPECT_TRUE(ext.calls.empty());
    testservices::setPlatform("AND");
    // The same instance now accepts the same call, so the platform is checked on each call and not
    // remembered from the first.
    native.runIntent("android.intent.action.VIEW", "x://y");
    ASSERT_EQ(ext.calls.size(), 1u);
    EXPECT_EQ(ext.calls[0].second, "x://y");
}

}  // namespace
