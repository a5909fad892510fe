// Dialogue test set-up: the audio service on the fake back-end, a small dictionary in English and Farsi,
// the test trees, blank textures of the primary atlas's sizes, a stage to tap on, and app frames.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/display/display.hpp"
#include "game/lang/LanguageLoader.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/dialogue/DialogueAssets.hpp"
#include "game/utils/Shared.hpp"
#include "test_sound_fixture.hpp"

namespace talktest {

// Test trees. "vozoded" is the point-of-view speaker, "ravud" the other one.
inline const char* TREES = R"({
  "t_end":    {"startConversation": {"answerer": "ravud", "options": ["endOfConversation"]}},
  "t_line":   {"startConversation": {"answerer": "ravud", "options": ["a1"]},
               "a1": {"answerer": "vozoded", "options": ["m1"]},
               "m1": {"answerer": "ravud", "options": ["a2"]},
               "a2": {"answerer": "ravud", "options": ["endOfConversation"]}},
  "t_choice": {"startConversation": {"answerer": "vozoded", "options": ["m1"]},
               "m1": {"answerer": "vozoded", "options": ["o1", "o2"]},
               "o1": {"answerer": "ravud", "options": ["a1"]},
               "o2": {"answerer": "ravud", "options": ["a1"]},
               "a1": {"answerer": "ravud", "options": ["endOfConversation"]}},
  "t_tags":   {"startConversation": {"answerer": "tag", "options": ["g1"]},
               "g1": {"answerer": "tag", "options": ["g2"]},
               "g2": {"answerer": "ravud", "options": ["a1"]},
               "a1": {"answerer": "tag", "options": ["g3"]},
               "g3": {"answerer": "vozoded", "options": ["o1", "o2"]},
               "o1": {"answerer": "ravud", "options": ["endOfConversation"]},
               "o2": {"answerer": "ravud", "options": ["endOfConversation"]}},
  "t_sound":  {"startConversation": {"answerer": "ravud", "options": ["snd1"]},
               "snd1": {"answerer": "ravud", "options": ["endOfConversation"]}},
  "t_hist1":  {"startConversation": {"answerer": "ravud", "options": ["h1"]},
               "h1": {"answerer": "vozoded", "options": ["h2"]},
               "h2": {"answerer": "tag", "options": ["g1"]},
               "g1": {"answerer": "ravud", "options": ["endOfConversation"]}},
  "t_hist2":  {"startConversation": {"answerer": "ravud", "options": ["a1"]},
               "a1": {"answerer": "ravud", "options": ["endOfConversation"]}},
  "t_hist3":  {"startConversation": {"answerer": "vozoded", "options": ["m1"]},
               "m1": {"answerer": "ravud", "options": ["endOfConversation"]}},
  "t_five":   {"startConversation": {"answerer": "ravud", "options": ["a1"]},
               "a1": {"answerer": "vozoded", "options": ["m1"]},
               "m1": {"answerer": "tag", "options": ["g1"]},
               "g1": {"answerer": "ravud", "options": ["a2"]},
               "a2": {"answerer": "vozoded", "options": ["o1", "o2"]},
               "o1": {"answerer": "vozoded", "options": ["endOfConversation"]}},
  "t_cycle":  {"startConversation": {"answerer": "ravud", "options": ["c1"]},
               "c1": {"answerer": "ravud", "options": ["c2"]},
               "c2": {"answerer": "ravud", "options": ["c1"]}},
  "t_tagloop": {"startConversation": {"answerer": "tag", "options": ["g1"]},
                "g1": {"answerer": "tag", "options": ["g2"]},
                "g2": {"answerer": "tag", "options": ["g1"]}},
  "t_missing": {"startConversation": {"answerer": "ravud", "options": ["a1"]},
                "a1": {"answerer": "ravud", "options": ["x9"]}}
})";

// Builds one flat table from id to text, which SetUp stores under a language code. The ids are
// shared by both languages, and the language word in front tells them apart: "a1" gives "Line a1"
// or "سلام a1".
inline nlohmann::json dictionary(bool farsi) {
    auto d = nlohmann::json::object();
    const char* ids[] = {"a1", "a2", "m1", "o1", "o2", "h1", "h2", "c1", "c2", "x9"};
    for (const char* id : ids) d[id] = farsi ? std::string("سلام ") + id : std::string("Line ") + id;
    // Tag texts begin with another word than the lines, so a test can tell from the text alone
    // which kind it got.
    for (const char* id : {"g1", "g2", "g3"})
        d[id] = farsi ? std::string("امروز ") + id : std::string("Today ") + id;
    // The same in both languages. The second field is the id of a sound that SetUp adds, so the
    // two must change together. The readable part has a colon of its own: cutting at each colon
    // gives five pieces, with "Voice" and " note" apart.
    d["snd1"] = "!sound_transfer:VoiceNote:Voice: note:extra";
    d["ten"] = "one two three four five six seven eight nine ten";
    d["one"] = "word";
    return d;
}

// Textures of the primary atlas's sizes, blank white.
inline std::shared_ptr<eng::render::Texture> blank(int w, int h) {
    // With every bit set, each channel is full, so the pixels are opaque white whatever the
    // channel order.
    return eng::render::Texture::fromBitmap(eng::image::Bitmap(w, h, 0xFFFFFFFF));
}

inline void installBlankTextures() {
    // Static, so the table is built on the first call and shared by later ones; the textures
    // themselves are made anew each time.
    static const std::map<std::string, std::pair<int, int>> sizes = {
        {"bg_talk_balloon0000", {200, 120}},      {"balloon_shaft0000", {24, 20}},
        {"chat_balloon_bg_option0000", {40, 40}}, {"chat_balloon_01_bg0000", {40, 40}},
        {"chat_balloon_02_bg0000", {48, 40}},     {"history_tag_for_chat0000", {40, 40}},
        {"number_circle0000", {24, 24}},          {"chat_button_play_music0000", {32, 32}},
        {"chat_button_stop_music0000", {32, 32}},
    };
    auto primary = std::make_shared<eng::assets::AssetManager>(eng::assets::AssetManagerParams{});
    for (const auto& [name, size] : sizes) primary->addTexture(name, blank(size.first, size.second));
    // The names run from "bars_chat_button_play0000" to "bars_chat_button_play0007". The fixed
    // "000" keeps four digits only while i is below ten.
    for (int i = 0; i < 8; ++i)
        primary->addTexture("bars_chat_button_play000" + std::to_string(i), blank(32, 16));
    // Replaces the manager left by an earlier call, so textures a test added to that one do not
    // carry over.
    game::Shared::assetsPrimary = primary;
    game::dialogueAssets().renderer = nullptr;
}

class DialogueTest : public soundtest::SoundTest {
  protected:
    // The base set-up comes first because the sounds below are added to its moderator. The
    // dictionaries and trees are in assets_ before the loader is initialised, so a lookup made
    // during init already finds them.
    void SetUp() override {
        SoundTest::SetUp();
        assets_["en"] = dictionary(false);
        assets_["fa"] = dictionary(true);
        assets_["trees"] = nlohmann::json::parse(TREES);
        // The lookup hands out pointers into assets_ and captures the fixture, so the loader must
        // not be used once the fixture is gone. Adding entries later is harmless, since map nodes
        // stay in place; erasing one leaves its pointer dangling. An unknown name gives null.
        loader = std::make_shared<game::LanguageLoader>([this](std::string_view n) -> const nlohmann::json* {
            auto it = assets_.find(std::string(n));
            return it == assets_.end() ? nullptr : &it->second;
        });
        loader->init(game::LanguageLoader::languagesFor("cafebazaar"));
        installBlankTextures();
        for (const char* id : {"TalkTap1", "TalkOption", "MessageTap1", "MessageTap2", "MessageOption"})
            moderator->addSound(id, soundtest::silence(100));
        // Longer than the tap sounds above, 1500 against 100, and stored under the id that the
        // "snd1" text carries.
        moderator->addSound("VoiceNote", soundtest::silence(1500));
        stage = std::make_shared<eng::display::Stage>();
        root = std::make_shared<eng::display::Sprite>();
        stage->addChild(root);
    }
    // Undoes the set-up from the outside in: the stage is disposed while the textures and the
    // audio service still exist, and the base tear-down comes last.
    void TearDown() override {
        stage->dispose();
        // Assigning an empty value drops everything the shared dialogue assets hold, so nothing
        // set in one test reaches the next.
        game::dialogueAssets() = {};
        game::Shared::assetsPrimary.reset();
        SoundTest::TearDown();
    }

    // A tap (began and ended) at the centre of obj's bounds on stage.
    void tap(const eng::display::DisplayObject& obj) {
        // Bounds at x 10 with width 200 give a tap at x 110. The stage receives just this point,
        // not obj, so an object lying over the centre can take the tap instead.
        const auto r = obj.getBounds(nullptr);
        tapAt(r.x + r.width / 2, r.y + r.height / 2);
    }
    // Both phases carry id 1 and the same position, so they form one touch. The clock is not
    // advanced between them, so the tap takes no virtual time.
    void tapAt(double x, double y) {
        using P = eng::display::TouchPhase;
        stage->processTouches({{.id = 1, .x = x, .y = y, .phase = P::Began}});
        stage->processTouches({{.id = 1, .x = x, .y = y, .phase = P::Ended}});
    }
    // In seconds, the same unit and clock as Recorder's entry times, so the two can be compared
    // directly.
    double now() const { return eng::core::runtime().clock().seconds(); }

    std::map<std::string, nlohmann::json> assets_;
    std::shared_ptr<game::LanguageLoader> loader;
    std::shared_ptr<eng::display::Stage> stage;
    std::shared_ptr<eng::display::Sprite> root;
};

// Every event of one type sent by a dispatcher, with the virtual time and the payload.
struct Recorder {
    struct Entry {
        std::string type;
        double time;
        // A copy of the payload, still readable after the event is gone.
        nlohmann::json data;
    };
    // The listeners capture this recorder and are not removed here, so it must stay at its address
    // for as long as d can send events. The type names are kept as pointers, which string literals
    // satisfy.
    template <class D>
    void listen(D& d, std::initializer_list<const char*> types) {
        for (const char* t : types)
            d.addEventListener(t, [this, t](eng::core::Event& e) {
                log.push_back({t, eng::core::runtime().clock().seconds(), e.data()});
            });
    }
    std::vector<std::string> types() const {
        std::vector<std::string> out;
        for (const auto& e : log) out.push_back(e.type);
        return out;
    }
    // Null when no such event came. The pointer goes into log, so a later event that makes the
    // vector grow can invalidate it; read it before running more frames.
    const Entry* first(const std::string& type) const {
        for (const auto& e : log)
            if (e.type == type) return &e;
        return nullptr;
    }
    int count(const std::string& type) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& e : log) n += e.type == type;
        return n;
    }
    // In order of arrival. Dispatchers passed to listen on the same recorder share this list, so
    // the order of events between them can be checked too.
    std::vector<Entry> log;
};

}  // namespace talktest
