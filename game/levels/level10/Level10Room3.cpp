/*
 * Shows an old conversation in a messenger that takes no input and reports two separate
 * objectives. Reaching the top of the list gives "read_chat_history", and the tap on the
 * background gives "read_chat" and goes on to the chapter's end. The clock is started, but no chat
 * is.
 */
#include "game/levels/level10/Level10Room3.hpp"

#include "game/levels/dialogue/BalloonTheme.hpp"
#include "game/levels/etc/ScrollingList.hpp"
#include "game/levels/idioms/EndingIdioms.hpp"
#include "game/obj/GameImage.hpp"
#include "game/sound/SoundModerator.hpp"

namespace game {

using eng::core::Event;

void Level10Room3::init() {
    Room::init();
    // The header's height is read from the layout, so the gap passed to the messenger follows the
    // artwork.
    const double header = layoutObject("screen_of_mobile/header_messenger").height();
    auto theme = std::make_shared<BalloonTheme>(0, 0, 0, 0, 0xD4DCEC, 0x7F7FE2, 0xEEDFFF, 0x8E98A8);
    // Read only: no live talk, so the status line and the typing indicator stay as they are.
    _messenger.emplace(*this, idioms::MessengerParams{.speaker = "vozoded",
                                                      .tree = "tree20",
                                                      .theme = theme,
                                                      .prefill = {"tree19"},
                                                      .history = {"tree20"},
                                                      .headerGap = header,
                                                      .maskTexture = "background_of_mobile0000",
                                                      .interactive = false});
    _messenger->startClock();
    once(_messenger->list(), "listLimitTop", [this](Event&) { objectiveDone("read_chat_history"); });

    _bg = lookup<GameQuad>("bg");
    _bg->hintPosRatioX = 0.85;
    _bg->hintPosRatioY = 0.85;
    once(*_bg, "triggered", [this](Event&) { putAway(); });
    _soundModerator->playBackgroundMusic("Sefrin5");
}

void Level10Room3::putAway() {
    // Counts on leaving, even if the history was never scrolled to its top.
    objectiveDone("read_chat");
    idioms::endChapterOrRollCredits(*this, "level11");
}

}  // namespace game
