#pragma once
// Which implementation backs each outside service, and how it behaves.
//
// Read from a JSON settings file, then overridden by command-line options of
// the form "section.field=value" ("ads.fillRate=0", "ads.rewardedPolicy=random 0.5").
// Keys, unit identifiers and endpoints only ever come from here; the secret
// ones default to empty.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/review_service.h"
#include "platform/services/rewarded_watch_policy.h"

namespace engine {

struct AdNetworkSettings {
    std::string network = "test";        ///< "test": the embedded simulated network
    std::string sdkKey;                  ///< issued by the mediation service; never logged
    std::string bannerUnitId;            ///< never logged
    std::string interstitialUnitId;      ///< never logged
    std::string rewardedUnitId;          ///< never logged
    std::uint32_t seed = 1;              ///< seeds fill, display failures and random viewers
    double initLatencySeconds = 0.1;     ///< real seconds until the initialised callback
    double loadLatencySeconds = 0.5;     ///< real seconds from a load to its outcome
    double fillRate = 1.0;               ///< chance a load fills, 0–1
    double displayFailureRate = 0.0;     ///< chance a show fails to display, 0–1
    double displaySeconds = 2.0;         ///< real seconds a full-screen ad stays up when watched to the end
    RewardedWatchPolicy rewardedPolicy;  ///< how the viewer treats a rewarded ad (default: watch)
};

struct AnalyticsSettings {
    std::string sink = "jsonl";            ///< "jsonl": JSON lines to a file, events kept in memory
    std::string path = "analytics.jsonl";  ///< the JSON-lines file; a relative path lies next to the save;
                                           ///< empty: memory only
    std::size_t memoryCapacity = 10000;  ///< events kept in memory for tests; later ones only go to the file
};

struct ReviewSettings {
    enum class FailAt { Nowhere, Request, Launch };

    std::string service = "offline";  ///< "offline": the embedded review flow
    FailAt failAt = FailAt::Nowhere;  ///< the step that fails ("none", "request", "launch")
    ReviewErrorCode failCode = ReviewErrorCode::ServiceUnavailable;  ///< reported by the failing step
    double latencySeconds = 0.2;                                     ///< real seconds each step takes
};

struct HapticsSettings {
    std::string plugin = "recording";   ///< "recording": pulses are recorded, nothing vibrates
    std::size_t recordCapacity = 4096;  ///< pulses kept for tests; later ones are only counted
};

struct HttpSettings {
    std::string client = "curl";          ///< "curl": libcurl's multi interface, polled per frame
    double defaultTimeoutSeconds = 10.0;  ///< whole-transfer timeout when a request gives none
    double connectTimeoutSeconds = 5.0;   ///< connection phase limit, within the whole timeout
    std::string proxy;                    ///< proxy URL; empty: none (environment variables ignored)
    std::size_t maxBodyBytes = 1 << 20;   ///< a longer response body fails the request
};

struct RemoteLogSettings {
    std::string endpoint;               ///< base URL the log batches go to; empty: none configured
    double timeoutSeconds = 10.0;       ///< real seconds before a batch's request is given up
    std::size_t maxQueuedLines = 1000;  ///< lines kept while the endpoint lags; the oldest go first
};

struct DeviceSettings {
    std::string idKey = "DeviceUniqueIdentifier";  ///< preference key holding the device id
};

struct AppSettings {
    std::string packageId;          ///< the application's package identifier (store page)
    std::string urlOpener = "log";  ///< "log": opening a URL writes it to the log
};

struct ClockSettings {
    std::string
        start;  ///< empty: the system's local clock; else "YYYY-MM-DDTHH:MM:SS", moving on with real time
};

struct ServiceSettings {
    AdNetworkSettings ads;
    AnalyticsSettings analytics;
    ReviewSettings review;
    HapticsSettings haptics;
    HttpSettings http;
    RemoteLogSettings remoteLog;
    DeviceSettings device;
    AppSettings app;
    ClockSettings clock;

    /// Defaults overlaid with the JSON file at `path`. A missing or unreadable
    /// file, or a bad field, is logged with the file name and the defaults stay.
    static ServiceSettings LoadFile(const std::string& path);
    /// Overlays the members present in `object` (sections "ads", "analytics",
    /// ...); bad or unknown fields are logged with `where` and a JSON pointer.
    void ApplyJson(const nlohmann::json& object, std::string_view where);
    /// Overlays one "section.field=value" option; the value is read as JSON
    /// when it parses (numbers, true/false, quoted text) and as plain text
    /// otherwise. A malformed option is logged with `where`; false then.
    bool ApplyOption(std::string_view option, std::string_view where = "command line");
};

}  // namespace engine
