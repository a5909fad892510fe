// engine/services: local stand-ins for the app's outside services. On a desktop build there is no
// analytics or attribution back-end, so both write what they would send as one JSON line per event
// into a file (normally in the storage folder), where tests and people can read it.
#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng::services {

// Severity of an error event, as analytics services grade them.
enum class Severity { Debug = 1, Info = 2, Warning = 3, Error = 4, Critical = 5 };
enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };

struct AnalyticsParams {
    std::filesystem::path logFile;  // one JSON line per event is appended here
    std::string build;              // the build number the events carry
    std::string gameKey;            // empty in the repo: a build setting
    std::string secretKey;
    bool infoLog = false;     // log each event as it is sent
    bool verboseLog = false;  // log the whole line too
};

// The analytics service. Events before initialize() are dropped, as a real service would.
class Analytics {
  public:
    static Analytics& instance();

    void configure(const AnalyticsParams& params);
    // The stand-in works wherever a log file is configured.
    bool isSupported() const { return !_params.logFile.empty(); }
    // Returns false (and stays uninitialised) when not supported or the file cannot be opened.
    bool initialize();
    bool isInitialized() const { return _initialized; }

    void addDesignEvent(std::string_view eventId);
    void addProgressionEvent(ProgressionStatus status, std::string_view progression01,
                             std::string_view progression02 = {});
    void addErrorEvent(Severity severity, std::string_view message);

    // Back to unconfigured (tests).
    void reset();

  private:
    void append(nlohmann::json line);
    AnalyticsParams _params;
    bool _initialized = false;
};

// The attribution service: started with a key and the app id, reports the app launch.
class Attribution {
  public:
    using ConversionListener = std::function<void(const nlohmann::json& data)>;
    static Attribution& instance();

    void setLogFile(std::filesystem::path file) { _logFile = std::move(file); }
    void start(std::string_view key, std::string_view appId);
    // The stand-in has no conversions to report; the listener is kept and never called.
    void setConversionListener(ConversionListener listener) { _listener = std::move(listener); }
    void trackAppLaunch();
    bool started() const { return _started; }
    void reset();

  private:
    void append(nlohmann::json line);
    std::filesystem::path _logFile;
    ConversionListener _listener;
    bool _started = false;
};

// Appends one line (a newline is added) to the file, creating it and its folder when missing.
bool appendLine(const std::filesystem::path& file, std::string_view line);

}  // namespace eng::services
