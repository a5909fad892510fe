/*
 * Reads a test script line by line and runs it against a Driver, writing a report line for each
 * command and stopping at the first failure. A line is split into words, the registry picks the
 * command whose name covers the most leading words, and the remaining words reach its handler in a
 * CommandContext. Handlers signal trouble by throwing, which runLines turns into a failed result.
 * An include calls runLines again with the same driver, registry and output, one level deeper.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <set>

#include "engine/testing/testing.hpp"

namespace eng::testing {

// The whole word must parse: "1.5s" stops at the s and is refused, and so is "+2", since
// from_chars takes no plus sign. It does accept "inf" and "nan", which the isfinite test turns
// away.
double CommandContext::number(std::size_t i) const {
    const std::string& s = arg(i, "number");
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v))
        throw DriverError("not a number: " + s);
    return v;
}

// The reference points into args, so it must not outlive the context.
const std::string& CommandContext::arg(std::size_t i, std::string_view what) const {
    if (i >= args.size()) throw DriverError("missing " + std::string(what));
    return args[i];
}

void CommandContext::expectArgs(std::size_t min, std::size_t max) const {
    if (args.size() < min || args.size() > max)
        throw DriverError(
            "expects " +
            (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
            " arguments, got " + std::to_string(args.size()));
}

void CommandRegistry::add(std::string name, std::string usage, CommandHandler run) {
    auto it =
        std::find_if(_commands.begin(), _commands.end(), [&](const Command& c) { return c.name == name; });
    // A replaced command keeps its place in the list, so the order of all() stays the same.
    if (it != _commands.end()) {
        *it = {std::move(name), std::move(usage), std::move(run)};
        return;
    }
    _commands.push_back({std::move(name), std::move(usage), std::move(run)});
}

// With "expect" and "expect visible" registered, the line "expect visible door" gives the second
// and sets nameWords to 2. The result points into _commands, so a later add can invalidate it.
const Command* CommandRegistry::match(const std::vector<std::string>& words, std::size_t& nameWords) const {
    const Command* best = nullptr;
    nameWords = 0;
    for (const Command& c : _commands) {
        const std::vector<std::string> parts = splitCommandLine(c.name);
        // Only a longer name can beat the best so far. A name without words never matches, because
        // nameWords starts at 0.
        if (parts.size() <= nameWords || parts.size() > words.size()) continue;
        if (std::equal(parts.begin(), parts.end(), words.begin())) {
            best = &c;
            nameWords = parts.size();
        }
    }
    return best;
}

// The set is local to the function because these constructors run during static initialisation,
// where the order between files is not fixed; a set at file level might not exist yet.
RegisterCommand::RegisterCommand(std::string name, std::string usage, CommandHandler run) {
    static std::set<std::string> registered;  // built-ins are not in it: a file may replace one, as tap is
    if (!registered.insert(name).second) {
        std::fprintf(stderr, "command \"%s\" is registered twice\n", name.c_str());
        std::abort();
    }
    commands().add(std::move(name), std::move(usage), std::move(run));
}

// Quotes only switch splitting off and on, so pieces that touch form one word: a"b c"d gives ab
// cd. There is no escape, so no word can hold a quote mark. A # ends the line even in mid-word:
// door#1 gives door.
std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char ch : line) {
        if (quoted) {
            if (ch == '"') {
                quoted = false;
            } else {
                word += ch;
            }
            continue;
        }
        if (ch == '#') break;
        if (ch == '"') {
            // inWord is set here so that "" still yields an empty word.
            quoted = inWord = true;
        } else if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
            if (inWord) words.push_back(std::exchange(word, {}));
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (quoted) throw DriverError("unclosed quote");
    if (inWord) words.push_back(word);
    return words;
}

namespace {

// Puts quotes back where splitting the text again would otherwise lose something: an empty word, a
// blank or a #.
std::string joinWords(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) out += ' ';
        const bool quote = w.empty() || w.find_first_of(" \t#") != std::string::npos;
        out += quote ? "\"" + w + "\"" : w;
    }
    return out;
}

// Deep enough for a story made of chapters made of scenes; a script that includes itself stops here.
constexpr int MAX_INCLUDE_DEPTH = 8;

ScriptResult runLines(Driver& driver, std::istream& script, std::ostream& out, const std::string& file,
                      const CommandRegistry& registry, int depth);

// "include FILE": the lines of FILE (relative to the including script) run here, reporting their own
// file and lines; the first failure in it fails the include.
std::string runInclude(const CommandContext& c, std::ostream& out, const CommandRegistry& registry, int depth,
                       ScriptResult& result) {
    c.expectArgs(1, 1);
    // The top script runs at depth 0, so eight levels can nest below it and a ninth is refused.
    if (depth >= MAX_INCLUDE_DEPTH)
        throw DriverError("includes nested deeper than " + std::to_string(MAX_INCLUDE_DEPTH));
    const std::filesystem::path path = std::filesystem::path(c.file).parent_path() / c.args[0];
    std::ifstream in(path);
    if (!in) throw DriverError("cannot read " + path.string());
    const ScriptResult inner = runLines(c.driver, in, out, path.string(), registry, depth + 1);
    // Added before the failure check, so a failing include still counts what it ran. The include
    // line counts too: a file of three plain commands adds four in all.
    result.commands += inner.commands;
    if (!inner.ok)
        throw DriverError(path.filename().string() + ":" + std::to_string(inner.failedLine) + ": " +
                          inner.message);
    return std::to_string(inner.commands) + " commands";
}

ScriptResult runLines(Driver& driver, std::istream& script, std::ostream& out, const std::string& file,
                      const CommandRegistry& registry, int depth) {
    ScriptResult result;
    // Drops errors left over from earlier, which would otherwise be blamed on the first command.
    driver.takeErrors();
    std::string text;
    int lineNo = 0;
    while (std::getline(script, text)) {
        ++lineNo;
        // The raw text stands in until the words are known, so a line with an unclosed quote still
        // appears in the report.
        std::string shown = text;
        std::string note;
        std::string failure;
        try {
            std::vector<std::string> words = splitCommandLine(text);
            if (words.empty()) continue;
            shown = joinWords(words);
            ++result.commands;
            // Tested before the registry, so a registered command called include would never run.
            if (words[0] == "include") {
                note = runInclude({driver, {words.begin() + 1, words.end()}, file, lineNo}, out, registry,
                                  depth, result);
            } else {
                std::size_t nameWords = 0;
                const Command* command = registry.match(words, nameWords);
                if (!command) throw DriverError("unknown command \"" + words[0] + "\"");
                CommandContext context{driver,
                                       {words.begin() + static_cast<std::ptrdiff_t>(nameWords), words.end()},
                                       file,
                                       lineNo};
                note = command->run(context);
            }
        } catch (const std::exception& e) {
            if (result.commands == 0) ++result.commands;
            failure = e.what();
        }
        // A throw inside a callback during the command fails it too: core::guard only reported it.
        if (failure.empty()) {
            std::vector<std::string> errors = driver.takeErrors();
            // Only neighbours are merged: errors A, A, B, A read "error in A; B; A".
            errors.erase(std::unique(errors.begin(), errors.end()), errors.end());
            for (const std::string& e : errors) failure += (failure.empty() ? "error in " : "; ") + e;
        }
        const std::string where = file + ":" + std::to_string(lineNo) + ": " + shown;
        if (!failure.empty()) {
            out << where << " FAILED: " << failure << '\n';
            return {false, result.commands, lineNo, failure};
        }
        out << where << " ok" << (note.empty() ? "" : " (" + note + ")") << '\n';
    }
    return result;
}

}  // namespace

ScriptResult runScript(Driver& driver, std::istream& script, std::ostream& out, const std::string& file,
                       const CommandRegistry& registry) {
    return runLines(driver, script, out, file, registry, 0);
}

}  // namespace eng::testing
