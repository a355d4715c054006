/*
 * Sends each message first to stderr, if enabled and severe enough, then to the subscribers of the
 * message event. Settings and event live in one shared state; the mutex guards the stderr settings
 * and output, not the event. LogCapture is one such subscriber, storing messages for later
 * queries.
 */
#include "platform/log/log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    Log::MessageEvent onMessage;
    LogType stderrLevel = LogType::Warning;
    bool stderrEnabled = true;
};

LogState& State() {
    // Built on first use, so logging also works while other static objects are being initialised.
    static LogState state;
    return state;
}

}  // namespace

std::string_view LogTypeName(LogType type) {
    switch (type) {
        case LogType::Info:
            return "Log";
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

void Log::Exception(std::string_view what, std::string_view where) {
    std::string text = "exception";
    if (!where.empty()) text.append(" in ").append(where);
    text.append(": ").append(what);
    // With what "bad index" and where "Update" the text is "exception in Update: bad index";
    // `where` is also passed as the stack trace.
    Write(LogType::Exception, text, where);
}

void Log::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    LogState& state = State();
    {
        std::lock_guard lock(state.mutex);
        // Relies on LogType being declared in order of severity.
        if (state.stderrEnabled && type >= state.stderrLevel) {
            // A string_view need not end in a null character, so its length is passed along.
            std::fprintf(stderr, "[%.*s] %.*s\n", int(LogTypeName(type).size()), LogTypeName(type).data(),
                         int(text.size()), text.data());
        }
    }
    // Raised after the lock is released: a handler that logs would otherwise lock the same mutex
    // again and hang.
    state.onMessage.Raise(text, stackTrace, type);
}

Log::MessageEvent& Log::OnMessage() { return State().onMessage; }

void Log::SetStderrLevel(LogType minimum) {
    std::lock_guard lock(State().mutex);
    State().stderrLevel = minimum;
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().stderrEnabled = enabled;
}

// The handler holds `this`, so the object has to stay where it was built. It copies the text,
// since the view may not outlive the call.
LogCapture::LogCapture()
    : subscription_(Log::OnMessage().Add([this](std::string_view text, std::string_view, LogType type) {
          lines.push_back(LogLine{type, std::string(text)});
      })) {}

int LogCapture::Count(std::string_view text) const {
    int count = 0;
    for (const auto& line : lines) count += line.text == text ? 1 : 0;
    return count;
}

int LogCapture::CountContaining(std::string_view fragment, LogType type) const {
    int count = 0;
    for (const auto& line : lines)
        count += (line.type == type && line.text.find(fragment) != std::string::npos);
    return count;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& line : lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
