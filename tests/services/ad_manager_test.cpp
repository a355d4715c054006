// The advertising gateway over the embedded ad network: slots, retries, the freeze, "NOADS".

#include <gtest/gtest.h>

#include "core/observer.h"
#include "core/useful_methods.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"
#include "platform/services/test_ad_network.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"
#include "services/ad_manager.h"
#include "services/banner_background.h"

using namespace game;

namespace {

// The tests drive ADManager against a test network whose fill rate and watch policy they control,
// stepping the world's clock to let loads, displays and retries happen. Start builds the world,
// the services and the manager, so settings have to be changed before it. Track puts counters into
// the three outcome slots, and a show request ends in an outcome that empties them all, so Track
// is needed again before the next one. Retry delays run on game time, the interstitial freeze on
// real time.
constexpr const char* kRewardedUnit = "0123456789abcdef";
constexpr const char* kSdkKey = "secret_sdk_key_for_tests_only";

// The world owns what `services` and `ads` point to, and both are null until a test builds it. The
// save is declared before the world because the services hold on to it.
struct Ads : ::testing::Test {
    engine::LogCapture log;
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    Prefs::Scope useSave{*save};
    engine::ServiceSettings settings;
    std::unique_ptr<engine::World> world;
    engine::Services* services = nullptr;
    ADManager* ads = nullptr;
    // Running totals for the whole test: Track adds handlers but does not reset them, so later
    // checks compare against the sum so far.
    int rewarded = 0, failed = 0, interDone = 0;

    Ads() {
        engine::Log::SetStderrEnabled(false);
        settings.ApplyOption(std::string("ads.rewardedUnitId=\"") + kRewardedUnit + "\"");
        settings.ApplyOption(std::string("ads.sdkKey=\"") + kSdkKey + "\"");
        // The waits below are built on these two numbers: half a second covers a load, and one and
        // a half cover a display and the reload after it.
        settings.ads.loadLatencySeconds = 0.1;
        settings.ads.displaySeconds = 1.0;
    }
    ~Ads() override {
        // Destroys the world while stderr output is still off, so lines logged during teardown
        // stay out of the test output.
        world.reset();
        engine::Log::SetStderrEnabled(true);
    }

    engine::TestAdNetwork& Network() { return *services->testAds(); }

    /// The world and the manager; the network has initialised and filled once it returns.
    void Start(float freeze = 10) {
        world = std::make_unique<engine::World>();
        services = &world->AddSystem<engine::Services>(settings, world->time(), *save);
        engine::GameObject& object = world->CreateObject("Ads");
        // Kept inactive until the freeze time is set, so the manager does not start with its
        // default.
        object.SetActive(false);
        ads = &object.AddComponent<ADManager>();
        ads->interFreezeTime = freeze;
        object.SetActive(true);
        world->StepSeconds(0.5);
    }
    void Track() {
        ads->onRewardedAdRewarded.AddForever([this] { ++rewarded; });
        ads->onRewardedAdFailedOrDiscarded.AddForever([this] { ++failed; });
        ads->onInterAdShowedOrFailed.AddForever([this] { ++interDone; });
    }
    // Shows one rewarded ad and waits for its end: 1 s of display plus 0.1 s of loading fit in 1.5
    // s, so if the network fills, the next ad is ready on return.
    void WatchAnAd(bool toTheEnd) {
        Network().SetRewardedPolicy(toTheEnd ? engine::RewardedWatchPolicy::Watch()
                                             : engine::RewardedWatchPolicy::Close());
        Track();
        ads->ShowRewardedAd(RewardedAdPlacement::SurvivePanel_Survive);
        world->StepSeconds(1.5);
    }
};

}  // namespace

TEST_F(Ads, NoRewardedAdLoadedFailsOverBeforeTheRequestReturns) {
    settings.ads.fillRate = 0;
    Start();
    ASSERT_FALSE(ads->IsRewardedReady());
    Track();
    ads->ShowRewardedAd(RewardedAdPlacement::RewardedChestsPanel_GetKeys);
    // No time has been stepped since the request, so the failure must have been delivered inside
    // the call.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(interDone, 0);
    EXPECT_EQ(ads->onRewardedAdRewarded.Count() + ads->onInterAdShowedOrFailed.Count(), 0u)
        << "all slots emptied";
    // Gives a late reward the chance to show up; none may follow a failure already reported.
    world->StepSeconds(2);
    EXPECT_EQ(rewarded, 0);
}

TEST_F(Ads, TheSlotsStartWithHandlersThatLogTheirNames) {
    settings.ads.fillRate = 0;
    Start();
    // Track is left out on purpose, so the handler already in the slot runs and logs the slot's
    // name.
    ads->ShowRewardedAd(RewardedAdPlacement::SurvivePanel_Survive);
    EXPECT_EQ(log.Count("onRewardedAdFailedOrDiscarded"), 1);
    ads->ShowRewardedAd(RewardedAdPlacement::SurvivePanel_Survive);
    EXPECT_EQ(log.Count("onRewardedAdFailedOrDiscarded"), 1) << "emptied after the first outcome";
}

TEST_F(Ads, AWatchedAdRewardsOnlyAndAClosedOneOnlyFails) {
    Start();
    ASSERT_TRUE(ads->IsRewardedReady());
    WatchAnAd(true);
    EXPECT_EQ(log.Count("<color=red><b> SHOW REWARDED VIDEO AD </b></color>"), 1);
    EXPECT_EQ(log.Count("<color=green> Rewarded ad rewarded. </color>"), 1);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(failed, 0);
    ASSERT_TRUE(ads->IsRewardedReady()) << "the next one was loaded";
    WatchAnAd(false);
    // The total stays at 1 from the first ad, so closing the second one gave no reward.
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(interDone, 0);
}

TEST_F(Ads, LoadFailuresRetryAfterDoublingGameTimeDelays) {
    // The delay is two to the power of the attempt, capped at 64: attempt 1 gives 2, attempt 6
    // gives 64, and attempt 9 stays at 64 instead of 512.
    EXPECT_EQ(ADManager::RetryDelay(1), 2);
    EXPECT_EQ(ADManager::RetryDelay(6), 64);
    EXPECT_EQ(ADManager::RetryDelay(9), 64);
    settings.ads.fillRate = 0;
    Start();
    std::vector<double> failures;
    engine::Subscription onFailed = Network().onRewardedLoadFailed.Add(
        [&](const engine::AdInfo&, const engine::AdError&) { failures.push_back(world->time().time()); });
    // The delays add up to 190 s, and the extra 1.5 s leaves room for seven loads of 0.1 s each.
    world->StepSeconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1.5);  // the first failure came during start-up
    ASSERT_GE(failures.size(), 7u);
    // The first failure recorded is already the second overall, since the listener was added after
    // start-up. The 2 s delay therefore lies before the list, and the first gap is 4 s.
    const double expected[] = {4, 8, 16, 32, 64, 64};
    // Six gaps need the seven entries asserted above. Each gap is the delay plus the load time, so
    // the first is about 4.1 s.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(failures[i + 1] - failures[i], expected[i] + settings.ads.loadLatencySeconds, 0.05) << i;
    EXPECT_GE(log.CountContaining("Rewarded LOAD failed.", engine::LogType::Error), 8);

    // A load that fills resets the count: the next failure waits 2 s again.
    Network().SetFillRate(1);
    // Longer than the largest delay plus one load, so the pending retry has run whatever point it
    // had reached.
    world->StepSeconds(65);
    ASSERT_TRUE(ads->IsRewardedReady());
    EXPECT_EQ(ads->rewardedRetryAttempt, 0);
    // Lowered only once an ad is loaded: that ad can still be shown, and it is the following load
    // that fails.
    Network().SetFillRate(0);
    WatchAnAd(true);  // the reload after it fails
    EXPECT_EQ(ads->rewardedRetryAttempt, 1);
}

TEST_F(Ads, RetriesWaitGameTimeAndHoldWhileTheGameIsPaused) {
    settings.ads.fillRate = 0;
    Start();
    ASSERT_EQ(ads->rewardedRetryAttempt, 1);
    // A 2 s retry is pending at this point. Ten seconds of steps at scale 0 add no game time, so
    // the attempt count must not move.
    world->time().SetTimeScale(0);
    world->StepSeconds(10);
    EXPECT_EQ(ads->rewardedRetryAttempt, 1);
    world->time().SetTimeScale(1);
    // Enough for the 2 s delay and one load, but too short for the 4 s retry after it.
    world->StepSeconds(2.5);
    EXPECT_EQ(ads->rewardedRetryAttempt, 2);
}

TEST_F(Ads, InterstitialsWaitOutTheFreezeInRealTime) {
    Start(/*freeze=*/5);
    WatchAnAd(true);
    ASSERT_FALSE(ads->canShowInter);
    Track();  // the ad's outcome emptied the slots
    ads->ShowInterstitialAd();
    EXPECT_EQ(interDone, 1) << "frozen: the continuation runs at once";
    EXPECT_EQ(log.Count("<color=red><b> SHOW INTERSTITIAL AD </b></color>"), 0);
    world->time().SetTimeScale(0);  // real time runs on while paused
    // Steps the full freeze length with game time stopped; a freeze counted in game time would
    // still be running.
    world->StepSeconds(5);
    EXPECT_TRUE(ads->canShowInter);
    world->time().SetTimeScale(1);
    Track();
    ads->ShowInterstitialAd();
    EXPECT_EQ(log.Count("<color=red><b> SHOW INTERSTITIAL AD </b></color>"), 1);
    EXPECT_EQ(interDone, 1) << "the showed-or-failed slot fires when the ad closes";
    world->StepSeconds(1.5);
    EXPECT_EQ(interDone, 2);
    EXPECT_EQ(log.Count("<color=green> Interstitial ad showed. </color>"), 1);
    EXPECT_FALSE(ads->canShowInter) << "the interstitial starts a freeze too";
}

TEST_F(Ads, NoAdsStopsInterstitialsAndTheBanner) {
    // Stored before the manager exists, so its start-up already finds ads switched off and shows
    // no banner.
    ADManager::DisableInterAndBannerAds();
    EXPECT_EQ(save->GetString(GameConstants::PrefsNOADS), "noads");
    Start();
    EXPECT_FALSE(ADManager::AdsEnabled());
    EXPECT_FALSE(Network().IsBannerVisible(ads->bannerID));
    Track();
    ads->ShowInterstitialAd();
    // The continuation still runs with ads off, so game flow that waits for it goes on.
    EXPECT_EQ(interDone, 1);
    EXPECT_FALSE(Network().IsShowing(engine::AdFormat::Interstitial, ads->interID));
    ADManager::EnableInterAndBannerAds();
    EXPECT_TRUE(ADManager::AdsEnabled());
}

TEST_F(Ads, TheBannerShowsWhenAdsAreOn) {
    Start();
    EXPECT_TRUE(Network().IsBannerVisible(ads->bannerID));
}

TEST_F(Ads, AnInterstitialFailOverEmptiesTheRewardedSlotsToo) {
    Start(/*freeze=*/5);
    WatchAnAd(true);
    Track();
    ads->ShowInterstitialAd();  // frozen
    EXPECT_EQ(interDone, 1);
    // The rewarded slots had handlers from Track and neither fired, yet both are cleared along
    // with the interstitial one.
    EXPECT_EQ(ads->onRewardedAdRewarded.Count() + ads->onRewardedAdFailedOrDiscarded.Count(), 0u);
}

TEST_F(Ads, UnitIdentifiersAndTheKeyNeverReachTheLog) {
    settings.ads.fillRate = 0;
    Start();
    // Shows that the manager really holds the identifier; otherwise its absence from the log would
    // prove nothing.
    EXPECT_EQ(ads->rewardedID, kRewardedUnit);
    ads->ShowRewardedAd(RewardedAdPlacement::SurvivePanel_Survive);
    world->StepSeconds(3);
    EXPECT_GE(log.Count("<color=red> Rewarded LOAD failed. Error in rewarded ad. Code 204. </color>"), 1);
    EXPECT_FALSE(log.Contains(kRewardedUnit));
    EXPECT_FALSE(log.Contains(kSdkKey));
}

TEST_F(Ads, EmptyUnitsAndKeyAreAcceptedByTheTestNetwork) {
    // Drops the identifiers, the key and the short timings set by the constructor, so the test
    // waits one more second for the load.
    settings = engine::ServiceSettings{};
    Start();
    world->StepSeconds(1);
    EXPECT_TRUE(ads->rewardedID.empty());
    EXPECT_TRUE(ads->IsRewardedReady());
}

TEST_F(Ads, TheManagerOutlivesSceneLoads) {
    Start();
    world->sceneManager().AddToBuildList("Next", [](engine::Scene&) { return true; });
    world->sceneManager().LoadScene("Next");
    world->Step();
    EXPECT_EQ(ADManager::Instance(), ads);
}

TEST_F(Ads, TheBannerBackdropWaitsForTheNetwork) {
    // Builds the world by hand, without an ADManager, so the network stays uninitialised until the
    // test says so. UsefulMethods is added before the backdrop, which relies on a delayed call to
    // look again.
    world = std::make_unique<engine::World>();
    services = &world->AddSystem<engine::Services>(settings, world->time(), *save);
    world->CreateObject("Delays").AddComponent<UsefulMethods>();
    engine::GameObject& backdrop = world->CreateObject("Backdrop");
    backdrop.AddComponent<BannerBackground>();
    EXPECT_FALSE(backdrop.activeSelf());
    services->ads().Initialize({});
    // At 0.9 s the network is ready but the backdrop has not looked again; the next 0.2 s carry
    // the clock past its one-second check.
    world->StepSeconds(0.9);
    EXPECT_TRUE(services->ads().IsInitialized());
    EXPECT_FALSE(backdrop.activeSelf()) << "looks again only after one second";
    world->StepSeconds(0.2);
    EXPECT_TRUE(backdrop.activeSelf());
}
