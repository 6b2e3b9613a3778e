#pragma once
// The platform log: one plain line per message, at three levels, to stderr (and to the
// system log on a phone). Tests can capture the lines to check what the game reported.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel : int { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);

    /// Replaces the sink (nullptr restores stderr). Used by tests to collect lines.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void SetSink(Sink sink);

private:
    static void Write(LogLevel level, std::string_view message);
};

}  // namespace engine
