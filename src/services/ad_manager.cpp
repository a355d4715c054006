/*
 * Requests ads for the game and reports how each request ended. Callers add handlers to the three
 * slots, then ask for a rewarded or interstitial ad; a request that cannot be shown is answered at
 * once, otherwise the network's callbacks answer later. FireAndClear raises one slot and empties
 * all three, so handlers serve a single request. Awake settles the unit ids, starts the network
 * and subscribes; loading begins when the SDK reports ready, and is repeated after an ad ends or,
 * with growing delays, after a failed load. A finished ad also holds interstitials back for
 * interFreezeTime.
 */
#include "services/ad_manager.h"

#include <fmt/format.h>

#include "core/fixed_text.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {

namespace {
constexpr std::size_t kLogLineBytes = 256;  // a success line; longer messages are cut short
}  // namespace

ADManager::ADManager() { InstallDefaultSlots(); }

// Copies the settings only. Subscriptions, handlers, retry counts and a running freeze belong to
// one object, and the network handlers capture its this pointer, so a copy starts with its own
// defaults and log slots.
ADManager::ADManager(const ADManager& other)
    : Singleton<ADManager>(other),
      interFreezeTime(other.interFreezeTime),
      iosRV(other.iosRV),
      iosINT(other.iosINT),
      iosBN(other.iosBN),
      androidRV(other.androidRV),
      androidINT(other.androidINT),
      androidBN(other.androidBN),
      sdkKey(other.sdkKey) {
    InstallDefaultSlots();
}

void ADManager::InstallDefaultSlots() {
    onInterAdShowedOrFailed.AddForever([] { engine::Log::Info("onInterAdShowedOrFailed"); });
    onRewardedAdRewarded.AddForever([] { engine::Log::Info("onRewardedAdRewarded"); });
    onRewardedAdFailedOrDiscarded.AddForever([] { engine::Log::Info("onRewardedAdFailedOrDiscarded"); });
}

// Looked up afresh for each use, so the component stores no pointer to the service. Null means the
// world has no Services system, and callers must check for it.
engine::AdNetwork* ADManager::Network() const {
    auto* services = world().GetSystem<engine::Services>();
    return services ? &services->ads() : nullptr;
}

// ---- requests ----

void ADManager::ShowRewardedAd(RewardedAdPlacement placement) {
    engine::AdNetwork* ads = Network();
    if (ads && ads->IsRewardedReady(rewardedID)) {
        engine::Log::Info(kShowRewarded);
        ads->ShowRewarded(rewardedID, ToString(placement));
        return;
    }
    // Raised before this call returns, so a caller must add its handlers before asking for the ad.
    FireAndClear(onRewardedAdFailedOrDiscarded);
}

void ADManager::ShowInterstitialAd() {
    engine::AdNetwork* ads = Network();
    // Four things must hold: a network, a loaded ad, ads not switched off, and no freeze running.
    // A refusal still raises the slot below, so a caller waiting for the ad to end can go on.
    if (ads && ads->IsInterstitialReady(interID) && AdsEnabled() && canShowInter) {
        engine::Log::Info(kShowInter);
        ads->ShowInterstitial(interID);
        return;
    }
    FireAndClear(onInterAdShowedOrFailed);
}

bool ADManager::IsRewardedReady() const {
    const engine::AdNetwork* ads = Network();
    return ads && ads->IsRewardedReady(rewardedID);
}

void ADManager::ClearAdEvents() {
    onInterAdShowedOrFailed.Clear();
    onRewardedAdRewarded.Clear();
    onRewardedAdFailedOrDiscarded.Clear();
}

// A handler must not register handlers for a further request while the slot is being raised,
// because the clearing afterwards drops them too.
void ADManager::FireAndClear(engine::Event<>& slot) {
    // Emptied even when a handler throws, so the next request never inherits this one's handlers.
    struct ClearAfter {
        ADManager& self;
        ~ClearAfter() { self.ClearAdEvents(); }
    } clearAfter{*this};
    slot.Raise();
}

// The key's presence decides, not the text stored under it, which is why enabling deletes the key.
bool ADManager::AdsEnabled() { return !Prefs::Store().HasKey(GameConstants::PrefsNOADS); }

void ADManager::DisableInterAndBannerAds() { Prefs::Store().SetString(GameConstants::PrefsNOADS, "noads"); }

void ADManager::EnableInterAndBannerAds() { Prefs::Store().DeleteKey(GameConstants::PrefsNOADS); }

// ---- creation ----

void ADManager::TakeSettings() {
    auto* services = world().GetSystem<engine::Services>();
    if (!services) return;
    const engine::AdNetworkSettings& settings = services->settings().ads;
    // The settings name one unit per format; they are the Android units, which the game uses.
    if (androidBN.empty()) androidBN = settings.bannerUnitId;
    if (androidINT.empty()) androidINT = settings.interstitialUnitId;
    if (androidRV.empty()) androidRV = settings.rewardedUnitId;
    if (sdkKey.empty()) sdkKey = settings.sdkKey;
}

void ADManager::Awake() {
    // Has to run before the ids are copied below. It fills only the fields left empty, so a unit
    // id set on the component wins over the one in the service settings.
    TakeSettings();
    bannerID = androidBN;
    interID = androidINT;
    rewardedID = androidRV;
    world().DontDestroyOnLoad(gameObject());
    engine::AdNetwork* ads = Network();
    if (!ads) {
        engine::Log::Warning("ADManager: the world has no outside services; no ads will show");
        return;
    }
    ads->SetSdkKey(sdkKey);
    ads->Initialize(engine::AdUnits{bannerID, interID, rewardedID});
    Subscribe(*ads);
}

void ADManager::Subscribe(engine::AdNetwork& ads) {
    onSdkInitialized = ads.onSdkInitialized.Add([this] { OnSdkInitialized(); });

    // A successful load resets the count, so the next failure waits 2 seconds again instead of
    // continuing the doubling.
    onRewardedLoaded = ads.onRewardedLoaded.Add([this](const engine::AdInfo&) { rewardedRetryAttempt = 0; });
    onRewardedLoadFailed =
        ads.onRewardedLoadFailed.Add([this](const engine::AdInfo&, const engine::AdError& e) {
            LogError("Rewarded LOAD failed.", engine::AdFormat::Rewarded, e);
            RetryLater(rewardedRetryAttempt, &ADManager::LoadRewarded);
        });
    onRewardedDisplayFailed =
        ads.onRewardedDisplayFailed.Add([this](const engine::AdInfo&, const engine::AdError& e) {
            LogError("Rewarded video SHOW failed.", engine::AdFormat::Rewarded, e);
            FireAndClear(onRewardedAdFailedOrDiscarded);
            LoadRewarded();
        });
    onRewardedReward =
        ads.onRewardedReceivedReward.Add([this](const engine::AdInfo&, const engine::AdReward&) {
            LogSuccess("Rewarded ad rewarded.");
            FireAndClear(onRewardedAdRewarded);
            LoadRewarded();
            FreezeInterShow();
        });
    // After a reward the slots are already empty, so this only fires for an ad closed early.
    onRewardedHidden = ads.onRewardedHidden.Add([this](const engine::AdInfo&) {
        FireAndClear(onRewardedAdFailedOrDiscarded);
        LoadRewarded();
        // When a reward came first, this restarts the freeze it began, so the full time runs from
        // the moment the ad is closed.
        FreezeInterShow();
    });

    // Read once, at creation: with the key stored, banner and interstitial callbacks are not
    // wired, while the rewarded ones above already are. ShowInterstitialAd checks again at each
    // request.
    if (!AdsEnabled()) return;
    onBannerLoaded = ads.onBannerLoaded.Add([this](const engine::AdInfo&) {
        if (engine::AdNetwork* network = Network()) network->ShowBanner(bannerID);
    });
    onBannerLoadFailed = ads.onBannerLoadFailed.Add([this](const engine::AdInfo&, const engine::AdError& e) {
        LogError("Banner LOAD failed.", engine::AdFormat::Banner, e);
        // Hidden while its load has failed; the loaded callback shows it again once a retry
        // succeeds.
        if (engine::AdNetwork* network = Network()) network->HideBanner(bannerID);
        RetryLater(bannerRetryAttempt, &ADManager::CreateBanner);
    });

    onInterLoaded = ads.onInterstitialLoaded.Add([this](const engine::AdInfo&) { interRetryAttempt = 0; });
    onInterLoadFailed =
        ads.onInterstitialLoadFailed.Add([this](const engine::AdInfo&, const engine::AdError& e) {
            LogError("Interstitial LOAD failed.", engine::AdFormat::Interstitial, e);
            RetryLater(interRetryAttempt, &ADManager::LoadInterstitial);
        });
    onInterDisplayFailed =
        ads.onInterstitialDisplayFailed.Add([this](const engine::AdInfo&, const engine::AdError& e) {
            LogError("Interstitial SHOW failed.", engine::AdFormat::Interstitial, e);
            LoadInterstitial();
            FireAndClear(onInterAdShowedOrFailed);
        });
    onInterHidden = ads.onInterstitialHidden.Add([this](const engine::AdInfo&) {
        LogSuccess("Interstitial ad showed.");
        FireAndClear(onInterAdShowedOrFailed);
        LoadInterstitial();
        FreezeInterShow();
    });
}

// ---- loading ----

void ADManager::OnSdkInitialized() {
    // Runs whatever "NOADS" says; without the banner callbacks the banner never shows.
    CreateBanner();
    LoadRewarded();
    LoadInterstitial();
}

void ADManager::CreateBanner() {
    engine::AdNetwork* ads = Network();
    if (!ads) return;
    ads->CreateBanner(bannerID, engine::BannerPosition::BottomCenter);
    ads->SetBannerBackgroundColour(bannerID, engine::AdColour{1, 1, 1, 1});
}

void ADManager::LoadInterstitial() {
    if (engine::AdNetwork* ads = Network()) ads->LoadInterstitial(interID);
}

void ADManager::LoadRewarded() {
    if (engine::AdNetwork* ads = Network()) ads->LoadRewarded(rewardedID);
}

// The delay doubles with each failure: 1 gives 2 seconds, 2 gives 4 and 3 gives 8, until
// MaxRetryExponent caps it. The lower bound makes a count of 0 wait 2 seconds as well.
double ADManager::RetryDelay(int failures) { return double(1 << std::clamp(failures, 1, MaxRetryExponent)); }

void ADManager::RetryLater(int& failures, void (ADManager::*retry)()) {
    // Counted first, so the first failure is passed on as 1. The reference leads to the calling
    // format's own counter, so trouble with one format does not lengthen the waits of another.
    ++failures;
    // Our own routine, not the scene's delayed calls: this object outlives scene loads,
    // so a retry pending at a level change still happens.
    StartRoutine(RetryAfter(RetryDelay(failures), retry));
}

// The parameters are taken by value because the coroutine outlives the call that started it; a
// reference to a caller's temporary would dangle after the wait.
engine::Routine ADManager::RetryAfter(double seconds, void (ADManager::*retry)()) {
    co_await engine::WaitSeconds(seconds);
    (this->*retry)();
}

// ---- interstitial freeze ----

void ADManager::FreezeInterShow() {
    canShowInter = false;
    // A running freeze is replaced. With 30 seconds and a second call at second 10, the older
    // routine would otherwise lift the freeze at 30 instead of 40.
    if (freezeInterShow) StopRoutine(freezeInterShow);
    freezeInterShow = StartRoutine(UnfreezeAfter(interFreezeTime));
}

engine::Routine ADManager::UnfreezeAfter(double seconds) {
    // Waits in real time, so the time scale of 0 set by the settings window does not prolong the
    // freeze.
    co_await engine::WaitRealSeconds(seconds);
    canShowInter = true;
    // Emptied so that the next FreezeInterShow does not try to stop a routine that has already run
    // out.
    freezeInterShow = {};
}

// ---- log ----

void ADManager::LogError(std::string_view what, engine::AdFormat format, const engine::AdError& error) {
    // The unit is named by its format: unit identifiers are settings that stay out of the log.
    engine::Log::Error(fmt::format("<color=red> {0} Error in {1} ad. Code {2}. </color>", what,
                                   engine::AdFormatName(format), error.code));
}

void ADManager::LogSuccess(std::string_view message) {
    // Formatted on the stack: an ad's callbacks arrive while a level runs.
    engine::Log::Info(FixedText<kLogLineBytes>("<color=green> {} </color>", message).view());
}

}  // namespace game
