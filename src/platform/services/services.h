#pragma once
// The outside services of one run, chosen by the service settings, and the
// engine system that moves them on at the start of every frame: callbacks of
// the ad network and the review flow, HTTP transfers, the analytics and
// haptics time stamps, and a settings-started local clock.
//
//   auto& services = world.AddSystem<Services>(settings, world.time(), *store, saveFolder);
//   services.ads().Initialize(units);
//
// Only the embedded services exist so far; a name the settings give that no
// implementation answers to is logged and the embedded one runs instead.

#include <memory>
#include <string>

#include "platform/prefs/preference_store.h"
#include "platform/scene/world_system.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics_service.h"
#include "platform/services/device_identity.h"
#include "platform/services/haptics_service.h"
#include "platform/services/http_client.h"
#include "platform/services/local_clock.h"
#include "platform/services/review_service.h"
#include "platform/services/service_settings.h"
#include "platform/services/url_opener.h"

namespace engine {

class Clock;
class TestAdNetwork;
class JsonLinesAnalytics;
class OfflineReviewService;

class Services final : public WorldSystem {
public:
    /// `clock` and `preferences` must outlive the services. A relative
    /// analytics path lies in `saveFolder`; with no folder, events stay in memory.
    Services(const ServiceSettings& settings, const Clock& clock, PreferenceStore& preferences,
             std::string saveFolder = {});
    ~Services() override;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    AdNetwork& ads() { return *ads_; }
    AnalyticsService& analytics() { return *analytics_; }
    SocialSdk& social() { return *social_; }
    ReviewService& review() { return *review_; }
    HapticsService& haptics() { return *haptics_; }
    HttpClient& http() { return *http_; }
    DeviceIdentity& device() { return device_; }
    UrlOpener& urls() { return *urls_; }
    const LocalClock& localClock() const { return *localClock_; }
    /// The application's package identifier (the store page names it).
    const std::string& packageId() const { return settings_.app.packageId; }
    const ServiceSettings& settings() const { return settings_; }

    // The embedded services, for tests, the autoplay player and the developer
    // window; null when a real service runs in their place.
    TestAdNetwork* testAds() { return testAds_; }
    JsonLinesAnalytics* jsonLinesAnalytics() { return jsonLines_; }
    OfflineReviewService* offlineReview() { return offlineReview_; }
    RecordingHaptics* recordingHaptics() { return recording_; }
    LoggingUrlOpener* loggingUrls() { return loggingUrls_; }

    /// Moves a clock started by the settings to `now`; it goes on with real
    /// time from there. False (and a warning) when the system's clock runs.
    bool SetLocalTime(DateTime now);

    /// Start of the frame: delivers due callbacks and polls the HTTP transfers.
    void FrameStart() override;

private:
    ServiceSettings settings_;
    const Clock& clock_;
    DeviceIdentity device_;
    std::unique_ptr<LocalClock> localClock_;
    std::unique_ptr<AdNetwork> ads_;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<SocialSdk> social_;
    std::unique_ptr<ReviewService> review_;
    std::unique_ptr<HapticsService> haptics_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<UrlOpener> urls_;
    TestAdNetwork* testAds_ = nullptr;
    JsonLinesAnalytics* jsonLines_ = nullptr;
    OfflineReviewService* offlineReview_ = nullptr;
    RecordingHaptics* recording_ = nullptr;
    LoggingUrlOpener* loggingUrls_ = nullptr;
    ManualLocalClock* manualClock_ = nullptr;
    DateTime clockStart_;  // the settings' start time, when the clock is not the system's
};

}  // namespace engine
