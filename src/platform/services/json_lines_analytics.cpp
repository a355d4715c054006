/*
 * Records analytics events in memory and, once Initialize has opened the file, also as JSON lines.
 * Both event methods take a slot from Next, overwrite its fields and pass it to Record, which
 * stamps the time and writes the line. Slots come ready-made from spare_ so that their string
 * buffers are reused rather than allocated during play.
 */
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
constexpr std::size_t kReservedTextBytes = 64;  // "12_Level4ScenePassedByFirstAttempt" fits

nlohmann::json LineOf(const AnalyticsEvent& event, const DateTime& now) {
    nlohmann::json line{{"time", now.ToText()}, {"realTime", event.realTime}, {"kind", event.kind}};
    if (event.kind == "design") {
        line["eventId"] = event.eventId;
    } else {
        // The status is dereferenced unchecked: an event of a kind other than "design" must have
        // it set, as ProgressionEvent does.
        line["status"] = ProgressionStatusName(*event.status);
        line["level1"] = event.level1;
        if (event.level2) line["level2"] = *event.level2;
    }
    return line;
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(const AnalyticsSettings& settings, const LocalClock& clock)
    : settings_(settings), clock_(clock) {
    // The capacity may be far larger than what is reserved: with 1000, room for 256 is made now
    // and later events allocate as they come. With 10, only 10 are prepared.
    const std::size_t reserved = std::min(settings_.memoryCapacity, kReservedEvents);
    events_.reserve(reserved);
    // Events come mid-level (a waypoint reached): their texts go into room made now.
    spare_.resize(reserved);
    for (AnalyticsEvent& event : spare_) {
        event.eventId.reserve(kReservedTextBytes);
        event.level1.reserve(kReservedTextBytes);
        // The optional must hold a string before that string can reserve room.
        event.level2.emplace().reserve(kReservedTextBytes);
    }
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
    AnalyticsEvent& event = Next();
    event.kind.assign("design");
    event.eventId.assign(eventId);
    // Fields of the other event kind are cleared because the slot may be overflow_, which still
    // holds the previous event.
    event.status.reset();
    event.level1.clear();
    event.level2.reset();
    Record(event);
}

void JsonLinesAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view level1,
                                          std::optional<std::string_view> level2) {
    AnalyticsEvent& event = Next();
    event.kind.assign("progression");
    event.eventId.clear();
    event.status = status;
    event.level1.assign(level1);
    if (level2) {
        // An existing string is assigned in place to keep its reserved buffer; only an empty
        // optional needs a new one.
        if (!event.level2) event.level2.emplace();
        event.level2->assign(*level2);
    } else {
        event.level2.reset();
    }
    Record(event);
}

// The reference is valid only until the next event, since events_ may reallocate or overflow_ be
// reused. A capacity of 0 sends every event through overflow_.
AnalyticsEvent& JsonLinesAnalytics::Next() {
    // Past the memory capacity an event only goes to the file, through one reused slot.
    if (events_.size() >= settings_.memoryCapacity) return overflow_;
    if (spare_.empty()) return events_.emplace_back();
    // Moving the spare event hands its reserved string buffers over to events_.
    events_.push_back(std::move(spare_.back()));
    spare_.pop_back();
    return events_.back();
}

void JsonLinesAnalytics::Record(AnalyticsEvent& event) {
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
}

}  // namespace engine
