#pragma once
// The engine log: one place every message goes through, with a message
// callback for the game (the remote logger listens there), a stderr sink with
// a level filter, and a capture for tests.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/event.h"

namespace engine {

/// Kinds of message, from least to most severe.
enum class LogType { Info, Warning, Error, Assert, Exception };

/// Name of a log type as the message callback reports it ("Log", "Warning", ...).
std::string_view LogTypeName(LogType type);

class Log {
public:
    /// (message, stack trace, type); raised on the thread that logs, which for
    /// game code is always the main thread.
    using MessageEvent = Event<std::string_view, std::string_view, LogType>;

    static void Info(std::string_view text) { Write(LogType::Info, text); }
    static void Warning(std::string_view text) { Write(LogType::Warning, text); }
    static void Error(std::string_view text) { Write(LogType::Error, text); }
    static void Assert(std::string_view text) { Write(LogType::Assert, text); }
    /// Logs an exception caught at an engine boundary; `where` names the call.
    static void Exception(std::string_view what, std::string_view where = {});
    static void Write(LogType type, std::string_view text, std::string_view stackTrace = {});

    static MessageEvent& OnMessage();

    /// Messages below `minimum` do not reach stderr (default: Warning).
    static void SetStderrLevel(LogType minimum);
    /// Turns the stderr sink off or on (tests capture instead).
    static void SetStderrEnabled(bool enabled);
};

/// One captured message.
struct LogLine {
    LogType type;
    std::string text;
};

/// Records every message logged while it is alive (tests read `lines`).
class LogCapture {
public:
    LogCapture();
    std::vector<LogLine> lines;

    /// Number of lines whose text equals `text` exactly.
    int Count(std::string_view text) const;
    /// Number of lines of `type` whose text contains `fragment`.
    int CountContaining(std::string_view fragment, LogType type) const;
    bool Contains(std::string_view fragment) const;
    void Clear() { lines.clear(); }

private:
    Subscription subscription_;
};

}  // namespace engine
