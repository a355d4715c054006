#pragma once
// The embedded analytics sink: one JSON object per line in a file next to the
// save, and the same events kept in memory for tests. Without a file, the
// first few hundred events are kept without touching the heap.
//
// Line form: {"time":"2026-12-22T21:08:55","realTime":12.5,"kind":"design","eventId":"..."}
//            {"time":...,"kind":"progression","status":"start","level1":"...","level2":"..."}

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/analytics_service.h"
#include "platform/services/local_clock.h"
#include "platform/services/service_settings.h"

namespace engine {

/// One event as sent.
struct AnalyticsEvent {
    std::string kind;                         ///< "design" or "progression"
    std::string eventId;                      ///< design events
    std::optional<ProgressionStatus> status;  ///< progression events
    std::string level1;                       ///< progression events
    std::optional<std::string> level2;        ///< progression events with a second level
    double realTime = 0.0;                    ///< real seconds of the frame it was sent in
};

class JsonLinesAnalytics final : public AnalyticsService {
public:
    /// `clock` stamps the lines and must outlive the sink.
    JsonLinesAnalytics(const AnalyticsSettings& settings, const LocalClock& clock);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    /// Opens the file for appending; a file that cannot be opened is logged and events stay in memory.
    void Initialize() override;
    void DesignEvent(std::string_view eventId) override;
    void ProgressionEvent(ProgressionStatus status, std::string_view level1,
                          std::optional<std::string_view> level2) override;
    void Update(double realTimeSeconds) override { realTime_ = realTimeSeconds; }

    /// Events sent so far, oldest first, up to the memory capacity.
    const std::vector<AnalyticsEvent>& Events() const { return events_; }

private:
    AnalyticsEvent& Next();
    void Record(AnalyticsEvent& event);

    AnalyticsSettings settings_;
    const LocalClock& clock_;
    std::FILE* file_ = nullptr;
    std::vector<AnalyticsEvent> events_;
    std::vector<AnalyticsEvent> spare_;  // events with room for their texts, taken in turn
    AnalyticsEvent overflow_;            // the slot of events past the memory capacity
    double realTime_ = 0.0;
    bool initialized_ = false;
    bool warnedEarly_ = false;
};

}  // namespace engine
