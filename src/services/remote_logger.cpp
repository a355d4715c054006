#include "services/remote_logger.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/services/http_client.h"
#include "platform/services/services.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {

namespace {

constexpr std::string_view kEnabled = "Remote Logger - Enabled";
constexpr std::string_view kDisabled = "Remote Logger - Disabled";
constexpr std::string_view kEmptyUrl = "Remote Logger - Error: Google Script Url is empty";
constexpr std::size_t kUrlReserve = 4096;     // a batch of ten ordinary lines fits without growing
constexpr std::size_t kReservedLines = 1024;  // queue room made at once; a larger bound grows as it fills

constexpr char32_t kReplacement = 0xFFFD;  // what a decoder makes of bytes that are not UTF-8

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// Decodes the code point at `text[at]` and moves `at` past it; a malformed
/// sequence reads as U+FFFD and costs one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t value = 0, minimum = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    }
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(byte)) {
            ++at;
            return kReplacement;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < minimum || value > 0x10FFFF || surrogate) {
        ++at;
        return kReplacement;
    }
    at += length;
    return value;
}

bool IsAsciiAlphanumeric(char32_t unit) {
    return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z') || (unit >= '0' && unit <= '9');
}

void AppendCodeUnit(std::string& out, char32_t unit) {
    if (IsAsciiAlphanumeric(unit))
        out.push_back(static_cast<char>(unit));
    else if (unit == ' ')
        out.push_back('+');
    else
        fmt::format_to(std::back_inserter(out), "%{:02x}", static_cast<unsigned>(unit));
}

}  // namespace

// ---- the switch ----

bool RemoteLogger::IsLoggerEnabled() {
    return Prefs::Store().GetInt(GameConstants::PrefsRemoteLogger, 0) == 1;
}

void RemoteLogger::EnableLogger() {
    Prefs::Store().SetInt(GameConstants::PrefsRemoteLogger, 1);
    StartSendLogs();
    if (googleScriptUrl.empty()) ReportEmptyUrl();
    engine::Log::Info(kEnabled);
}

void RemoteLogger::DisableLogger() {
    Prefs::Store().SetInt(GameConstants::PrefsRemoteLogger, 0);
    onLogMessage_.Reset();
    if (sendLogs) StopRoutine(sendLogs);
    sendLogs = {};
    ReleaseRequest();  // its lines were taken from the queue already; they are not retried
    engine::Log::Info(kDisabled);
}

void RemoteLogger::StartSendLogs() {
    if (sendLogs) return;
    onLogMessage_ =
        engine::Log::OnMessage().Add([this](std::string_view text, std::string_view stackTrace,
                                            engine::LogType type) { HandleLog(text, stackTrace, type); });
    sendLogs = StartRoutine(SendLogs());
}

// ---- capture ----

void RemoteLogger::HandleLog(std::string_view logString, std::string_view stackTrace, engine::LogType type) {
    if (reportingOwn_ || std::this_thread::get_id() != mainThread_) return;
    switch (type) {
        case engine::LogType::Error:
            Queue(fmt::format("{}{}{}{}", error, logString, n, stackTrace));
            break;
        case engine::LogType::Assert:
            break;
        case engine::LogType::Warning:
            Queue(fmt::format("{}{}", warning, logString));
            break;
        case engine::LogType::Info:
            Queue(std::string(logString));
            break;
        case engine::LogType::Exception:
            Queue(fmt::format("{}{}{}{}", exception, logString, n, stackTrace));
            break;
    }
}

void RemoteLogger::Queue(std::string line) {
    // At the bound the oldest line makes room; the next batch reports how many went.
    const std::size_t bound = std::max<std::size_t>(1, maxQueuedLines);
    while (logs.size() >= bound) {
        logs.Pop();
        ++lost_;
    }
    logs.Push(std::move(line));
}

// ---- sending ----

std::string RemoteLogger::UrlEncode(std::string_view text) {
    std::string out;
    AppendUrlEncoded(out, text);
    return out;
}

void RemoteLogger::AppendUrlEncoded(std::string& out, std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const char32_t point = NextCodePoint(text, at);
        if (point < 0x10000) {
            AppendCodeUnit(out, point);
        } else {  // a surrogate pair, as UTF-16 holds it
            const char32_t offset = point - 0x10000;
            AppendCodeUnit(out, 0xD800 + (offset >> 10));
            AppendCodeUnit(out, 0xDC00 + (offset & 0x3FF));
        }
    }
}

void RemoteLogger::AppendParam(int index, std::string_view line) {
    url_.append(p);
    fmt::format_to(std::back_inserter(url_), "{}", index);
    url_.append(equal);
    AppendUrlEncoded(url_, line);
}

void RemoteLogger::BuildBatchUrl() {
    auto* services = world().GetSystem<engine::Services>();
    url_.assign(googleScriptUrl);
    url_.append(deviceId);
    if (services) url_.append(services->device().UniqueIdentifier());
    int index = 0;
    batchReportsLost_ = lost_;
    if (lost_ > 0) {  // the notice takes one of the ten places, ahead of the lines that survived
        scratch_.clear();
        fmt::format_to(std::back_inserter(scratch_), "{}Remote Logger - lost lines: {}", warning, lost_);
        AppendParam(index++, scratch_);
    }
    batchLines_ = std::min<std::size_t>(logs.size(), std::size_t(maxParams - index));
    for (std::size_t i = 0; i < batchLines_; ++i) AppendParam(index++, logs.Pop());
}

engine::Routine RemoteLogger::SendLogs() {
    for (;;) {
        engine::HttpClient* http = Http();
        if (!http || logs.empty()) {  // a lost-lines notice rides on the next batch of lines
            co_await engine::NextFrame();
            continue;
        }
        BuildBatchUrl();
        request_ = http->Get(url_, requestTimeout);
        co_await engine::WaitForRequest(request_);
        NoteOutcome(*request_);
        ReleaseRequest();
        co_await engine::NextFrame();
    }
}

void RemoteLogger::NoteOutcome(const engine::HttpRequest& request) {
    const bool failed = !request.Succeeded();
    if (failed) {
        LostBatch();
    } else {
        lost_ -= batchReportsLost_;  // the endpoint has heard of those; lines lost since stay counted
        batchReportsLost_ = batchLines_ = 0;
    }
    // A dead endpoint fails every batch: the first failure of a run of them is worth a line, the rest not.
    if (failed && !failing_)
        LogOwn(engine::LogType::Warning,
               fmt::format("Remote Logger - a batch was not delivered ({}{}{}); later failures are not "
                           "logged until one is delivered",
                           engine::HttpErrorName(request.error), request.message.empty() ? "" : ": ",
                           request.message));
    failing_ = failed;
}

void RemoteLogger::LostBatch() {
    // Not sent again: its lines join the count the next batch reports.
    lost_ += batchLines_;
    batchReportsLost_ = batchLines_ = 0;
}

void RemoteLogger::ReleaseRequest() {
    if (!request_) return;
    if (!request_->Done()) LostBatch();  // given up under way, as on disabling
    if (engine::HttpClient* http = Http()) http->Release(request_);
    request_.reset();
}

engine::HttpClient* RemoteLogger::Http() const {
    auto* services = world().GetSystem<engine::Services>();
    return services ? &services->http() : nullptr;
}

// ---- lifetime ----

void RemoteLogger::TakeSettings() {
    auto* services = world().GetSystem<engine::Services>();
    if (!services) return;
    const engine::RemoteLogSettings& settings = services->settings().remoteLog;
    if (googleScriptUrl.empty()) googleScriptUrl = settings.endpoint;
    requestTimeout = settings.timeoutSeconds;
    maxQueuedLines = settings.maxQueuedLines;
}

void RemoteLogger::Awake() {
    mainThread_ = std::this_thread::get_id();
    TakeSettings();
    logs.Reserve(std::clamp<std::size_t>(maxQueuedLines, 1, kReservedLines));
    url_.reserve(kUrlReserve);
    world().DontDestroyOnLoad(gameObject());
    if (!IsLoggerEnabled()) return;
    if (googleScriptUrl.empty()) ReportEmptyUrl();
    StartSendLogs();
}

void RemoteLogger::OnDestroy() {
    onLogMessage_.Reset();
    ReleaseRequest();
}

void RemoteLogger::ReportEmptyUrl() { LogOwn(engine::LogType::Error, kEmptyUrl); }

void RemoteLogger::LogOwn(engine::LogType type, std::string_view text) {
    reportingOwn_ = true;
    engine::Log::Write(type, text);
    reportingOwn_ = false;
}

}  // namespace game
