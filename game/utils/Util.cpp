/*
 * Holds the run's platform facts and parsed application descriptor in one State, next to small
 * number, geometry and JSON helpers that do not touch it. platform() and descriptor() load the
 * descriptor on first use through ensure(), so the paths in RuntimeInfo must be set before then.
 * appVersion() goes round that copy and reads the file again.
 */
#include "game/utils/Util.hpp"

#include <cctype>
#include <optional>
#include <stdexcept>

#include "game/utils/Run.hpp"

namespace game {
namespace {

struct State {
    RuntimeInfo runtime;
    bool initialized = false;
    std::string platform;
    Descriptor descriptor;
};

State& state() {
    return Run::instance<State>();
}

std::string readDescriptorText() {
    const std::filesystem::path path = Util::descriptorPath();
    std::optional<std::string> text = eng::core::readFile(path);
    if (!text) throw std::runtime_error("application descriptor not found: " + path.string());
    return *std::move(text);
}

}  // namespace

RuntimeInfo& Util::runtime() {
    return state().runtime;
}

std::filesystem::path Util::descriptorPath() {
    const RuntimeInfo& r = state().runtime;
    return r.descriptorFile.empty() ? r.installFolder / DESCRIPTOR_FILE : r.descriptorFile;
}

void Util::initialize() {
    State& s = state();
    if (s.initialized) return;
    // The flag is set only once this has succeeded, so after a throw the next call tries again.
    s.descriptor = Descriptor(readDescriptorText());
    s.initialized = true;
}

void Util::ensure() {
    if (!state().initialized) initialize();
}

const std::string& Util::platform() {
    ensure();
    State& s = state();
    // Worked out anew at each call, so a version set later still counts. The returned reference
    // points into State and is overwritten by the next call.
    s.platform = s.runtime.version.substr(0, 3);
    for (char& c : s.platform) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s.platform;
}

bool Util::isDesktop() {
    const std::string& p = platform();
    const std::string& os = state().runtime.os;
    // The system name also counts, for a runtime whose code is none of the three.
    return p == PLATFORM_WINDOWS || p == PLATFORM_MAC || p == PLATFORM_LINUX ||
           os.find("Windows") != std::string::npos || os.find("Mac") != std::string::npos;
}

const Descriptor& Util::descriptor() {
    ensure();
    return state().descriptor;
}

std::string Util::appVersion() {
    return Descriptor::readNode(readDescriptorText(), "versionNumber");
}

int Util::randomInt(int from, int to) {
    const double r = eng::core::runtime().random().next();
    // With r below 1, 3 to 5 gives three equal shares: r = 0.5 makes floor(1.5) = 1, so 4.
    // Subtracting as double keeps a wide range from overflowing there.
    return from + static_cast<int>(std::floor(r * (static_cast<double>(to) - from + 1)));
}

double Util::getDistance(double x1, double y1, int x2, int y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

bool Util::rectangleContain(const eng::core::Rect& outer, const eng::core::Rect& inner) {
    return outer.contains(inner.left(), inner.top()) && outer.contains(inner.right(), inner.top()) &&
           outer.contains(inner.left(), inner.bottom()) && outer.contains(inner.right(), inner.bottom());
}

bool Util::stringToBool(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>();
    return value.is_string() && value.get<std::string>() == "true";
}

int Util::sign(double value) {
    if (value > 0) return 1;
    if (value == 0) return 0;
    return -1;  // NaN too
}

eng::core::Matrix Util::objectToMatrix(const nlohmann::json& object) {
    eng::core::Matrix m;
    auto read = [&](const char* key, double& into) {
        // A value that is no object contains no keys, so it yields the identity; an entry that is
        // not a number counts as missing.
        if (object.contains(key) && object[key].is_number()) into = object[key].get<double>();
    };
    read("a", m.a);
    read("b", m.b);
    read("c", m.c);
    read("d", m.d);
    read("tx", m.tx);
    read("ty", m.ty);
    return m;
}

}  // namespace game
