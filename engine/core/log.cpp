/*
 * Sends log lines to an installed sink or to stderr, and caught exceptions to an installed hook or
 * to the log. Setting an empty function brings the default back.
 */
#include "engine/core/log.hpp"

#include <cstdio>

namespace eng::core {
namespace {

LogSink& sink() {
    static LogSink s;
    return s;
}

ErrorHook& hook() {
    static ErrorHook h;
    return h;
}

}  // namespace

void log(std::string_view line) {
    if (sink()) {
        sink()(line);
        return;
    }
    // The length is passed along because a string_view need not end in a zero byte.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void setLogSink(LogSink s) {
    sink() = std::move(s);
}

void setErrorHook(ErrorHook h) {
    hook() = std::move(h);
}

std::string describeError(std::exception_ptr error) {
    try {
        // A null pointer skips the throw and ends as "unknown error".
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown error";
}

void reportError(std::exception_ptr error, std::string_view where) {
    if (hook()) {
        // A hook that throws must not take the loop down with it.
        try {
            hook()(error, where);
            return;
        } catch (...) {
        }
    }
    log("ERROR ::: " + describeError(error) + " (" + std::string(where) + ")");
}

}  // namespace eng::core
