// Conversation commands: play the current talk or chat, choose options, wait for a line; and a fixture
// that starts a conversation of a trees file on its own, without a room.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/assets.hpp"
#include "engine/testing/testing.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/dialogue/ChatSystem.hpp"
#include "game/levels/dialogue/DialogueAssets.hpp"
#include "game/levels/dialogue/TalkSystem.hpp"
#include "game/levels/etc/ScrollingList.hpp"
#include "game/sound/SoundModerator.hpp"
#include "game/utils/Shared.hpp"
#include "game_access.hpp"

namespace {

using namespace eng;
using game::ChatSystem;
using game::TalkSystem;
using testing::DriverError;

constexpr double MAX_SECONDS = 120;

struct Fixture {
    std::shared_ptr<assets::AssetManager> assets;
    nlohmann::json dictionary, trees;
    std::shared_ptr<TalkSystem> talk;
    std::shared_ptr<ChatSystem> chat;
};
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The conversation being played: of the engines of that kind that the current room owns (the fixture's
// when no game is booted), the newest that has begun and is neither guided nor destroyed. A guided talk takes
// no taps: the player talks to its guide.
bool aside(const TalkSystem& t) {
    return t.isGuided();
}
bool aside(const ChatSystem&) {
    return false;
}
template <class Engine>
std::shared_ptr<Engine> playing(testing::Driver& d, const std::shared_ptr<Engine>& ofFixture) {
    std::vector<std::shared_ptr<Engine>> engines;
    if (playtest::gameRoot(d.stage())) {
        if (auto* room = playtest::gameRoom(d.stage())) engines = room->owned<Engine>();
    } else if (ofFixture) {
        engines.push_back(ofFixture);
    }
    for (auto it = engines.rbegin(); it != engines.rend(); ++it) {
        const Engine& e = **it;
        if (!e.destroyed() && !aside(e) && (!e.lastId().empty() || e.ended() || !e.shownOptions().empty()))
            return *it;
    }
    return nullptr;
}
std::shared_ptr<TalkSystem> talking(testing::Driver& d) {
    return playing(d, fixture().talk);
}
std::shared_ptr<ChatSystem> chatting(testing::Driver& d) {
    return playing(d, fixture().chat);
}

// The option balloon N (from 1) of the conversation being played, or null.
display::DisplayObject* option(testing::Driver& d, int n) {
    if (auto t = talking(d); t && n >= 1 && n <= static_cast<int>(t->shownOptions().size()))
        return &t->shownOptions()[n - 1]->background();  // the bubble: a shaft widens the bounds
    if (auto c = chatting(d); c && n >= 1 && n <= static_cast<int>(c->shownOptions().size()))
        return &c->shownOptions()[n - 1]->background();
    return nullptr;
}
bool hasOptions(testing::Driver& d) {
    auto t = talking(d);
    auto c = chatting(d);
    return (t && !t->shownOptions().empty()) || (c && !c->shownOptions().empty());
}

void tapCentre(testing::Driver& d, const display::DisplayObject& o) {
    const auto p = d.centreOf(o);
    d.tap(p.x, p.y);
}

std::string choose(testing::Driver& d, int n) {
    auto* o = option(d, n);
    if (!o) throw DriverError("no option " + std::to_string(n) + " is shown");
    // An option is tapped on its bubble; report the balloon (talk) or the row (messenger). The pick
    // releases the option.
    const auto* row = o;
    while (row->name() == "background" || row->name() == "main" || row->name().empty())
        if (!row->parent())
            break;
        else
            row = row->parent();
    const std::string name = row->name();
    tapCentre(d, *o);
    return name;
}

// Plays on until the end, a pause, or the room change that ends the talk; option numbers are used in
// turn, then 1.
std::string play(testing::CommandContext& c) {
    auto& d = c.driver;
    std::size_t next = 0;
    std::string picked;
    std::string lastLine;  // of a talk the room change may end before its last line
    double t = 0;
    for (;;) {
        auto talk = talking(d);
        auto chat = chatting(d);
        if (!talk && !chat && !lastLine.empty()) return "ended with the room at " + lastLine;
        if (!talk && !chat) throw DriverError("no conversation is running");
        if (talk) lastLine = talk->lastId();
        if (talk && (talk->ended() || talk->paused()))
            return talk->ended() ? "ended" : "paused at " + talk->lastId();
        if (!talk && chat->ended() && chat->shownOptions().empty()) return "ended";
        if (hasOptions(d)) {
            const int n = next < c.args.size() ? static_cast<int>(c.number(next)) : 1;
            ++next;
            if (!picked.empty()) picked += ' ';
            picked += choose(d, n);
        } else if (talk && talk->awaitingTap() && talk->shownBalloon()->isComplete()) {
            tapCentre(d, talk->shownBalloon()->background());  // the bubble: a long shaft widens the bounds
        }
        d.step();
        t += core::Clock::FRAME_SECONDS;
        if (t > MAX_SECONDS)
            throw DriverError("the conversation did not end within 120 s (last line " +
                              (talk ? talk->lastId() : chat->lastId()) + ")");
        if (auto errors = d.takeErrors(); !errors.empty()) throw DriverError("error: " + errors.front());
    }
}

testing::RegisterCommand talkCmd{"talk", "[N ...]", [](testing::CommandContext& c) { return play(c); }};

testing::RegisterCommand chooseCmd{"choose", "N", [](testing::CommandContext& c) {
                                       c.expectArgs(1, 1);
                                       return choose(c.driver, static_cast<int>(c.number(0)));
                                   }};

testing::RegisterCommand untilLine{"until line", "ID [S]", [](testing::CommandContext& c) {
                                       c.expectArgs(1, 2);
                                       const std::string id = c.args[0];
                                       const double max = c.args.size() > 1 ? c.number(1) : 10;
                                       auto reached = [&] {
                                           auto t = talking(c.driver);
                                           auto ch = chatting(c.driver);
                                           return (t && t->lastId() == id) || (ch && ch->lastId() == id);
                                       };
                                       if (!c.driver.stepUntil(reached, max))
                                           throw DriverError("line " + id + " not reached");
                                       return std::string();
                                   }};

// "conversation talk|chat FILE TREE SPEAKER": FILE (beside the script) holds {"en": {...}, "trees": {...}}.
testing::RegisterCommand conversation{
    "conversation", "talk|chat FILE TREE SPEAKER", [](testing::CommandContext& c) {
        c.expectArgs(4, 4);
        auto& f = fixture();
        const auto path = std::filesystem::path(c.file).parent_path() / c.args[1];
        std::ifstream in(path);
        if (!in) throw DriverError("cannot read " + path.string());
        const auto data = nlohmann::json::parse(in);
        f.dictionary = data.at("en");
        f.trees = data.at("trees");
        game::TextManager::setJSON(&f.dictionary);
        game::TextManager::setTreesJSON(&f.trees);
        if (!f.assets) {
            assets::AssetManagerParams p;
            p.installDir = KEST_INSTALL_DIR;
            f.assets = std::make_shared<assets::AssetManager>(p);
            f.assets->enqueue("assets/scenePrimary/1x");
            f.assets->loadQueue();
            while (f.assets->isLoading()) f.assets->step();
        }
        // The engines' tap and option sounds, silent, so that nothing waits for a load.
        if (auto* audio = game::SoundModerator::getInstance())
            for (const char* id : {"TalkTap1", "TalkOption", "MessageTap1", "MessageTap2", "MessageOption"})
                audio->addSound(id, std::make_shared<audio::Sound>(44100, 1, std::vector<std::int16_t>(441)));
        // The balloons read the primary assets, as in the game; a booted game has its own already.
        if (!game::Shared::assetsPrimary) game::Shared::assetsPrimary = f.assets;
        game::dialogueAssets().renderer = &c.driver.renderer();

        auto root = std::make_shared<display::Sprite>();
        root->setName("conversation");
        root->addChild(std::make_shared<display::Quad>(480, 768, 0x7080A0));
        f.talk.reset();
        f.chat.reset();
        if (c.args[0] == "talk") {
            auto box = std::make_shared<display::Sprite>();
            box->setName("talkContainer");
            root->addChild(box);
            f.talk = std::make_shared<TalkSystem>(game::TalkSystemParams{.container = box,
                                                                         .speakerName = c.args[3],
                                                                         .treeName = c.args[2],
                                                                         .chatPoint1 = {150, 600},
                                                                         .chatPoint2 = {330, 600}});
            c.driver.setRoot(root);
            f.talk->chat(game::TextManager::TREE_START);
        } else if (c.args[0] == "chat") {
            auto list = std::make_shared<game::ScrollingList>(60, 560);
            list->setName("chatList");
            list->setX(60);
            auto panel = std::make_shared<display::Sprite>();
            panel->setName("chatOptions");
            panel->setPosition(60, 580);
            root->addChild(list);
            root->addChild(panel);
            c.driver.setRoot(root);
            f.chat = std::make_shared<ChatSystem>(game::ChatSystemParams{.container = list->container(),
                                                                         .optionsContainer = panel,
                                                                         .speakerName = c.args[3],
                                                                         .treeName = c.args[2]});
            std::weak_ptr<game::ScrollingList> weak = list;
            f.chat->addEventListener(ChatSystem::ADD_TO_BOTTOM, [weak](core::Event&) {
                if (auto l = weak.lock()) l->fitToBottom(false);
            });
            f.chat->chat(game::TextManager::TREE_START);
        } else {
            throw DriverError("talk or chat, not " + c.args[0]);
        }
        return std::string();
    }};

}  // namespace
