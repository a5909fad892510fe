// Piano commands: play the tile runtimes of the current room as a player would.
//   piano play [SECONDS]       taps every tile as it reaches the hit line, until the room's pieces end
//   piano miss N [SECONDS]     the same, but lets the N-th tile (counted from this command) go by
//   piano let by N [SECONDS]   as piano miss, but stops as soon as the pieces stand still (a pause or the
//   end) until piano complete [S]   steps until every piece of the room has sent "complete"
#include <set>
#include <string>
#include <vector>

#include "engine/testing/testing.hpp"
#include "game/levels/idioms/PianoIdioms.hpp"
#include "game_access.hpp"

namespace {

using eng::testing::CommandContext;
using eng::testing::DriverError;
using game::PianoManager;
using game::Tile;

// Where the player's finger waits, in container units: above the line where tiles count as passed.
constexpr double HIT_Y = 440;
constexpr int TOUCH_ID = 41;

// The pieces of the current room, in part order.
std::vector<PianoManager*> pianos(CommandContext& c) {
    std::vector<PianoManager*> found;
    if (auto* room = playtest::gameRoom(c.driver.stage()))
        for (const auto& piano : room->owned<game::idioms::PianoGame>())
            for (const auto& m : piano->managers())
                if (!m->destroyed()) found.push_back(m.get());
    return found;
}

bool allComplete(CommandContext& c) {
    const auto list = pianos(c);
    if (list.empty()) throw DriverError("no piano is playing here");
    for (auto* m : list)
        if (!m->hasReportedFinish()) return false;
    return true;
}

// Steps frame by frame, striking each new tile once it reaches the hit line, except the miss-th one still
// to strike; until the pieces end, or with untilStill as soon as they stop moving after having moved.
std::string play(CommandContext& c, int miss, double limit, bool untilStill = false) {
    std::set<const Tile*> seenBefore;
    int counted = 0;
    int struck = 0;
    std::set<const Tile*> spared;
    std::vector<int> frames;
    bool moved = false;
    const auto stoodStill = [&] {
        std::vector<int> now;
        for (auto* m : pianos(c)) now.push_back(m->frameCounter());
        const bool still = !frames.empty() && now == frames;
        moved = moved || (!frames.empty() && !still);
        frames = std::move(now);
        return still && moved;
    };
    const bool done = c.driver.stepUntil(
        [&] {
            std::set<const Tile*> seen;
            for (auto* m : pianos(c)) {
                for (const auto& row : m->tileRows()) {
                    for (const auto& tile : row) {
                        seen.insert(tile.get());
                        if (!seenBefore.contains(tile.get()) && !tile->isPressed() && ++counted == miss)
                            spared.insert(tile.get());
                        if (tile->isPressed() || tile->y() < HIT_Y || spared.contains(tile.get())) continue;
                        const auto p = tile->localToGlobal({0, 0});
                        c.driver.stage().processTouches(
                            {eng::display::RawTouch{TOUCH_ID, p.x, p.y, eng::display::TouchPhase::Began}});
                        c.driver.stage().processTouches(
                            {eng::display::RawTouch{TOUCH_ID, p.x, p.y, eng::display::TouchPhase::Ended}});
                        ++struck;
                    }
                }
            }
            // A retired tile can come back from the pool as a new one.
            std::erase_if(spared, [&](const Tile* t) { return !seen.contains(t); });
            seenBefore = std::move(seen);
            return allComplete(c) || (untilStill && stoodStill());
        },
        limit);
    if (!done) throw DriverError("the piece did not end within " + std::to_string(limit) + " s");
    return std::to_string(struck) + " tiles struck";
}

eng::testing::RegisterCommand pianoPlay{"piano play", "[SECONDS]", [](CommandContext& c) {
                                            c.expectArgs(0, 1);
                                            return play(c, 0, c.args.empty() ? 200 : c.number(0));
                                        }};

eng::testing::RegisterCommand pianoMiss{"piano miss", "N [SECONDS]", [](CommandContext& c) {
                                            c.expectArgs(1, 2);
                                            const int n = static_cast<int>(c.number(0));
                                            if (n < 1) throw DriverError("tiles count from 1");
                                            return play(c, n, c.args.size() == 2 ? c.number(1) : 200);
                                        }};

eng::testing::RegisterCommand pianoLetBy{"piano let by", "N [SECONDS]", [](CommandContext& c) {
                                             c.expectArgs(1, 2);
                                             const int n = static_cast<int>(c.number(0));
                                             if (n < 1) throw DriverError("tiles count from 1");
                                             return play(c, n, c.args.size() == 2 ? c.number(1) : 200, true);
                                         }};

eng::testing::RegisterCommand untilComplete{
    "until piano complete", "[SECONDS]", [](CommandContext& c) {
        c.expectArgs(0, 1);
        const double limit = c.args.empty() ? 200 : c.number(0);
        if (!c.driver.stepUntil([&] { return allComplete(c); }, limit))
            throw DriverError("no \"complete\" within " + std::to_string(limit) + " s");
        return std::string();
    }};

}  // namespace
