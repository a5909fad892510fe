// Sound commands of the playtest tool: what the audio service plays now, by audio id.
#include <cmath>
#include <sstream>

#include "engine/testing/testing.hpp"
#include "game/sound/SoundModerator.hpp"

namespace {

using eng::testing::CommandContext;
using eng::testing::DriverError;

std::string describe(double volume) {
    std::ostringstream out;
    out << volume;
    return out.str();
}

// expect sound ID playing [VOLUME] | stopped: the id's tracked channel, and its volume within 0.01.
eng::testing::RegisterCommand expectSound{
    "expect sound", "ID playing [VOLUME] | ID stopped", [](CommandContext& c) {
        c.expectArgs(2, 3);
        const std::string id = c.args[0];
        const std::string state = c.arg(1, "playing or stopped");
        auto* sounds = game::SoundModerator::getInstance();
        const bool playing = sounds && sounds->soundIsPlaying(id);
        if (state == "stopped") {
            if (c.args.size() > 2) throw DriverError("stopped takes no volume");
            if (playing) throw DriverError(id + " plays");
            return std::string();
        }
        if (state != "playing") throw DriverError("expect sound ID playing|stopped");
        if (!playing) throw DriverError(id + " does not play");
        const auto channel = sounds->channelOf(id);
        const double volume = channel ? channel->volume() : 0;
        if (c.args.size() > 2 && std::abs(volume - c.number(2)) > 0.01)
            throw DriverError(id + " plays at volume " + describe(volume));
        return "at volume " + describe(volume);
    }};

}  // namespace
