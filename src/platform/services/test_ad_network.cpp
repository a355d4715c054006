/*
 * Plays the part of an ad network in memory. Each request finds or creates the record of its unit,
 * settles the outcome at once and posts a callback to calls_, which Update moves on. A full-screen
 * ad goes from Load through FinishLoad to ready, then through Show to Hide, and must be loaded
 * again before the next show. Fill, display failures and the rewarded policy share one random
 * generator, so the order of requests affects the outcomes. Pending callbacks hold references to
 * units, which works because units are never removed.
 */
#include "platform/services/test_ad_network.h"

#include <fmt/format.h>

#include "platform/log/log.h"

namespace engine {

namespace {
constexpr std::string_view kNetworkName = "test network";
constexpr std::string_view kRewardLabel = "reward";
constexpr int kRewardAmount = 1;
}  // namespace

// The settings are copied, so SetFillRate and SetRewardedPolicy change this network alone and not
// the caller's settings.
TestAdNetwork::TestAdNetwork(const AdNetworkSettings& settings)
    : settings_(settings), random_(settings.seed) {}

void TestAdNetwork::Initialize(const AdUnits& units) {
    // initializing_ is never cleared, so a second call does nothing, whether the first is still
    // pending or done.
    if (initializing_ || initialized_) return;
    // The embedded network needs no key; a note for whoever expected one.
    if (!sdkKeySet_) Log::Info("ad network: initialising without an SDK key");
    initializing_ = true;
    // The units are registered before any load, so ShowDebugger can list them from here on.
    FindOrAdd(AdFormat::Banner, units.banner);
    FindOrAdd(AdFormat::Interstitial, units.interstitial);
    FindOrAdd(AdFormat::Rewarded, units.rewarded);
    calls_.Post(settings_.initLatencySeconds, [this] {
        // Set before the event is raised, so that a listener loading ads from this callback passes
        // the check in Load.
        initialized_ = true;
        onSdkInitialized.Raise();
    });
}

// Starts the load straight away but leaves the banner hidden until ShowBanner. Calling it again
// changes the position, and a banner already filled reports loaded once more.
void TestAdNetwork::CreateBanner(std::string_view adUnitId, BannerPosition position) {
    FindOrAdd(AdFormat::Banner, adUnitId).position = position;
    Load(AdFormat::Banner, adUnitId);
}

void TestAdNetwork::SetBannerBackgroundColour(std::string_view adUnitId, AdColour colour) {
    FindOrAdd(AdFormat::Banner, adUnitId).background = colour;
}

void TestAdNetwork::ShowBanner(std::string_view adUnitId) {
    // Only records the wish, so it may come before the load has finished; IsBannerVisible also
    // asks for a filled banner. Showing doesn't use a banner up: it stays ready once filled.
    FindOrAdd(AdFormat::Banner, adUnitId).bannerShown = true;
}
void TestAdNetwork::HideBanner(std::string_view adUnitId) {
    FindOrAdd(AdFormat::Banner, adUnitId).bannerShown = false;
}

bool TestAdNetwork::IsBannerVisible(std::string_view adUnitId) const {
    const Unit* unit = Find(AdFormat::Banner, adUnitId);
    return unit && unit->ready && unit->bannerShown;
}

bool TestAdNetwork::IsShowing(AdFormat format, std::string_view adUnitId) const {
    const Unit* unit = Find(format, adUnitId);
    // Show sets this flag when the request is accepted, so the answer can be true before the
    // displayed event is raised.
    return unit && unit->showing;
}

bool TestAdNetwork::IsInterstitialReady(std::string_view adUnitId) const {
    const Unit* unit = Find(AdFormat::Interstitial, adUnitId);
    // Turns false as soon as a show takes the ad, even if the display then fails.
    return unit && unit->ready;
}

bool TestAdNetwork::IsRewardedReady(std::string_view adUnitId) const {
    const Unit* unit = Find(AdFormat::Rewarded, adUnitId);
    return unit && unit->ready;
}

void TestAdNetwork::ShowInterstitial(std::string_view adUnitId, std::string_view placement) {
    Show(AdFormat::Interstitial, adUnitId, placement);
}

void TestAdNetwork::ShowRewarded(std::string_view adUnitId, std::string_view placement) {
    Show(AdFormat::Rewarded, adUnitId, placement);
}

void TestAdNetwork::Load(AdFormat format, std::string_view adUnitId) {
    // The reference is captured by the callbacks below. Adding to the end of a deque leaves
    // references to its elements valid, so later units don't disturb it.
    Unit& unit = FindOrAdd(format, adUnitId);
    if (unit.loading) return;  // the load under way answers for this one too
    // This path draws no random number, so a repeated load doesn't shift later outcomes.
    if (unit.ready) {
        // Already filled: the network answers again with the ad it holds.
        calls_.Post(settings_.loadLatencySeconds,
                    [this, &unit] { LoadedEvent(unit.loadInfo.format).Raise(unit.loadInfo); });
        return;
    }
    unit.loading = true;
    // A load before initialisation fails as a real SDK's would; the game loads
    // from its initialised callback.
    const int errorCode = !initialized_               ? AdErrorCodes::NotInitialized
                          : !Draw(settings_.fillRate) ? AdErrorCodes::NoFill
                                                      : 0;
    // Zero means filled. Initialisation is judged at request time: with the default latencies, a
    // load made together with Initialize fails at 0.5 s although initialisation completes at 0.1
    // s. Such a load also skips the fill draw.
    unit.loadError = errorCode;
    calls_.Post(settings_.loadLatencySeconds, [this, &unit] { FinishLoad(unit); });
}

void TestAdNetwork::FinishLoad(Unit& unit) {
    const int errorCode = unit.loadError;
    // Both flags are settled before the event is raised, so a listener can show the ad at once or,
    // after a failure, call Load again without being turned away as still loading.
    unit.loading = false;
    unit.ready = errorCode == 0;
    const AdFormat format = unit.loadInfo.format;
    if (unit.ready) {
        LoadedEvent(format).Raise(unit.loadInfo);
        return;
    }
    // Load stores only these two failure codes, so whatever isn't a missing fill is a load before
    // initialisation.
    const char* message = errorCode == AdErrorCodes::NoFill ? "no fill" : "the SDK is not initialised";
    LoadFailedEvent(format).Raise(unit.loadInfo, AdError{errorCode, message});
}

void TestAdNetwork::Show(AdFormat format, std::string_view adUnitId, std::string_view placement) {
    Unit& unit = FindOrAdd(format, adUnitId);
    // An unknown unit was just added as not ready, so it is refused here too. The second test
    // matters when an ad was loaded again while the previous one is on screen: the show is refused
    // and the new ad stays ready.
    if (!unit.ready || unit.showing) {
        // The ad on screen keeps its placement; the refusal carries its own.
        AdInfo refused = unit.loadInfo;
        refused.placement = placement;
        calls_.Post(0.0, [this, refused] { FailDisplay(refused, AdErrorCodes::NotReady); });
        return;
    }
    // The ad is used up before the display draw, so a failed display also costs it and the game
    // has to load another.
    unit.ready = false;
    // Written before anything is posted, because the callbacks read showInfo when they run.
    // Assigning reuses the string's storage where it is large enough.
    unit.showInfo.placement.assign(placement);
    if (Draw(settings_.displayFailureRate)) {
        calls_.Post(0.0, [this, &unit] { FailDisplay(unit.showInfo, AdErrorCodes::DisplayFailed); });
        return;
    }
    // Set now rather than in the displayed callback, so a second show in between is refused.
    unit.showing = true;
    const InfoEvent& displayed = format == AdFormat::Rewarded ? onRewardedDisplayed : onInterstitialDisplayed;
    calls_.Post(0.0, [&displayed, &unit] { displayed.Raise(unit.showInfo); });
    // A viewer who closes early leaves halfway through and gets nothing.
    unit.watchedToTheEnd = format == AdFormat::Rewarded && settings_.rewardedPolicy.WatchesToTheEnd(random_);
    // With displaySeconds at 2.0, an interstitial or a fully watched rewarded ad stays for 2.0 s
    // and an abandoned one for 1.0 s. Interstitials never consult the policy.
    const double onScreen = unit.watchedToTheEnd || format == AdFormat::Interstitial
                                ? settings_.displaySeconds
                                : settings_.displaySeconds * 0.5;
    calls_.Post(onScreen, [this, &unit] { Hide(unit); });
}

// Takes the info instead of the unit, so a refused show can pass its own copy while a failed one
// passes the unit's showInfo.
void TestAdNetwork::FailDisplay(const AdInfo& info, int code) {
    const AdError error{code, code == AdErrorCodes::NotReady ? "no ad loaded" : "display failed"};
    (info.format == AdFormat::Rewarded ? onRewardedDisplayFailed : onInterstitialDisplayFailed)
        .Raise(info, error);
}

void TestAdNetwork::Hide(Unit& unit) {
    // Cleared before the events, so a listener may show the unit again at once if another ad has
    // been loaded meanwhile.
    unit.showing = false;
    if (unit.showInfo.format == AdFormat::Interstitial) {
        onInterstitialHidden.Raise(unit.showInfo);
        return;
    }
    // The reward comes before the hidden event, so a listener on hidden already knows whether it
    // was earned. An early close raises hidden alone.
    if (unit.watchedToTheEnd)
        onRewardedReceivedReward.Raise(unit.showInfo, AdReward{std::string(kRewardLabel), kRewardAmount});
    onRewardedHidden.Raise(unit.showInfo);
}

void TestAdNetwork::ShowDebugger() {
    // The SDK key is the publisher's secret and stays out of the log; unit
    // identifiers ship inside the app and name the units here.
    Log::Info(fmt::format("ad debugger: {} network, SDK key {}, {}", kNetworkName,
                          sdkKeySet_ ? "set" : "missing", initialized_ ? "initialised" : "not initialised"));
    for (const Unit& unit : units_) {
        // The order matters, since an ad on screen may already be loading or ready again. Banners
        // never count as showing; their visibility wish is added separately below.
        const char* state = unit.showing   ? "showing"
                            : unit.ready   ? "ready"
                            : unit.loading ? "loading"
                                           : "not loaded";
        std::string extra;
        if (unit.loadInfo.format == AdFormat::Banner) extra = unit.bannerShown ? ", shown" : ", hidden";
        Log::Info(fmt::format("ad debugger: {} unit \"{}\": {}{}", AdFormatName(unit.loadInfo.format),
                              unit.loadInfo.adUnitId, state, extra));
    }
}

TestAdNetwork::Unit& TestAdNetwork::FindOrAdd(AdFormat format, std::string_view adUnitId) {
    if (Unit* unit = Find(format, adUnitId)) return *unit;
    Unit& unit = units_.emplace_back();
    // The identifier and format set here are the key Find compares, so they must not change later.
    // Show alters only the placement in showInfo.
    unit.loadInfo = AdInfo{std::string(adUnitId), format, std::string(kNetworkName), {}, 0.0};
    unit.showInfo = unit.loadInfo;
    return unit;
}

TestAdNetwork::Unit* TestAdNetwork::Find(AdFormat format, std::string_view adUnitId) {
    for (Unit& unit : units_)
        if (unit.loadInfo.format == format && unit.loadInfo.adUnitId == adUnitId) return &unit;
    return nullptr;
}

const TestAdNetwork::Unit* TestAdNetwork::Find(AdFormat format, std::string_view adUnitId) const {
    // Shares the search above by casting const away; the search changes nothing and the result is
    // const again.
    return const_cast<TestAdNetwork*>(this)->Find(format, adUnitId);
}

// The number lies from 0 up to but not including 1, so a chance of 0 never succeeds and 1 always
// does. With 0.25, a draw of 0.2 succeeds and 0.3 does not.
bool TestAdNetwork::Draw(double chance) {
    // Always draw, so the sequence of outcomes does not depend on the chances set.
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < chance;
}

const AdNetwork::InfoEvent& TestAdNetwork::LoadedEvent(AdFormat format) const {
    switch (format) {
        case AdFormat::Banner:
            return onBannerLoaded;
        case AdFormat::Interstitial:
            return onInterstitialLoaded;
        case AdFormat::Rewarded:
            return onRewardedLoaded;
    }
    // Reached only by a value none of the cases names; it gives every path a valid reference to
    // return.
    return onBannerLoaded;
}

const AdNetwork::ErrorEvent& TestAdNetwork::LoadFailedEvent(AdFormat format) const {
    switch (format) {
        case AdFormat::Banner:
            return onBannerLoadFailed;
        case AdFormat::Interstitial:
            return onInterstitialLoadFailed;
        case AdFormat::Rewarded:
            return onRewardedLoadFailed;
    }
    return onBannerLoadFailed;
}

}  // namespace engine
