/*
 * Loads sound files through the asset manager the getter returns and hands them out decoded,
 * either by the installed decoder at load time or by getSound from the kept bytes.
 */
#include "game/sound/PrimarySoundAssets.hpp"

#include "engine/core/core.hpp"

namespace game {

namespace {

SoundPtr decode(const eng::assets::SoundData& data, std::string* error) {
    return eng::audio::decodeMp3(
        {reinterpret_cast<const std::uint8_t*>(data.bytes.data()), data.bytes.size()}, error);
}

}  // namespace

void PrimarySoundAssets::installDecoder() {
    eng::assets::setSoundDecoder(
        [](const eng::assets::SoundData& data, std::string* error) -> std::shared_ptr<void> {
            return decode(data, error);
        });
}

void PrimarySoundAssets::load(const std::vector<std::string>& files, std::function<void()> onComplete,
                              std::function<void(const std::string& file)> onError) {
    auto manager = _primary();
    // Without a manager each file is reported as failed and onComplete is not called.
    if (!manager) {
        for (const auto& f : files) onError(f);
        return;
    }
    for (const auto& f : files) manager->enqueue(f);
    manager->loadQueue({.onComplete =
                            [onComplete](int failed) {
                                if (failed == 0) onComplete();
                            },
                        .onError = [onError](const std::string& message) { onError(message); }});
}

SoundPtr PrimarySoundAssets::getSound(const std::string& name) const {
    auto manager = _primary();
    auto data = manager ? manager->getSound(name) : nullptr;
    if (!data) return nullptr;
    // A sound decoded at load is returned as it is. The fallback below stores nothing, so each
    // such call decodes the bytes again, and a decoding error is not reported.
    if (data->decoded) return data->as<eng::audio::Sound>();
    // Loaded before the decoder was installed: decode the kept bytes now.
    return data->bytes.empty() ? nullptr : decode(*data, nullptr);
}

}  // namespace game
