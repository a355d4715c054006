/*
 * Builds one concrete object for each outside service and gives the rest of the program access
 * through its interface, keeping a raw pointer to most concrete types beside the owning one. The
 * constructor resolves the local clock first, because the analytics object is built with it.
 * FrameStart then carries the frame's unscaled time to the clock, analytics, haptics, ads and
 * review flow in turn. A settable clock is computed from a base time plus whole elapsed seconds,
 * so SetLocalTime works by moving that base.
 */
#include "platform/services/services.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include "platform/log/log.h"
#include "platform/services/curl_http_client.h"
#include "platform/services/json_lines_analytics.h"
#include "platform/services/offline_review_service.h"
#include "platform/services/test_ad_network.h"
#include "platform/time/clock.h"

namespace engine {

namespace {

// Logs a service name no implementation answers to; true when `name` is `embedded`.
bool Known(std::string_view field, const std::string& name, std::string_view embedded) {
    // The constructor ignores the result and builds the embedded service either way, so a mismatch
    // only shows in the log.
    if (name == embedded) return true;
    Log::Error(fmt::format("service settings: {}: no service \"{}\" here; \"{}\" runs instead", field, name,
                           embedded));
    return false;
}

std::string AnalyticsPath(const std::string& path, const std::string& saveFolder) {
    // An empty path passes through as it is, since it asks for memory only. "analytics.jsonl" with
    // the folder "/saves" becomes "/saves/analytics.jsonl".
    if (path.empty() || std::filesystem::path(path).is_absolute()) return path;
    if (saveFolder.empty()) return {};
    return (std::filesystem::path(saveFolder) / path).string();
}

// Whole seconds of real time; frame steps of 1/60 s add up a hair short of whole numbers.
std::int64_t WholeSeconds(double seconds) { return static_cast<std::int64_t>(std::floor(seconds + 1e-6)); }

}  // namespace

Services::Services(const ServiceSettings& settings, const Clock& clock, PreferenceStore& preferences,
                   std::string saveFolder)
    : settings_(settings), clock_(clock), device_(preferences, settings.device.idKey) {
    if (settings_.clock.start.empty()) {
        localClock_ = std::make_unique<SystemLocalClock>();
    } else {
        clockStart_ = DateTime::ParseOrMin(settings_.clock.start, "service settings: /clock/start");
        auto manual = std::make_unique<ManualLocalClock>(clockStart_);
        // Taken before the move empties the owner. It stays null with the system clock, which is
        // how SetLocalTime and FrameStart tell the two apart.
        manualClock_ = manual.get();
        localClock_ = std::move(manual);
    }

    Known("/ads/network", settings_.ads.network, "test");
    auto testAds = std::make_unique<TestAdNetwork>(settings_.ads);
    testAds_ = testAds.get();
    ads_ = std::move(testAds);

    Known("/analytics/sink", settings_.analytics.sink, "jsonl");
    // A copy is changed, so settings() goes on reporting the path as configured.
    AnalyticsSettings analytics = settings_.analytics;
    analytics.path = AnalyticsPath(analytics.path, saveFolder);
    auto jsonLines = std::make_unique<JsonLinesAnalytics>(analytics, *localClock_);
    jsonLines_ = jsonLines.get();
    analytics_ = std::move(jsonLines);
    social_ = std::make_unique<NullSocialSdk>();

    Known("/review/service", settings_.review.service, "offline");
    auto review = std::make_unique<OfflineReviewService>(settings_.review);
    offlineReview_ = review.get();
    review_ = std::move(review);

    Known("/haptics/plugin", settings_.haptics.plugin, "recording");
    auto haptics = std::make_unique<RecordingHaptics>(settings_.haptics.recordCapacity);
    recording_ = haptics.get();
    haptics_ = std::move(haptics);

    Known("/http/client", settings_.http.client, "curl");
    http_ = std::make_unique<CurlHttpClient>(settings_.http);

    Known("/app/urlOpener", settings_.app.urlOpener, "log");
    auto urls = std::make_unique<LoggingUrlOpener>();
    loggingUrls_ = urls.get();
    urls_ = std::move(urls);
}

Services::~Services() = default;

bool Services::SetLocalTime(DateTime now) {
    if (!manualClock_) {
        Log::Warning("services: the local time follows the system clock and cannot be set");
        return false;
    }
    // The base is put back by the time already elapsed, because FrameStart adds it again. Setting
    // 12:00:00 after 90 s stores 11:58:30, and at 91 s the clock reads 12:00:01.
    clockStart_ = now.AddSeconds(-WholeSeconds(clock_.unscaledTime()));
    // Set at once, so code later in this frame doesn't read the old time until the next
    // FrameStart.
    manualClock_->Set(now);
    return true;
}

void Services::FrameStart() {
    const double now = clock_.unscaledTime();
    // A clock started by the settings moves on with real time, so a run that
    // waits a day of real time sees a day pass.
    if (manualClock_) manualClock_->Set(clockStart_.AddSeconds(WholeSeconds(now)));
    // The local clock has already moved on, so callbacks raised by the updates below read this
    // frame's time.
    analytics_->Update(now);
    haptics_->Update(now);
    ads_->Update(now);
    review_->Update(now);
    http_->Poll();
}

}  // namespace engine
