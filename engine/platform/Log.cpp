/*
 * Sends each message, whatever its level, through Write, which hands it to the installed sink or
 * else prints it to stderr.
 */
#include "engine/platform/Log.h"

#include <cstdio>

namespace engine {

namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
}  // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::SetSink(Sink sink) {
    CurrentSink() = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view message) {
    if (CurrentSink()) {
        CurrentSink()(level, message);
        return;
    }
    // Indexed by LogLevel's value, so the order must match the enum.
    static constexpr const char* kPrefix[] = {"info", "warning", "error"};
    // A string_view need not end in a zero byte, so the length is passed explicitly.
    std::fprintf(stderr, "orvanta %s: %.*s\n", kPrefix[static_cast<int>(level)],
                 static_cast<int>(message.size()), message.data());
}

}  // namespace engine
