#pragma once
// The embedded ad network: no SDK, no network, the same callbacks. Fill,
// latency and display failures come from the settings and a seeded random
// source drawn at request time, so a run with the same requests and seed
// gets the same ads.

#include <deque>
#include <random>
#include <string>

#include "platform/services/ad_network.h"
#include "platform/services/deferred_calls.h"
#include "platform/services/service_settings.h"

namespace engine {

class TestAdNetwork final : public AdNetwork {
public:
    explicit TestAdNetwork(const AdNetworkSettings& settings);

    void SetSdkKey(std::string_view key) override { sdkKeySet_ = !key.empty(); }
    void Initialize(const AdUnits& units) override;
    bool IsInitialized() const override { return initialized_; }

    void CreateBanner(std::string_view adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColour(std::string_view adUnitId, AdColour colour) override;
    void ShowBanner(std::string_view adUnitId) override;
    void HideBanner(std::string_view adUnitId) override;

    void LoadInterstitial(std::string_view adUnitId) override { Load(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(std::string_view adUnitId) const override;
    void ShowInterstitial(std::string_view adUnitId, std::string_view placement) override;
    void LoadRewarded(std::string_view adUnitId) override { Load(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedReady(std::string_view adUnitId) const override;
    void ShowRewarded(std::string_view adUnitId, std::string_view placement) override;

    void ShowDebugger() override;
    void Update(double realTimeSeconds) override { calls_.Update(realTimeSeconds); }

    /// How the simulated viewer treats the next rewarded ads (tests, autoplay).
    void SetRewardedPolicy(RewardedWatchPolicy policy) { settings_.rewardedPolicy = policy; }
    /// Chance a later load fills, 0–1.
    void SetFillRate(double fillRate) { settings_.fillRate = fillRate; }
    /// True while the banner of `adUnitId` is loaded and shown.
    bool IsBannerVisible(std::string_view adUnitId) const;
    /// True while a full-screen ad of `format` and `adUnitId` is on screen.
    bool IsShowing(AdFormat format, std::string_view adUnitId) const;

private:
    // What the callbacks of a unit carry, built once: an ad shown at a
    // level's end then reaches the game without touching the heap.
    struct Unit {
        AdInfo loadInfo;  // the unit, its network, no placement
        AdInfo showInfo;  // the same with the placement of the latest show
        bool loading = false;
        bool ready = false;
        bool showing = false;
        bool bannerShown = false;  // the game asked to show it
        // Outcomes drawn at request time, kept here so a pending callback
        // holds no more than the unit (and fits a callable's own storage).
        int loadError = 0;
        bool watchedToTheEnd = false;
        BannerPosition position = BannerPosition::BottomCenter;
        AdColour background;
    };

    Unit& FindOrAdd(AdFormat format, std::string_view adUnitId);
    // Units are told apart by format too: unset identifiers are all empty.
    Unit* Find(AdFormat format, std::string_view adUnitId);
    const Unit* Find(AdFormat format, std::string_view adUnitId) const;
    bool Draw(double chance);

    void Load(AdFormat format, std::string_view adUnitId);
    void FinishLoad(Unit& unit);
    void Show(AdFormat format, std::string_view adUnitId, std::string_view placement);
    void FailDisplay(const AdInfo& info, int code);
    void Hide(Unit& unit);

    const InfoEvent& LoadedEvent(AdFormat format) const;
    const ErrorEvent& LoadFailedEvent(AdFormat format) const;

    AdNetworkSettings settings_;
    std::mt19937 random_;
    DeferredCalls calls_;
    std::deque<Unit> units_;  // stable addresses while units are added
    bool sdkKeySet_ = false;
    bool initializing_ = false;
    bool initialized_ = false;
};

}  // namespace engine
