// contentgen --content <content dir> --out <install dir> [--only name[,name...]] [--jobs N] [--list]
//            [--drawers]
// Runs every registered generator (or the named ones), side by side on up to N threads (default 4).
// Exits 1 when any failed. --drawers names the scene art's drawers with the keys each takes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "art/art.hpp"
#include "contentgen.hpp"

namespace {

int usage() {
    std::fprintf(stderr, "usage: contentgen --content DIR --out DIR [--only a,b] [--list] [--drawers]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string content, out;
    std::set<std::string> only;
    bool list = false, drawers = false;
    int jobs = 4;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--list") {
            list = true;
        } else if (arg == "--drawers") {
            drawers = true;
        } else if (i + 1 < argc && arg == "--content") {
            content = argv[++i];
        } else if (i + 1 < argc && arg == "--out") {
            out = argv[++i];
        } else if (i + 1 < argc && arg == "--jobs") {
            jobs = std::atoi(argv[++i]);
        } else if (i + 1 < argc && arg == "--only") {
            std::stringstream names(argv[++i]);
            for (std::string name; std::getline(names, name, ',');) only.insert(name);
        } else {
            return usage();
        }
    }
    if (list) {
        for (const auto& g : contentgen::generators()) std::printf("%s\n", g.name.c_str());
        return 0;
    }
    if (drawers) {
        for (const std::string& name : contentgen::art::drawerNames()) {
            std::string keys;
            for (const std::string& k : contentgen::art::findDrawer(name)->keys) keys += " " + k;
            std::printf("%s:%s\n", name.c_str(), keys.c_str());
        }
        return 0;
    }
    if (content.empty() || out.empty()) return usage();

    contentgen::Context ctx(content, out);
    ctx.setJobs(jobs);
    std::vector<const contentgen::Generator*> chosen;
    for (const auto& g : contentgen::generators())
        if (only.empty() || only.count(g.name)) chosen.push_back(&g);
    std::vector<std::string> errors(chosen.size());
    contentgen::parallelFor(ctx, chosen.size(), [&](std::size_t i) {
        try {
            chosen[i]->run(ctx);
        } catch (const std::exception& e) {
            errors[i] = chosen[i]->name + ": " + e.what();
        }
    });
    int failed = 0;
    for (const auto& e : errors) {
        if (e.empty()) continue;
        std::fprintf(stderr, "contentgen: %s\n", e.c_str());
        ++failed;
    }
    // A partial run (--only) or a failed one keeps the other generators' files.
    if (!failed && only.empty()) {
        try {
            ctx.finish();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "contentgen: %s\n", e.what());
            return 1;
        }
    }
    std::printf("contentgen: %zu files, %d changed\n", ctx.written().size(), ctx.changed());
    return failed ? 1 : 0;
}
