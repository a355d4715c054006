// The countdown panel and the offers on it, over the embedded ad network:
// the countdown in real time, the no-thanks press, one continuation per
// offer, ads that fail to show, and the try-sword offer's levels.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "core/observer.h"
#include "core/useful_methods.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"
#include "platform/services/test_ad_network.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/prefs.h"
#include "services/ad_manager.h"
#include "ui/rewarded_panel.h"
#include "ui/rewarded_video_waiter.h"
#include "ui/survive_panel.h"
#include "ui/try_sword_panel.h"

using namespace game;

namespace {

/// The hub, delayed calls and the ad manager over an in-memory save; the
/// network has filled its rewarded unit once `Start` returns (unless told not to).
struct OfferWorld : ::testing::Test {
    engine::LogCapture log;
    // `save` is declared before `useSave` and `world`, which both refer to it, so it is built
    // before them and destroyed after them.
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    Prefs::Scope useSave{*save};
    engine::ServiceSettings settings;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::Services* services = nullptr;
    Observer* hub = nullptr;
    ADManager* ads = nullptr;
    int losses = 0, revivals = 0;
    std::vector<engine::Subscription> counting;

    // The services are created only in `Start`, so a test can still change `settings`, for
    // instance the fill rate, between this constructor and `Start`. Later changes go through
    // `Network()`.
    OfferWorld() {
        engine::Log::SetStderrEnabled(false);
        settings.ads.loadLatencySeconds = 0.1;
        // A shown ad lasts one second, so the tests that wait for its outcome step 1.5 s or 2 s
        // after the press.
        settings.ads.displaySeconds = 1.0;
    }
    // The order matters: the subscriptions go while the hub they listen to still exists, then the
    // world goes while `save` is alive and stderr still off, and only then is stderr switched back
    // on.
    ~OfferWorld() override {
        counting.clear();
        log.lines.clear();
        losses = revivals = 0;
        world.reset();
        engine::Log::SetStderrEnabled(true);
    }

    void Start() {
        // The services come first, before the ad manager is created, and take the world's clock
        // and the save by name, so neither may go away before them.
        services = &world->AddSystem<engine::Services>(settings, world->time(), *save);
        engine::GameObject& managers = world->CreateObject("Managers");
        hub = &managers.AddComponent<Observer>();
        managers.AddComponent<UsefulMethods>();
        ads = &world->CreateObject("Ads").AddComponent<ADManager>();
        // Both counters subscribe before the game is launched, so no outcome can slip by
        // uncounted.
        counting.push_back(hub->OnLoseLevel.Add([this] { ++losses; }));
        counting.push_back(hub->OnPlayerReanimate.Add([this] { ++revivals; }));
        // The load latency is 0.1 s, so half a second is enough for the first rewarded ad to
        // arrive when the fill rate allows one.
        world->StepSeconds(0.5);
        hub->OnStartGame();  // launched, so the lose call goes through
    }
    /// A fresh world for the next case of a table (the old one goes first: one world is current).
    void Restart() {
        counting.clear();
        log.lines.clear();
        losses = revivals = 0;
        // The explicit reset is needed. Assigning the new world directly would construct it first
        // and destroy the old one afterwards, leaving two alive at once. `save` is not replaced,
        // so stored values carry over from one case to the next.
        world.reset();
        world = std::make_unique<engine::World>();
        Start();
    }
    // Valid only after `Start`, since `services` is null before that.
    engine::TestAdNetwork& Network() { return *services->testAds(); }
    // Unscaled time goes on while the time scale is 0, which is what lets the tests measure a
    // paused game.
    double Now() const { return world->time().unscaledTime(); }
    // Adds up the handlers waiting in the ad manager's three slots. Zero after an outcome means
    // that neither the continuation that ran nor its counterpart is left to fire on a later ad.
    std::size_t SlotHandlers() const {
        return ads->onRewardedAdRewarded.Count() + ads->onRewardedAdFailedOrDiscarded.Count() +
               ads->onInterAdShowedOrFailed.Count();
    }
};

/// A countdown panel with its text and both buttons, as a scene lays it out.
struct Countdown {
    // The pointers refer to objects of the current world, so after `Restart` they are dead and
    // each case has to make its own countdown.
    RewardedPanel* panel;
    engine::Text* text;
    engine::Button* getReward;
    engine::Button* noThanks;
};

Countdown MakeCountdown(engine::World& world, engine::Transform* parent = nullptr) {
    engine::GameObject& root = world.CreateObject("RewardedPanel", parent);
    Countdown made{};
    made.text = &world.CreateObject("Timer", &root.transform()).AddComponent<engine::Text>();
    made.getReward = &world.CreateObject("GetReward", &root.transform()).AddComponent<engine::Button>();
    engine::GameObject& noThanks = world.CreateObject("NoThanks", &root.transform());
    // The button starts hidden because its appearance after `showDelay` is what the tests look
    // for.
    noThanks.SetActive(false);
    made.noThanks = &noThanks.AddComponent<engine::Button>();
    made.panel = &root.AddComponent<RewardedPanel>();
    made.panel->timerText = *made.text;
    made.panel->getRewardButton = *made.getReward;
    made.panel->noThanksButton = *made.noThanks;
    // The panel is left hidden once it is wired; a test brings it up with `ShowPanel` before
    // `StartCount`, or lets an offer do so.
    root.SetActive(false);
    return made;
}

using RewardedOffers = OfferWorld;

TEST_F(RewardedOffers, ACountdownShowsEachSecondInRealTimeAndEndsASecondAfterItsLast) {
    // A paused game (time scale 0) counts down just the same.
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        Restart();
        Countdown countdown = MakeCountdown(*world);
        // Counting from 5 to 0 shows six values a second apart, at 0 to 5 s, and the last one
        // stays for its full second, so the end comes at 6 s.
        countdown.panel->maxTime = 5;
        countdown.panel->minTime = 0;
        countdown.panel->hideOnTimerEnds = true;
        world->time().SetTimeScale(timeScale);
        std::vector<std::pair<std::string, double>> shown;
        int discards = 0;
        double discardedAt = -1;
        countdown.panel->ShowPanel();
        const double startedAt = Now();
        // The first function is for the reward button and the second for giving the offer up.
        // Nothing is pressed here, so the first must not run.
        countdown.panel->StartCount([] { FAIL() << "nothing was pressed"; },
                                    [&] {
                                        ++discards;
                                        discardedAt = Now();
                                    });
        // 480 frames at 60 a second are 8 s, two more than the count needs, so an extra value or a
        // second discard would still be caught.
        for (int frame = 0; frame < 60 * 8; ++frame) {
            // The text is noted only when it changes, and before the frame is stepped, so the
            // first entry is the one `StartCount` itself put there at 0 s.
            if (shown.empty() || shown.back().first != countdown.text->text)
                shown.emplace_back(countdown.text->text, Now() - startedAt);
            world->StepFrames(1);
        }
        // This has to stop the test on failure, as the loop below indexes six entries.
        ASSERT_EQ(shown.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(shown[std::size_t(i)].first, std::to_string(5 - i));
            // A frame and a half, 0.025 s, is allowed for each value measured from the start, so
            // small delays must not add up from second to second.
            EXPECT_NEAR(shown[std::size_t(i)].second, i, 1.5 / 60) << "shown " << i << " s in";
        }
        EXPECT_EQ(discards, 1);
        EXPECT_NEAR(discardedAt - startedAt, 6, 1.5 / 60) << "one second after 0";
        EXPECT_FALSE(countdown.panel->gameObject().activeSelf());
        EXPECT_TRUE(countdown.panel->AlreadyShowed()) << "a countdown that ran out keeps its handle";
    }
}

TEST_F(RewardedOffers, ACountdownWhoseLastValueLiesAboveItsFirstEndsAtOnce) {
    Start();
    Countdown countdown = MakeCountdown(*world);
    countdown.panel->maxTime = 5;
    // The count starts at 5 and would have to stop at 6, so there is no value to wait on. The
    // discard runs inside `StartCount`, which is why no frame is stepped before the checks.
    countdown.panel->minTime = 6;
    int discards = 0;
    countdown.panel->ShowPanel();
    countdown.panel->StartCount([] {}, [&] { ++discards; });
    EXPECT_EQ(discards, 1);
    EXPECT_EQ(countdown.text->text, "5") << "nothing was counted";
    EXPECT_FALSE(countdown.panel->gameObject().activeSelf());
}

TEST_F(RewardedOffers, NoThanksShowsAfterItsRealDelayAndDiscardsOnce) {
    Start();
    Countdown countdown = MakeCountdown(*world);
    countdown.panel->showNoThanksButton = true;
    countdown.panel->showDelay = 2;
    countdown.panel->maxTime = 5;
    world->time().SetTimeScale(0);  // the delay is real time too
    int taken = 0, discarded = 0;
    countdown.panel->ShowPanel();
    countdown.panel->StartCount([&] { ++taken; }, [&] { ++discarded; });
    // 1.9 s and then 2.1 s lie on either side of the 2 s delay.
    world->StepSeconds(1.9);
    EXPECT_FALSE(countdown.noThanks->gameObject().activeSelf());
    world->StepSeconds(0.2);
    ASSERT_TRUE(countdown.noThanks->gameObject().activeSelf());
    countdown.noThanks->OnPointerClick();
    EXPECT_EQ(discarded, 1);
    EXPECT_EQ(taken, 0);
    EXPECT_FALSE(countdown.panel->gameObject().activeSelf());
    EXPECT_FALSE(countdown.panel->AlreadyShowed()) << "a press forgets the countdown";
    // This goes on to about 8.1 s, well past the 6 s that a count from 5 down to 0 takes, so a
    // countdown still running would have discarded a second time.
    world->StepSeconds(6);
    EXPECT_EQ(discarded, 1) << "the countdown was stopped with the press";
}

/// The second chance on a countdown with a no-thanks button.
struct Survive {
    Countdown countdown;
    SurvivePanel* offer;
};

Survive MakeSurvive(engine::World& world) {
    engine::GameObject& root = world.CreateObject("SurvivePanel");
    // The countdown hangs below the offer's own object, so the panel can be hidden while the offer
    // stays active and goes on listening for the next kill.
    Survive made{MakeCountdown(world, &root.transform()), nullptr};
    made.countdown.panel->showNoThanksButton = true;
    made.offer = &root.AddComponent<SurvivePanel>();
    made.offer->rewardedPanel = *made.countdown.panel;
    return made;
}

TEST_F(RewardedOffers, TheSurviveOfferRunsExactlyOneContinuationPerAd) {
    struct Case {
        engine::RewardedWatchPolicy viewer;
        int revivals, losses;
    };
    // A viewer who watches to the end brings one revival and no loss; one who closes the ad early
    // brings the reverse. The sums must hold exactly, so a case where both continuations ran would
    // fail.
    for (const Case& c : {Case{engine::RewardedWatchPolicy::Watch(), 1, 0},
                          Case{engine::RewardedWatchPolicy::Close(), 0, 1}}) {
        SCOPED_TRACE(c.viewer.ToText());
        Restart();
        // The policy is set after `Restart`, because the network belongs to the world just made.
        Network().SetRewardedPolicy(c.viewer);
        Survive survive = MakeSurvive(*world);
        hub->OnPlayerKilled();
        ASSERT_TRUE(survive.countdown.panel->gameObject().activeSelf());
        survive.countdown.getReward->OnPointerClick();
        // The panel closes with the press, while the ad has yet to run its second.
        EXPECT_FALSE(survive.countdown.panel->gameObject().activeSelf());
        world->StepSeconds(2);
        EXPECT_EQ(revivals, c.revivals);
        EXPECT_EQ(losses, c.losses);
        EXPECT_EQ(SlotHandlers(), 0u) << "the other slot was emptied with the outcome";
        // `Restart` empties the captured log, so the count covers this case alone.
        EXPECT_EQ(log.Count("<color=red><b> SHOW REWARDED VIDEO AD </b></color>"), 1);
    }
}

TEST_F(RewardedOffers, ARevivedPlayerIsOfferedTheSecondChanceAgainButARunOutOfferBlocksIt) {
    Start();
    Survive survive = MakeSurvive(*world);
    hub->OnPlayerKilled();
    survive.countdown.getReward->OnPointerClick();
    world->StepSeconds(2);
    ASSERT_EQ(revivals, 1);
    hub->OnPlayerKilled();
    EXPECT_TRUE(survive.countdown.panel->gameObject().activeSelf()) << "offered again after a revival";
    // A countdown that runs out keeps its handle, so `AlreadyShowed` stays true, and that goes
    // together with the next kill bringing no offer.
    world->StepSeconds(8);  // no press: the countdown runs out, the panel stays with its buttons
    EXPECT_TRUE(survive.countdown.panel->AlreadyShowed());
    // Hidden by hand, so that the check after the next kill sees whether the panel was opened
    // again and not that it had stayed open.
    survive.countdown.panel->HidePanel();
    hub->OnPlayerKilled();
    EXPECT_FALSE(survive.countdown.panel->gameObject().activeSelf()) << "a run-out offer is not made again";
    EXPECT_EQ(losses, 0);
}

TEST_F(RewardedOffers, AnAdThatFailsToShowLosesTheLevelOrClosesTheTrySwordOffer) {
    settings.ads.displayFailureRate = 1;  // loads fill, every show fails
    Start();
    ASSERT_TRUE(ads->IsRewardedReady());
    Survive survive = MakeSurvive(*world);
    hub->OnPlayerKilled();
    survive.countdown.getReward->OnPointerClick();
    // A failed show reports within two frames; there is no displayed second to wait for.
    world->StepFrames(2);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(revivals, 0);

    world->StepSeconds(0.5);  // the next ad loaded
    ASSERT_TRUE(ads->IsRewardedReady());
    // The level is stored before the panel's object is activated, since activation is what decides
    // on the offer.
    save->SetInt(GameConstants::PrefsCurrentUILevel, 5);
    engine::GameObject& root = world->CreateObject("TrySwordPanel");
    // The object stays inactive until the container and the countdown are set, so the offer does
    // not start with its fields empty. Activating it opens the container at once, with no frame in
    // between.
    root.SetActive(false);
    engine::GameObject& container = world->CreateObject("Container", &root.transform());
    container.SetActive(false);
    Countdown countdown = MakeCountdown(*world, &container.transform());
    auto& offer = root.AddComponent<TrySwordPanel>();
    offer.container = container;
    offer.rewardedPanel = *countdown.panel;
    int skins = 0;
    engine::Subscription onSkin = hub->ChangeSwordSkin.Add([&](SwordSkin) { ++skins; });
    root.SetActive(true);
    ASSERT_TRUE(container.activeSelf());
    countdown.getReward->OnPointerClick();
    // The reward must not leak through on a failed show: the container closes and no skin change
    // is raised.
    world->StepFrames(2);
    EXPECT_FALSE(container.activeSelf());
    EXPECT_EQ(skins, 0);
}

TEST_F(RewardedOffers, NoAdAtAllLosesTheLevelInThePress) {
    settings.ads.fillRate = 0;
    Start();
    Survive survive = MakeSurvive(*world);
    hub->OnPlayerKilled();
    survive.countdown.getReward->OnPointerClick();
    // No frame is stepped after the press, so with no ad loaded the loss has to happen inside the
    // click itself.
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(SlotHandlers(), 0u);
}

/// The try-sword offer on a level with small skin tables, built as a scene builds it.
struct TrySword : OfferWorld {
    // These are null until `MakeLevel` has run.
    engine::GameObject* container = nullptr;
    engine::Image* image = nullptr;
    Countdown countdown{};
    TrySwordPanel* offer = nullptr;

    // Calls `Start` itself, so a test uses this in its place. The level is stored first, and the
    // progression tables are in place before the offer wakes, as it draws on both.
    void MakeLevel(int uiLevel) {
        save->SetInt(GameConstants::PrefsCurrentUILevel, uiLevel);
        Start();
        // The library is reached through a single shared instance, and the icon has to be in it
        // under the name the table uses for `LightSaber`.
        engine::SpriteLibrary::Instance().Add(engine::Sprite{"icon_saber", {64, 64}});
        engine::GameObject& progressObject = world->CreateObject("Progress");
        // Inactive while the tables are handed over, so that the component does not wake without
        // them.
        progressObject.SetActive(false);
        auto tables = std::make_shared<ProgressionData>();
        tables->swordSkinProgression = {{SwordSkin::StandardKatana, 1, "icon_standard"},
                                        {SwordSkin::LightSaber, 3, "icon_saber"}};
        progressObject.AddComponent<PlayerProgress>().progressionData = tables;
        progressObject.SetActive(true);
        engine::GameObject& root = world->CreateObject("TrySwordPanel");
        root.SetActive(false);
        container = &world->CreateObject("Container", &root.transform());
        container->SetActive(false);
        image = &world->CreateObject("Sword", &container->transform()).AddComponent<engine::Image>();
        countdown = MakeCountdown(*world, &container->transform());
        offer = &root.AddComponent<TrySwordPanel>();
        offer->container = *container;
        offer->rewardedPanel = *countdown.panel;
        offer->swordImage = *image;
        root.SetActive(true);
        // The icon is set a frame after the panel opens, so the image is ready to be checked when
        // this returns.
        world->StepFrames(1);
    }
};

TEST_F(TrySword, ComesOnEveryFourthLevelFromTheFifthWithAnAdReady) {
    // Levels 5, 9 and 13 are four apart, and counting back from 5 gives 1 as well, so the first
    // level needs an exclusion of its own. With no ad ready even level 5 gets no offer.
    EXPECT_FALSE(TrySwordPanel::OffersOn(1, true)) << "never on the first level";
    EXPECT_FALSE(TrySwordPanel::OffersOn(4, true));
    EXPECT_TRUE(TrySwordPanel::OffersOn(5, true));
    EXPECT_FALSE(TrySwordPanel::OffersOn(5, false));
    EXPECT_TRUE(TrySwordPanel::OffersOn(13, true));

    MakeLevel(5);
    ASSERT_TRUE(container->activeSelf());
    ASSERT_NE(image->sprite, nullptr) << "the next skin's icon, a frame later";
    EXPECT_EQ(image->sprite->name, "icon_saber");
    std::vector<SwordSkin> lent;
    engine::Subscription onSkin = hub->ChangeSwordSkin.Add([&](SwordSkin skin) { lent.push_back(skin); });
    countdown.getReward->OnPointerClick();
    world->StepSeconds(1.5);
    // Comparing the whole list shows that the skin was lent once and that no other skin was
    // raised.
    EXPECT_EQ(lent, std::vector<SwordSkin>{SwordSkin::LightSaber});
    EXPECT_FALSE(container->activeSelf());
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsLastSelectedSkin)) << "lent, not stored";
}

TEST_F(TrySword, NeverShowsOnTheFirstLevel) {
    MakeLevel(1);
    EXPECT_FALSE(container->activeSelf());
    // Besides the closed container, the countdown must never have been started.
    EXPECT_FALSE(countdown.panel->AlreadyShowed());
}

TEST_F(RewardedOffers, TheWaiterFadesOrSwapsTheButtonWhileNoAdIsReady) {
    settings.ads.fillRate = 0;
    Start();
    engine::GameObject& root = world->CreateObject("Waiter");
    // Kept inactive until the button and the spinner are wired, so the waiter wakes with both in
    // place.
    root.SetActive(false);
    auto& button = world->CreateObject("Button", &root.transform()).AddComponent<engine::CanvasGroup>();
    auto& spinner = world->CreateObject("Spinner", &root.transform()).AddComponent<engine::Image>();
    auto& waiter = root.AddComponent<RewardedVideoWaiter>();
    waiter.fadeWhileWait = button;
    waiter.loadImage = spinner;
    root.SetActive(true);
    world->StepFrames(1);
    EXPECT_FLOAT_EQ(button.alpha, 0.5f);
    EXPECT_FALSE(button.interactable);
    // Changes the running network; the first load has already failed, so the new rate takes effect
    // with the retry.
    Network().SetFillRate(1);
    world->StepSeconds(3);  // the retry after 2 s fills
    ASSERT_TRUE(ads->IsRewardedReady());
    EXPECT_FLOAT_EQ(button.alpha, 1.0f);
    EXPECT_TRUE(button.interactable);

    waiter.waitVisual = WaitVisual::RotateLoadImage;
    // Called directly with false although an ad is ready by now: the argument decides what is
    // shown. In this mode the button's object is hidden and the spinner takes its place, instead
    // of the button being faded.
    waiter.UpdateVisual(false);
    EXPECT_FALSE(button.gameObject().activeSelf());
    EXPECT_TRUE(spinner.gameObject().activeSelf());
    // `glm::angle` gives the size of the rotation in radians without its axis, so the check fixes
    // 20 degrees for a single call but not which way the spinner turns.
    const float turned = glm::degrees(glm::angle(spinner.transform().localRotation()));
    EXPECT_NEAR(turned, 20, 1e-3);
}

}  // namespace
