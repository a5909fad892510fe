// The placeholder sounds: every general audio id as "assets/audio/<id>.mp3", and the piano and violin
// note folders, synthesized from content/sounds/*.json and encoded as MP3 (docs/formats.md, "Sounds").
#include <lame/lame.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "gen_sound_synth.hpp"

namespace contentgen {

namespace {

using synth::Buffer;

// Mono 32 kHz at 48 kbit/s: small, and the first frame still holds the encoder's delay and padding so
// players cut them and loops stay gapless.
constexpr int BITRATE = 48;

std::string encodeMp3(const Buffer& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    lame_global_flags* gf = lame_init();
    lame_set_in_samplerate(gf, synth::RATE);
    lame_set_out_samplerate(gf, synth::RATE);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, BITRATE);
    lame_set_quality(gf, 5);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        throw Error("lame_init_params failed");
    }
    std::vector<unsigned char> out(pcm.size() * 5 / 4 + 7200 * 2);
    int n = lame_encode_buffer(gf, pcm.data(), nullptr, static_cast<int>(pcm.size()), out.data(),
                               static_cast<int>(out.size()));
    if (n >= 0) n += lame_encode_flush(gf, out.data() + n, static_cast<int>(out.size()) - n);
    if (n < 0) {
        lame_close(gf);
        throw Error("lame_encode failed");
    }
    out.resize(static_cast<std::size_t>(n));
    // The encoder wrote a placeholder first frame; now that it knows the length, write the real tag.
    unsigned char tag[2880];
    const std::size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
    std::copy_n(tag, std::min(tagSize, out.size()), out.begin());
    lame_close(gf);
    return {reinterpret_cast<const char*>(out.data()), out.size()};
}

struct Job {
    std::string rel;
    std::function<Buffer()> make;
};

// A content tree without a sounds file (a tool test's) makes none of those sounds.
bool hasSpec(const Context& ctx, const char* name) {
    return fs::exists(ctx.contentDir() / "sounds" / name);
}

void addEffects(const Context& ctx, std::vector<Job>& jobs) {
    const fs::path file = ctx.contentDir() / "sounds" / "effects.json";
    if (!hasSpec(ctx, "effects.json")) return;
    const Json effects = ctx.readJson(file);
    for (const auto& [id, desc] : effects.items()) {
        if (!desc.is_object()) throw Error(ctx.contentName(file) + ": " + id + " is not an object");
        jobs.push_back(
            {"assets/audio/" + id + ".mp3", [id = id, desc = desc] { return synth::effect(id, desc); }});
    }
}

void addMusic(const Context& ctx, std::vector<Job>& jobs) {
    if (!hasSpec(ctx, "music.json")) return;
    const Json tunes = ctx.readJson(ctx.contentDir() / "sounds" / "music.json");
    for (const auto& [id, desc] : tunes.items()) {
        jobs.push_back(
            {"assets/audio/" + id + ".mp3", [id = id, desc = desc] { return synth::music(id, desc); }});
    }
}

// {"folder", "timbre", "seconds", "sets": [{"prefix", "from", "to", "gaps", "level"}]}
void addNotes(const Context& ctx, std::vector<Job>& jobs) {
    if (!hasSpec(ctx, "notes.json")) return;
    const Json instruments = ctx.readJson(ctx.contentDir() / "sounds" / "notes.json");
    for (const auto& [name, inst] : instruments.items()) {
        const std::string folder = inst.at("folder"), timbre = inst.at("timbre");
        const double seconds = inst.at("seconds");
        for (const auto& set : inst.at("sets")) {
            std::vector<int> gaps;
            for (const auto& g : set.value("gaps", Json::array()))
                gaps.push_back(synth::parseNote(g.get<std::string>()));
            const std::string prefix = set.at("prefix");
            const double level = set.value("level", 0.8);
            const int from = synth::parseNote(set.at("from").get<std::string>());
            const int to = synth::parseNote(set.at("to").get<std::string>());
            static const char* const names[12] = {"C",  "Db", "D",  "Eb", "E",  "F",
                                                  "Gb", "G",  "Ab", "A",  "Bb", "B"};
            for (int m = from; m <= to; ++m) {
                if (std::find(gaps.begin(), gaps.end(), m) != gaps.end()) continue;
                const std::string id = prefix + names[m % 12] + std::to_string(m / 12 - 1);
                jobs.push_back({folder + "/" + id + ".mp3", [=] {
                                    synth::Rng rng(synth::Rng::seedOf(id));
                                    return synth::instrumentNote(timbre, m, seconds, level, rng);
                                }});
            }
        }
    }
}

void run(Context& ctx) {
    std::vector<Job> jobs;
    addEffects(ctx, jobs);
    addMusic(ctx, jobs);
    addNotes(ctx, jobs);
    // Synthesis and encoding dominate; each job is independent and the context's writes are locked.
    std::atomic<std::size_t> next{0};
    std::vector<std::string> errors(jobs.size());
    auto worker = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            try {
                ctx.write(jobs[i].rel, encodeMp3(jobs[i].make()));
            } catch (const std::exception& e) {
                errors[i] = jobs[i].rel + ": " + e.what();
            }
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    for (const auto& e : errors) {
        if (!e.empty()) throw Error(e);
    }
}

}  // namespace

KEST_CONTENTGEN("sounds", run);

}  // namespace contentgen
