/*
 * Writes analytics and attribution events as JSON lines, one object per line, into files on disk.
 * Both services are single shared instances whose private append() stamps the time in milliseconds
 * and hands the text to appendLine(), which opens and closes the file for each event. Analytics
 * drops events until configure() and then initialize() have succeeded. Attribution needs a log
 * file set first and start() before the app launch is recorded.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/core.hpp"
#include "engine/services/services.hpp"

namespace eng::services {

bool appendLine(const std::filesystem::path& file, std::string_view line) {
    std::error_code ec;
    // The error code is not examined here: if the folder could not be made, the open below fails
    // and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // O_APPEND writes one line in one call, so a line is never interleaved or half replaced.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The player's own files: private, also one an earlier build left readable to all.
    ::fchmod(fd, 0600);
    std::string text(line);
    text += '\n';
    // A short write counts as failure too, though the part already written stays in the file.
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

Analytics& Analytics::instance() {
    static Analytics analytics;
    return analytics;
}

void Analytics::configure(const AnalyticsParams& params) {
    _params = params;
    // New parameters need a new initialize(): until then events are dropped, even if the service
    // was running before.
    _initialized = false;
}

bool Analytics::initialize() {
    if (!isSupported()) return false;
    // The session line doubles as the test that the file can be written.
    _initialized = appendLine(_params.logFile, nlohmann::json{{"event", "session"},
                                                              {"ms", core::runtime().clock().millis()},
                                                              {"build", _params.build}}
                                                   .dump());
    if (!_initialized) core::log("ANALYTICS ::: cannot write " + _params.logFile.string());
    return _initialized;
}

void Analytics::append(nlohmann::json line) {
    if (!_initialized) return;
    line["ms"] = core::runtime().clock().millis();
    const std::string text = line.dump();
    // Each caller must put a string under "event", since get() throws on another type.
    if (_params.infoLog) core::log("ANALYTICS ::: " + line["event"].get<std::string>());
    if (_params.verboseLog) core::log("ANALYTICS ::: " + text);
    appendLine(_params.logFile, text);
}

void Analytics::addDesignEvent(std::string_view eventId) {
    append({{"event", "design"}, {"id", eventId}});
}

void Analytics::addProgressionEvent(ProgressionStatus status, std::string_view p1, std::string_view p2) {
    // The enum starts at 1, so slot 0 is a filler: Complete is 2 and gives "complete".
    static constexpr const char* NAMES[] = {"", "start", "complete", "fail"};
    nlohmann::json line{{"event", "progression"}, {"status", NAMES[static_cast<int>(status)]}, {"p1", p1}};
    if (!p2.empty()) line["p2"] = p2;
    append(std::move(line));
}

void Analytics::addErrorEvent(Severity severity, std::string_view message) {
    append({{"event", "error"}, {"severity", static_cast<int>(severity)}, {"message", message}});
}

void Analytics::reset() {
    _params = {};
    _initialized = false;
}

Attribution& Attribution::instance() {
    static Attribution attribution;
    return attribution;
}

void Attribution::append(nlohmann::json line) {
    if (_logFile.empty()) return;
    line["ms"] = core::runtime().clock().millis();
    appendLine(_logFile, line.dump());
}

void Attribution::start(std::string_view key, std::string_view appId) {
    // Set even when no log file is configured; append() then drops the line.
    _started = true;
    // The key is a secret of the build: the log names only whether one was given.
    append({{"event", "start"}, {"appId", appId}, {"hasKey", !key.empty()}});
}

void Attribution::trackAppLaunch() {
    if (_started) append({{"event", "appLaunch"}});
}

void Attribution::reset() {
    _logFile.clear();
    _listener = nullptr;
    _started = false;
}

}  // namespace eng::services
