// What a row costs in a long chat history. The game is booted headless on the install tree for its
// language, fonts and balloon textures; then a messenger list on a phone-sized stage of its own (the chat
// list with the messenger engine on its content, fitted to its bottom at each new row as the messenger
// rooms do) is filled with the chapter-10 chat (six lines a pass) to 300 rows, and later to 3,000. At each
// size one more row is added (the chat's last line) and the list's scroll is let settle, each frame drawn
// through the partial redraw to the null renderer; the figure is the median of 9 such rows. Before that,
// the fills themselves: the rows added all at once and the scroll settled, as a room's history is.
// Last line: chat: row_cost_3000_vs_300=<the 3,000-row list's median over the 300-row list's>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/tween/tween.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/dialogue/ChatSystem.hpp"
#include "game/levels/etc/ScrollingList.hpp"
#include "tests/support/booted_game.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* TREE = "tree19";
constexpr int SAMPLES = 9;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Phone {
    std::shared_ptr<eng::display::Stage> stage =
        std::make_shared<eng::display::Stage>(eng::display::StageParams{.width = 360, .height = 640});
    std::shared_ptr<game::ScrollingList> list = std::make_shared<game::ScrollingList>(60, 560, 0);
    std::shared_ptr<game::ChatSystem> chat;
    eng::render::NullRenderer null;
    eng::render::PartialRenderer partial{&null};
    int frames = 0;

    Phone() {
        stage->addChild(list);
        chat = std::make_shared<game::ChatSystem>(game::ChatSystemParams{
            .container = list->container(), .speakerName = "vozoded", .treeName = TREE});
        std::weak_ptr<game::ScrollingList> weak = list;
        chat->addEventListener(game::ChatSystem::ADD_TO_BOTTOM, [weak](eng::core::Event&) {
            if (auto l = weak.lock()) l->fitToBottom(false);
        });
    }
    ~Phone() {
        chat->destroy();
        list->destroy();
        stage->dispose();
    }
    void frame() {
        eng::core::runtime().advance(eng::core::Clock::FRAME_SECONDS);
        eng::tween::juggler().advanceTime(eng::core::Clock::FRAME_SECONDS);
        stage->advanceTime(eng::core::Clock::FRAME_SECONDS);
        stage->draw(partial, {.widthPx = 360, .heightPx = 640});
        ++frames;
    }
    // Frames until the list's scroll has ended.
    void settle() {
        for (int i = 0; i < 600 && eng::tween::juggler().containsTweens(list->container().get()); ++i)
            frame();
    }
};

// The ids of the tree's lines in order, and so the one before its last line.
std::vector<std::string> lines() {
    std::vector<std::string> ids;
    std::string id = "startConversation";
    for (;;) {
        const auto node = game::TextManager::getAnswersTo(TREE, id);
        if (node.size() < 2 || node[1] == game::TextManager::TREE_END) return ids;
        ids.push_back(id = node[1]);
    }
}

// Fills to rows rows at once and lets the scroll settle; returns the milliseconds.
double fill(Phone& phone, std::size_t rows) {
    const auto start = Clock::now();
    while (phone.chat->rows().size() < rows) phone.chat->addTree(TREE, "startConversation");
    phone.settle();
    return msSince(start);
}

// One more row (the tree's last line) and its scroll, SAMPLES times; the median in milliseconds.
double rowCost(Phone& phone, const std::string& beforeLast) {
    std::vector<double> ms;
    for (int i = 0; i < SAMPLES; ++i) {
        const auto start = Clock::now();
        phone.chat->addTree(TREE, beforeLast);
        phone.settle();
        ms.push_back(msSince(start));
    }
    return median(ms);
}

}  // namespace

int main() {
    eng::core::setLogSink([](std::string_view) {});
    kest_test::BootedGame game("kest_bench_chat");
    if (!game.until("Menu", 20)) return std::printf("chat: no Menu\n"), 1;
    const std::vector<std::string> ids = lines();
    if (ids.size() < 2) return std::printf("chat: %s has too few lines\n", TREE), 1;
    const std::string beforeLast = ids[ids.size() - 2];

    for (std::size_t n : {10, 100, 1000, 3000}) {
        Phone phone;
        const double ms = fill(phone, n);
        std::printf("chat: %4zu rows at once and settled: %9.3f ms\n", phone.chat->rows().size(), ms);
    }
    Phone phone;
    double cost[2] = {};
    int i = 0;
    for (std::size_t n : {300, 3000}) {
        fill(phone, n);
        const int frames = phone.frames;
        cost[i] = rowCost(phone, beforeLast);
        std::printf("chat: one row more on %4zu rows: %.3f ms (median of %d, %d frames each)\n", n, cost[i],
                    SAMPLES, (phone.frames - frames) / SAMPLES);
        ++i;
    }
    std::printf("chat: row_cost_3000_vs_300=%.2f\n", cost[1] / cost[0]);
    return 0;
}
