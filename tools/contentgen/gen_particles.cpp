// Particle presets: content/particles/<name>.pex, the particle editors' emitter XML, copied into the
// primary data folder ("assets/data/<name>.pex", found by the asset manager as the XML "<name>"). Their
// textures ("dust_particle_solid0000", "dust_particle0000") are frames of the primary atlas.
#include <pugixml.hpp>

#include "contentgen.hpp"

namespace contentgen {

namespace {

void run(Context& ctx) {
    for (const fs::path& file : ctx.contentFiles("particles", ".pex")) {
        const std::string bytes = ctx.read(file);
        pugi::xml_document doc;
        if (!doc.load_buffer(bytes.data(), bytes.size()) || !doc.child("particleEmitterConfig"))
            throw Error(ctx.contentName(file) + ": not a particleEmitterConfig document");
        ctx.write("assets/data/" + file.filename().string(), bytes);
    }
}

}  // namespace

KEST_CONTENTGEN("particles", run);

}  // namespace contentgen
