// engine/testing: plays the app headless for tests. The Driver steps the virtual clock, injects touches,
// keys and focus changes, finds objects by name or path and dumps the display tree. The script runner
// behind the `playtest` tool reads one command a line; commands live in a registry that game code extends
// from its own files (see docs/playtest.md).
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/display/display.hpp"

namespace eng::testing {

// A step of a test that did not do what it should; the text says what.
class DriverError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct DriverParams {
    int screenWidth = 480, screenHeight = 768;  // pixels; the stage starts at this size
    std::uint64_t seed = 0x5eed;
    // Errors thrown inside callbacks (timers, tweens, touches) are collected for takeErrors(); off leaves
    // the error hook alone.
    bool collectErrors = true;
};

// Owns an Application on a fresh runtime (reset clock, seeded random source, purged scheduler) and draws
// into a NullRenderer unless given another renderer. One at a time: it owns the process-wide runtime.
class Driver {
  public:
    explicit Driver(DriverParams params = {});
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    app::Application& app() { return *_app; }
    display::Stage& stage() { return _app->stage(); }
    // Puts the game's root on the stage, in place of whatever was there (the old tree is disposed).
    void setRoot(std::shared_ptr<display::DisplayObject> root);
    // Not owned; null goes back to the NullRenderer. A renderer that reads real pixels makes screenshots.
    void setRenderer(render::Renderer* renderer, bool readsPixels = false);
    render::Renderer& renderer() const { return *_app->renderer(); }
    bool readsPixels() const { return _readsPixels; }

    // -- frames
    // From now on, after every step the frame as it was drawn (clipped to what changed, or skipped as
    // still) is compared with the same frame drawn whole. Needs a renderer that reads pixels.
    void setCheckRedraw(bool on) { _checkRedraw = on; }
    bool checkingRedraw() const { return _checkRedraw && _readsPixels; }
    // Steps whose frame differed from the whole redraw since the last call, one line each.
    std::vector<std::string> takeRedrawMismatches();
    // Steps checked so far.
    std::uint64_t redrawChecks() const { return _redrawChecks; }
    // Frames the steps drew (still frames are skipped; the whole redraws of the check do not count).
    std::uint64_t framesDrawn() const { return _framesDrawn; }

    // -- time
    void step(int frames = 1);
    // Whole 1/60 s steps covering seconds.
    void advance(double seconds);
    // Steps until pred holds, at most maxSeconds; false when it never did.
    bool stepUntil(const std::function<bool()>& pred, double maxSeconds);

    // -- input, in stage coordinates. A tap begins in one step and ends in the next.
    void tap(double x, double y);
    // Taps the centre of the named object's stage bounds; whatever lies on top there gets it, as for a
    // player. Returns the object the touch began on.
    display::DisplayObject* tap(std::string_view nameOrPath);
    // The same touch, but it must begin on the named object or inside it, else DriverError.
    void touch(std::string_view nameOrPath);
    // Began at the start, moved once a step along the line, ended at the end.
    void drag(double x1, double y1, double x2, double y2, double seconds);
    void key(int keyCode);
    void deactivate() { _app->deactivate(); }
    void activate() { _app->activate(); }

    // -- looking
    // "name": the first object of that name, depth first in display order. "a/b/c": each part searched the
    // same way below the previous one. Null when absent.
    display::DisplayObject* find(std::string_view nameOrPath) const;
    // As find, but DriverError "no object NAME" when absent.
    display::DisplayObject& get(std::string_view nameOrPath) const;
    // On the stage, visible along the whole chain, with an alpha product above 0.
    bool isShown(const display::DisplayObject& object) const;
    // Centre of the object's bounds on the stage.
    core::Point centreOf(const display::DisplayObject& object) const;
    // name, type, x, y, alpha, visible, touchable, bounds on the stage, children.
    nlohmann::json dumpTree(const display::DisplayObject* from = nullptr) const;

    // Errors reported through core::guard since the last call, as "where: what".
    std::vector<std::string> takeErrors();
    // The hook that feeds takeErrors(), for a game that installs its own error hook to call as well.
    core::ErrorHook errorCollector();

  private:
    int nextTouchId() { return ++_touchIds; }
    std::unique_ptr<app::Application> _app;
    render::NullRenderer _null;
    void checkRedraw();

    bool _readsPixels = false;
    bool _checkRedraw = false;
    std::uint64_t _redrawChecks = 0, _framesDrawn = 0;
    std::vector<std::string> _redrawMismatches;
    bool _collectErrors;
    int _touchIds = 0;
    std::vector<std::string> _errors;
};

// ---------------------------------------------------------------------------------------------------------
// Scripts

// The words of a command line after the command's own name, and where it came from.
struct CommandContext {
    Driver& driver;
    std::vector<std::string> args;
    std::string file;
    int line = 0;
    // Parses args[i] as a number; DriverError naming the argument otherwise.
    double number(std::size_t i) const;
    // args[i], or DriverError "missing <what>".
    const std::string& arg(std::size_t i, std::string_view what) const;
    // DriverError unless there are between min and max args.
    void expectArgs(std::size_t min, std::size_t max) const;
};

// Does the command; returns a short note for its report line ("" for none). Throws to fail the script.
using CommandHandler = std::function<std::string(CommandContext&)>;

struct Command {
    std::string name;   // one or more words: "wait", "expect visible"
    std::string usage;  // arguments, for the help text: "NAME"
    CommandHandler run;
};

// Command names of one or more words; a line runs the longest name its first words match.
class CommandRegistry {
  public:
    // Replaces a command of the same name.
    void add(std::string name, std::string usage, CommandHandler run);
    // The command and how many words its name took, or null.
    const Command* match(const std::vector<std::string>& words, std::size_t& nameWords) const;
    const std::vector<Command>& all() const { return _commands; }

  private:
    std::vector<Command> _commands;
};

// The process-wide registry, holding the built-in commands (see docs/playtest.md).
CommandRegistry& commands();

// Registers a command at static initialisation, from any file linked into the tool:
//   static eng::testing::RegisterCommand boot{"boot", "", [](auto& c) { ...; return ""; }};
// It may replace a built-in (the game's `tap` looks in the current room first); a name registered twice
// this way stops the tool before it starts, naming the command, so two files never replace each other's.
struct RegisterCommand {
    RegisterCommand(std::string name, std::string usage, CommandHandler run);
};

// Splits a line into words; double quotes group words, # outside quotes starts a comment.
std::vector<std::string> splitCommandLine(std::string_view line);

struct ScriptResult {
    bool ok = true;
    int commands = 0;    // commands run, the failing one included
    int failedLine = 0;  // 1-based; 0 when ok
    std::string message;
};

// Runs a script on the driver, one report line per command to out:
//   "<file>:<line>: <command> ok[ (<note>)]" or "<file>:<line>: <command> FAILED: <why>", and stops there.
// "include FILE" runs FILE's lines in place (FILE relative to the including script's folder).
ScriptResult runScript(Driver& driver, std::istream& script, std::ostream& out, const std::string& file,
                       const CommandRegistry& registry = commands());

}  // namespace eng::testing
