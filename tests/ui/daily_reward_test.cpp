// The daily reward over runs of the application: the date rule (more than a
// day, not a new calendar day), the per-run latch, one claim per day, and the
// coins of each outcome.

#include <gtest/gtest.h>

#include "meta_world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progression/game_constants.h"
#include "ui/daily_reward_panel.h"

using namespace game;
using engine::DateTime;

namespace {

struct DailyReward : game::testing::MetaWorld {
    RewardedPanel* offer = nullptr;
    engine::GameObject* container = nullptr;
    engine::Button* next = nullptr;

    DailyReward() {
        save->SetInt(GameConstants::PrefsAppLaunchesCount, 2);
        save->SetInt(GameConstants::PrefsCurrentUILevel, 2);
    }

    /// A run at `now` whose level scene holds the daily panel; returns it after its creation.
    DailyRewardPanel& RunWithPanel(DateTime now) {
        Run(now);
        engine::GameObject& root = Object("DailyReward");
        root.SetActive(false);
        container = &Object("Container", &root);
        container->SetActive(false);
        offer = &MakeCountdown(*container);
        offer->gameObject().SetActive(true);  // the first offer shows as part of the window
        auto& panel = root.AddComponent<DailyRewardPanel>();
        panel.container = *container;
        panel.rewardedPanel = *offer;
        panel.rewardText = Object("Reward", container).AddComponent<engine::Text>();
        panel.getText = Object("GetLabel", container).AddComponent<engine::Text>();
        panel.closedChestImage = Object("Closed", container);
        engine::GameObject& opened = Object("Opened", container);
        opened.SetActive(false);
        panel.openedChestImage = opened;
        engine::GameObject& counter = Object("Counter", container);
        counter.SetActive(false);
        panel.counterText = counter;
        engine::GameObject& nextObject = Object("Next", container);
        nextObject.SetActive(false);
        next = &nextObject.AddComponent<engine::Button>();
        panel.nextButton = *next;
        root.SetActive(true);
        return panel;
    }
    bool Offered() const { return container->activeSelf(); }
    /// Takes the chest: the first ad, watched to its end.
    void Claim() {
        offer->getRewardButton->Click();
        ASSERT_TRUE(StepUntil([&] { return offer->gameObject().activeSelf(); }))
            << "the second offer never came";
    }
};

}  // namespace

TEST(DailyRewardRule, NeedsStrictlyMoreThanADaySinceTheClaimNotANewCalendarDay) {
    const DateTime claim = DateTime::FromParts(2027, 1, 5, 20, 0, 0);
    struct Case {
        DateTime now;
        bool due;
    };
    for (auto [now, due] : {Case{DateTime::FromParts(2027, 1, 5, 23, 59, 59), false},
                            Case{DateTime::FromParts(2027, 1, 6, 0, 0, 1), false},  // past midnight
                            Case{DateTime::FromParts(2027, 1, 6, 19, 59, 0), false},
                            Case{DateTime::FromParts(2027, 1, 6, 20, 0, 0), false},  // exactly a day
                            Case{DateTime::FromParts(2027, 1, 6, 20, 0, 1), true},
                            Case{DateTime::FromParts(2027, 1, 4, 8, 0, 0), false}})  // clock set back
        EXPECT_EQ(DailyRewardPanel::RewardIsDue(claim, now), due) << now.ToText();
    EXPECT_TRUE(DailyRewardPanel::RewardIsDue(DateTime::Min(), DateTime::FromParts(2027, 1, 5)))
        << "never claimed";
}

TEST_F(DailyReward, IsTakenOnceADayAndTheLatchHoldsForTheRestOfTheRun) {
    // Second launch, never claimed: the chest is offered and its first ad pays 100.
    RunWithPanel(DateTime::FromParts(2027, 1, 5, 23, 59, 30));
    ASSERT_TRUE(Offered());
    Claim();
    EXPECT_EQ(save->GetString(GameConstants::PrefsLastDailyRewardDate).substr(0, 16), "2027-01-05T23:59");
    ASSERT_TRUE(StepUntil([&] { return offer->noThanksButton->gameObject().activeInHierarchy(); }));
    offer->noThanksButton->Click();  // the multiplier turned down: the chest's coins
    EXPECT_EQ(Money(), 100);
    EXPECT_FALSE(Offered());

    // Next run, just past midnight: a new day but not 24 hours; nothing.
    RunWithPanel(DateTime::FromParts(2027, 1, 6, 0, 0, 10));
    EXPECT_FALSE(Offered());
    EXPECT_EQ(save->GetInt(GameConstants::PrefsDailyRewardIsShowedToday), 1) << "this run considered it";
    // A day and a minute after the claim, in a later run: offered again.
    RunWithPanel(DateTime::FromParts(2027, 1, 7, 0, 0, 30));
    EXPECT_TRUE(Offered());
    EXPECT_EQ(Money(), 100) << "nothing paid before the ad";
}

TEST_F(DailyReward, ASecondPanelInTheSameRunStaysHiddenWhateverTheDate) {
    DailyRewardPanel& first = RunWithPanel(DateTime::FromParts(2027, 1, 5, 10, 0, 0));
    ASSERT_TRUE(Offered());
    first.Close(0);
    // A new level scene in the same run: the application did not quit.
    engine::GameObject* firstContainer = container;
    container = nullptr;
    engine::GameObject& root = Object("DailyReward2");
    root.SetActive(false);
    engine::GameObject& window = Object("Container2", &root);
    window.SetActive(false);
    auto& second = root.AddComponent<DailyRewardPanel>();
    second.container = window;
    root.SetActive(true);
    EXPECT_FALSE(window.activeSelf());
    EXPECT_FALSE(firstContainer->activeSelf());
}

TEST_F(DailyReward, NoOfferOnTheFirstLaunchOrTheFirstLevel) {
    struct Case {
        int launches, level;
    };
    for (auto [launches, level] : {Case{1, 5}, Case{2, 1}}) {
        save->SetInt(GameConstants::PrefsAppLaunchesCount, launches);
        save->SetInt(GameConstants::PrefsCurrentUILevel, level);
        RunWithPanel(DateTime::FromParts(2027, 1, 5, 10, 0, 0));
        EXPECT_FALSE(Offered()) << launches << " launches, level " << level;
        EXPECT_EQ(save->GetInt(GameConstants::PrefsDailyRewardIsShowedToday), 0) << "not considered";
    }
}

TEST_F(DailyReward, TheSecondAdMultipliesByTheCountdownAtThePress) {
    DailyRewardPanel& panel = RunWithPanel(DateTime::FromParts(2027, 1, 5, 10, 0, 0));
    Claim();
    EXPECT_EQ(panel.getText->text, "Get  ");
    ASSERT_TRUE(StepUntil([&] { return offer->Timer() == 3; }));
    world->StepSeconds(0.3);  // the reward follows the countdown a tenth of a second behind
    offer->getRewardButton->Click();
    ASSERT_TRUE(StepUntil([&] { return next->gameObject().activeSelf(); })) << "the second ad never paid";
    EXPECT_EQ(panel.rewardText->text, "300");
    EXPECT_EQ(Money(), 0) << "paid at next";
    next->Click();
    EXPECT_EQ(Money(), 300);
    EXPECT_FALSE(Offered());
}

TEST_F(DailyReward, AFirstAdNotWatchedPaysNothingAndStoresNoClaim) {
    RunWithPanel(DateTime::FromParts(2027, 1, 5, 10, 0, 0));
    services->testAds()->SetRewardedPolicy(engine::RewardedWatchPolicy::Close());
    offer->getRewardButton->Click();
    ASSERT_TRUE(StepUntil([&] { return !Offered(); }));
    EXPECT_EQ(Money(), 0);
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsLastDailyRewardDate));
    RunWithPanel(DateTime::FromParts(2027, 1, 5, 11, 0, 0));
    EXPECT_TRUE(Offered()) << "the offer comes back in the next run";
}
