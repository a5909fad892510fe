// Room layouts: the bytes as a room's layout file (UTF-16 or UTF-8), built with the game's own kit over
// a scene asset manager that has one texture. Broken layouts stop the build with an exception.
#include <cstdint>
#include <exception>
#include <string_view>

#include "engine/image/image.hpp"
#include "game/core/Root.hpp"
#include "game/lang/TextManager.hpp"
#include "game/levels/room/RoomLayout.hpp"
#include "game/levels/room/RoomMakerNew.hpp"

namespace {

void setUp() {
    eng::core::setLogSink([](std::string_view) {});
    eng::assets::AssetManagerParams params;
    params.installDir = KEST_INSTALL_DIR;
    game::Root::assetsScene = std::make_shared<eng::assets::AssetManager>(params);
    game::Root::assetsScene->addTexture(
        "fuzz_tex", eng::render::Texture::fromBitmap(eng::image::Bitmap(16, 16, 0xFFFFFFFF)));
    static const nlohmann::json dictionary = {{"ok", "OK"}, {"long_key", "A longer line of words"}};
    game::TextManager::setJSON(&dictionary);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (setUp(), true);
    (void)ready;
    eng::core::runtime().reset();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto room = std::make_shared<eng::display::Sprite>();
    try {
        game::RoomMakerNew maker("fuzz_room1", *room);
        maker.build(game::RoomLayout::parse(bytes, "fuzz_room1"));
        room->getBounds(room.get());
    } catch (const std::exception&) {
    }
    room->dispose();
    return 0;
}
