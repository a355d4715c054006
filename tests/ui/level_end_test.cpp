// The level-end window: the needle's zones and swing, the reward rolled up,
// and the reward paid once: plainly after no-thanks or an ad that did not
// pay, multiplied after a watched ad.

#include <gtest/gtest.h>

#include "common/heap_calls.h"
#include "flow/finish.h"
#include "hud_world.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/slider.h"
#include "ui/directional_indicator_slider.h"
#include "ui/level_progress_bar.h"
#include "ui/next_gun_progress_bar.h"
#include "ui/player_progress_viewer.h"
#include "ui/reward_multiplier_panel.h"
#include "ui/rewarded_multiplier_indicator.h"

using namespace game;
using game::testing::HudWorld;

namespace {

/// A needle over a slider from −180 to 180, swinging 4 units a frame and turning at ±160.
DirectionalIndicator_Slider& MakeNeedle(HudWorld& hud, engine::GameObject* parent = nullptr) {
    // The slider covers the full ±180 while the needle turns at ±160, so a test can place the
    // needle by hand in places the swing doesn't reach. As 160 is a multiple of the step of 4, a
    // swing from 0 lands exactly on a turning point after 40 steps.
    engine::GameObject& object = hud.Object("Needle", parent);
    object.AddComponent<engine::Slider>().SetRange(-180, 180);
    DirectionalIndicator_Slider& needle = object.AddComponent<DirectionalIndicator_Slider>();
    needle.maxAngle = 160;
    needle.step = 4;
    needle.coinsText = hud.MakeText("Coins", parent);
    return needle;
}

struct Needle : ::testing::Test, HudWorld {};

// Sets the slider by hand and calls `CheckMultiplier` itself. No frame is stepped in the loop, so
// the swing can't move the needle between setting the value and reading the multiplier.
TEST_F(Needle, EachZonePaysItsMultiplierAndABoundaryBelongsToTheHigherOne) {
    MakeLevel();
    DirectionalIndicator_Slider& needle = MakeNeedle(*this);
    EXPECT_EQ(needle.FinalMultiplier(), 1) << "before the needle has moved";
    struct NeedleCase {
        int value;
        int multiplier;
    };
    // The pairs straddle the zone edges: 50 still pays 5 and 51 pays 4, and likewise at 100/101
    // and 140/141. The negative values show that only the distance from 0 counts. The first entry
    // names its type because the list's element type is deduced from it; the bare braces after it
    // can't supply one.
    for (auto [value, multiplier] : {NeedleCase{0, 5},
                                     {50, 5},
                                     {51, 4},
                                     {100, 4},
                                     {101, 3},
                                     {140, 3},
                                     {141, 2},
                                     {180, 2},
                                     {-50, 5},
                                     {-100, 4},
                                     {-140, 3},
                                     {-141, 2}}) {
        needle.slider->SetValue(float(value));
        needle.CheckMultiplier();
        EXPECT_EQ(needle.FinalMultiplier(), multiplier) << "needle at " << value;
    }
}

TEST_F(Needle, SwingsBetweenItsTurningPointsShowingTheCoinsWithoutAllocating) {
    AddEnemy(10);
    AddEnemy(15);
    MakeLevel();
    DirectionalIndicator_Slider& needle = MakeNeedle(*this);
    // A frame before the measured part lets the components start, so their setup isn't counted as
    // allocations of the swing.
    world->StepFrames(1);
    (void)
        PlayerProgress::RewardForCurrentLevel();  // the window takes it as it opens, before the needle swings
    needle.StartCount();
    float lowest = 0, highest = 0;
    // The checks inside the lambda are counted too. The expected text has at most three digits (25
    // × 5 = 125), which common standard libraries keep inside the string object, so the comparison
    // adds no heap call. A failing `ASSERT_EQ` leaves only the lambda, and the checks after it
    // still run.
    const long heapCalls = engine::testing::HeapCallsDuring([&] {
        // At 4 units a frame the way from 0 to −160 takes about 40 frames and the way to +160
        // about 80 more, so 200 frames pass both turning points.
        for (int frame = 0; frame < 200; ++frame) {  // from 0 down to −160, then up to +160 and beyond
            world->Step();
            lowest = std::min(lowest, needle.slider->value());
            highest = std::max(highest, needle.slider->value());
            ASSERT_EQ(needle.coinsText->text, std::to_string(25 * needle.FinalMultiplier()));
        }
    });
    EXPECT_EQ(heapCalls, 0);
    // Exact comparison works because the needle moves in whole units, which a float holds without
    // rounding. An overshoot by one step would show as −164.
    EXPECT_EQ(lowest, -160);
    EXPECT_EQ(highest, 160);
    needle.StopCount();
    const float stopped = needle.slider->value();
    world->StepFrames(5);
    EXPECT_EQ(needle.slider->value(), stopped);
}

/// The level-end window as the level canvas holds it, with the level bar of the display.
struct Window {
    // These pointers are borrowed: the objects belong to the world, so a `Window` is of use only
    // while its `HudWorld` lives. Each test has the window destroyed before that world, as a
    // member of the derived fixture or as a local declared later.
    PlayerProgressViewer* viewer;
    engine::GameObject *title, *indicatorObject;
    engine::Text* reward;
    LevelProgressBar* levelBar;
    NextGunProgressBar* nextSkin;
    RewardMultiplierPanel* panel;
    DirectionalIndicator_Slider* needle;
    engine::Button *getReward, *noThanks;
    int loads = 0;
    // The handler holds the address of this `Window` to count in `loads`, so the struct must stay
    // where it is once `MakeWindow` has filled it.
    engine::Subscription onLoad;
};

// Call after `MakeLevel`: the subscription near the end goes through `hud.hub`, which is null
// until then.
void MakeWindow(HudWorld& hud, Window& made) {
    engine::GameObject& bar = hud.Object("LevelBar");
    made.levelBar = &bar.AddComponent<LevelProgressBar>();
    made.levelBar->progressBarImage = hud.MakeImage("Fill", &bar);
    engine::GameObject& root = hud.Object("LevelEndWindow");
    made.title = &hud.Object("Title", &root);
    made.reward = &hud.MakeText("Reward", &root);
    engine::GameObject& skin = hud.Object("NextSkin", &root);
    made.nextSkin = &skin.AddComponent<NextGunProgressBar>();
    made.nextSkin->progressBarImage = hud.MakeImage("Fill", &skin);
    engine::GameObject& multiplier = hud.Object("Multiplier", &root);
    made.panel = &multiplier.AddComponent<RewardMultiplierPanel>();
    made.indicatorObject = &hud.Object("Indicator", &multiplier);
    // Switched off before its components are added, so that they are created only when the window
    // opens it, with the slider, buttons and delay below already set.
    made.indicatorObject->SetActive(false);
    auto& indicator = made.indicatorObject->AddComponent<RewardedMultiplierIndicator>();
    made.needle = &MakeNeedle(hud, made.indicatorObject);
    made.getReward = &hud.MakeButton("GetReward", made.indicatorObject);
    made.noThanks = &hud.MakeButton("NoThanks", made.indicatorObject);
    // Starts hidden so that a test can see the indicator bring it up once `showNoThanksDelay` has
    // passed.
    made.noThanks->gameObject().SetActive(false);
    indicator.indicatorSlider = *made.needle;
    indicator.getRewardButton = *made.getReward;
    indicator.noThanksButton = *made.noThanks;
    indicator.showNoThanksDelay = 2;
    made.panel->multiplierIndicator = indicator;
    made.viewer = &root.AddComponent<PlayerProgressViewer>();
    made.viewer->panelLabel = *made.title;
    made.viewer->levelProgressBar = *made.levelBar;
    made.viewer->nextSkinProgress = *made.nextSkin;
    made.viewer->rewardForCurrentLevelText = *made.reward;
    made.viewer->rewardMultiplierPanel = *made.panel;
    made.onLoad = hud.hub->OnLoadNextScene.Add([&made] { ++made.loads; });
    // One frame for the components to start with all the references above in place; tests read the
    // bar's maximum and the hidden parts straight after it.
    hud.world->StepFrames(1);
}

/// A level of three enemies worth 60 coins in all, its window, and the level just won.
struct LevelEnd : ::testing::Test, HudWorld {
    Window window;

    // No frame is stepped after the win is called, so a test sees the window as that call left it
    // and counts its own seconds from the win.
    void WinLevel() {
        AddEnemy(10);
        AddEnemy(20);
        AddEnemy(30);
        MakeLevel();
        MakeWindow(*this, window);
        hub->OnStartGame.Raise();
        hub->CallOnWinLevel();
    }
    /// Frames until the needle stands in the zone of `multiplier`, then a tap on get-reward.
    void StopNeedleAt(int multiplier) {
        // The limit of 300 frames ends the wait if the zone doesn't come. Before the needle moves
        // the multiplier is 1, so a wait for 2 to 5 can't end too early.
        for (int frame = 0; frame < 300 && window.needle->FinalMultiplier() != multiplier; ++frame)
            world->Step();
        // A failure here returns from this helper without the tap, but the calling test goes on.
        ASSERT_EQ(window.needle->FinalMultiplier(), multiplier);
        window.getReward->OnPointerClick();
    }
};

TEST_F(LevelEnd, BeforeTheWinTheWindowShowsNothingButTheLevelBarSizedToTheEnemies) {
    AddEnemy(10);
    AddEnemy(20);
    MakeLevel();
    MakeWindow(*this, window);
    EXPECT_EQ(window.levelBar->MaxValue(), 2);
    EXPECT_FALSE(window.title->activeSelf());
    EXPECT_FALSE(window.reward->gameObject().activeSelf());
    EXPECT_FALSE(window.nextSkin->gameObject().activeSelf());
    EXPECT_FALSE(window.indicatorObject->activeSelf());
}

TEST_F(LevelEnd, TheWindowRollsTheRewardUpAndOffersNoThanksAfterItsDelay) {
    WinLevel();
    EXPECT_TRUE(window.title->activeSelf());
    EXPECT_TRUE(window.nextSkin->gameObject().activeSelf());
    EXPECT_TRUE(window.indicatorObject->activeSelf());
    EXPECT_EQ(window.reward->text, "x0") << "the roll's first step comes before the reward is taken";
    EXPECT_EQ(window.viewer->rewardForCurrentLevel, 60);
    // The steps add up to 0.5, 1.1 and 2.1 s after the win: the roll is under way at the first and
    // finished at the second, and the third lies just past the delay of 2 s.
    world->StepSeconds(0.5);
    EXPECT_NE(window.reward->text, "x0");
    EXPECT_NE(window.reward->text, "x60");
    world->StepSeconds(0.6);
    EXPECT_EQ(window.reward->text, "x60");
    EXPECT_FALSE(window.noThanks->gameObject().activeSelf());
    world->StepSeconds(1.0);
    EXPECT_TRUE(window.noThanks->gameObject().activeSelf()) << "no-thanks shows two seconds after the win";
}

TEST_F(LevelEnd, NoThanksPaysThePlainRewardOnceAndMovesOn) {
    WinLevel();
    world->StepSeconds(2.1);
    const int before = Money();
    window.noThanks->OnPointerClick();
    window.noThanks->OnPointerClick();  // a second tap before the next level has loaded
    EXPECT_EQ(Money() - before, 60);
    EXPECT_EQ(window.loads, 1);
}

TEST_F(LevelEnd, AWatchedAdPaysTheRewardTimesTheNeedlesMultiplierOnceAndTheWindowStays) {
    WinLevel();
    StopNeedleAt(3);
    // Read after the tap but before the ad ends, so the difference checked below shows that the
    // ad's end pays, not the tap.
    const int before = Money();
    const float stoppedAt = window.needle->slider->value();
    EXPECT_FALSE(window.indicatorObject->activeSelf()) << "the needle and its buttons leave with the tap";
    world->StepSeconds(1.0);  // the ad is watched to its end
    EXPECT_EQ(Money() - before, 3 * 60);
    EXPECT_EQ(window.needle->slider->value(), stoppedAt);
    EXPECT_EQ(window.reward->text, "180");
    EXPECT_EQ(window.loads, 0) << "the game-over panel's next moves on";
    // Runs well past the 2 s no-thanks delay, so a late second payment would show up here.
    world->StepSeconds(3.0);
    EXPECT_EQ(Money() - before, 3 * 60);
}

TEST_F(LevelEnd, AnAdThatDoesNotPayGivesThePlainRewardAndMovesOn) {
    struct AdCase {
        const char* what;
        bool loaded;
        engine::RewardedWatchPolicy viewer;
    };
    for (const AdCase& ad : {AdCase{"closed early", true, engine::RewardedWatchPolicy::Close()},
                             {"none loaded", false, engine::RewardedWatchPolicy::Watch()}}) {
        // Each case gets its own world and empty save, so the money can be compared with 60
        // directly; the fixture's own world stays without a level.
        HudWorld level;
        level.Network().SetRewardedPolicy(ad.viewer);
        // Must come before `MakeLevel`, which steps the world until the first ads have loaded; set
        // later, an ad would already be there. The viewer in this case is willing to watch, so the
        // missing ad alone causes the plain reward.
        if (!ad.loaded) level.Network().SetFillRate(0);
        for (int reward : {10, 20, 30}) level.AddEnemy(reward);
        level.MakeLevel();
        Window made;
        MakeWindow(level, made);
        level.hub->OnStartGame.Raise();
        level.hub->CallOnWinLevel();
        level.world->StepFrames(40);  // the needle in the zone of ×4
        made.getReward->OnPointerClick();
        level.world->StepSeconds(1.0);
        EXPECT_EQ(level.Money(), 60) << ad.what;
        EXPECT_EQ(made.loads, 1) << ad.what;
    }
}

TEST_F(LevelEnd, OnTheFirstLevelTheFinishPaysAndTheWindowPaysAgainByItsOwnRules) {
    for (int reward : {10, 20, 30}) AddEnemy(reward);
    MakeLevel();
    MakeWindow(*this, window);
    engine::GameObject& line = Object("Finish");
    Finish& finish = line.AddComponent<Finish>();
    engine::GameObject& player = Object("Player");
    player.tag = "Player";
    engine::BoxCollider& body = player.AddComponent<engine::BoxCollider>();
    int rateWindows = 0;
    engine::Subscription onRate = hub->OnShowRateAppWindow.Add([&] { ++rateWindows; });
    hub->OnStartGame.Raise();
    // The trigger is called directly with the player's collider, so no physics step is needed to
    // bring the two together.
    finish.OnTriggerEnter(body);
    EXPECT_EQ(Money(), 60) << "the first level's finish pays the reward";
    EXPECT_EQ(rateWindows, 1);
    hub->CallOnWinLevel();  // as the rating window does half a second later
    world->StepSeconds(2.1);
    window.noThanks->OnPointerClick();
    EXPECT_EQ(Money(), 120) << "the window pays once more";
    EXPECT_EQ(window.loads, 1);
}

TEST_F(LevelEnd, OnABonusLevelTheNextSkinBarStaysHidden) {
    for (int reward : {10, 20}) AddEnemy(reward);
    // Loads the scene `Bonus`, which the loader's list names; that is the difference from an
    // ordinary win, where the next-skin bar is shown.
    MakeLevel(true);
    MakeWindow(*this, window);
    hub->OnStartGame.Raise();
    hub->CallOnWinLevel();
    EXPECT_TRUE(window.indicatorObject->activeSelf()) << "the needle is offered all the same";
    EXPECT_FALSE(window.nextSkin->gameObject().activeSelf());
}

}  // namespace
