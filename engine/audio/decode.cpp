/*
 * Decodes a whole MP3 held in memory into one block of 16-bit samples through libmpg123's feed
 * interface. A handle is set up, all the bytes are fed to it at once, and output is then read in
 * chunks until the library asks for more input or reports the end. Loading from disk only reads
 * the file and hands its bytes to the same decoder.
 */
#include <mpg123.h>

#include <memory>

#include "engine/audio/audio.hpp"

namespace eng::audio {

namespace {

// Lets every early return free the decoder. The handle is closed before it is deleted.
struct HandleCloser {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleCloser>;

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// 16-bit output at the file's own rate and channel count; gapless so loops do not click.
Handle openFeed(std::string* error) {
    // A function-local static, so the library is initialised once and later calls reuse the
    // result, even a failed one.
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised) return (fail(error, "mpg123_init failed"), nullptr);
    int err = MPG123_OK;
    Handle h(mpg123_new(nullptr, &err));
    if (!h) return (fail(error, mpg123_plain_strerror(err)), nullptr);
    mpg123_param(h.get(), MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // Clears the accepted formats first, so that only the signed 16-bit ones added below remain
    // and the sample cast in decodeMp3 holds.
    mpg123_format_none(h.get());
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i) {
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open_feed(h.get()) != MPG123_OK) return (fail(error, mpg123_strerror(h.get())), nullptr);
    return h;
}

}  // namespace

std::shared_ptr<Sound> decodeMp3(std::span<const std::uint8_t> bytes, std::string* error) {
    Handle h = openFeed(error);
    if (!h) return nullptr;
    if (mpg123_feed(h.get(), bytes.data(), bytes.size()) != MPG123_OK) {
        fail(error, mpg123_strerror(h.get()));
        return nullptr;
    }
    long rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
    std::vector<unsigned char> chunk(32768);
    for (;;) {
        std::size_t done = 0;
        int rc = mpg123_read(h.get(), chunk.data(), chunk.size(), &done);
        // Reported before the first samples; rate and channels stay 0 if it never comes, which the
        // check after the loop relies on.
        if (rc == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(h.get(), &rate, &channels, &encoding);
        }
        const auto* s = reinterpret_cast<const std::int16_t*>(chunk.data());
        // Copied before the result code is looked at, because the last read can return data along
        // with its end code.
        samples.insert(samples.end(), s, s + done / sizeof(std::int16_t));
        // All input has been fed already, so a request for more means the end, and a cut-off file
        // keeps what was decoded.
        if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) {
            fail(error, mpg123_strerror(h.get()));
            return nullptr;
        }
    }
    if (rate <= 0 || channels <= 0 || samples.empty()) {
        fail(error, "no MPEG audio frames");
        return nullptr;
    }
    // Drops an incomplete last frame: 7 stereo samples become 6.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    return std::make_shared<Sound>(static_cast<int>(rate), channels, std::move(samples));
}

std::shared_ptr<Sound> loadSound(const std::filesystem::path& file, std::string* error) {
    auto bytes = core::readFile(file);
    if (!bytes) {
        fail(error, "cannot read " + file.string());
        return nullptr;
    }
    return decodeMp3({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, error);
}

}  // namespace eng::audio
