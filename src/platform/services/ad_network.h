#pragma once
// The advertising mediation SDK as the game sees it: one banner, interstitial
// and rewarded units, their requests, and the callbacks they answer with.
//
// Every callback is raised on the main thread at the start of a later frame
// (inside `Update`), never inside the request that caused it. A rewarded ad
// watched to the end raises reward-received before hidden.

#include <string>
#include <string_view>

#include "platform/scene/event.h"

namespace engine {

enum class AdFormat { Banner, Interstitial, Rewarded };

/// "banner", "interstitial", "rewarded".
std::string_view AdFormatName(AdFormat format);

/// Where a banner sits on the screen.
enum class BannerPosition { TopCenter, BottomCenter };

/// Error codes the embedded network reports (real networks bring their own numbers).
namespace AdErrorCodes {
inline constexpr int NoFill = 204;         ///< no ad available for the unit
inline constexpr int NotInitialized = -5;  ///< a request before the initialised callback
inline constexpr int DisplayFailed = -23;  ///< the ad could not be put on screen
inline constexpr int NotReady = -24;       ///< show asked for a unit with nothing loaded
}  // namespace AdErrorCodes

/// What the callbacks carry about the ad they concern.
struct AdInfo {
    std::string adUnitId;  ///< the unit the callback is about
    AdFormat format = AdFormat::Banner;
    std::string networkName;  ///< the network that filled the ad
    std::string placement;    ///< the label given to show; empty for loads
    double revenue = 0.0;     ///< estimated revenue of the impression, in dollars
};

struct AdError {
    int code = 0;         ///< see AdErrorCodes
    std::string message;  ///< human-readable, for the log
};

struct AdReward {
    std::string label;  ///< reward name configured for the unit
    int amount = 0;
};

/// RGBA, 0–1 per channel.
struct AdColour {
    float r = 1, g = 1, b = 1, a = 1;
};

/// Units handed to initialisation, in this order.
struct AdUnits {
    std::string banner;
    std::string interstitial;
    std::string rewarded;
};

class AdNetwork {
public:
    using InfoEvent = Event<const AdInfo&>;
    using ErrorEvent = Event<const AdInfo&, const AdError&>;
    using RewardEvent = Event<const AdInfo&, const AdReward&>;

    virtual ~AdNetwork() = default;

    // Set-up.
    virtual void SetSdkKey(std::string_view key) = 0;   ///< before Initialize; never logged
    virtual void Initialize(const AdUnits& units) = 0;  ///< raises onSdkInitialized later
    virtual bool IsInitialized() const = 0;             ///< true from the initialised callback on

    // Banner.
    virtual void CreateBanner(std::string_view adUnitId, BannerPosition position) = 0;  ///< starts its load
    virtual void SetBannerBackgroundColour(std::string_view adUnitId, AdColour colour) = 0;
    virtual void ShowBanner(std::string_view adUnitId) = 0;
    virtual void HideBanner(std::string_view adUnitId) = 0;

    // Full-screen formats.
    virtual void LoadInterstitial(std::string_view adUnitId) = 0;
    virtual bool IsInterstitialReady(std::string_view adUnitId) const = 0;
    virtual void ShowInterstitial(std::string_view adUnitId, std::string_view placement = {}) = 0;
    virtual void LoadRewarded(std::string_view adUnitId) = 0;
    virtual bool IsRewardedReady(std::string_view adUnitId) const = 0;
    virtual void ShowRewarded(std::string_view adUnitId, std::string_view placement) = 0;

    /// Opens the mediation debugger (the embedded network logs every unit's state).
    virtual void ShowDebugger() = 0;
    /// Start of a frame: delivers the callbacks whose time has come.
    virtual void Update(double realTimeSeconds) = 0;

    Event<> onSdkInitialized;

    InfoEvent onBannerLoaded;
    ErrorEvent onBannerLoadFailed;

    InfoEvent onInterstitialLoaded;
    ErrorEvent onInterstitialLoadFailed;
    InfoEvent onInterstitialDisplayed;
    ErrorEvent onInterstitialDisplayFailed;  ///< carries the ad's info and the display error
    InfoEvent onInterstitialHidden;

    InfoEvent onRewardedLoaded;
    ErrorEvent onRewardedLoadFailed;
    InfoEvent onRewardedDisplayed;
    ErrorEvent onRewardedDisplayFailed;
    InfoEvent onRewardedHidden;
    RewardEvent onRewardedReceivedReward;  ///< before onRewardedHidden of the same showing
};

}  // namespace engine
