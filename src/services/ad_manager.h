#pragma once
// The game's one gateway to the ad network. Keeps a banner, an interstitial
// and a rewarded ad loaded, retries failed loads after 2, 4, 8 ... 64 s of
// game time, keeps interstitials at least `interFreezeTime` real seconds
// after any full-screen ad, and turns the network's callbacks into three
// one-shot continuation slots:
//
//   ads->onRewardedAdRewarded.AddForever([this] { GrantReward(); });
//   ads->onRewardedAdFailedOrDiscarded.AddForever([this] { GoOn(); });
//   ads->ShowRewardedAd(RewardedAdPlacement::SurvivePanel_Survive);
//
// Exactly one slot of the requested kind fires per request, and then all three
// are emptied, so no handler fires twice or leaks into the next request. The
// emptying also drops handlers a continuation adds while the slot fires: a
// continuation that wants another ad asks for it once the outcome is over.
// The object lives across scene loads. Unit identifiers and the SDK key come
// from the service settings and never reach the log.

#include <string>
#include <string_view>

#include "core/rewarded_ad_placement.h"
#include "core/singleton.h"
#include "platform/routine/routine.h"
#include "platform/scene/event.h"
#include "platform/services/ad_network.h"

namespace game {

class ADManager : public Singleton<ADManager> {
    ENGINE_COMPONENT(ADManager)
public:
    static constexpr int MaxRetryExponent = 6;  ///< retries wait 2^min(6, failures) game seconds

    ADManager();
    ADManager(const ADManager& other);

    float interFreezeTime = 30;  ///< real seconds after a full-screen ad before the next interstitial

    // The continuation slots; at first each logs its own name, after the first outcome they stay empty.
    engine::Event<> onInterAdShowedOrFailed;
    engine::Event<> onRewardedAdRewarded;
    engine::Event<> onRewardedAdFailedOrDiscarded;

    bool canShowInter = true;               ///< false while the interstitial freeze runs
    engine::RoutineHandle freezeInterShow;  ///< the running freeze wait, if any

    // Ad units per platform, issued by the mediation service; empty until the settings give them.
    std::string iosRV, iosINT, iosBN, androidRV, androidINT, androidBN;
    std::string sdkKey;                         ///< issued by the mediation service; never logged
    std::string bannerID, interID, rewardedID;  ///< the units in use: the Android ones

    int interRetryAttempt = 0;     ///< consecutive interstitial load failures
    int rewardedRetryAttempt = 0;  ///< consecutive rewarded load failures
    int bannerRetryAttempt = 0;    ///< banner load failures (never reset)

    /// Shows the rewarded ad labelled by `placement` when one is ready; otherwise
    /// `onRewardedAdFailedOrDiscarded` fires before this returns.
    void ShowRewardedAd(RewardedAdPlacement placement);
    /// Shows the interstitial when ready, ads are on and no freeze runs; otherwise
    /// `onInterAdShowedOrFailed` fires before this returns.
    void ShowInterstitialAd();
    /// The network has a rewarded ad ready.
    bool IsRewardedReady() const;
    /// Empties the three slots.
    void ClearAdEvents();
    /// True unless "NOADS" is stored.
    static bool AdsEnabled();
    /// Stores "noads" under "NOADS": interstitials stop at once, the banner from the next start.
    static void DisableInterAndBannerAds();
    /// Deletes "NOADS".
    static void EnableInterAndBannerAds();

    /// Game seconds before the retry that follows failure number `failures` (1-based): 2, 4, ... 64.
    static double RetryDelay(int failures);

    /// Takes the units and key from the world's service settings, stays across loads,
    /// initialises the network and subscribes to its callbacks.
    void Awake() override;

private:
    static constexpr std::string_view kShowRewarded = "<color=red><b> SHOW REWARDED VIDEO AD </b></color>";
    static constexpr std::string_view kShowInter = "<color=red><b> SHOW INTERSTITIAL AD </b></color>";

    engine::AdNetwork* Network() const;
    void TakeSettings();
    void Subscribe(engine::AdNetwork& ads);
    void InstallDefaultSlots();

    void OnSdkInitialized();
    void CreateBanner();
    void LoadInterstitial();
    void LoadRewarded();
    /// Runs what `slot` holds, then empties all three.
    void FireAndClear(engine::Event<>& slot);
    void RetryLater(int& failures, void (ADManager::*retry)());
    void FreezeInterShow();
    engine::Routine RetryAfter(double seconds, void (ADManager::*retry)());
    engine::Routine UnfreezeAfter(double seconds);
    static void LogError(std::string_view what, engine::AdFormat format, const engine::AdError& error);
    static void LogSuccess(std::string_view message);

    engine::Subscription onSdkInitialized;
    engine::Subscription onBannerLoaded, onBannerLoadFailed;
    engine::Subscription onInterLoaded, onInterLoadFailed, onInterDisplayFailed, onInterHidden;
    engine::Subscription onRewardedLoaded, onRewardedLoadFailed, onRewardedDisplayFailed, onRewardedHidden,
        onRewardedReward;
};

}  // namespace game
