// The embedded ad network: fill, latency, the rewarded viewer's choice, and
// callbacks that always come in a later frame than their request.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/heap_calls.h"
#include "platform/log/log.h"
#include "platform/services/test_ad_network.h"
#include "service_world.h"

using namespace engine;
using engine::test::ServiceWorld;

namespace {

/// Notes every callback of the network with the frame it arrived in.
struct AdRecorder {
    // One received callback. The code stays 0 for callbacks that carry no error, so a 0 means "no
    // error given" here.
    struct Note {
        std::string what;
        std::int64_t frame;
        int code = 0;
    };

    // Each handler keeps its own copy of `note`, and that copy holds the address of this recorder
    // and of the world. The recorder must therefore stay where it was built, and the world must
    // outlive it. Handlers only append, so `notes` keeps the exact order of arrival.
    AdRecorder(AdNetwork& ads, const ServiceWorld& world) {
        auto note = [this, &world](std::string what, int code = 0) {
            notes.push_back({std::move(what), world.Frame(), code});
        };
        subscriptions.push_back(ads.onSdkInitialized.Add([note] { note("initialised"); }));
        subscriptions.push_back(ads.onRewardedLoaded.Add([note](const AdInfo&) { note("loaded"); }));
        subscriptions.push_back(ads.onRewardedLoadFailed.Add(
            [note](const AdInfo&, const AdError& error) { note("load failed", error.code); }));
        subscriptions.push_back(ads.onRewardedDisplayed.Add([note](const AdInfo&) { note("displayed"); }));
        subscriptions.push_back(ads.onRewardedDisplayFailed.Add(
            [note](const AdInfo&, const AdError& error) { note("display failed", error.code); }));
        subscriptions.push_back(
            ads.onRewardedReceivedReward.Add([note](const AdInfo&, const AdReward&) { note("reward"); }));
        subscriptions.push_back(ads.onRewardedHidden.Add([note](const AdInfo&) { note("hidden"); }));
        subscriptions.push_back(
            ads.onInterstitialLoaded.Add([note](const AdInfo&) { note("inter loaded"); }));
        subscriptions.push_back(
            ads.onInterstitialHidden.Add([note](const AdInfo&) { note("inter hidden"); }));
        subscriptions.push_back(ads.onBannerLoaded.Add([note](const AdInfo&) { note("banner loaded"); }));
    }

    /// The callbacks after the first `skip`, by name.
    std::vector<std::string> Names(std::size_t skip = 0) const {
        std::vector<std::string> names;
        for (std::size_t i = skip; i < notes.size(); ++i) names.push_back(notes[i].what);
        return names;
    }

    // In an AdWorld the first entry is "initialised", which is why those tests skip one name and
    // start reading at notes[1].
    std::vector<Note> notes;
    std::vector<Subscription> subscriptions;
};

/// A world whose ad network was initialised and has one rewarded load answered.
struct AdWorld : ServiceWorld {
    // The base world, `ads` and `recorder` are all built before this body runs, so the recorder is
    // already subscribed when Initialize is called and catches its callback. The wait at the end
    // means a test starts with a network that accepts loads.
    explicit AdWorld(std::vector<std::string> options) : ServiceWorld(WithUnits(std::move(options))) {
        ads.SetSdkKey(settings.ads.sdkKey);
        ads.Initialize(
            AdUnits{settings.ads.bannerUnitId, settings.ads.interstitialUnitId, settings.ads.rewardedUnitId});
        StepUntil([&] { return ads.IsInitialized(); });
    }
    // Static because it prepares the argument of the base constructor, when no member of AdWorld
    // exists yet. The shared settings go in front of the test's own options.
    static std::vector<std::string> WithUnits(std::vector<std::string> options) {
        options.insert(options.begin(),
                       {"ads.sdkKey=test-key", "ads.bannerUnitId=bn", "ads.interstitialUnitId=int",
                        "ads.rewardedUnitId=rv", "ads.initLatencySeconds=0"});
        return options;
    }
    const std::string& rewarded() const { return settings.ads.rewardedUnitId; }

    // Must stay declared above `recorder`, since members are initialised in declaration order and
    // the recorder subscribes through this reference.
    AdNetwork& ads = services->ads();
    AdRecorder recorder{ads, *this};
};

TEST(AdNetwork, RewardedWithoutFillReportsLoadFailureWithItsCode) {
    AdWorld world({"ads.fillRate=0", "ads.loadLatencySeconds=0.25"});
    world.ads.LoadRewarded(world.rewarded());
    // One note is there from the initialisation, so a second one is the answer to the load.
    world.StepUntil([&] { return world.recorder.notes.size() > 1; });

    ASSERT_EQ(world.recorder.Names(1), std::vector<std::string>{"load failed"});
    EXPECT_EQ(world.recorder.notes[1].code, AdErrorCodes::NoFill);
    EXPECT_FALSE(world.ads.IsRewardedReady(world.rewarded()));
}

TEST(AdNetwork, FilledRewardedBecomesReadyAfterTheLoadLatency) {
    AdWorld world({"ads.fillRate=1", "ads.loadLatencySeconds=0.5"});
    const double requested = world.world.time().unscaledTime();
    world.ads.LoadRewarded(world.rewarded());
    world.StepUntil([&] { return world.ads.IsRewardedReady(world.rewarded()); });

    const double waited = world.world.time().unscaledTime() - requested;
    // Readiness can only be seen between frames, so the measured wait may overshoot the latency.
    // Two frames of slack allow for the frame of the request and the rounding up to a whole frame,
    // while an answer before 0.5 s still fails.
    EXPECT_GE(waited, 0.5);
    EXPECT_LT(waited, 0.5 + 2 * World::kHeadlessDt);
    EXPECT_EQ(world.recorder.Names(1), std::vector<std::string>{"loaded"});
}

// Runs one fresh world per policy, so no ad or random state carries over. The reward has to come
// before "hidden", and a viewer who closes the ad gets "hidden" without a reward.
TEST(AdNetwork, ShownRewardedFollowsTheViewerPolicy) {
    struct PolicyCase {
        const char* policy;
        std::vector<std::string> outcome;
    };
    // The two random cases use the ends of the range, 1 and 0, where the outcome is certain. They
    // must match "watch" and "close" whatever the seed is.
    for (const auto& [policy, outcome] : {PolicyCase{"watch", {"displayed", "reward", "hidden"}},
                                          PolicyCase{"close", {"displayed", "hidden"}},
                                          PolicyCase{"random 1", {"displayed", "reward", "hidden"}},
                                          PolicyCase{"random 0", {"displayed", "hidden"}}}) {
        AdWorld world({std::string("ads.rewardedPolicy=") + policy, "ads.loadLatencySeconds=0"});
        world.ads.LoadRewarded(world.rewarded());
        world.StepUntil([&] { return world.ads.IsRewardedReady(world.rewarded()); });
        // Counts "initialised" and "loaded", so `before` is 2 and the names compared below start
        // at "displayed".
        const std::size_t before = world.recorder.notes.size();
        world.ads.ShowRewarded(world.rewarded(), "SurvivePanel_Survive");
        // The show uses up the loaded ad at once, before any frame is stepped and before
        // "displayed" arrives. A second show would need a new load.
        EXPECT_FALSE(world.ads.IsRewardedReady(world.rewarded())) << policy;
        // "hidden" closes the sequence in each of the cases, so waiting for it collects the whole
        // outcome.
        world.StepUntil(
            [&] { return !world.recorder.notes.empty() && world.recorder.notes.back().what == "hidden"; });
        EXPECT_EQ(world.recorder.Names(before), outcome) << policy;
    }
}

TEST(AdNetwork, ShowFailuresComeAsDisplayFailedWithACode) {
    // Nothing loaded, then a display that the network fails on purpose.
    AdWorld world({"ads.displayFailureRate=1", "ads.loadLatencySeconds=0"});
    // The request itself does not fail visibly. The refusal comes as a callback some frames later,
    // like the answer to a show that was possible.
    world.ads.ShowRewarded(world.rewarded(), "HealOnHitUpgrade");
    world.StepUntil([&] { return world.recorder.notes.size() > 1; });
    world.ads.LoadRewarded(world.rewarded());
    world.StepUntil([&] { return world.ads.IsRewardedReady(world.rewarded()); });
    world.ads.ShowRewarded(world.rewarded(), "HealOnHitUpgrade");
    // The last note is "loaded" when this wait begins, so the "display failed" of the first show
    // cannot end it early.
    world.StepUntil([&] { return world.recorder.notes.back().what == "display failed"; }, 10);

    ASSERT_EQ(world.recorder.Names(1),
              (std::vector<std::string>{"display failed", "loaded", "display failed"}));
    // The notes are 0 initialised, 1 the show with nothing loaded, 2 loaded, 3 the show that
    // failed with an ad ready. The two failures share a callback and differ only in their code.
    EXPECT_EQ(world.recorder.notes[1].code, AdErrorCodes::NotReady);
    EXPECT_EQ(world.recorder.notes[3].code, AdErrorCodes::DisplayFailed);
}

TEST(AdNetwork, CallbacksNeverArriveInTheFrameOfTheirRequest) {
    // With no latency at all the answer could come at once; it must still wait a frame.
    AdWorld world({"ads.loadLatencySeconds=0", "ads.displaySeconds=0"});
    // The game loads the next ad from the hidden callback: that answer waits a frame too.
    Subscription reload =
        world.ads.onRewardedHidden.Add([&](const AdInfo&) { world.ads.LoadRewarded(world.rewarded()); });
    // Makes one call and checks it twice: no note may appear before the call returns, and the
    // notes of the next two frames must carry a later frame number than the call. The two frames
    // also let a load finish, so the shows further down find their ad ready.
    auto request = [&](auto call) {
        const std::size_t before = world.recorder.notes.size();
        const std::int64_t frame = world.Frame();
        call();
        EXPECT_EQ(world.recorder.notes.size(), before) << "a callback inside its request";
        world.world.StepFrames(2);
        for (std::size_t i = before; i < world.recorder.notes.size(); ++i)
            EXPECT_GT(world.recorder.notes[i].frame, frame) << world.recorder.notes[i].what;
    };
    request([&] { world.ads.LoadRewarded(world.rewarded()); });
    request([&] { world.ads.LoadInterstitial(world.settings.ads.interstitialUnitId); });
    request([&] { world.ads.CreateBanner(world.settings.ads.bannerUnitId, BannerPosition::BottomCenter); });
    // Both shows depend on the loads above, so the order of these requests matters.
    request([&] { world.ads.ShowRewarded(world.rewarded(), "TrySwordPanel_TrySword"); });
    request([&] { world.ads.ShowInterstitial(world.settings.ads.interstitialUnitId); });

    ASSERT_EQ(world.recorder.Names(1),
              (std::vector<std::string>{"loaded", "inter loaded", "banner loaded", "displayed", "reward",
                                        "hidden", "loaded", "inter hidden"}));
    const auto& notes = world.recorder.notes;
    // The check in `request` cannot catch this case, because the frame of the hidden callback is
    // itself later than the show. Entry 6 is "hidden" and entry 7 is the "loaded" of the reload,
    // so the two are compared directly.
    EXPECT_GT(notes[7].frame, notes[6].frame) << "the reload answered inside the hidden callback's frame";
}

TEST(AdNetwork, AnInterstitialShownAgainReachesTheGameWithoutHeapCalls) {
    // A level's end: show, display, hide, and the reload the game starts then.
    AdWorld world({"ads.loadLatencySeconds=0", "ads.displaySeconds=0.1"});
    const std::string& unit = world.settings.ads.interstitialUnitId;
    // Growing this vector would count as a heap call during the measurement. The noted names have
    // 12 characters, which common standard libraries store inside the string itself.
    world.recorder.notes.reserve(64);
    auto showAndReload = [&] {
        world.ads.LoadInterstitial(unit);
        world.StepUntil([&] { return world.ads.IsInterstitialReady(unit); });
        world.ads.ShowInterstitial(unit, "Finish");
        // Each round notes "inter loaded" before this wait, so the "inter hidden" of the round
        // before does not satisfy it.
        world.StepUntil([&] { return world.recorder.notes.back().what == "inter hidden"; });
    };
    showAndReload();  // the first show sizes what the unit keeps
    EXPECT_EQ(engine::testing::HeapCallsDuring(showAndReload), 0);
    // Names allocates, so it is called only after the measured round. It also proves that the
    // measured round really went through a load and a hide.
    EXPECT_EQ(world.recorder.Names(1),
              (std::vector<std::string>{"inter loaded", "inter hidden", "inter loaded", "inter hidden"}));
}

TEST(AdNetwork, SameSeedGivesTheSameAds) {
    // Plays twelve rounds in a new world and returns the full list of notes, so two runs share
    // nothing but the settings.
    auto outcomes = [](const char* seed) {
        AdWorld world({std::string("ads.seed=") + seed, "ads.fillRate=0.5", "ads.loadLatencySeconds=0",
                       "ads.rewardedPolicy=random 0.5", "ads.displaySeconds=0"});
        // A round can end in three ways: load failed and then display failed, since the show is
        // requested even without an ad; shown with a reward; or shown without one. Twelve rounds
        // give two seeds plenty of room to differ, and as both seeds are fixed the comparison does
        // not change from run to run.
        for (int i = 0; i < 12; ++i) {
            world.ads.LoadRewarded(world.rewarded());
            world.world.StepFrames(2);
            world.ads.ShowRewarded(world.rewarded(), "MoneyBonusUpgrade");
            // Lets the ad reach "hidden" before the next round loads again.
            world.world.StepFrames(3);
        }
        return world.recorder.Names();
    };
    EXPECT_EQ(outcomes("7"), outcomes("7"));
    EXPECT_NE(outcomes("7"), outcomes("8"));
}

TEST(AdNetwork, DebuggerPrintsTheStateOfEveryUnit) {
    // The interstitial is left unloaded on purpose, so that the printout has to show three
    // different states.
    AdWorld world({"ads.loadLatencySeconds=0"});
    world.ads.LoadRewarded(world.rewarded());
    world.ads.CreateBanner(world.settings.ads.bannerUnitId, BannerPosition::BottomCenter);
    world.world.StepFrames(2);
    world.ads.ShowBanner(world.settings.ads.bannerUnitId);

    // Capturing starts only now, so lines logged during start-up cannot satisfy the checks below.
    LogCapture log;
    world.ads.ShowDebugger();
    EXPECT_TRUE(log.Contains("initialised"));
    EXPECT_TRUE(log.Contains("rewarded unit \"rv\": ready"));
    EXPECT_TRUE(log.Contains("interstitial unit \"int\": not loaded"));
    EXPECT_TRUE(log.Contains("banner unit \"bn\": ready, shown"));
    EXPECT_FALSE(log.Contains("test-key")) << "the SDK key stays out of the log";
}

TEST(AdNetwork, LoadsBeforeInitialisationFail) {
    // A plain ServiceWorld, because the constructor of AdWorld would initialise the network.
    ServiceWorld world({"ads.loadLatencySeconds=0"});
    AdRecorder recorder(world.services->ads(), world);
    world.services->ads().LoadRewarded("rv");
    world.world.StepFrames(2);
    // No name is skipped here: without initialisation the failure is the first note.
    ASSERT_EQ(recorder.Names(), std::vector<std::string>{"load failed"});
    EXPECT_EQ(recorder.notes[0].code, AdErrorCodes::NotInitialized);
}

}  // namespace
