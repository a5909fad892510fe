#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace eng::core {

// Receives one line, without its newline. The default sink writes to stderr.
using LogSink = std::function<void(std::string_view line)>;

void log(std::string_view line);
// Replaces the sink; an empty function restores stderr.
void setLogSink(LogSink sink);

// Called with whatever a callback threw, and where it was caught ("timer", "tween", "touch", ...).
using ErrorHook = std::function<void(std::exception_ptr error, std::string_view where)>;

// Replaces the hook; an empty function restores the default, which logs "ERROR ::: <what>".
void setErrorHook(ErrorHook hook);
void reportError(std::exception_ptr error, std::string_view where);
// The text of an exception_ptr: what() of a std::exception, else "unknown error".
std::string describeError(std::exception_ptr error);

// The callback boundary: runs fn, reports anything it throws and swallows it so the loop goes on.
// Returns false when fn threw.
template <class F>
bool guard(std::string_view where, F&& fn) noexcept {
    try {
        fn();
        return true;
    } catch (...) {
        reportError(std::current_exception(), where);
        return false;
    }
}

}  // namespace eng::core
