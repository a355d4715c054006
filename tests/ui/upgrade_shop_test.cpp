// The upgrade shop on the start screen: one coin purchase and one rewarded
// level per visit, never a second charge, and the panel's own showing.

#include <gtest/gtest.h>

#include "hud_world.h"
#include "platform/ui/graphic.h"
#include "progression/game_constants.h"
#include "ui/upgrade_button.h"
#include "ui/upgrade_buttons_holder.h"

using namespace game;
using game::testing::HudWorld;

namespace {

// Taps upgrade buttons against a small price table and a simulated ad network, and checks the
// stored level, the coins and the button's look after each tap. SetUp installs the level, the
// prices and the ad policy. A test then sets the balance before making its button, because the
// button takes its look from the balance when it is activated. Tap leaves time for an ad to
// finish, so the checks after it see the final result.
struct UpgradeShop : ::testing::Test, HudWorld {
    /// Health from 3, then levels at 200 and 400 coins; a level scene with its ad manager.
    void SetUp() override {
        MakeLevel();
        // The tables are copied, changed and swapped in whole, so the set that was there before is
        // left unaltered.
        auto tables = std::make_shared<ProgressionData>(*progress->progressionData);
        // Each row holds the price of reaching it and the value it gives. Stored level 0 is the
        // first row, so going from 0 to 1 costs 200, from 1 to 2 costs 400, and level 2 is the
        // top.
        tables->playerHealthProgression = {{0, 3}, {200, 4}, {400, 5}};
        progress->progressionData = tables;
        // Ads are watched to the end unless a test sets another policy, so by default a tap that
        // starts an ad earns its level.
        Network().SetRewardedPolicy(engine::RewardedWatchPolicy::Watch());
    }

    /// A health upgrade button with its labels, created as a scene does (fields first).
    UpgradeButton& MakeUpgradeButton() {
        engine::GameObject& root = Object("HealthUpgrade");
        root.SetActive(false);
        UpgradeButton& upgrade = root.AddComponent<UpgradeButton>();
        engine::Button& push = root.AddComponent<engine::Button>();
        push.targetGraphic = root.AddComponent<engine::Image>();
        upgrade.upgradeType = UpgradeType::PlayerHealth;
        upgrade.button = push;
        upgrade.levelText = MakeText("Level", &root);
        upgrade.costText = MakeText("Cost", &root);
        upgrade.freeText = Object("Free", &root);
        // One counter serves all the buttons a test makes.
        upgrade.OnUpgraded.AddForever([this] { ++upgrades; });
        root.SetActive(true);
        return upgrade;
    }
    void Tap(UpgradeButton& upgrade) {
        // The click goes through the button's pointer handling, so a button that is not
        // interactable ignores it.
        upgrade.button->OnPointerClick();
        world->StepSeconds(1.0);  // an ad, if one was asked for, has been watched
    }
    // The stored level counts from 0, while the label on the button counts from 1.
    int Level() const { return GameConstants::GetUpgradeLevelOf(UpgradeType::PlayerHealth); }
    // The free look takes three things together: the button can be pressed, the free label shows
    // and the price is hidden.
    static bool FreeLook(const UpgradeButton& upgrade) {
        return upgrade.button->interactable && upgrade.freeText->activeSelf() &&
               !upgrade.costText->gameObject().activeSelf();
    }
    static bool InactiveLook(const UpgradeButton& upgrade) {
        // Dimming is read from one colour channel; 0.5 is exact in a float, so the plain
        // comparison holds.
        return !upgrade.button->interactable && upgrade.button->targetGraphic->color.x == 0.5f &&
               !upgrade.freeText->activeSelf();
    }
    int upgrades = 0;
};

TEST_F(UpgradeShop, ABalanceThatDroppedSinceTheLastRefreshBuysNothingAndLeavesNoDebt) {
    PlayerWallet::IncreaseMoney(200);
    UpgradeButton& upgrade = MakeUpgradeButton();
    // 200 coins made the button offer a purchase; 150 no longer cover it, but the button still
    // shows the old offer.
    PlayerWallet::DecreaseMoney(50);  // paid elsewhere; this button has not been refreshed
    Tap(upgrade);
    EXPECT_EQ(Level(), 0);
    // Charging without checking the balance again would leave 150 - 200 = -50 here.
    EXPECT_EQ(Money(), 150);
    // An ad would have been watched and paid by now, so no upgrade also means that this tap
    // started none; it only refreshed the button.
    EXPECT_EQ(upgrades, 0);
    EXPECT_TRUE(FreeLook(upgrade)) << "refreshed: the level is offered for an ad only";
}

TEST_F(UpgradeShop, ExactlyEnoughCoinsBuyOneLevelThenTheAdGrantsOneMoreFreeAndTheButtonGoesDim) {
    PlayerWallet::IncreaseMoney(200);
    UpgradeButton& upgrade = MakeUpgradeButton();
    EXPECT_EQ(upgrade.levelText->text, "Level 1");
    EXPECT_EQ(upgrade.costText->text, "200");
    EXPECT_FALSE(FreeLook(upgrade));

    Tap(upgrade);
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(upgrades, 1);
    EXPECT_TRUE(FreeLook(upgrade)) << "after the purchase only the ad's level is offered";

    Tap(upgrade);
    EXPECT_EQ(Level(), 2) << "the ad's level";
    EXPECT_EQ(Money(), 0) << "charges nothing";
    EXPECT_EQ(upgrades, 2);
    // Level 2 is the last row of the table, so there is nothing left to buy or to watch an ad for.
    EXPECT_TRUE(InactiveLook(upgrade));
    EXPECT_EQ(upgrade.levelText->text, "Max level");

    Tap(upgrade);  // dim: a tap does nothing
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(upgrades, 2);
}

TEST_F(UpgradeShop, AfterOnePurchaseNoSecondChargeEvenWithCoinsForIt) {
    PlayerWallet::IncreaseMoney(1000);
    UpgradeButton& upgrade = MakeUpgradeButton();
    Tap(upgrade);
    // 1000 - 200 = 800, which would cover the next price of 400, so the free look that follows
    // comes from the purchase already made and not from a lack of coins.
    EXPECT_EQ(Money(), 800);
    EXPECT_TRUE(FreeLook(upgrade)) << "the second level is the ad's, though 800 coins would pay it";
    Tap(upgrade);
    EXPECT_EQ(Money(), 800);
    EXPECT_EQ(Level(), 2);
}

TEST_F(UpgradeShop, ShortOfCoinsTheButtonOffersTheAdAtOnceAndAfterItsLevelGoesDim) {
    // One coin short of the first price, the closest balance that must not buy.
    PlayerWallet::IncreaseMoney(199);
    UpgradeButton& upgrade = MakeUpgradeButton();
    EXPECT_TRUE(FreeLook(upgrade));
    Tap(upgrade);
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Money(), 199) << "the ad's level is not charged";
    // Level 1 is below the top of the table, so it is the ad already used that dims the button
    // here.
    EXPECT_TRUE(InactiveLook(upgrade)) << "one ad level per visit";
    EXPECT_EQ(upgrade.costText->text, "400");
}

TEST_F(UpgradeShop, AnAdClosedEarlyOrNotReadyOnlyRefreshesTheButton) {
    // The order matters: the second round sets the fill rate to 0 and nothing raises it again, so
    // the round with an ad ready has to come first.
    for (const bool ready : {true, false}) {
        GameConstants::SetUpgradeLevelOf(UpgradeType::PlayerHealth, 0);
        Network().SetRewardedPolicy(engine::RewardedWatchPolicy::Close());
        if (!ready) Network().SetFillRate(0);
        world->StepSeconds(1.0);  // the ad closed in the first round is replaced, or not
        // No coins are ever added in this test, so each new button offers the ad from the start
        // and the tap goes straight to it.
        UpgradeButton& upgrade = MakeUpgradeButton();
        Tap(upgrade);
        EXPECT_EQ(Level(), 0) << "ad ready: " << ready;
        EXPECT_TRUE(FreeLook(upgrade)) << "ad ready: " << ready;
        EXPECT_EQ(upgrades, 0);
    }
}

TEST_F(UpgradeShop, AnUpgradeAtTheTopOfItsTableShowsMaxLevelAndCannotBePressed) {
    GameConstants::SetUpgradeLevelOf(UpgradeType::PlayerHealth, 2);
    // Plenty of coins, so the balance cannot be the reason the button is off.
    PlayerWallet::IncreaseMoney(5000);
    UpgradeButton& upgrade = MakeUpgradeButton();
    EXPECT_EQ(upgrade.levelText->text, "Max level");
    EXPECT_FALSE(upgrade.costText->gameObject().activeSelf());
    EXPECT_FALSE(upgrade.button->interactable);
    Tap(upgrade);
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(Money(), 5000);
}

TEST_F(UpgradeShop, ThePanelIsNeverShownOnTheFirstLevelAndHidesWhenTheGameStarts) {
    for (const int uiLevel : {1, 2}) {
        // Stored before the holder is added, because the panel decides whether to show as soon as
        // the component starts.
        save->SetInt("currentUILevel", uiLevel);
        engine::GameObject& panel = Object("Upgrades");
        panel.AddComponent<UpgradeButtonsHolder>();
        EXPECT_EQ(panel.activeSelf(), uiLevel != 1) << "UI level " << uiLevel;
    }
    // This panel relies on UI level 2, left in the store by the loop's last round; on level 1 it
    // would be hidden before the game started.
    engine::GameObject& panel = Object("Upgrades");
    panel.AddComponent<UpgradeButtonsHolder>();
    hub->OnStartGame();
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(UpgradeShop, APurchaseRefreshesTheOtherButtonsOfThePanel) {
    // 250 coins: health (200) is affordable, and afterwards money bonus (120) no longer is.
    auto tables = std::make_shared<ProgressionData>(*progress->progressionData);
    tables->moneyBonusProgression = {{0, 0}, {120, 1}};
    progress->progressionData = tables;
    PlayerWallet::IncreaseMoney(250);
    engine::GameObject& panelObject = Object("Upgrades");
    panelObject.SetActive(false);
    UpgradeButtonsHolder& panel = panelObject.AddComponent<UpgradeButtonsHolder>();
    UpgradeButton& health = MakeUpgradeButton();
    UpgradeButton& bonus = MakeUpgradeButton();
    // The helper makes health buttons, so this one is given its type afterwards and refreshed by
    // hand to show the right price.
    bonus.upgradeType = UpgradeType::MoneyBonus;
    bonus.UpdateButton();
    panel.upgradeButtons = {health, bonus};
    // On level 1 the holder would hide the panel with both buttons in it.
    save->SetInt("currentUILevel", 2);
    panelObject.SetActive(true);
    // With 250 coins the bonus can still be paid for, so the free look checked after the tap can
    // only come from a refresh.
    EXPECT_FALSE(FreeLook(bonus));
    Tap(health);
    EXPECT_EQ(Money(), 50);
    EXPECT_TRUE(FreeLook(bonus)) << "refreshed by the holder: 50 coins no longer pay 120";
}

}  // namespace
