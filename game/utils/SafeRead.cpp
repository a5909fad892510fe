/*
 * Reads a JSON storage file together with its last good copy and decides which of them the game
 * starts from. Both go through the same attempt(), the copy first, because its value is the
 * fallback for records the main file cannot give. A good main file may then refresh the copy; a
 * bad one is moved aside and the copy put back in its place. The functions at the end help readers
 * check numbers, shorten values for the log, split JSON pointers and limit nesting.
 */
#include "game/utils/SafeRead.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/core/core.hpp"
#include "game/utils/Save.hpp"

namespace game {
namespace {

struct Attempt {
    std::optional<nlohmann::json> value;
    std::string reason;  // why there is no value; "missing" when there is no file at all
    std::vector<std::string> notes;
    bool clean() const { return notes.empty(); }  // nothing was dropped, converted or mended
};

// Fills reason from Save::readJson when the file cannot be parsed, or with its own text when the
// reader refuses the value. Notes collected by the reader stay in the result, and tell() logs them
// only for the attempt that is used.
Attempt attempt(std::string_view fileName, const JsonReader& read,
                const std::optional<nlohmann::json>& fallback) {
    Attempt a;
    ReadContext context;
    std::optional<nlohmann::json> raw = Save::readJson(fileName, &a.reason, &context.duplicates);
    if (!raw) return a;
    context.fallback = fallback;
    a.value = read(*raw, a.notes, context);
    if (!a.value) a.reason = "not an object or its keys are missing";
    return a;
}

void tell(std::string_view fileName, const Attempt& a) {
    for (const std::string& note : a.notes) eng::core::log("SAVE ::: " + std::string(fileName) + ": " + note);
}

// The undecoded bytes, so that the two files can be compared and copied exactly, whatever their
// text encoding.
std::optional<std::string> rawBytes(std::string_view fileName) {
    return eng::core::readFile(Save::pathOf(fileName));
}

std::string keptAsideText(std::string_view fileName, const std::string& reason) {
    const std::optional<std::string> aside = Save::keepAside(fileName);
    return "is unreadable (" + reason + "), " + (aside ? "kept as " + *aside : "could not be moved aside");
}

// The last good copy follows a good read, unless it holds what the file lacks: records the file had
// to drop or take from it, or more progress.
void refreshLastGood(std::string_view fileName, const Attempt& file, const Attempt& copy,
                     const ProgressOf& progress) {
    const std::string good = lastGoodName(fileName);
    const std::optional<std::string> bytes = rawBytes(fileName);
    // With equal bytes there is nothing to refresh, which spares a write at each start that
    // follows an unchanged save.
    if (!bytes || bytes == rawBytes(good)) return;
    // Any note counts, even a harmless conversion. Without a readable copy the file is taken
    // despite its notes, since it is then the best there is.
    if (copy.value && !file.clean()) {
        eng::core::log("SAVE ::: " + good + " kept: " + std::string(fileName) + " had unreadable records");
        return;
    }
    // Only a strictly greater count protects the copy: 12 in the copy against 9 in the file keeps
    // it, 12 against 12 lets the file replace it.
    if (copy.value && progress && progress(*copy.value) > progress(*file.value)) {
        eng::core::log("SAVE ::: " + good + " kept: it holds more progress than " + std::string(fileName));
        return;
    }
    // Never deleted, not even by a good read.
    if (!copy.value && copy.reason != "missing")
        eng::core::log("SAVE ::: " + good + " " + keptAsideText(good, copy.reason));
    // Writes the file's own bytes, not the value the reader mended, so the copy is read through
    // the same reader next time.
    Save::saveFile(*bytes, good);
}

}  // namespace

// Leads to one of four outcomes: Good when the file reads, Recovered when only the copy does,
// Missing when neither exists, Lost otherwise.
JsonRead readJsonKeepingGood(std::string_view fileName, const JsonReader& read, const ProgressOf& progress) {
    const std::string name(fileName);
    const std::string good = lastGoodName(fileName);
    Save::removeStaleTemporaries("", name);
    Save::removeStaleTemporaries("", good);
    // Has to come before the main file, whose reader receives this value. The copy itself gets no
    // fallback.
    const Attempt copy = attempt(good, read, std::nullopt);
    Attempt file = attempt(fileName, read, copy.value);
    if (file.value) {
        tell(fileName, file);
        refreshLastGood(fileName, file, copy, progress);
        return {ReadOutcome::Good, *std::move(file.value)};
    }
    // Compared with the exact word Save::readJson gives as its reason; the two texts must stay the
    // same.
    const bool fileThere = file.reason != "missing";
    // A missing file leaves its place free, which counts as moved aside, so the copy may be
    // written there.
    bool movedAside = !fileThere;
    std::string what = "is missing";
    if (fileThere) {
        const std::optional<std::string> aside = Save::keepAside(fileName);
        movedAside = aside.has_value();
        what = "is unreadable (" + file.reason + "), " +
               (aside ? "kept as " + *aside : "could not be moved aside");
    }
    // The value is returned from memory, so the run uses it even if writing the file back fails.
    if (copy.value) {
        tell(good, copy);
        // Never over a bad file that is still in its place.
        if (const std::optional<std::string> bytes = rawBytes(good); bytes && movedAside)
            Save::saveFile(*bytes, fileName);
        eng::core::log("SAVE ::: " + name + " " + what + "; using the last good copy");
        return {ReadOutcome::Recovered, *copy.value, !movedAside};
    }
    // Only when both are missing is this a first run. A missing file beside an unreadable copy
    // goes on and ends as Lost.
    if (!fileThere && copy.reason == "missing") return {};
    // Out of the way, so that no later good read copies a fresh file over it.
    if (copy.reason != "missing") eng::core::log("SAVE ::: " + good + " " + keptAsideText(good, copy.reason));
    eng::core::log("SAVE ::: " + name + " " + what + "; no good copy, starting as a first run");
    return {ReadOutcome::Lost, nullptr, !movedAside};
}

// Each branch brings its kind of value into a long long without wrapping, and the common range
// check follows at the end.
std::optional<int> readWholeNumber(const nlohmann::json& value, int min, int max) {
    long long n = 0;
    // Tested before the signed case because is_number_integer() is also true for unsigned values,
    // and one above the long long range would turn negative there.
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(max)) return std::nullopt;
        n = static_cast<long long>(u);
    } else if (value.is_number_integer()) {
        n = value.get<long long>();
    } else if (value.is_number_float()) {
        // Compared as a double first: a cast of an out-of-range value is undefined.
        const double d = value.get<double>();
        // 3.0 passes as 3, while 3.5, an infinity and anything outside the range are refused
        // before the cast.
        if (!std::isfinite(d) || d != std::floor(d) || d < min || d > max) return std::nullopt;
        n = static_cast<long long>(d);
    } else if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        // The whole string must be used up: "12" and "-3" pass, while "12a", " 12", "+12" and ""
        // are refused.
        if (ec != std::errc{} || end != s.data() + s.size() || s.empty()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (n < min || n > max) return std::nullopt;
    return static_cast<int>(n);
}

std::string shownValue(const nlohmann::json& value) {
    constexpr std::size_t SHOWN = 80;  // characters
    // Replaces invalid UTF-8 instead of throwing, so a damaged string can still be logged.
    const auto scalar = [](const nlohmann::json& v) {
        return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    // The compact dump, written only as far as it is shown, with a stack of its own.
    struct Open {
        const nlohmann::json* container;
        nlohmann::json::const_iterator next;
    };
    // The containers entered but not yet closed, outermost first. {"a":[1,2]} is written piece by
    // piece with at most two entries here.
    std::vector<Open> open;
    std::string text;
    const auto enter = [&](const nlohmann::json& v) {
        if (!v.is_structured()) {
            text += scalar(v);
            return;
        }
        text += v.is_object() ? '{' : '[';
        open.push_back({&v, v.cbegin()});
    };
    enter(value);
    // Stops as soon as the text passes the limit, so a huge list costs no more than its first few
    // elements.
    while (!open.empty() && text.size() <= SHOWN) {
        Open& top = open.back();
        if (top.next == top.container->cend()) {
            text += top.container->is_object() ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (top.next != top.container->cbegin()) text += ',';
        if (top.container->is_object()) text += scalar(top.next.key()) + ':';
        // Refers into the value being shown, not into the stack, so it stays valid when the stack
        // grows. The iterator must be advanced before that call for the same reason.
        const nlohmann::json& child = *top.next;
        ++top.next;
        enter(child);  // may grow the stack: `top` is not used after this
    }
    return text.size() > SHOWN ? text.substr(0, SHOWN) + "..." : text;
}

std::vector<std::string> pointerParts(std::string_view pointer) {
    std::vector<std::string> parts;
    // Each round starts on a slash: "/a~1b/c" gives "a/b" and "c", "/" gives one empty part, and
    // text that does not start with a slash gives none.
    for (std::size_t at = 0; at < pointer.size() && pointer[at] == '/';) {
        const std::size_t end = std::min(pointer.find('/', at + 1), pointer.size());
        std::string part;
        for (std::size_t i = at + 1; i < end; ++i) {
            // Both escapes are decoded in a single pass, so "~01" becomes "~1" and is not decoded
            // again into a slash.
            if (pointer[i] == '~' && i + 1 < end && (pointer[i + 1] == '0' || pointer[i + 1] == '1'))
                part += pointer[++i] == '0' ? '~' : '/';
            else
                part += pointer[i];
        }
        parts.push_back(std::move(part));
        at = end;
    }
    return parts;
}

bool depthWithin(const nlohmann::json& value, std::size_t levels) {
    struct At {
        const nlohmann::json* value;
        std::size_t level;
    };
    std::vector<At> todo = {{&value, 1}};
    while (!todo.empty()) {
        const At at = todo.back();
        todo.pop_back();
        if (!at.value->is_structured()) continue;
        // Only lists and objects count: [[1]] has depth 2 and fails a limit of 1, while [1] passes
        // it.
        if (at.level > levels) return false;
        for (const nlohmann::json& child : *at.value) todo.push_back({&child, at.level + 1});
    }
    return true;
}

}  // namespace game
