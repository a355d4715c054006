#include "platform/services/json_lines_analytics.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"

namespace engine {

namespace {

constexpr std::size_t kReservedEvents = 256;

nlohmann::json LineOf(const AnalyticsEvent& event, const DateTime& now) {
    nlohmann::json line{{"time", now.ToText()}, {"realTime", event.realTime}, {"kind", event.kind}};
    if (event.kind == "design") {
        line["eventId"] = event.eventId;
    } else {
        line["status"] = ProgressionStatusName(*event.status);
        line["level1"] = event.level1;
        if (event.level2) line["level2"] = *event.level2;
    }
    return line;
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(const AnalyticsSettings& settings, const LocalClock& clock)
    : settings_(settings), clock_(clock) {
    events_.reserve(std::min(settings_.memoryCapacity, kReservedEvents));
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (file_) std::fclose(file_);
}

void JsonLinesAnalytics::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    if (settings_.path.empty()) return;
    file_ = std::fopen(settings_.path.c_str(), "a");
    if (!file_)
        Log::Warning(fmt::format("{}: cannot open the analytics file ({}); events stay in memory",
                                 settings_.path, std::strerror(errno)));
}

void JsonLinesAnalytics::DesignEvent(std::string_view eventId) {
    AnalyticsEvent event;
    event.kind = "design";
    event.eventId = eventId;
    Record(std::move(event));
}

void JsonLinesAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view level1,
                                          std::optional<std::string_view> level2) {
    AnalyticsEvent event;
    event.kind = "progression";
    event.status = status;
    event.level1 = level1;
    if (level2) event.level2 = std::string(*level2);
    Record(std::move(event));
}

void JsonLinesAnalytics::Record(AnalyticsEvent event) {
    if (!initialized_ && !warnedEarly_) {
        Log::Warning("analytics: event sent before initialisation; recorded anyway");
        warnedEarly_ = true;
    }
    event.realTime = realTime_;
    if (file_) {
        // One flushed line per event: a crash keeps every event sent before it.
        const std::string text = LineOf(event, clock_.Now()).dump() + '\n';
        std::fputs(text.c_str(), file_);
        std::fflush(file_);
    }
    if (events_.size() < settings_.memoryCapacity) events_.push_back(std::move(event));
}

}  // namespace engine
