#pragma once

#include <cmath>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "game/utils/Descriptor.hpp"

namespace game {

// What the application runtime tells the game about itself, for the run. app/ (or a test) fills it
// before the first use of Util; the defaults are those of a Linux desktop.
struct RuntimeInfo {
    std::string version = "LNX 1,0,0,0";  // the first three letters are the platform code
    std::string os = "Linux";
    std::string manufacturer = "Linux";
    std::string language = "en";  // the system language code
    bool isDebugger = false;      // a debugging runtime: debug digits, language comparison
    std::filesystem::path installFolder = ".";
    std::filesystem::path storageFolder = ".";
    std::filesystem::path descriptorFile;  // empty: installFolder / DESCRIPTOR_FILE
};

class Util {
  public:
    static constexpr const char* PLATFORM_ANDROID = "AND";
    static constexpr const char* PLATFORM_IOS = "IOS";
    static constexpr const char* PLATFORM_WINDOWS = "WIN";
    static constexpr const char* PLATFORM_MAC = "MAC";
    static constexpr const char* PLATFORM_LINUX = "LNX";
    static constexpr const char* DESCRIPTOR_FILE = "application.xml";

    static RuntimeInfo& runtime();
    // Once per run; reads the descriptor (throws when it is missing or bad: the game cannot start).
    static void initialize();
    // The platform code: the first three letters of the runtime's version, in capitals.
    static const std::string& platform();
    static bool isDesktop();
    static const Descriptor& descriptor();
    // The descriptor's "versionNumber", read from the file at each call.
    static std::string appVersion();
    static std::filesystem::path descriptorPath();

    // Both ends included.
    static int randomInt(int from, int to);
    // x2 and y2 are whole numbers: fractions are cut toward zero first.
    static double getDistance(double x1, double y1, int x2, int y2);
    // The distance between two objects' (x, y) as they stand, no space conversion.
    template <class A, class B>
    static double getDistanceOf(const A& a, const B& b) {
        return std::hypot(b.x() - a.x(), b.y() - a.y());
    }
    // All four corners of inner in outer; right and bottom edges are outside.
    static bool rectangleContain(const eng::core::Rect& outer, const eng::core::Rect& inner);
    // True exactly for "true" (or JSON true).
    static bool stringToBool(const nlohmann::json& value);
    static bool stringToBool(const std::string& value) { return value == "true"; }
    static bool stringToBool(const char* value) { return value && std::string_view(value) == "true"; }
    static int sign(double value);
    // {a, b, c, d, tx, ty}; missing keys keep the identity's value.
    static eng::core::Matrix objectToMatrix(const nlohmann::json& object);
    template <class Iterable>
    static auto toArray(const Iterable& items) {
        return std::vector(std::begin(items), std::end(items));
    }

  private:
    static void ensure();
};

}  // namespace game
