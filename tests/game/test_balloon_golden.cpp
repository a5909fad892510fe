// Golden images through the GL renderer: a talk balloon with its flattened shaft and number circle, and a
// messenger screen (history, tags, both speakers, a sound message, options) in English and Farsi.
#include <filesystem>

#include "engine/assets/assets.hpp"
#include "engine/text/text.hpp"
#include "game/levels/dialogue/ChatSystem.hpp"
#include "game/levels/dialogue/DialogueAssets.hpp"
#include "game/levels/dialogue/TalkBalloon.hpp"
#include "game/levels/etc/ScrollingList.hpp"
#include "game/utils/Shared.hpp"
#include "golden.hpp"
#include "test_talk_fixture.hpp"

namespace {

using eng::render::test::GlTest;

// Fixture that draws real balloons with the installed assets and fonts. It fills the same shared
// places the game reads from (asset manager, renderer, font folders, juggler) and empties them
// again, so one picture can't depend on the test before it.
class BalloonGolden : public GlTest {
  protected:
    game::Run run;  // this test's run of the game: its single instances end with the test
    void SetUp() override {
        // The base goes first, because it creates the renderer whose address is handed to the
        // dialogue assets below.
        GlTest::SetUp();
        // Clock and juggler are shared by all tests in the process; leftover time or tweens would
        // change what the picture shows.
        eng::core::runtime().reset();
        eng::tween::juggler().purge();
        eng::text::setFontFolders({std::filesystem::path(KEST_INSTALL_DIR) / "assets" / "fonts"});
        eng::assets::AssetManagerParams p;
        p.installDir = KEST_INSTALL_DIR;
        primary = std::make_shared<eng::assets::AssetManager>(p);
        primary->enqueue("assets/scenePrimary/1x");
        primary->loadQueue();
        while (primary->isLoading()) primary->step();
        game::Shared::assetsPrimary = primary;
        // With a renderer set, balloons with a shaft are flattened into one image, which is the
        // path these pictures are meant to cover.
        game::dialogueAssets().renderer = renderer.get();
        assets_["en"] = talktest::dictionary(false);
        assets_["fa"] = talktest::dictionary(true);
        assets_["trees"] = nlohmann::json::parse(talktest::TREES);
        // Hands out pointers into assets_, so the map must outlive the loader's use of them. A
        // name that isn't in the map gives null.
        loader = std::make_shared<game::LanguageLoader>([this](std::string_view n) -> const nlohmann::json* {
            auto it = assets_.find(std::string(n));
            return it == assets_.end() ? nullptr : &it->second;
        });
        loader->init(game::LanguageLoader::languagesFor("cafebazaar"));
    }
    void TearDown() override {
        eng::tween::juggler().purge();
        // Clears the renderer pointer while the renderer still exists; the base teardown comes
        // last, so nothing is left pointing at a renderer that is gone.
        game::dialogueAssets() = {};
        game::Shared::assetsPrimary.reset();
        eng::text::setFontFolders({});
        GlTest::TearDown();
    }
    // Draws at one pixel per stage unit, so the size of the picture is the size given to the
    // stage.
    eng::image::Bitmap draw(eng::display::Stage& stage) {
        eng::render::FrameParams frame;
        frame.widthPx = static_cast<int>(stage.stageWidth());
        frame.heightPx = static_cast<int>(stage.stageHeight());
        stage.draw(*renderer, frame);
        return renderer->readPixels(nullptr);
    }

    std::shared_ptr<eng::assets::AssetManager> primary;
    std::map<std::string, nlohmann::json> assets_;
    std::shared_ptr<game::LanguageLoader> loader;
};

TEST_F(BalloonGolden, TalkBalloonWithItsShaft) {
    auto stage = std::make_shared<eng::display::Stage>(
        eng::display::StageParams{.width = 320, .height = 240, .color = 0x506070});
    auto line = game::TalkBalloon::create(200, "ten", game::SpeechBalloon::TELLER_ME);
    line->setPosition(90, 20);
    // The shaft's anchor is local to the balloon, so its position is taken off the stage point:
    // (40, 220) becomes (-50, 200). The option below does the same with (250, 235), which gives
    // (190, 65).
    line->createShaft({40 - 90, 220 - 20});
    auto option = game::TalkBalloon::create(120, "o1", game::SpeechBalloon::TELLER_OPTION);
    option->setPosition(60, 170);
    option->previewNumber(1);
    option->createShaft({250 - 60, 235 - 170});
    stage->addChild(line);
    stage->addChild(option);
    // Without this the picture could pass with live drawn parts and the flattening would go
    // untested.
    ASSERT_NE(line->flattened(), nullptr);
    EXPECT_TRUE(golden(draw(*stage), "dialogue_talk_balloon", 2));
}

TEST_F(BalloonGolden, MessengerScreen) {
    for (const char* lang : {"en", "fa"}) {
        // Comes before the lists and chats are made, so each round builds the whole screen in its
        // own language.
        loader->changeLanguage(lang);
        auto stage = std::make_shared<eng::display::Stage>(
            eng::display::StageParams{.width = 360, .height = 480, .color = 0xE8ECF0});
        auto list = std::make_shared<game::ScrollingList>(0, 380);
        auto panel = std::make_shared<eng::display::Sprite>();
        panel->setY(380);
        stage->addChild(list);
        stage->addChild(panel);
        // Each chat built here writes into the same list container and option panel; only the tree
        // differs.
        auto make = [&](const char* tree) {
            return std::make_shared<game::ChatSystem>(game::ChatSystemParams{.container = list->container(),
                                                                             .optionsContainer = panel,
                                                                             .speakerName = "vozoded",
                                                                             .treeName = tree});
        };
        auto chat = make("t_choice");
        chat->setHeaderGap(130);
        // History and further trees are queued before chat() starts the conversation, so the list
        // already holds them when the first message comes.
        chat->addHistoryTree("t_hist1", "endOfConversation");
        chat->addTree("t_five", "startConversation");
        chat->addTree("t_sound", "startConversation");
        chat->chat("m1");
        // Moves the tweens on by a fixed 0.6 s, so the picture is taken at the same moment of the
        // animation each time.
        eng::tween::juggler().advanceTime(0.6);
        ASSERT_EQ(chat->shownOptions().size(), 2u);
        list->cull();
        EXPECT_TRUE(golden(draw(*stage), std::string("dialogue_messenger_") + lang, 2)) << lang;
        // The chat goes before the list whose container it was given.
        chat->destroy();
        list->destroy();
    }
}

}  // namespace
